#pragma once

// How the member imports read the values of a file: dates, the family legal
// protection mark, the movement type and active flag of a movement, and the group
// name and data date in a master-data file name. Each rule turns anything it cannot
// read into "no value"; none of them fails a row.

#include "core/clock.h"
#include "domain/import/import_result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

namespace tavrel {

// The code point that starts at `p` in well-formed UTF-8 (the cells of both imports are
// checked before they are read so).
inline char32_t utf8CodePointAt(const unsigned char* p)
{
    if (p[0] < 0x80)
        return p[0];
    if (p[0] < 0xE0)
        return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    if (p[0] < 0xF0)
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
}

// The calendar date of year, month and day, rolling over an impossible day or month
// as calendar arithmetic does (31.02.2023 is 3 March 2023). Invalid for year 0.
QDate rolledDate(int year, int month, int day);

// What a date text names: nothing, a calendar day (stored as its local midnight), or an
// instant (an ISO text with a time of day or a zone).
using ImportDate = std::variant<std::monostate, QDate, QDateTime>;

// The date-time of a date text's reading: local midnight for a day.
std::optional<QDateTime> importDateTime(const ImportDate& date);

// What parseCsvDate and parseXlsxDate read, before a day becomes its local midnight:
// a caller that reads many dates converts the days with one LocalTimeZone.
ImportDate readCsvDate(QStringView text, const QDate& today);
ImportDate readXlsxDate(QStringView text, const QDate& today);

// A date of a semicolon-separated file: ISO 8601 (date, or date and time) when the
// text holds "-"; eight digits day, month, year (seven digits: a day below 10 whose
// leading zero was lost, as when the date went through a number); otherwise
// day.month.year with one or more digits each, anything after the year ignored.
// A two-digit year ("17.05.80") is the year of 1900 or 2000 that puts the date on
// or before `today`.
std::optional<QDateTime> parseCsvDate(const std::optional<QString>& value, const QDate& today = defaultClock().today());

// A date of a workbook cell's text form: the first ten characters as an ISO date when
// the text holds "-" and has at least ten; eight (or seven) digits as above; three
// numbers separated by "." as day, month, year (a two-digit year as above); nothing
// else.
std::optional<QDateTime> parseXlsxDate(const std::optional<QString>& value, const QDate& today = defaultClock().today());

// Family legal protection: "1", "true", "ja", "yes" -> "1"; "0", "false", "nein",
// "no" -> "0" (ignoring case and surrounding blanks); any other text unchanged;
// nothing stays nothing.
std::optional<QString> normalizeFamRs(const std::optional<QString>& value);
// "1" or "0" for a trimmed, lower-case text that normalizeFamRs turns into one; else nothing.
std::optional<QLatin1String> famRsMark(QStringView lowerCase);

// "exit" when an exit-date value is present (readable as a date or not), else
// "og_change" when both group values are, else "entry".
QString movementTypeOf(const std::optional<QString>& exitDate, const std::optional<QString>& fromOg,
                       const std::optional<QString>& toOg);

// True for exactly "1" or, ignoring case, "ja".
bool isActiveValue(const std::optional<QString>& value);

// Group name and data date from a master-data file name: a lower-case ".csv" ending is
// dropped and the pattern searched in the rest; group 1 starts with the date as
// yyyymmdd, group 2 is the name. Nothing when the pattern is invalid, does not match,
// has fewer than two groups or the date is not digits.
std::optional<ImportMetadata> parseFileNameWithPattern(const QString& fileName, const QString& pattern);

} // namespace tavrel
