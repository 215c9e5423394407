/*
 * Parses dates typed in day-month-year order, with or without separators, or in ISO order, and
 * formats them back as dd.MM.yyyy. ISO is tried first with its own pattern. The other two patterns
 * share dayMonthYear, which widens two-digit years with fullYear and lets QDate reject impossible
 * days.
 */
#include "core/utils/date_input.h"

#include <QRegularExpression>

namespace tavrel {

namespace {

// How far ahead of the current year a two-digit year may point.
constexpr int kYearsAhead = 20;

int fullYear(int twoDigits, const QDate& today)
{
    const int latest = today.year() + kYearsAhead;
    // Places the two digits in the century of the latest allowed year and steps back a century if
    // that overshoots. In 2025 the latest is 2045, so "24" gives 2024, and "60" gives 2060 and
    // then 1960.
    int year = latest - latest % 100 + twoDigits;
    if (year > latest)
        year -= 100;
    return year;
}

std::optional<QDate> dateOf(int year, int month, int day)
{
    const QDate date(year, month, day);
    // QDate rejects days such as 31.02 or a month 13, so those give none.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Day, month and a year of two or four digits.
std::optional<QDate> dayMonthYear(const QString& day, const QString& month, const QString& year, const QDate& today)
{
    if (year.size() != 2 && year.size() != 4)
        return std::nullopt;
    const int y = year.size() == 2 ? fullYear(year.toInt(), today) : year.toInt();
    return dateOf(y, month.toInt(), day.toInt());
}

} // namespace

std::optional<QDate> parseTypedDate(const QString& text, const QDate& today)
{
    const QString typed = text.trimmed();
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,2})\\s*[./\\- ]\\s*(\\d{1,2})\\s*[./\\- ]\\s*(\\d{2}|\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    if (const QRegularExpressionMatch m = iso.match(typed); m.hasMatch())
        return dateOf(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    for (const QRegularExpression* pattern : {&separated, &digits}) {
        if (const QRegularExpressionMatch m = pattern->match(typed); m.hasMatch())
            return dayMonthYear(m.captured(1), m.captured(2), m.captured(3), today);
    }
    return std::nullopt;
}

QString formatTypedDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace tavrel
