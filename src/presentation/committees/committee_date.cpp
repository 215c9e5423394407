#include "presentation/committees/committee_date.h"

#include "core/clock.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/clickable.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tavrel {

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
    auto* click = new Clickable<QWidget>([this] { openPicker(); }, this);
    click->setCursor(Qt::PointingHandCursor);
    auto* inner = new QHBoxLayout(click);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, click);
    label->setObjectName(QStringLiteral("dateCaption"));
    inner->addWidget(label);
    inner->addStretch(1);
    m_value = new QLabel(click);
    m_value->setObjectName(QStringLiteral("dateValue"));
    QFont bold = m_value->font();
    bold.setBold(true);
    m_value->setFont(bold);
    inner->addWidget(m_value);
    auto* symbol = new QLabel(click);
    theme::setPixmap(symbol, IconKind::calendar, &ThemeData::primary, 20);
    inner->addWidget(symbol);
    row->addWidget(click, 1);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("dateClear"));
    m_clear->setAutoRaise(true);
    theme::setIcon(m_clear, IconKind::clear, &ThemeData::mutedText, 18);
    m_clear->setToolTip(QStringLiteral("Datum entfernen"));
    m_clear->setVisible(false);
    connect(m_clear, &QToolButton::clicked, this, &DateRow::clear);
    row->addWidget(m_clear);
    refresh();
}

std::optional<QDateTime> DateRow::value() const
{
    if (m_picked)
        return m_picked;
    if (m_cleared)
        return std::nullopt;
    return m_stored;
}

void DateRow::setRange(const QDate& first, const QDate& last)
{
    m_first = first;
    m_last = last;
}

void DateRow::setEmptyText(const QString& text)
{
    m_emptyText = text;
    refresh();
}

void DateRow::setClearable(bool clearable)
{
    m_clear->setProperty("offered", clearable);
    refresh();
}

void DateRow::clear()
{
    m_picked.reset();
    m_cleared = true;
    refresh();
    Q_EMIT changed();
}

QString DateRow::shownText() const
{
    return m_value->text();
}

void DateRow::openPicker()
{
    const std::optional<QDateTime> current = value();
    const QDate initial = current ? current->date() : defaultClock().today();
    if (const std::optional<QDate> day = pickDate(this, QStringLiteral("Datum wählen"), initial, m_first, std::max(m_first, m_last))) {
        m_picked = day->startOfDay();
        m_cleared = false;
        refresh();
        Q_EMIT changed();
    }
}

void DateRow::refresh()
{
    const std::optional<QDateTime> current = value();
    m_value->setText(current ? formatCommitteeDate(*current) : m_emptyText);
    m_clear->setVisible(m_clear->property("offered").toBool() && current.has_value());
}

} // namespace tavrel
