#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tavrel {

// A date as a German user types it: day, month and year with or without separators
// ("01.12.2024", "1.12.24", "01122024", "011224"; points, hyphens, slashes or blanks
// between the parts), or in ISO order ("2024-12-01"). A two-digit year means the year
// of that ending nearest before `today`'s year plus 20 ("24" is 2024, "60" is 1960 in
// 2025). None when the text is empty or names no day of the calendar.
std::optional<QDate> parseTypedDate(const QString& text, const QDate& today);

// Day, month and four-digit year with points: "01.12.2024".
QString formatTypedDate(const QDate& date);

} // namespace tavrel
