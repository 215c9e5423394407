#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QWidget;

namespace tavrel {

// A German calendar in a small dialog (through the platform's message boxes, so that
// tests can answer it), opened on `initial` or, outside the range, on its nearest end:
// the picked date, or nothing when it was cancelled or confirmed without choosing a
// day, so that a date outside the range is never replaced by the end the calendar
// moved it to.
std::optional<QDate> pickDate(QWidget* parent, const QString& title, const QDate& initial, const QDate& minimum,
                              const QDate& maximum);

} // namespace tavrel
