#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>

class QCalendarWidget;

namespace tavrel {

// A German calendar in a small dialog, between two dates. Paging to another month or
// year, also by typing a year into the calendar's year box, takes the same day there,
// so that what the calendar shows is what "OK" (or Enter) returns.
class DatePicker : public QDialog {
    Q_OBJECT
public:
    DatePicker(const QString& title, const QDate& initial, const QDate& minimum, const QDate& maximum,
               QWidget* parent = nullptr);
    QCalendarWidget* calendar() const { return m_calendar; }

private:
    void followPage(int year, int month);

    QCalendarWidget* m_calendar = nullptr;
};

// Runs a DatePicker through the platform's message boxes (so that tests can answer it):
// the picked date, or nothing when it was cancelled.
std::optional<QDate> pickDate(QWidget* parent, const QString& title, const QDate& initial, const QDate& minimum,
                              const QDate& maximum);

} // namespace tavrel
