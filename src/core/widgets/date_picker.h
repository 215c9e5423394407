#pragma once

#include <QDate>

#include <optional>

class QWidget;

namespace tavrel {

// The date picker (a German calendar) from `first` to `last`, opened on `initial` or,
// outside that range, on its nearest end. The picked day when the user chose one and
// confirmed; none when the user cancelled or confirmed without choosing a day, so that
// a date outside the range is never replaced by the end the calendar moved it to.
std::optional<QDate> pickDate(QWidget* parent, const QDate& initial, const QDate& first = QDate(2000, 1, 1),
                              const QDate& last = QDate(2100, 1, 1));

} // namespace tavrel
