/*
 * Builds the frame shared by the birthday and jubilee cards and the helpers their subclasses use
 * to fill it. The constructor lays out a header row (symbol, bold title, group filter button,
 * calendar button) above an empty body layout. Entries reach the body in batches: newEntryBatch
 * makes a hidden widget, addEntry puts an entry into it and styles it, and showEntryBatch appends
 * the batch to the body, or deletes it when nothing was added. runListDialog opens a modal list
 * dialog that its own watcher refills, while the screen's watcher is held until the dialog closes.
 * Also the German month and date texts the cards print.
 */
#include "presentation/dashboard/occasion_card.h"

#include "core/navigation/navigator.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/layout_helpers.h"
#include "data/database/tables/members_table.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/dashboard/group_filter_button.h"
#include "presentation/dashboard/member_entry.h"
#include "presentation/dashboard/occasion_list_dialog.h"
#include "presentation/member/member_navigation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

OccasionCard::OccasionCard(state::ProviderWatcher& watcher, const QString& objectName, const Header& header,
                           QWidget* parent)
    : QFrame(parent), m_watcher(watcher), m_mode(watcher.watch(activeViewProvider)),
      m_filterKey(header.storedFilterKey)
{
    styleAsCard(this, objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 14);
    column->setSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* symbol = new QLabel(this);
    theme::setPixmap(symbol, header.icon, &ThemeData::primary, 24);
    row->addWidget(symbol);
    auto* title = new QLabel(header.title, this);
    title->setObjectName(QStringLiteral("cardTitle"));
    QFont font = title->font();
    font.setBold(true);
    font.setPixelSize(17);
    title->setFont(font);
    row->addWidget(title, 1);
    // The button starts from the stored key and the WB flag, and reports the user's choice to
    // header.onFilter.
    m_filter = new GroupFilterButton(m_filterKey, isWb(), header.onFilter, this);
    row->addWidget(m_filter);
    m_calendar = new QToolButton(this);
    m_calendar->setObjectName(QStringLiteral("calendarButton"));
    m_calendar->setAutoRaise(true);
    theme::setIcon(m_calendar, IconKind::calendar, &ThemeData::primary, 22);
    m_calendar->setIconSize(QSize(22, 22));
    m_calendar->setToolTip(header.calendarTooltip);
    m_calendar->setCursor(Qt::PointingHandCursor);
    // The callback is copied into the lambda, so the Header passed in need not outlive the
    // constructor.
    connect(m_calendar, &QToolButton::clicked, this, [onCalendar = header.onCalendar] { onCalendar(); });
    row->addWidget(m_calendar);
    column->addLayout(row);

    m_body = new QVBoxLayout;
    m_body->setSpacing(2);
    column->addLayout(m_body);
}

bool OccasionCard::isWb() const
{
    return isWbMode(m_mode);
}

QString OccasionCard::shownFilterKey() const
{
    // The stored key may not be what this mode shows, so setEmptyText labels the empty text by the
    // coerced key.
    return coerceGroupFilterForMode(m_filterKey, isWb());
}

QList<MemberEntry*> OccasionCard::entries() const
{
    // findChildren searches recursively, so entries inside batches count; entries of batches still
    // queued for later turns of the event loop are not there yet.
    return findChildren<MemberEntry*>();
}

QString OccasionCard::emptyText() const
{
    // m_empty stays null until setEmptyText runs, which is only for an empty item list.
    return m_empty ? m_empty->text() : QString();
}

QWidget* OccasionCard::newEntryBatch()
{
    auto* batch = new QWidget(this);
    batch->setObjectName(QStringLiteral("entryBatch"));
    batch->hide();
    auto* column = new QVBoxLayout(batch);
    column->setContentsMargins(0, 0, 0, 0);
    // Batches copy the body's spacing, so entries from consecutive batches look like one list.
    column->setSpacing(m_body->spacing());
    return batch;
}

void OccasionCard::addEntry(QWidget* batch, MemberEntry* entry)
{
    batch->layout()->addWidget(entry);
    // Styled now, within the batch's time, not when the batch is shown.
    entry->ensurePolished();
}

void OccasionCard::showEntryBatch(QWidget* batch)
{
    // An empty item list still runs showEntriesFrom once with from 0 and last 0; the loop adds
    // nothing and the empty batch is deleted here.
    if (batch->layout()->isEmpty()) {
        delete batch;
        return;
    }
    // Batches are appended in the order they were made, so the entries keep the order of the
    // items.
    m_body->addWidget(batch);
    batch->show();
}

void OccasionCard::setEmptyText(const QString& base)
{
    const QString key = shownFilterKey();
    // Group "alle" gives the base text alone; any other key appends its label in parentheses.
    const QString text =
        key == QLatin1String("alle") ? base : base + QStringLiteral(" (") + groupFilterLabel(key) + QLatin1Char(')');
    m_empty = new QLabel(text, this);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    // Plain text, so a group label is never read as markup.
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setContentsMargins(2, 6, 2, 4);
    theme::setTextColor(m_empty, &ThemeData::mutedText);
    m_body->addWidget(m_empty);
}

void OccasionCard::openMemberCard(const MemberData& member)
{
    // The namespace qualification is needed: the member of the same name would hide the free
    // function.
    tavrel::openMemberCard(this, container(), member);
}

void OccasionCard::runListDialog(IconKind icon, const std::function<void(OccasionListDialog&)>& setup,
                                 const DialogFill& fill)
{
    // The dialog lives on the stack, parented to the top-level window, and is destroyed when this
    // method returns.
    OccasionListDialog dialog(icon, window());
    // A window of its own, in the accent of the screen it was opened from.
    theme::setAccent(&dialog, theme::accentOf(this));
    setup(dialog);
    // A watcher of its own over the same container, so changes to what `fill` watched refill only
    // the dialog.
    state::ProviderWatcher watcher(container());
    // Captures by reference; the dialog, the watcher and `fill` all outlive the connection, which
    // ends with the dialog.
    const auto refill = [&] { fill(dialog, watcher); };
    // Filled once before showing, so the dialog opens with a body instead of waiting for a change.
    refill();
    connect(&watcher, &state::ProviderWatcher::changed, &dialog, refill);
    // The screen behind rebuilds only after the dialog: its rebuild would delete this
    // card, whose entries the dialog shows.
    const state::ProviderWatcher::Hold holdScreen(m_watcher);
    // Blocks until the dialog is closed; the hold above is released only after that.
    platform::Platform::messageBoxes().exec(dialog);
}

std::function<void()> OccasionCard::openFromDialog(OccasionListDialog& dialog, const MemberData& member)
{
    // Guarded pointers, because the closure can run after the navigator or the dialog is gone;
    // each is checked before use.
    const QPointer<Navigator> navigator = Navigator::of(this);
    const QPointer<OccasionListDialog> shown(&dialog);
    // The container is captured by reference and must outlive the closure; the member is copied.
    return [navigator, shown, &scope = container(), member] {
        if (shown)
            shown->accept();
        if (navigator)
            tavrel::openMemberCard(navigator, scope, member);
    };
}

QString germanMonthName(int month)
{
    // Standalone long form of month 1 to 12; for example, 12 gives "Dezember".
    return QLocale(QLocale::German, QLocale::Germany).standaloneMonthName(month, QLocale::LongFormat);
}

QString germanMonthYear(const QDate& date)
{
    return germanMonthName(date.month()) + QLatin1Char(' ') + QString::number(date.year());
}

QString dottedDate(const QDate& date)
{
    // For example, 5 March 2026 gives "05.03.2026".
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace tavrel
