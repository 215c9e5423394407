/*
 * Formats committee dates and builds DateRow, which pairs a caption with a DateField and a clear
 * button. The row keeps the stored date in m_stored and hands it back from value() until the field
 * reports an edit. After an edit, value() gives the typed or picked day at midnight, or none.
 * refresh() shows the clear button only while the row is clearable and the field holds text. It
 * runs at construction, on every text or date change, and whenever the empty text or clearability
 * changes.
 */
#include "presentation/committees/committee_date.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/date_field.h"
#include "core/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tavrel {

// Only the date part is used, so 5 July 2021 at 14:30 gives "05.07.2021". The year is not padded.
QString formatCommitteeDate(const QDateTime& dateTime)
{
    const QDate date = dateTime.date();
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

DateRow::DateRow(const QString& caption, std::optional<QDateTime> stored, QWidget* parent)
    : QWidget(parent), m_stored(std::move(stored))
{
    setObjectName(QStringLiteral("dateRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    auto* label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("dateCaption"));
    row->addWidget(label, 0, Qt::AlignTop);
    row->addStretch(1);
    m_field = new DateField(this);
    // The default range; setRange replaces it with the caller's first and last day.
    m_field->setRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    // Required until setClearable(true) turns this off; the two settings always stay opposite.
    m_field->setRequired(true);
    // Only the day goes into the field; the stored time stays in m_stored and comes back from
    // value() while the field is untouched.
    m_field->setDate(m_stored ? std::optional<QDate>(m_stored->date()) : std::nullopt);
    m_field->lineEdit()->setAccessibleName(caption);
    label->setBuddy(m_field->lineEdit());
    row->addWidget(m_field);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("dateClear"));
    m_clear->setAutoRaise(true);
    theme::setIcon(m_clear, IconKind::clear, &ThemeData::mutedText, 18);
    m_clear->setToolTip(QStringLiteral("Datum entfernen"));
    m_clear->setAccessibleName(QStringLiteral("Datum entfernen"));
    // Hidden here; refresh() at the end of the constructor decides the real visibility.
    m_clear->setVisible(false);
    connect(m_clear, &QToolButton::clicked, this, &DateRow::clear);
    row->addWidget(m_clear, 0, Qt::AlignTop);
    setFocusProxy(m_field);
    // A new date both refreshes and emits changed; plain text edits only refresh, so changed
    // follows the field's dateChanged alone.
    connect(m_field, &DateField::dateChanged, this, [this] {
        refresh();
        Q_EMIT changed();
    });
    connect(m_field->lineEdit(), &QLineEdit::textChanged, this, &DateRow::refresh);
    refresh();
}

std::optional<QDateTime> DateRow::value() const
{
    // An untouched field returns the stored value with its original time, even when that date lies
    // outside the field's range.
    if (!m_field->isEdited())
        return m_stored;
    if (const std::optional<QDate> day = m_field->date())
        return day->startOfDay();
    return std::nullopt;
}

std::optional<QDateTime> DateRow::picked() const
{
    // Without an edit this is none even when a stored date exists, so callers can tell a change
    // from the stored value.
    return m_field->isEdited() ? value() : std::nullopt;
}

void DateRow::setRange(const QDate& first, const QDate& last)
{
    m_field->setRange(first, last);
}

void DateRow::setCalendarRange(const QDate& first, const QDate& last)
{
    m_field->setCalendarRange(first, last);
}

void DateRow::setEmptyText(const QString& text)
{
    m_emptyText = text;
    m_field->setPlaceholder(text + QStringLiteral(" (TT.MM.JJJJ)"));
    refresh();
}

void DateRow::setClearable(bool clearable)
{
    m_clearable = clearable;
    m_field->setRequired(!clearable);
    refresh();
}

void DateRow::clear()
{
    m_field->clear();
    refresh();
}

QString DateRow::shownText() const
{
    const QString text = m_field->text();
    // With an empty field this falls back to m_emptyText, which stays empty until setEmptyText is
    // called.
    return text.isEmpty() ? m_emptyText : text;
}

std::optional<QString> DateRow::problem() const
{
    return m_field->problem();
}

void DateRow::openPicker()
{
    m_field->openCalendar();
}

void DateRow::refresh()
{
    m_clear->setVisible(m_clearable && !m_field->text().isEmpty());
}

} // namespace tavrel
