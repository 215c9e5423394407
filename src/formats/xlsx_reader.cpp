#include "formats/xlsx_reader.h"

#include "core/utils/german_text.h"
#include "formats/office_crypto.h"
#include "formats/xml_pull_reader.h"
#include "formats/zip_archive.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <utility>

namespace tavrel {

namespace {

// Limits far beyond any member workbook, so that a crafted file is refused before it
// costs minutes or gigabytes. A union's member export has at most a few hundred
// thousand rows of about 40 columns: a worksheet part of a few hundred megabytes,
// a few million distinct texts, a styles part of well under a megabyte.
// Every part of one workbook together; reading stops beyond it.
constexpr qint64 kMaxUnpackedWorkbookBytes = 2LL << 30;
// One worksheet or the shared texts; both are streamed, never held whole.
constexpr qint64 kMaxStreamedPartBytes = 1536LL << 20;
// Reserved for the shared texts at once, from the size the package states.
constexpr qint64 kMaxReservedSharedTextBytes = 256LL << 20;
// The styles part (only its number formats are used).
constexpr qint64 kMaxStylesPartBytes = 64LL << 20;
// The workbook part and the relationship lists, read as a whole.
constexpr qint64 kMaxSmallPartBytes = 16LL << 20;
// Distinct shared texts; each costs an offset besides its characters.
constexpr qsizetype kMaxSharedStrings = 8'000'000;
// Cell styles and number formats (spreadsheet programs allow about 64,000 and 250).
constexpr qsizetype kMaxCellStyles = 1 << 18;
constexpr qsizetype kMaxNumberFormats = 1 << 16;
// The size of a worksheet in the spreadsheet programs; a row holds at most one cell
// per column.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qint64 kMsPerDay = 86400000;
// The last day the spreadsheet programs show: 9999-12-31.
constexpr double kMaxSerial = 2958466.0;

// A sentence of a lower layer inside the brackets of our own, without its full stop.
QString bracketed(QString detail)
{
    if (detail.endsWith(u'.'))
        detail.chop(1);
    return detail;
}

[[noreturn]] void notAWorkbook(const QString& detail)
{
    throw XlsxFormatException(
        QStringLiteral("Die Datei ist keine lesbare XLSX-Arbeitsmappe (%1).").arg(bracketed(detail)));
}

// A part of a workbook package that cannot be read as what it is: the package is a
// workbook, damaged, not one that is protected.
[[noreturn]] void damagedPart(const QString& part, const QString& detail)
{
    throw XlsxDamagedPartException(
        QStringLiteral("Die Excel-Arbeitsmappe ist beschädigt (%1: %2).").arg(part, bracketed(detail)));
}

[[noreturn]] void tooLarge(const QString& what)
{
    throw XlsxLimitException(XlsxLimitException::Limit::Size, what);
}

[[noreturn]] void passwordProtected()
{
    throw XlsxPasswordProtectedException(QStringLiteral("Die Datei ist mit einem Passwort geschützt."));
}

QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes >> 20);
}

// Failures of the ZIP and XML layers below become the reader's own; XML that cannot be
// read names `part` when the step reads that one part.
void translateLowerFailures(qint64 unpackedLimit, const std::function<void()>& step, const QString& part = {})
{
    try {
        step();
    } catch (const ZipError& e) {
        switch (e.kind()) {
        case ZipError::Kind::TooLarge: // the whole package; single parts are named where they are read
            tooLarge(QStringLiteral("zusammen mehr als %1 entpackt").arg(megabytes(unpackedLimit)));
        case ZipError::Kind::EntryTooLarge:
            tooLarge(QStringLiteral("ein Teil ist entpackt zu groß"));
        case ZipError::Kind::TooManyEntries:
            throw XlsxLimitException(XlsxLimitException::Limit::Parts,
                                     QStringLiteral("mehr als %1 Teile").arg(germanCount(kMaxZipEntries)));
        case ZipError::Kind::NeedsPassword: passwordProtected();
        case ZipError::Kind::NotAZip:
        case ZipError::Kind::Damaged:
            throw XlsxDamagedException(QStringLiteral("Die Datei ist beschädigt (%1).").arg(bracketed(e.text())));
        default: notAWorkbook(e.text());
        }
    } catch (const XmlLimitError& e) {
        tooLarge(QString::fromUtf8(e.what()));
    } catch (const XmlEncodingError&) {
        throw XlsxEncodingException(invalidCharactersText());
    } catch (const XmlError& e) {
        if (!part.isEmpty())
            damagedPart(part, QString::fromUtf8(e.what()));
        notAWorkbook(QString::fromUtf8(e.what()));
    }
}

// The reason of a part beyond its limit, in the unpacked size it states or reaches.
QString partTooLarge(const QString& part, qint64 maxBytes)
{
    return QStringLiteral("%1 ist entpackt größer als %2").arg(part, megabytes(maxBytes));
}

std::string_view nameWithoutPrefix(std::string_view qualified)
{
    const auto colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// ---- number formats ---------------------------------------------------------------

enum class FormatKind { Number, DateTime, Time };

std::optional<FormatKind> builtInFormat(int id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
        return FormatKind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47))
        return FormatKind::Time;
    if (id < 164)
        return FormatKind::Number; // general, numeric and text formats, also ids no program defines
    return std::nullopt;
}

// Whether a format code shows a date or a time: letters outside quotes, escapes and
// bracketed colours or locales count; elapsed-time brackets such as [h] count as time.
FormatKind classifyFormatCode(const QString& code)
{
    bool date = false;
    bool time = false;
    bool month = false;
    const QString section = code.section(QLatin1Char(';'), 0, 0).toLower();
    if (section == u"general")
        return FormatKind::Number;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            const qsizetype close = section.indexOf(u'"', i + 1);
            i = close < 0 ? section.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = section.indexOf(u']', i + 1);
            const QString inside = section.mid(i + 1, close < 0 ? -1 : close - i - 1);
            if (!inside.isEmpty() && (inside.at(0) == u'h' || inside.at(0) == u'm' || inside.at(0) == u's')
                && inside.count(inside.at(0)) == inside.size())
                time = true;
            i = close < 0 ? section.size() : close;
        } else if (c == u'd' || c == u'y') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true;
        } else if (section.mid(i, 5) == u"am/pm" || section.mid(i, 3) == u"a/p") {
            time = true;
        }
    }
    if (date || (month && !time))
        return FormatKind::DateTime;
    if (time)
        return FormatKind::Time;
    return FormatKind::Number;
}

// ---- values -----------------------------------------------------------------------

qint64 julianDay1970() { return QDate(1970, 1, 1).toJulianDay(); }

// A serial date number as milliseconds since 1970 (UTC, no local time involved), or
// nothing for numbers no date can have.
std::optional<qint64> serialToMsecs(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= kMaxSerial)
        return std::nullopt;
    double days = std::floor(serial);
    auto ms = qint64(std::llround((serial - days) * double(kMsPerDay)));
    if (ms >= kMsPerDay) {
        days += 1;
        ms -= kMsPerDay;
    }
    qint64 julian;
    if (date1904) {
        julian = QDate(1904, 1, 1).toJulianDay() + qint64(days);
    } else {
        // The 1900 system counts a 29 February 1900 that never was: serial 60.
        // Days before it are one off from a plain count from 1899-12-30.
        julian = QDate(1899, 12, 30).toJulianDay() + qint64(days) + (days < 60 ? 1 : 0);
    }
    return (julian - julianDay1970()) * kMsPerDay + ms;
}

// Two-digit fields of a date or time, as printf's %02d writes them for 0 to 99.
void appendTwoDigits(int value, std::string& out)
{
    out.push_back(char('0' + value / 10));
    out.push_back(char('0' + value % 10));
}

void appendDateTime(qint64 msecs, std::string& out)
{
    const qint64 dayNumber = msecs >= 0 ? msecs / kMsPerDay : -((-msecs + kMsPerDay - 1) / kMsPerDay);
    const qint64 ms = msecs - dayNumber * kMsPerDay;
    const QDate date = QDate::fromJulianDay(julianDay1970() + dayNumber);
    if (date.year() < 0 || date.year() > 9999) {
        char buffer[40];
        const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", date.year(),
                                    date.month(), date.day(), int(ms / 3600000), int(ms / 60000 % 60),
                                    int(ms / 1000 % 60), int(ms % 1000));
        out.append(buffer, size_t(std::max(n, 0)));
        return;
    }
    // Every date a serial number or a date cell gives: printed without printf, which
    // costs more than the rest of reading such a cell.
    appendTwoDigits(date.year() / 100, out);
    appendTwoDigits(date.year() % 100, out);
    out.push_back('-');
    appendTwoDigits(date.month(), out);
    out.push_back('-');
    appendTwoDigits(date.day(), out);
    out.push_back('T');
    appendTwoDigits(int(ms / 3600000), out);
    out.push_back(':');
    appendTwoDigits(int(ms / 60000 % 60), out);
    out.push_back(':');
    appendTwoDigits(int(ms / 1000 % 60), out);
    out.push_back('.');
    out.push_back(char('0' + ms % 1000 / 100));
    appendTwoDigits(int(ms % 100), out);
    out.push_back('Z');
}

void appendTime(qint64 msecs, std::string& out)
{
    const qint64 seconds = (msecs + 500) / 1000 % 86400;
    appendTwoDigits(int(seconds / 3600), out);
    out.push_back(':');
    appendTwoDigits(int(seconds / 60 % 60), out);
    out.push_back(':');
    appendTwoDigits(int(seconds % 60), out);
}

void appendNumber(double value, std::string& out)
{
    char buffer[64];
    const auto result = std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.007199254740992e15
        ? std::to_chars(buffer, buffer + sizeof buffer, qint64(value))
        : std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, size_t(result.ptr - buffer));
}

// Text in a workbook escapes characters XML cannot carry as _xHHHH_.
void unescapeOoxml(std::string& text)
{
    if (text.find("_x") == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    auto hexValue = [](std::string_view s) -> int {
        int v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + 4, v, 16);
        return ec == std::errc() && end == s.data() + 4 ? v : -1;
    };
    for (size_t i = 0; i < text.size();) {
        if (i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && text[i + 6] == '_') {
            int code = hexValue(std::string_view(text).substr(i + 2, 4));
            if (code >= 0) {
                i += 7;
                // A surrogate pair arrives as two escapes.
                if (code >= 0xD800 && code < 0xDC00 && i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x'
                    && text[i + 6] == '_') {
                    const int low = hexValue(std::string_view(text).substr(i + 2, 4));
                    if (low >= 0xDC00 && low < 0xE000) {
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        i += 7;
                    }
                }
                appendUtf8(std::uint32_t(code), out);
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    text = std::move(out);
}

std::optional<double> parseDouble(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '+'))
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return v;
}

// A whole number as std::from_chars reads it, the whole text taken. Plain digits, as
// the writers put every row, column and index, are read without the library call:
// the worksheet has several of them per cell.
bool parseInt(std::string_view text, int& value)
{
    if (!text.empty() && text.size() <= 9) {
        int v = 0;
        size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            v = v * 10 + (text[i] - '0');
        if (i == text.size()) {
            value = v;
            return true;
        }
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// "B12" -> column 1, row 12 (0-based column, 1-based row); false for anything else.
bool parseCellReference(std::string_view ref, int& column, int& row)
{
    size_t i = 0;
    int c = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && c <= kMaxColumns)
        c = c * 26 + (ref[i++] - 'A' + 1);
    int r = 0;
    if (!parseInt(ref.substr(i), r))
        r = 0;
    if (c < 1 || c > kMaxColumns || (i < ref.size() && (r < 1 || r > kMaxRows)))
        return false;
    column = c - 1;
    row = i < ref.size() ? r : 0;
    return true;
}

QString partDirectory(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Resolves a relationship target against the directory of its source part.
QString resolvePart(const QString& baseDirectory, const QString& target)
{
    QStringList segments;
    const QString joined = target.startsWith(u'/') ? target.mid(1) : baseDirectory + target;
    for (const QString& segment : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u"..") {
            if (!segments.isEmpty())
                segments.removeLast();
        } else if (segment != u".") {
            segments.append(segment);
        }
    }
    return segments.join(u'/');
}

} // namespace

// ---- failures -------------------------------------------------------------------------

XlsxLimitException::XlsxLimitException(Limit limit, const QString& reason)
    : ImportException(describe(limit, reason, QStringLiteral("eine Mitglieder-Arbeitsmappe"))
                      + QStringLiteral(" Bitte nur die Mitgliederliste als .xlsx speichern und erneut importieren.")),
      m_limit(limit), m_reason(reason)
{
}

QString XlsxLimitException::describe(Limit limit, const QString& reason, const QString& intendedAs)
{
    return (limit == Limit::Parts ? QStringLiteral("Die Datei besteht aus zu vielen Teilen für %1 (%2).")
                                  : QStringLiteral("Die Datei ist zu groß für %1 (%2)."))
        .arg(intendedAs, reason);
}

// ---- value text forms ---------------------------------------------------------------

QString XlsxValue::toText() const
{
    switch (type) {
    case XlsxValueType::None: return QString();
    case XlsxValueType::Text:
    case XlsxValueType::Error: return text;
    default: break;
    }
    std::string out;
    XlsxCellView{0, type, number, msecs, {}}.appendText(out);
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

void XlsxCellView::appendText(std::string& out) const
{
    switch (type) {
    case XlsxValueType::None: return;
    case XlsxValueType::Text:
    case XlsxValueType::Error: out.append(utf8); return;
    case XlsxValueType::Number: appendNumber(number, out); return;
    case XlsxValueType::Boolean: out.append(number != 0 ? "true" : "false"); return;
    case XlsxValueType::DateTime: appendDateTime(msecs, out); return;
    case XlsxValueType::Time: appendTime(msecs, out); return;
    }
}

XlsxValue XlsxCellView::toValue() const
{
    XlsxValue v;
    v.type = type;
    v.number = number;
    v.msecs = msecs;
    if (type == XlsxValueType::Text || type == XlsxValueType::Error)
        v.text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return v;
}

std::vector<std::optional<XlsxValue>> XlsxSheet::row(int index) const
{
    std::vector<std::optional<XlsxValue>> out(static_cast<size_t>(m_columnCount));
    if (index < 0 || index >= rowCount())
        return out;
    for (const XlsxCell& cell : m_rows[size_t(index)])
        out[size_t(cell.column)] = cell.value;
    return out;
}

// ---- the reader -------------------------------------------------------------------

struct XlsxReader::Impl {
    std::unique_ptr<ZipArchive> zip;
    qint64 maxUnpackedBytes = kMaxUnpackedWorkbookBytes;
    QStringList names;
    QStringList sheetParts;
    bool date1904 = false;
    // Shared strings in one arena: string i is arena[offsets[i], offsets[i + 1]).
    std::string arena;
    std::vector<quint32> offsets{0};
    // Number format kind per cell style; nothing where the format is undefined.
    std::vector<std::optional<FormatKind>> styles;

    pugi::xml_document readXmlPart(const QString& part, bool required) const;
    QHash<QString, std::pair<QString, QString>> relationships(const QString& part) const; // id -> (type, target)
    void readSharedStrings(const QString& part);
    void readStyles(const QString& part);
    // The part streamed, at most `maxBytes` of it; beyond, the file is too large.
    XmlPullReader streamPart(const QString& part, qint64 index, qint64 maxBytes) const;
    // The worksheet's part streamed; a worksheet the workbook names but does not hold
    // is damage.
    XmlPullReader streamSheet(int sheet) const;
};

XlsxReader::XlsxReader(QByteArray bytes) : XlsxReader(std::move(bytes), kMaxUnpackedWorkbookBytes)
{
}

XlsxReader::XlsxReader(QByteArray bytes, qint64 maxUnpackedBytes) : m_impl(std::make_unique<Impl>())
{
    m_impl->maxUnpackedBytes = maxUnpackedBytes;
    // Not a ZIP package at all, but not damaged either: the workbook was saved with a
    // password in the spreadsheet program.
    if (isPasswordProtectedOfficeFile(bytes))
        passwordProtected();
    translateLowerFailures(maxUnpackedBytes, [&] {
        m_impl->zip = std::make_unique<ZipArchive>(std::move(bytes), QString(), maxUnpackedBytes);

        QString workbookPart = QStringLiteral("xl/workbook.xml");
        for (const auto& [type, target] : m_impl->relationships(QString()))
            if (type.endsWith(u"/officeDocument"))
                workbookPart = resolvePart(QString(), target);

        const pugi::xml_document workbook = m_impl->readXmlPart(workbookPart, true);
        const auto rels = m_impl->relationships(workbookPart);
        const QString base = partDirectory(workbookPart);
        // One part of each; further relationships of the same type are not read again.
        bool sharedStringsRead = false;
        bool stylesRead = false;
        for (const auto& [type, target] : rels) {
            const QString part = resolvePart(base, target);
            if (type.endsWith(u"/sharedStrings") && !std::exchange(sharedStringsRead, true))
                translateLowerFailures(maxUnpackedBytes, [&] { m_impl->readSharedStrings(part); }, part);
            else if (type.endsWith(u"/styles") && !std::exchange(stylesRead, true))
                translateLowerFailures(maxUnpackedBytes, [&] { m_impl->readStyles(part); }, part);
        }

        for (pugi::xml_node node : workbook.document_element().children()) {
            const std::string_view name = nameWithoutPrefix(node.name());
            if (name == "workbookPr") {
                const std::string_view v = node.attribute("date1904").value();
                m_impl->date1904 = v == "1" || v == "true";
            } else if (name == "sheets") {
                for (pugi::xml_node sheet : node.children()) {
                    if (nameWithoutPrefix(sheet.name()) != "sheet")
                        continue;
                    QString id;
                    for (pugi::xml_attribute a : sheet.attributes())
                        if (nameWithoutPrefix(a.name()) == "id" && std::string_view(a.name()) != "id")
                            id = QString::fromUtf8(a.value());
                    const auto rel = rels.constFind(id);
                    if (rel == rels.constEnd())
                        damagedPart(workbookPart, QStringLiteral("Tabellenblatt ohne Beziehung"));
                    m_impl->names.append(QString::fromUtf8(sheet.attribute("name").value()));
                    m_impl->sheetParts.append(resolvePart(base, rel->second));
                }
            }
        }
    });
}

XlsxReader::~XlsxReader() = default;

pugi::xml_document XlsxReader::Impl::readXmlPart(const QString& part, bool required) const
{
    pugi::xml_document doc;
    const auto index = zip->indexOf(part);
    if (!index) {
        if (required)
            notAWorkbook(QStringLiteral("Teil %1 fehlt").arg(part));
        return doc;
    }
    QByteArray data;
    const qint64 maxBytes = std::min(kMaxSmallPartBytes, maxUnpackedBytes);
    try {
        data = zip->readAll(*index, maxBytes);
    } catch (const ZipError& e) {
        if (e.kind() != ZipError::Kind::EntryTooLarge)
            throw;
        tooLarge(partTooLarge(part, maxBytes));
    }
    // The DOM reader would take any bytes and make replacement characters of them.
    if (!isUtf8(std::string_view(data.constData(), size_t(data.size()))))
        throw XmlEncodingError("kein gültiges UTF-8");
    if (!doc.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default, pugi::encoding_utf8)
        || !doc.document_element())
        damagedPart(part, QStringLiteral("kein gültiges XML"));
    return doc;
}

QHash<QString, std::pair<QString, QString>> XlsxReader::Impl::relationships(const QString& part) const
{
    const QString relsPart = partDirectory(part) + QStringLiteral("_rels/") + part.mid(partDirectory(part).size())
        + QStringLiteral(".rels");
    QHash<QString, std::pair<QString, QString>> out;
    const pugi::xml_document doc = readXmlPart(relsPart, false);
    for (pugi::xml_node rel : doc.document_element().children()) {
        if (nameWithoutPrefix(rel.name()) != "Relationship" || std::string_view(rel.attribute("TargetMode").value()) == "External")
            continue;
        out.insert(QString::fromUtf8(rel.attribute("Id").value()),
                   {QString::fromUtf8(rel.attribute("Type").value()), QString::fromUtf8(rel.attribute("Target").value())});
    }
    return out;
}

XmlPullReader XlsxReader::Impl::streamPart(const QString& part, qint64 index, qint64 partLimit) const
{
    // A part never unpacks to more than the whole package may.
    const qint64 maxBytes = std::min(partLimit, maxUnpackedBytes);
    const auto refuse = [part, maxBytes] { tooLarge(partTooLarge(part, maxBytes)); };
    std::shared_ptr<ZipArchive::Entry> entry;
    try {
        entry = std::make_shared<ZipArchive::Entry>(zip->open(index, maxBytes));
    } catch (const ZipError& e) {
        if (e.kind() != ZipError::Kind::EntryTooLarge)
            throw;
        refuse();
    }
    return XmlPullReader([entry, refuse](char* buffer, qint64 max) {
        try {
            return entry->read(buffer, max);
        } catch (const ZipError& e) {
            if (e.kind() != ZipError::Kind::EntryTooLarge)
                throw;
            refuse();
        }
        return qint64(0);
    });
}

XmlPullReader XlsxReader::Impl::streamSheet(int sheet) const
{
    const QString& part = sheetParts[sheet];
    const auto index = zip->indexOf(part);
    if (!index)
        damagedPart(part, QStringLiteral("Tabellenblatt %1 fehlt").arg(names[sheet]));
    return streamPart(part, *index, kMaxStreamedPartBytes);
}

void XlsxReader::Impl::readSharedStrings(const QString& part)
{
    const auto index = zip->indexOf(part);
    if (!index)
        return;
    XmlPullReader xml = streamPart(part, *index, kMaxStreamedPartBytes);
    // The texts are shorter than the part that holds them, whose size the package
    // states: one reservation instead of growing step by step, copying what was read
    // so far each time. A stated size beyond any member list's only grows as its texts
    // really arrive, so that a made-up size cannot claim the memory up front.
    const qint64 statedSize = zip->statedSize(*index);
    arena.reserve(size_t(std::min({statedSize, kMaxReservedSharedTextBytes, maxUnpackedBytes})));
    std::string current;
    bool inItem = false;
    int textDepth = 0;     // depth of the <t> being read, 0 outside
    int phoneticDepth = 0; // depth of an <rPh> run, whose text is not part of the string
    for (XmlPullReader::Token t; (t = xml.next()) != XmlPullReader::Token::EndOfDocument;) {
        if (t == XmlPullReader::Token::StartElement) {
            const auto name = xml.name();
            if (name == "si") {
                inItem = true;
                current.clear();
            } else if (name == "sst" && xml.depth() == 1) {
                // The count the writer states, within what the part can hold: each
                // text takes at least "<si/>".
                const auto stated = xml.rawAttribute("uniqueCount");
                std::uint32_t count = 0;
                if (stated && std::from_chars(stated->data(), stated->data() + stated->size(), count).ec == std::errc())
                    offsets.reserve(std::min<size_t>({count, size_t(kMaxSharedStrings), size_t(statedSize / 5)}) + 1);
            } else if (name == "rPh" && !phoneticDepth) {
                phoneticDepth = xml.depth();
            } else if (name == "t" && inItem && !phoneticDepth && !xml.takeSimpleText(current)) {
                textDepth = xml.depth();
            }
        } else if (t == XmlPullReader::Token::EndElement) {
            if (textDepth && xml.depth() < textDepth)
                textDepth = 0;
            if (phoneticDepth && xml.depth() < phoneticDepth)
                phoneticDepth = 0;
            if (xml.name() == "si" && inItem) {
                inItem = false;
                unescapeOoxml(current);
                arena.append(current);
                // The texts' total stays below the streamed part's size, which keeps
                // every offset within 32 bits.
                if (qsizetype(offsets.size()) > kMaxSharedStrings)
                    tooLarge(QStringLiteral("mehr als %1 verschiedene Texte").arg(germanCount(kMaxSharedStrings)));
                offsets.push_back(quint32(arena.size()));
            }
        } else if (t == XmlPullReader::Token::Characters && textDepth) {
            xml.appendText(current);
        }
    }
}

namespace {

// A whole-number attribute as the DOM reader read it: leading blanks and a sign
// allowed, anything unreadable the fallback.
int intAttribute(const XmlPullReader& xml, std::string_view name, int fallback)
{
    const std::optional<std::string> text = xml.attribute(name);
    if (!text)
        return fallback;
    std::string_view v = *text;
    while (!v.empty() && (v.front() == ' ' || v.front() == '+'))
        v.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    return ec == std::errc() && end != v.data() ? value : fallback;
}

} // namespace

void XlsxReader::Impl::readStyles(const QString& part)
{
    // Streamed: the part may be large, and only the number formats of the cell
    // styles matter.
    const auto index = zip->indexOf(part);
    if (!index)
        return;
    XmlPullReader xml = streamPart(part, *index, kMaxStylesPartBytes);
    QHash<int, FormatKind> custom;
    // The order of the sections is fixed, but a format defined after the styles that
    // use it is still honoured: the styles keep their format ids until the end.
    std::vector<int> cellXfIds;
    int numFmtsDepth = 0;
    int cellXfsDepth = 0;
    for (XmlPullReader::Token t; (t = xml.next()) != XmlPullReader::Token::EndOfDocument;) {
        if (t == XmlPullReader::Token::StartElement) {
            const std::string_view name = xml.name();
            if (xml.depth() == 2 && name == "numFmts") {
                numFmtsDepth = xml.depth();
            } else if (xml.depth() == 2 && name == "cellXfs") {
                cellXfsDepth = xml.depth();
            } else if (numFmtsDepth && xml.depth() == numFmtsDepth + 1) {
                if (custom.size() >= kMaxNumberFormats)
                    tooLarge(QStringLiteral("mehr als %1 Zahlenformate").arg(germanCount(kMaxNumberFormats)));
                custom.insert(intAttribute(xml, "numFmtId", -1),
                              classifyFormatCode(QString::fromStdString(xml.attribute("formatCode").value_or(""))));
            } else if (cellXfsDepth && xml.depth() == cellXfsDepth + 1 && name == "xf") {
                if (qsizetype(cellXfIds.size()) >= kMaxCellStyles)
                    tooLarge(QStringLiteral("mehr als %1 Zellformate").arg(germanCount(kMaxCellStyles)));
                cellXfIds.push_back(intAttribute(xml, "numFmtId", 0));
            }
        } else if (t == XmlPullReader::Token::EndElement) {
            if (numFmtsDepth && xml.depth() < numFmtsDepth)
                numFmtsDepth = 0;
            if (cellXfsDepth && xml.depth() < cellXfsDepth)
                cellXfsDepth = 0;
        }
    }
    styles.reserve(cellXfIds.size());
    for (int id : cellXfIds) {
        const auto it = custom.constFind(id);
        styles.push_back(it != custom.constEnd() ? std::optional(*it) : builtInFormat(id));
    }
}

QStringList XlsxReader::sheetNames() const { return m_impl->names; }
int XlsxReader::sheetCount() const { return int(m_impl->names.size()); }
bool XlsxReader::uses1904Dates() const { return m_impl->date1904; }

namespace {

// A cell's type attribute, read once when its element starts.
enum class CellKind : std::uint8_t {
    Number,       // "n", absent, or a type no program writes: read as a number or text
    SharedString, // "s"
    InlineString, // "inlineStr", and "str" (a formula's text result)
    Error,        // "e"
    Boolean,      // "b"
    IsoDate,      // "d"
};

CellKind cellKind(std::optional<std::string_view> type)
{
    if (!type)
        return CellKind::Number;
    if (*type == "s")
        return CellKind::SharedString;
    if (*type == "inlineStr" || *type == "str")
        return CellKind::InlineString;
    if (*type == "e")
        return CellKind::Error;
    if (*type == "b")
        return CellKind::Boolean;
    if (*type == "d")
        return CellKind::IsoDate;
    return CellKind::Number;
}

// The index of a shared text: digits as every writer puts them, else any whole
// number a reader of numbers takes ("1.0", " 1"); nothing for other text.
std::optional<size_t> sharedStringIndex(std::string_view text)
{
    int index = 0;
    if (parseInt(text, index) && index >= 0)
        return size_t(index);
    const auto number = parseDouble(text);
    if (!number || *number < 0 || *number != std::trunc(*number) || *number >= 4294967296.0)
        return std::nullopt;
    return size_t(*number);
}

// Collects one <c> element's parts while the worksheet streams by.
struct PendingCell {
    int column = 0;
    CellKind kind = CellKind::Number;
    int style = 0;
    std::string value; // <v> text, or the inline string
};

} // namespace

void XlsxReader::readRows(int sheet, const std::function<bool(const XlsxRowView&)>& onRow) const
{
    if (sheet < 0 || sheet >= sheetCount())
        throw std::out_of_range("sheet index");
    const Impl& d = *m_impl;
    const QString& part = d.sheetParts[sheet];
    translateLowerFailures(d.maxUnpackedBytes, [&] {
        XmlPullReader xml = d.streamSheet(sheet);

        // Texts of the row's cells live here until the row is handed over.
        std::deque<std::string> texts; // stable addresses as it grows
        std::vector<XlsxCellView> cells;
        size_t textCount = 0;
        int rowIndex = -1;
        int previousRow = -1;
        int previousColumn = -1;
        bool rowHasIndex = false;
        bool inRow = false;
        bool inCell = false;
        int valueDepth = 0;
        int phoneticDepth = 0;
        PendingCell cell;

        // Hands the cell's text buffer to the row and takes back a spare one, so that
        // buffers circulate instead of being allocated per cell.
        auto keepText = [&] {
            if (texts.size() <= textCount)
                texts.emplace_back();
            std::string& text = texts[textCount++];
            text.swap(cell.value);
            return std::string_view(text);
        };

        auto finishCell = [&] {
            XlsxCellView view;
            view.column = cell.column;
            const CellKind kind = cell.kind;
            if (cell.value.empty() && kind != CellKind::InlineString) {
                view.type = XlsxValueType::None;
            } else if (kind == CellKind::SharedString) {
                const auto n = sharedStringIndex(cell.value);
                if (!n || *n + 1 >= d.offsets.size())
                    damagedPart(part, QStringLiteral("Verweis auf einen fehlenden Text"));
                view.type = XlsxValueType::Text;
                view.utf8 = std::string_view(d.arena).substr(d.offsets[*n], d.offsets[*n + 1] - d.offsets[*n]);
            } else if (kind == CellKind::InlineString || kind == CellKind::Error) {
                unescapeOoxml(cell.value);
                view.type = kind == CellKind::Error ? XlsxValueType::Error : XlsxValueType::Text;
                view.utf8 = keepText();
            } else if (kind == CellKind::Boolean) {
                view.type = XlsxValueType::Boolean;
                view.number = (cell.value == "1" || cell.value == "true") ? 1 : 0;
            } else if (kind == CellKind::IsoDate) {
                const QDateTime dt = QDateTime::fromString(QString::fromLatin1(cell.value.data(), qsizetype(cell.value.size())),
                                                           Qt::ISODateWithMs);
                if (!dt.isValid())
                    damagedPart(part, QStringLiteral("ungültiges Datum"));
                QDateTime utc = dt;
                if (dt.timeSpec() == Qt::LocalTime)
                    utc = QDateTime(dt.date(), dt.time(), QTimeZone::utc());
                view.type = XlsxValueType::DateTime;
                view.msecs = utc.toMSecsSinceEpoch();
            } else {
                const auto number = parseDouble(cell.value);
                if (!number) {
                    view.type = XlsxValueType::Text;
                    view.utf8 = keepText();
                } else {
                    view.type = XlsxValueType::Number;
                    view.number = *number;
                    if (cell.style < 0 || size_t(cell.style) >= std::max<size_t>(d.styles.size(), 1))
                        throw XlsxNumberFormatException(
                            QStringLiteral("Die Arbeitsmappe verweist auf das Zellformat %1, das sie nicht enthält.")
                                .arg(cell.style));
                    const std::optional<FormatKind> kind
                        = d.styles.empty() ? std::optional(FormatKind::Number) : d.styles[size_t(cell.style)];
                    if (!kind)
                        throw XlsxNumberFormatException(
                            QStringLiteral("Die Arbeitsmappe verweist auf ein Zahlenformat, das sie nicht enthält."));
                    if (*kind != FormatKind::Number) {
                        if (const auto ms = serialToMsecs(*number, d.date1904)) {
                            view.type = *kind == FormatKind::Time ? XlsxValueType::Time : XlsxValueType::DateTime;
                            view.msecs = *kind == FormatKind::Time ? ((*ms % kMsPerDay) + kMsPerDay) % kMsPerDay : *ms;
                        }
                    }
                }
            }
            cells.push_back(view);
        };

        for (XmlPullReader::Token t; (t = xml.next()) != XmlPullReader::Token::EndOfDocument;) {
            if (t == XmlPullReader::Token::StartElement) {
                const std::string_view name = xml.name();
                if (name == "row") {
                    inRow = true;
                    cells.clear();
                    textCount = 0;
                    previousColumn = -1;
                    rowIndex = previousRow + 1;
                    rowHasIndex = false;
                    if (const auto r = xml.rawAttribute("r")) {
                        rowHasIndex = true;
                        int value = 0;
                        if (!parseInt(*r, value) || value < 1 || value > kMaxRows)
                            damagedPart(part, QStringLiteral("ungültige Zeilennummer"));
                        rowIndex = value - 1;
                    }
                    if (rowIndex >= kMaxRows)
                        damagedPart(part, QStringLiteral("zu viele Zeilen"));
                } else if (name == "c" && inRow) {
                    // Cells that repeat a column would let one row grow without end.
                    if (cells.size() >= size_t(kMaxColumns))
                        tooLarge(QStringLiteral("mehr als %1 Zellen in Zeile %2").arg(germanCount(kMaxColumns)).arg(rowIndex + 1));
                    inCell = true;
                    cell.value.clear();
                    cell.column = previousColumn + 1;
                    // One pass over the attributes; the first of a name counts.
                    std::optional<std::string_view> type, style, reference;
                    for (const XmlPullReader::Attribute& a : xml.attributes()) {
                        std::optional<std::string_view>* const slot = a.name == "t" ? &type
                            : a.name == "s"                                          ? &style
                            : a.name == "r"                                          ? &reference
                                                                                     : nullptr;
                        if (slot && !*slot)
                            *slot = a.value;
                    }
                    cell.kind = cellKind(type);
                    cell.style = 0;
                    if (style && !parseInt(*style, cell.style))
                        cell.style = -1;
                    if (const auto& r = reference) {
                        int column = 0, row = 0;
                        if (!parseCellReference(*r, column, row))
                            damagedPart(part, QStringLiteral("ungültiger Zellbezug"));
                        cell.column = column;
                        // A row without a number takes it from its first cell reference.
                        if (row > 0 && !rowHasIndex) {
                            rowIndex = row - 1;
                            rowHasIndex = true;
                        }
                    }
                    if (cell.column >= kMaxColumns)
                        damagedPart(part, QStringLiteral("zu viele Spalten"));
                } else if (inCell && name == "rPh" && !phoneticDepth) {
                    phoneticDepth = xml.depth();
                } else if (inCell && (name == "v" || name == "t") && !phoneticDepth && !xml.takeSimpleText(cell.value)) {
                    valueDepth = xml.depth();
                }
            } else if (t == XmlPullReader::Token::EndElement) {
                const std::string_view name = xml.name();
                if (valueDepth && xml.depth() < valueDepth)
                    valueDepth = 0;
                if (phoneticDepth && xml.depth() < phoneticDepth)
                    phoneticDepth = 0;
                if (name == "c" && inCell) {
                    inCell = false;
                    finishCell();
                    previousColumn = cell.column;
                } else if (name == "row" && inRow) {
                    inRow = false;
                    previousRow = rowIndex;
                    if (!cells.empty() && !onRow(XlsxRowView{rowIndex, cells}))
                        return;
                } else if (name == "sheetData") {
                    return; // nothing after the cells concerns us
                }
            } else if (t == XmlPullReader::Token::Characters && valueDepth) {
                xml.appendText(cell.value);
            }
        }
    }, part);
}

int XlsxReader::statedColumnCount(int sheet) const
{
    if (sheet < 0 || sheet >= sheetCount())
        throw std::out_of_range("sheet index");
    const Impl& d = *m_impl;
    int columns = 0;
    const QString& part = d.sheetParts[sheet];
    translateLowerFailures(d.maxUnpackedBytes, [&] {
        XmlPullReader xml = d.streamSheet(sheet);
        for (XmlPullReader::Token t; (t = xml.next()) != XmlPullReader::Token::EndOfDocument;) {
            if (t != XmlPullReader::Token::StartElement)
                continue;
            if (xml.name() == "sheetData")
                return;
            if (xml.name() != "dimension")
                continue;
            // "A1:AN300001", or one cell "A1"; the last column counts.
            std::string_view ref = xml.rawAttribute("ref").value_or("");
            ref = ref.substr(ref.rfind(':') == std::string_view::npos ? 0 : ref.rfind(':') + 1);
            int column = 0, row = 0;
            if (parseCellReference(ref, column, row))
                columns = column + 1;
            return;
        }
    }, part);
    return columns;
}

XlsxSheet XlsxReader::readSheet(int sheet) const
{
    XlsxSheet out;
    out.name = m_impl->names.value(sheet);
    readRows(sheet, [&](const XlsxRowView& row) {
        if (size_t(row.index) >= out.m_rows.size())
            out.m_rows.resize(size_t(row.index) + 1);
        std::vector<XlsxCell>& cells = out.m_rows[size_t(row.index)];
        cells.clear();
        for (const XlsxCellView& c : row.cells) {
            // A later cell of the same column replaces an earlier one.
            if (!cells.empty() && cells.back().column >= c.column)
                std::erase_if(cells, [&](const XlsxCell& existing) { return existing.column == c.column; });
            cells.push_back({c.column, c.toValue()});
            out.m_columnCount = std::max(out.m_columnCount, c.column + 1);
        }
        return true;
    });
    return out;
}

} // namespace tavrel
