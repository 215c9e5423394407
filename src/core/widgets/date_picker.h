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
    // Whether the user picked a day (clicked, typed or paged) since the picker opened.
    bool userChose() const { return m_chosen; }

private:
    void followPage(int year, int month);

    QCalendarWidget* m_calendar = nullptr;
    bool m_chosen = false;
};

// Runs a DatePicker through the platform's message boxes (so that tests can answer it):
// the picked date, or nothing when it was cancelled or confirmed without choosing a day,
// so that a date outside the range is never replaced by the end the calendar moved it to.
std::optional<QDate> pickDate(QWidget* parent, const QString& title, const QDate& initial, const QDate& minimum,
                              const QDate& maximum);

} // namespace tavrel
