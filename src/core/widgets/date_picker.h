#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QWidget;

namespace tavrel {

// A German calendar in a small dialog (through the platform's message boxes, so that
// tests can answer it): the picked date, or nothing when it was cancelled.
std::optional<QDate> pickDate(QWidget* parent, const QString& title, const QDate& initial, const QDate& minimum,
                              const QDate& maximum);

} // namespace tavrel
