#pragma once

#include "core/theme/widget_theme.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tavrel {

// The one way to enter a date: a text field with the hint "TT.MM.JJJJ" that takes a
// date typed with or without separators (parseTypedDate), and a calendar button (or
// Alt+Down, F4 in the field) that opens the picker on the field's date, else on today.
// A date is shown again as "dd.MM.yyyy" once the field is left. Text that is no date,
// or a date outside the range, is not taken: the field says why beneath itself, and
// problem() gives the text for a form that refuses to go on. What the field was given
// by setDate counts as unchanged, so a stored date outside the range stays untouched.
class DateField : public QWidget {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // Shows `date` (none: an empty field) as the field's own value.
    void setDate(const std::optional<QDate>& date);
    // The days that may be typed or picked; 1 January 1900 to 31 December 2100 unless set.
    void setRange(const QDate& first, const QDate& last);
    QDate firstDay() const { return m_first; }
    QDate lastDay() const { return m_last; }
    // Narrows only what the calendar offers (a typed date is judged by the range).
    void setCalendarRange(const QDate& first, const QDate& last);
    // Whether an empty field is a problem.
    void setRequired(bool required);
    // The hint while the field is empty; "TT.MM.JJJJ" unless set.
    void setPlaceholder(const QString& text);
    void setCalendarTitle(const QString& title) { m_calendarTitle = title; }
    // The symbol of the calendar button (a calendar unless set), in a colour of the
    // field's theme (its accent unless set).
    void setSymbol(IconKind kind, theme::Shade shade = &ThemeData::primary);

    // The day the text stands for; none when it is empty or no date.
    std::optional<QDate> date() const;
    // Whether the text differs from what setDate showed.
    bool isEdited() const;
    // Why the text cannot be taken, in German; none when it can.
    std::optional<QString> problem() const;
    // Shows the problem (if any) beneath the field and, when there is one, puts the
    // focus into the field; true when the text can be taken.
    bool check();

    QString text() const;
    // Empties the field.
    void clear();
    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* calendarButton() const { return m_button; }
    // What the calendar button does: a picked day replaces the text.
    void openCalendar();

Q_SIGNALS:
    // The field stands for another day (or none): typed and left, or picked.
    void dateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend bool checkDateFields(QWidget* form);
    void tidy();
    void showProblem(const std::optional<QString>& problem);
    void noteDate();

    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QLabel* m_problem = nullptr;
    QString m_setText;
    std::optional<QDate> m_noted;
    QDate m_first{1900, 1, 1};
    QDate m_last{2100, 12, 31};
    std::optional<std::pair<QDate, QDate>> m_calendarRange;
    bool m_required = false;
    QString m_calendarTitle;
};

// Checks every date field shown in `form`: each shows its problem, and the first with
// one takes the focus; true when all of them can be taken. Forms call it before they
// write.
bool checkDateFields(QWidget* form);

} // namespace tavrel
