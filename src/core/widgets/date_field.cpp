/*
 * Implements DateField: a line edit and a calendar button in a row, with a hidden problem label
 * beneath. The text is the only state, and date() parses it anew each time. m_setText records what
 * setDate showed, so that unchanged text never counts as a problem. m_noted holds the last
 * reported day, so dateChanged is sent only when the day really changes: after leaving the field
 * (tidy), clear, or a picked day. checkDateFields uses friend access to showProblem for every
 * visible field of a form.
 */
#include "core/widgets/date_field.h"

#include "core/clock.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_input.h"
#include "core/widgets/date_picker.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

DateField::DateField(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dateField"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("dateInput"));
    m_edit->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    m_edit->setInputMethodHints(Qt::ImhDate);
    // Wide enough for an eleven-character sample, one more than "dd.MM.yyyy", plus 24 pixels.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 24);
    // The filter sees the edit's key presses first, so Alt+Down and F4 open the calendar instead
    // of reaching the text.
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("dateCalendar"));
    m_button->setAutoRaise(true);
    m_button->setToolTip(QStringLiteral("Datum im Kalender wählen"));
    m_button->setAccessibleName(QStringLiteral("Kalender"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setIconSize(QSize(20, 20));
    row->addWidget(m_button);
    column->addLayout(row);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("dateProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    QFont small = m_problem->font();
    small.setPixelSize(12);
    m_problem->setFont(small);
    m_problem->setVisible(false);
    column->addWidget(m_problem);
    // Focus given to the DateField itself goes into the text.
    setFocusProxy(m_edit);
    theme::setTextColor(m_problem, &ThemeData::error);
    setSymbol(IconKind::calendar);

    connect(m_button, &QToolButton::clicked, this, &DateField::openCalendar);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateField::tidy);
    // A problem shown goes as soon as the text is mended.
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        // Typing only hides a problem and never shows a new one; problems appear when the field is
        // left (tidy) or on check.
        if (m_problem->isVisible() && !problem())
            showProblem(std::nullopt);
    });
}

void DateField::setDate(const std::optional<QDate>& date)
{
    // An empty string for none means a field that stays empty counts as unedited.
    m_setText = date ? formatTypedDate(*date) : QString();
    m_edit->setText(m_setText);
    // m_noted is set without emitting, so setDate never sends dateChanged.
    m_noted = date;
    showProblem(std::nullopt);
}

void DateField::setRange(const QDate& first, const QDate& last)
{
    m_first = first;
    // A last day before the first collapses the range to the first day; setRange(10 May, 1 May)
    // allows only 10 May.
    m_last = std::max(first, last);
}

void DateField::setCalendarRange(const QDate& first, const QDate& last)
{
    m_calendarRange = std::pair{first, std::max(first, last)};
}

void DateField::setRequired(bool required)
{
    m_required = required;
}

void DateField::setPlaceholder(const QString& text)
{
    m_edit->setPlaceholderText(text);
}

void DateField::setSymbol(IconKind kind, theme::Shade shade)
{
    theme::setIcon(m_button, kind, std::move(shade), 20);
}

std::optional<QDate> DateField::date() const
{
    // Nothing is cached; today from defaultClock is passed to parseTypedDate on each call.
    return parseTypedDate(m_edit->text(), defaultClock().today());
}

bool DateField::isEdited() const
{
    // Blanks around the text do not count as an edit.
    return m_edit->text().trimmed() != m_setText;
}

std::optional<QString> DateField::problem() const
{
    // Unedited text never has a problem, even a stored date outside the range. Next come empty
    // text (a problem only when required), then text that does not parse, then the range.
    if (!isEdited())
        return std::nullopt;
    if (m_edit->text().trimmed().isEmpty()) {
        if (m_required)
            return QStringLiteral("Bitte ein Datum eingeben (TT.MM.JJJJ).");
        return std::nullopt;
    }
    const std::optional<QDate> day = date();
    if (!day)
        return QStringLiteral("\u201E%1\u201C ist kein gültiges Datum. Bitte als TT.MM.JJJJ eingeben.")
            .arg(m_edit->text().trimmed());
    // The range includes both of its ends.
    if (*day < m_first || *day > m_last)
        return QStringLiteral("Das Datum muss zwischen dem %1 und dem %2 liegen.")
            .arg(formatTypedDate(m_first), formatTypedDate(m_last));
    return std::nullopt;
}

bool DateField::check()
{
    const std::optional<QString> found = problem();
    showProblem(found);
    if (found)
        m_edit->setFocus(Qt::OtherFocusReason);
    return !found;
}

QString DateField::text() const
{
    return m_edit->text();
}

void DateField::clear()
{
    m_edit->clear();
    // After setDate(1 March 2024) on a required field, clear shows "Bitte ein Datum eingeben" and
    // noteDate sends dateChanged, since the day went from 1 March to none.
    showProblem(problem());
    noteDate();
}

void DateField::openCalendar()
{
    const QDate initial = date().value_or(defaultClock().today());
    const QString title = m_calendarTitle.isEmpty() ? QStringLiteral("Datum wählen") : m_calendarTitle;
    // Uses the calendar range if set, else the range that typing is judged by.
    const auto [first, last] = m_calendarRange.value_or(std::pair{m_first, m_last});
    // Only a returned day replaces the text; a cancel just gives the focus back.
    if (const std::optional<QDate> picked = pickDate(this, title, initial, first, last)) {
        m_edit->setText(formatTypedDate(*picked));
        showProblem(std::nullopt);
        noteDate();
    }
    m_edit->setFocus(Qt::OtherFocusReason);
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt only has to be among the modifiers, and F4 opens the calendar with any modifiers.
        // Returning true keeps the key from the line edit.
        const bool altDown = key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier);
        if (altDown || key->key() == Qt::Key_F4) {
            openCalendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateField::tidy()
{
    const std::optional<QString> found = problem();
    showProblem(found);
    // With a problem, the text is neither rewritten nor noted: m_noted keeps the last good day and
    // no signal is sent.
    if (found)
        return;
    // Edited text that parses is rewritten with formatTypedDate; untouched setDate text is left as
    // it is.
    if (const std::optional<QDate> day = date(); day && isEdited())
        m_edit->setText(formatTypedDate(*day));
    noteDate();
}

void DateField::noteDate()
{
    // Empty text is taken as none without parsing. Leaving the field twice on the same day sends
    // only one signal.
    const std::optional<QDate> now = m_edit->text().trimmed().isEmpty() ? std::nullopt : date();
    if (now == m_noted)
        return;
    m_noted = now;
    Q_EMIT dateChanged();
}

bool checkDateFields(QWidget* form)
{
    bool allTaken = true;
    for (DateField* field : form->findChildren<DateField*>()) {
        // Fields hidden inside the form, such as in a closed section, are skipped and not checked.
        if (!field->isVisibleTo(form))
            continue;
        const std::optional<QString> found = field->problem();
        field->showProblem(found);
        // allTaken still being true means this is the first field with a problem, in findChildren
        // order, so only that field takes the focus.
        if (found && allTaken)
            field->lineEdit()->setFocus(Qt::OtherFocusReason);
        allTaken = allTaken && !found;
    }
    return allTaken;
}

void DateField::showProblem(const std::optional<QString>& problem)
{
    m_problem->setText(problem.value_or(QString()));
    m_problem->setVisible(problem.has_value());
    // The "invalid" property marks the edit. The border's colour comes from the ThemeData the
    // lambda receives, and no problem gives an empty style sheet.
    m_edit->setProperty("invalid", problem.has_value());
    theme::setStyleSheet(m_edit, [invalid = problem.has_value()](const ThemeData& look) {
        return invalid ? QStringLiteral("QLineEdit { border: 2px solid %1; }").arg(cssColor(look.error)) : QString();
    });
    // The tooltip repeats the message and is empty when there is none.
    m_edit->setToolTip(problem.value_or(QString()));
}

} // namespace tavrel
