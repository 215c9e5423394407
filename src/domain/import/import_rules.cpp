#include "domain/import/import_rules.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace tavrel {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The decimal value of a run of ASCII digits; nothing when empty, when any character
// is not a digit, or when it is too long to be a calendar number.
std::optional<int> digitsValue(QStringView text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

ImportDate dayOf(const std::optional<int>& year, const std::optional<int>& month, const std::optional<int>& day)
{
    if (!year || !month || !day)
        return {};
    const QDate date = rolledDate(*year, *month, *day);
    if (!date.isValid())
        return {};
    return date;
}

// The year of a day.month.year date whose year may have two digits: a two-digit year
// is read in the century that does not put the date after today (a birth date 80 is
// 1980; in 2024 an entry date 03 is 2003).
std::optional<int> yearOf(QStringView digits, const std::optional<int>& month, const std::optional<int>& day,
                          const QDate& today)
{
    const std::optional<int> year = digitsValue(digits);
    if (!year || digits.size() != 2 || !month || !day)
        return year;
    const QDate recent = rolledDate(2000 + *year, *month, *day);
    return recent.isValid() && recent > today ? 1900 + *year : 2000 + *year;
}

// Day, month and year as eight digits, the form of a day-first date written as a
// number. A number loses its leading zero, so seven digits are a day from 1 to 9.
// Nothing when the rule does not apply (the caller tries its other rules); a date or
// no date when it does.
std::optional<ImportDate> dayFirstDigits(QStringView text)
{
    const bool sevenDigits = text.size() == 7 && digitsValue(text).has_value();
    if (sevenDigits) {
        const QString padded = QLatin1Char('0') + text.toString();
        return dayFirstDigits(padded);
    }
    if (text.size() != 8 || text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('/')))
        return std::nullopt;
    return dayOf(digitsValue(text.mid(4, 4)), digitsValue(text.mid(2, 2)), digitsValue(text.mid(0, 2)));
}

// An ISO 8601 date, optionally with a time of day and a zone:
// 1980-05-17, 1980-05-17T10:30, 1980-05-17 10:30:15.250Z, 1980-05-17T10:30:00+01:00.
// The date part rolls over like every other date of the imports. A date without time
// of day (or at midnight, without zone) is a day.
ImportDate parseIsoDateTime(QStringView text)
{
    // The plain date, the form of every date cell of a workbook, without the pattern
    // and without a string of its own.
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        const QStringView view = text;
        const std::optional<int> year = digitsValue(view.mid(0, 4));
        const std::optional<int> month = digitsValue(view.mid(5, 2));
        const std::optional<int> day = digitsValue(view.mid(8, 2));
        if (year && month && day)
            return dayOf(year, month, day);
    }
    thread_local const QRegularExpression iso(QStringLiteral(
        "^([+-]?\\d{4,6})-(\\d\\d)-(\\d\\d)"
        "(?:[T ](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "\\s?(Z|z|[+-]\\d\\d(?::?\\d\\d)?)?)?$"));
    const QRegularExpressionMatch m = iso.match(text.toString());
    if (!m.hasMatch())
        return {};
    const QDate date = rolledDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return {};
    const qint64 hours = m.captured(4).toInt();
    const qint64 minutes = m.captured(5).toInt();
    const qint64 seconds = m.captured(6).toInt();
    const qint64 millis = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const qint64 sinceMidnight = ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
    const QString zone = m.captured(8);
    if (zone.isEmpty()) {
        // Local wall-clock time; hours beyond the day roll into the next.
        if (sinceMidnight == 0)
            return date;
        if (sinceMidnight < 24LL * 3600 * 1000)
            return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(sinceMidnight)));
        return date.startOfDay().addMSecs(sinceMidnight);
    }
    qint64 offsetSecs = 0;
    if (zone != QLatin1String("Z") && zone != QLatin1String("z")) {
        const QString digits = zone.mid(1).remove(QLatin1Char(':'));
        offsetSecs = (digits.left(2).toInt() * 60 + digits.mid(2, 2).toInt()) * 60;
        if (zone.startsWith(QLatin1Char('-')))
            offsetSecs = -offsetSecs;
    }
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).addMSecs(sinceMidnight - offsetSecs * 1000).toLocalTime();
}

// day.month.year at the start of the text, one or more digits each; what follows the
// year (a time of day) is ignored.
ImportDate parseLooseDayMonthYear(QStringView text, const QDate& today)
{
    QStringView parts[3];
    qsizetype pos = 0;
    for (int part = 0; part < 3; ++part) {
        const qsizetype start = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        parts[part] = text.mid(start, pos - start);
        if (!digitsValue(parts[part]))
            return {};
        if (part < 2) {
            if (pos >= text.size() || text[pos] != QLatin1Char('.'))
                return {};
            ++pos;
        }
    }
    const std::optional<int> day = digitsValue(parts[0]);
    const std::optional<int> month = digitsValue(parts[1]);
    return dayOf(yearOf(parts[2], month, day, today), month, day);
}

} // namespace

QDate rolledDate(int year, int month, int day)
{
    const QDate first(year, 1, 1);
    if (!first.isValid())
        return {};
    return first.addMonths(month - 1).addDays(qint64(day) - 1);
}

std::optional<QDateTime> importDateTime(const ImportDate& date)
{
    if (const auto* day = std::get_if<QDate>(&date))
        return day->startOfDay();
    if (const auto* instant = std::get_if<QDateTime>(&date))
        return *instant;
    return std::nullopt;
}

ImportDate readCsvDate(QStringView text, const QDate& today)
{
    if (text.isEmpty())
        return {};
    if (text.contains(QLatin1Char('-')))
        return parseIsoDateTime(text);
    if (const auto digits = dayFirstDigits(text))
        return *digits;
    return parseLooseDayMonthYear(text, today);
}

std::optional<QDateTime> parseCsvDate(const std::optional<QString>& value, const QDate& today)
{
    if (!value)
        return std::nullopt;
    return importDateTime(readCsvDate(*value, today));
}

ImportDate readXlsxDate(QStringView text, const QDate& today)
{
    if (text.isEmpty())
        return {};
    if (text.contains(QLatin1Char('-')) && text.size() >= 10) {
        // The text form of a date cell begins with its date: 1980-05-17T00:00:00.000Z.
        return parseIsoDateTime(text.left(10));
    }
    if (const auto digits = dayFirstDigits(text))
        return *digits;
    if (!text.contains(QLatin1Char('.')))
        return {};
    const QList<QStringView> parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    const std::optional<int> day = digitsValue(parts[0]);
    const std::optional<int> month = digitsValue(parts[1]);
    return dayOf(yearOf(parts[2], month, day, today), month, day);
}

std::optional<QDateTime> parseXlsxDate(const std::optional<QString>& value, const QDate& today)
{
    if (!value)
        return std::nullopt;
    return importDateTime(readXlsxDate(*value, today));
}

std::optional<QLatin1String> famRsMark(QStringView lowerCase)
{
    if (lowerCase == u"1" || lowerCase == u"true" || lowerCase == u"ja" || lowerCase == u"yes")
        return QLatin1String("1");
    if (lowerCase == u"0" || lowerCase == u"false" || lowerCase == u"nein" || lowerCase == u"no")
        return QLatin1String("0");
    return std::nullopt;
}

std::optional<QString> normalizeFamRs(const std::optional<QString>& value)
{
    if (!value || value->isEmpty())
        return std::nullopt;
    if (const std::optional<QLatin1String> mark = famRsMark(value->trimmed().toLower()))
        return QString(*mark);
    return value;
}

QString movementTypeOf(const std::optional<QString>& exitDate, const std::optional<QString>& fromOg,
                       const std::optional<QString>& toOg)
{
    const auto present = [](const std::optional<QString>& v) { return v && !v->isEmpty(); };
    if (present(exitDate))
        return QStringLiteral("exit");
    if (present(fromOg) && present(toOg))
        return QStringLiteral("og_change");
    return QStringLiteral("entry");
}

bool isActiveValue(const std::optional<QString>& value)
{
    return value && (*value == QLatin1String("1") || value->compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0);
}

std::optional<ImportMetadata> parseFileNameWithPattern(const QString& fileName, const QString& pattern)
{
    QString name = fileName;
    if (name.endsWith(QLatin1String(".csv")))
        name.chop(4);
    const QRegularExpression expression(pattern);
    if (!expression.isValid() || expression.captureCount() < 2)
        return std::nullopt;
    const QRegularExpressionMatch match = expression.match(name);
    if (!match.hasMatch() || match.capturedStart(1) < 0 || match.capturedStart(2) < 0)
        return std::nullopt;
    const QString stamp = match.captured(1);
    if (stamp.size() < 8)
        return std::nullopt;
    const std::optional<QDateTime> date =
        importDateTime(dayOf(digitsValue(QStringView(stamp).mid(0, 4)), digitsValue(QStringView(stamp).mid(4, 2)),
                             digitsValue(QStringView(stamp).mid(6, 2))));
    if (!date)
        return std::nullopt;
    return ImportMetadata{match.captured(2), *date};
}

} // namespace tavrel
