/*
 * Runs the phone list screen: a filter area (search field plus filter fields made again after each
 * change), a sort bar, a counter line, a delegate bar, and a stack that shows either the list or
 * one state view (loading, error or no matches). Every change of a provider read through the
 * watcher calls rebuild, which takes the join and the delegates, drops values kept from another
 * mode, and then refreshes the title bar, sort bar, delegate bar, filter fields and rows. showRows
 * is the one path from join, sort, filter and scope to the model; the sorted order is cached per
 * join and sort so that filter changes only re-filter. Writes go through the write gate and reach
 * the screen again only as provider changes.
 */
#include "presentation/phone_list/phone_list_screen.h"

#include "core/navigation/navigator.h"
#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/clickable.h"
#include "core/widgets/icons.h"
#include "core/widgets/keyboard_focus.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/multi_select_filter_field.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_providers.h"
#include "domain/phone_list/phone_list_providers.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/committees/committee_screen.h"
#include "presentation/common/background_write.h"
#include "presentation/common/card_row_delegate.h"
#include "presentation/communication/communication_actions.h"
#include "presentation/phone_list/delegate_bar.h"
#include "presentation/phone_list/delegation_pages.h"
#include "presentation/phone_list/member_details_sheet.h"
#include "presentation/phone_list/phone_list_colors.h"
#include "presentation/phone_list/phone_list_view.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

namespace {

// The rows of the list that stay in view beside the open filter area.
constexpr int kRowsKeptInView = 2;

// The filter area, which asks for the height of all its controls: a plain scroll area
// asks for the size its content had when it first measured it.
class FilterScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // The hint is the content's current hint plus the frame on both sides, so the area asks again
    // each time the filter fields are made again; fitFilterArea reads this value.
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

// A tick box that Enter toggles as Space does.
class EnterTogglesCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Only Enter with no modifier other than the keypad flag toggles; Shift+Enter and the rest
        // go to QCheckBox's own handling.
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            // click() toggles the box and emits clicked, so onToggle gets the new state just as
            // for a mouse click.
            click();
            return;
        }
        QCheckBox::keyPressEvent(event);
    }
};

// A tick box with a small symbol and its label, all in the item's colour while ticked;
// a click anywhere on it toggles it.
class PhoneListFilterCheck : public Clickable<QWidget> {
public:
    // The widget's own click passes the opposite of the box's state, and the box's clicked passes
    // its already toggled state, so both reach onToggle with the state the user asked for. Colours
    // and weight are fixed from `checked` here and never change on toggle; the caller is expected
    // to make the widget again after onToggle.
    PhoneListFilterCheck(const QString& label, IconKind icon, const QColor& color, bool checked,
                         const std::function<void(bool)>& onToggle, QWidget* parent)
        : Clickable<QWidget>([this, onToggle] { onToggle(!m_box->isChecked()); }, parent)
    {
        // The box is the stop of the Tab order; a click beside it toggles it too.
        setFocusPolicy(Qt::NoFocus);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(6);
        m_box = new EnterTogglesCheckBox(this);
        m_box->setChecked(checked);
        m_box->setAccessibleName(label);
        connect(m_box, &QCheckBox::clicked, this, [onToggle](bool value) { onToggle(value); });
        row->addWidget(m_box);
        // Ticked items take their colour as accent text; unticked ones are muted.
        const theme::Shade ink = checked ? theme::Shade([color](const ThemeData& look) { return look.accentText(color); })
                                         : theme::Shade(&ThemeData::mutedText);
        auto* symbol = new QLabel(this);
        theme::setPixmap(symbol, icon, ink, 18);
        row->addWidget(symbol);
        auto* text = new QLabel(label, this);
        text->setTextFormat(Qt::PlainText);
        QFont font = text->font();
        font.setWeight(checked ? QFont::DemiBold : QFont::Normal);
        text->setFont(font);
        theme::setTextColor(text, ink);
        row->addWidget(text, 1);
        setCursor(Qt::PointingHandCursor);
    }
    QCheckBox* box() const { return m_box; }

private:
    QCheckBox* m_box = nullptr;
};

} // namespace

// Builds the widget tree once; afterwards only the filter fields, the delegate bar's content, the
// state view and the model change. The final rebuild fills everything from the providers' current
// values.
PhoneListScreen::PhoneListScreen(state::ProviderContainer& container, QWidget* parent)
    : Page(parent),
      m_container(container),
      m_watcher(new state::ProviderWatcher(container, this)),
      m_writes(new WriteGate(this))
{
    setObjectName(QStringLiteral("phoneListScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // The filter area: the search stays while the fields below it are made again.
    auto* filterScroll = new FilterScrollArea(this);
    filterScroll->setObjectName(QStringLiteral("filterArea"));
    filterScroll->setWidgetResizable(true);
    filterScroll->setFrameShape(QFrame::NoFrame);
    filterScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As high as its controls, up to what fitFilterArea allows; the list takes the rest.
    filterScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Its controls are the stops of the Tab order, not the area that holds them.
    filterScroll->setFocusPolicy(Qt::NoFocus);
    auto* filterContent = new QWidget(filterScroll);
    auto* filterColumn = new QVBoxLayout(filterContent);
    filterColumn->setContentsMargins(16, 8, 16, 8);
    m_search = new QLineEdit(filterContent);
    m_search->setObjectName(QStringLiteral("phoneListSearch"));
    m_search->setPlaceholderText(QStringLiteral("Name suchen..."));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    QAction* searchMark = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    theme::follow(m_search, "searchMark", [searchMark](const ThemeData& look) {
        searchMark->setIcon(icons::icon(IconKind::search, look.mutedText));
    });
    // Each keystroke re-filters at once; the filter fields are made again only when "any filter
    // active" flips, which is when the reset button must appear or go.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter.search = text;
        showRows();
        if (m_filter.hasActiveFilters() != m_fieldsShowReset)
            rebuildFilterFields();
        rebuildChrome();
    });
    filterColumn->addWidget(m_search);
    m_filterFields = new QWidget(filterContent);
    m_filterLayout = new QVBoxLayout(m_filterFields);
    m_filterLayout->setContentsMargins(0, 0, 0, 0);
    filterColumn->addWidget(m_filterFields);
    filterScroll->setWidget(filterContent);
    m_filterArea = filterScroll;
    // Hidden until the Filter action opens it; fitFilterArea does nothing while it is closed.
    m_filterArea->setVisible(false);
    column->addWidget(m_filterArea);

    m_sortBar = new QWidget(this);
    m_sortBar->setObjectName(QStringLiteral("phoneListSortBar"));
    auto* sortRow = new QHBoxLayout(m_sortBar);
    sortRow->setContentsMargins(16, 4, 16, 0);
    sortRow->setSpacing(8);
    m_sortName = new QPushButton(m_sortBar);
    m_sortName->setObjectName(QStringLiteral("sortName"));
    m_sortStatus = new QPushButton(m_sortBar);
    m_sortStatus->setObjectName(QStringLiteral("sortStatus"));
    // Both chips expand with stretch 1, so they share the row equally.
    for (QPushButton* chip : {m_sortName, m_sortStatus}) {
        chip->setCursor(Qt::PointingHandCursor);
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        sortRow->addWidget(chip, 1);
    }
    connect(m_sortName, &QPushButton::clicked, this, [this] { chooseSort(PhoneListSortField::name); });
    connect(m_sortStatus, &QPushButton::clicked, this, [this] { chooseSort(PhoneListSortField::status); });
    column->addWidget(m_sortBar);

    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("phoneListCounter"));
    m_counter->setTextFormat(Qt::PlainText);
    m_counter->setWordWrap(true);
    m_counter->setContentsMargins(16, 2, 16, 2);
    column->addWidget(m_counter);

    m_bar = new DelegateBar(this);
    m_bar->setVisible(false);
    connect(m_bar, &DelegateBar::allChosen, this, &PhoneListScreen::chooseAll);
    connect(m_bar, &DelegateBar::delegateTapped, this, &PhoneListScreen::tapDelegate);
    connect(m_bar, &DelegateBar::memberDropped, this, &PhoneListScreen::dropMember);
    connect(m_bar, &DelegateBar::selectionCleared, this, &PhoneListScreen::clearSelection);
    m_writes->guard(m_bar);
    column->addWidget(m_bar);

    m_body = new QStackedWidget(this);
    m_model = new PhoneListModel(this);
    m_rowDelegate = new PhoneListRowDelegate(this);
    m_list = new PhoneListView(m_body);
    m_list->setObjectName(QStringLiteral("phoneList"));
    // Rows of one height: a long list is laid out at once and keeps its place when its
    // rows change.
    showAsCards(m_list, m_model, m_rowDelegate);
    // Tab reaches a row's close mark and phone button before it leaves the list.
    m_rowDelegate->setTabThroughCard(true);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);
    // Activation can come from a card (through the delegate) or from the view itself; both go to
    // activateRow with a row of the model.
    connect(m_rowDelegate, &PhoneListRowDelegate::rowActivated, this, &PhoneListScreen::activateRow);
    connect(m_list, &PhoneListView::rowActivated, this, &PhoneListScreen::activateRow);
    connect(m_rowDelegate, &PhoneListRowDelegate::callRequested, this, &PhoneListScreen::callRow);
    connect(m_rowDelegate, &PhoneListRowDelegate::unassignRequested, this, &PhoneListScreen::unassignRow);

    m_filterAction = new QAction(QStringLiteral("Filter"), this);
    m_filterAction->setToolTip(QStringLiteral("Filter"));
    connect(m_filterAction, &QAction::triggered, this, &PhoneListScreen::toggleFilterArea);
    m_delegationMenu = new QMenu(this);
    m_delegationMenu->setObjectName(QStringLiteral("delegationMenu"));
    m_assignAction = m_delegationMenu->addAction(QString());
    connect(m_assignAction, &QAction::triggered, this, &PhoneListScreen::toggleAssignMode);
    m_delegationMenu->addSeparator();
    // Pushes the chosen delegation page only when the screen sits in a navigator; otherwise the
    // menu entry does nothing.
    const auto openPage = [this](DelegationPage page) {
        if (Navigator* navigator = Navigator::of(this))
            navigator->push(createDelegationPage(m_container, page));
    };
    m_delegatesAction = m_delegationMenu->addAction(QStringLiteral("Delegierte verwalten"));
    connect(m_delegatesAction, &QAction::triggered, this, [openPage] { openPage(DelegationPage::delegates); });
    m_exportAction = m_delegationMenu->addAction(QStringLiteral("Delegation exportieren"));
    connect(m_exportAction, &QAction::triggered, this, [openPage] { openPage(DelegationPage::exchangeExport); });
    m_importAction = m_delegationMenu->addAction(QStringLiteral("Delegation importieren"));
    connect(m_importAction, &QAction::triggered, this, [openPage] { openPage(DelegationPage::exchangeImport); });
    m_delegationMenu->addSeparator();
    m_resetAction = m_delegationMenu->addAction(icons::icon(IconKind::refresh, phone_colors::danger, 20),
                                                QStringLiteral("Daten zurücksetzen"));
    // Red as every entry that deletes data.
    m_resetAction->setProperty(kToneProperty, QLatin1String(kDangerTone));
    connect(m_resetAction, &QAction::triggered, this, &PhoneListScreen::showResetDialog);
    m_delegationAction = new QAction(QStringLiteral("Delegation"), this);
    m_delegationAction->setToolTip(QStringLiteral("Delegation"));
    m_delegationAction->setMenu(m_delegationMenu);
    // The Delegation action carries the menu, so the title bar shows it as a button that opens the
    // menu.
    setTitleBarActions({m_filterAction, m_delegationAction});

    // Anything read through m_watcher during rebuild (mode, join, delegates, counts) subscribes
    // the screen, and any change of it runs rebuild again.
    connect(m_watcher, &state::ProviderWatcher::changed, this, &PhoneListScreen::rebuild);
    rebuild();
}

PhoneListScreen::~PhoneListScreen() = default;

DataMode PhoneListScreen::mode() const
{
    // Read through the watcher, so a switch of the active mode also triggers rebuild.
    return m_watcher->watch(activeViewProvider);
}

QColor PhoneListScreen::accent() const
{
    return AppTheme::modeAccent(mode());
}

QPushButton* PhoneListScreen::sortButton(PhoneListSortField field) const
{
    return field == PhoneListSortField::name ? m_sortName : m_sortStatus;
}

QString PhoneListScreen::counterText() const
{
    return m_counter->text();
}

QString PhoneListScreen::stateText() const
{
    // Empty unless a state view is current and it is not the loading spinner; showRows compares
    // this text to avoid replacing an identical empty message.
    if (!m_stateView || m_body->currentWidget() != m_stateView || m_stateView->findChild<Spinner*>())
        return QString();
    return layout::labelTexts(m_stateView);
}

bool PhoneListScreen::isLoadingShown() const
{
    return m_stateView && m_body->currentWidget() == m_stateView && m_stateView->findChild<Spinner*>();
}

void PhoneListScreen::refresh()
{
    // Marks the five sources stale; the join recomputes from the first three, and the resulting
    // changes arrive here through the watcher as rebuild.
    m_container.invalidateAll({allMembersProvider.id(), phoneListEntriesProvider.id(), phoneCallRecordsProvider.id(),
                               delegatesProvider.id(), delegateMemberCountsProvider.id()});
}

void PhoneListScreen::rebuild()
{
    const DataMode currentMode = mode();
    // The mode is remembered so the cached join, delegates and counts of the previous mode are
    // dropped before this mode's values are read.
    if (m_shownMode != currentMode) {
        // Values kept from another mode are not this mode's.
        m_shownMode = currentMode;
        m_join.reset();
        m_delegates.clear();
        m_memberCounts.clear();
    }
    const auto join = m_watcher->watch(phoneListJoinProvider);
    // While the join is loading (neither value nor error) the previous join stays, so the list
    // keeps showing during a reload; an error drops it so showRows shows the message.
    if (join.hasValue()) {
        m_join = join.value();
        m_joinError.clear();
    } else if (join.hasError()) {
        m_join.reset();
        m_joinError = join.error();
    }
    // Delegates are taken before the bar and filter fields are made, since both read m_delegates
    // and m_scope.
    takeDelegates();
    rebuildChrome();
    rebuildSortBar();
    updateBar();
    if (m_filterOpen)
        rebuildFilterFields();
    showRows();
}

void PhoneListScreen::takeDelegates()
{
    // The delegates count as none while they first load or when they failed.
    const auto delegates = m_watcher->watch(delegatesProvider);
    // As with the join, loading keeps the last list and an error empties it.
    if (delegates.hasValue())
        m_delegates = delegates.value();
    else if (delegates.hasError())
        m_delegates.clear();
    const auto counts = m_watcher->watch(delegateMemberCountsProvider);
    if (counts.hasValue())
        m_memberCounts = counts.value();
    else if (counts.hasError())
        m_memberCounts.clear();
    // Pruning needs a current delegate list; while it loads, the selected delegate and the
    // delegate filter stay as they are.
    if (!delegates.hasValue())
        return;
    // A delegate deleted meanwhile no longer selects or filters anything.
    QSet<qint64> existing;
    for (const DelegateData& delegate : std::as_const(m_delegates))
        existing.insert(delegate.id);
    if (m_scope.selectedDelegate && !existing.contains(*m_scope.selectedDelegate))
        m_scope.selectedDelegate.reset();
    m_filter.keepOnlyDelegates(existing);
}

void PhoneListScreen::rebuildChrome()
{
    const DataMode currentMode = mode();
    const bool wb = currentMode.isElectionUnit();
    setTitle(wb ? QStringLiteral("WB Telefonliste") : QStringLiteral("OG Telefonliste"));
    setTitleBarColor(wb ? std::optional<QColor>(AppTheme::lfAccent) : std::nullopt);
    // The filled filter icon shows while the area is open or any filter is active, so active
    // filters remain visible with the area closed.
    const bool filled = m_filterOpen || m_filter.hasActiveFilters();
    const bool assignMode = m_scope.assignMode;
    // The lambda captures the state values, not the screen's fields, so every change of filter or
    // assign mode must call rebuildChrome again to update the icons.
    theme::follow(this, "titleBarIcons", [this, wb, filled, assignMode](const ThemeData& look) {
        const QColor barInk = wb ? QColor(Qt::white) : look.titleBarText;
        m_filterAction->setIcon(icons::icon(filled ? IconKind::filterFilled : IconKind::filter, barInk));
        m_delegationAction->setIcon(assignMode ? icons::icon(IconKind::personCheck, phone_colors::assignMode)
                                               : icons::icon(IconKind::assignment, barInk));
    });
    m_assignAction->setText(m_scope.assignMode ? QStringLiteral("Zuweisung beenden")
                                               : QStringLiteral("Zuweisung starten"));
    const QColor accentColor = accent();
    // Both style sheets are rebuilt with the mode's accent, which changes with the mode.
    theme::setStyleSheet(m_search, [accentColor](const ThemeData& look) {
        return QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 0 8px; }"
                              " QLineEdit:focus { border: 2px solid %2; }")
            .arg(cssColor(look.outline), cssColor(look.accentText(accentColor)));
    });
    theme::setStyleSheet(m_counter, [accentColor](const ThemeData& look) {
        return QStringLiteral("QLabel { color: %1; font-weight: 500; }").arg(cssColor(look.accentText(accentColor)));
    });
    m_rowDelegate->setAccent(accentColor);
    m_list->setAccent(accentColor);
}

void PhoneListScreen::rebuildSortBar()
{
    const QColor accentColor = accent();
    for (PhoneListSortField field : {PhoneListSortField::name, PhoneListSortField::status}) {
        QPushButton* chip = sortButton(field);
        const bool current = m_sort.field == field;
        QString text = field == PhoneListSortField::name ? QStringLiteral("Name") : QStringLiteral("Status");
        // Only the current chip gets the arrow, e.g. "Name ↑" beside a plain "Status".
        if (current)
            text += m_sort.order == PhoneListSortOrder::asc ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
        chip->setText(text);
        chip->setProperty("active", current);
        theme::setStyleSheet(chip, [current, accentColor](const ThemeData& look) {
            return current ? QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold;"
                                            " border: none; border-radius: 8px; padding: 6px 10px; }"
                                            " QPushButton:focus { border: 2px solid %3; }")
                                 .arg(cssColor(accentColor), cssColor(textOnFill(accentColor)), cssColor(look.onSurface))
                           : QStringLiteral("QPushButton { background: transparent; color: %1;"
                                            " border: 1px solid %2; border-radius: 8px; padding: 6px 10px; }"
                                            " QPushButton:focus { border: 2px solid %1; }")
                                 .arg(cssColor(look.accentText(accentColor)), cssColor(look.outline));
        });
    }
}

void PhoneListScreen::updateBar()
{
    const DataMode currentMode = mode();
    // Without delegates the bar is hidden and members cannot be dragged, since there is nothing to
    // drop them on.
    m_bar->setVisible(!m_delegates.isEmpty());
    m_bar->setContent({m_delegates, m_memberCounts, m_scope.selectedDelegate, m_scope.assignMode,
                       static_cast<int>(m_selection.size()), accent(), phone_colors::plainDelegate(currentMode)});
    m_list->setMemberDragEnabled(!m_delegates.isEmpty());
    m_model->setDelegates(m_delegates);
    // The model gets the selected member numbers as a set to mark the selected rows in assign
    // mode.
    m_model->setAssignState(m_scope.assignMode, QSet<QString>(m_selection.begin(), m_selection.end()));
    fitFilterArea();
    // The chips of the bar are new: Tab reaches them after the sort bar.
    orderTabsByReading(this);
}

void PhoneListScreen::rebuildFilterFields()
{
    // Remembered so the search field's handler can tell when the reset button has to appear or go.
    m_fieldsShowReset = m_filter.hasActiveFilters();
    // Made again after each change, often inside the event of the control that changed
    // it; the keyboard stays on that control, and when it went ("Filter zurücksetzen")
    // on the search field.
    if (!layout::refill(m_filterLayout, [this] { fillFilterFields(); }))
        m_search->setFocus(Qt::OtherFocusReason);
    fitFilterArea();
    orderTabsByReading(this);
}

void PhoneListScreen::fitFilterArea()
{
    if (!m_filterOpen)
        return;
    // The filter area shows all its controls when the screen has room for them beside the
    // sort bar, the counter line, the delegate bar and the list's share: its first rows.
    // With less room it takes what leaves the list that share and scrolls within it; the
    // search field always shows.
    auto* scroll = static_cast<QScrollArea*>(m_filterArea);
    // Worked example: wanted 400, screen height 600, sort bar 40 and counter 20 shown with the bar
    // hidden, spacing 4, row height 72. Then beside = 60 + 4 × 3 = 72 and the list's share 144, so
    // the maximum is min(400, 600 − 72 − 144) = 384; at a height of 300 it is 84, and below the
    // search field's height it stays at that height.
    const int wanted = scroll->sizeHint().height();
    int beside = 0;
    int shown = 0;
    for (QWidget* part : {m_sortBar, static_cast<QWidget*>(m_counter), static_cast<QWidget*>(m_bar)}) {
        if (part->isVisibleTo(this)) {
            beside += part->sizeHint().height();
            ++shown;
        }
    }
    // With k parts shown, the layout holds k + 2 widgets (the filter area, the parts, the list),
    // which leaves k + 1 gaps.
    beside += layout()->spacing() * (shown + 1);
    QStyleOptionViewItem row;
    row.font = m_list->font();
    // One row's height from the delegate with the list's font, taken twice; the empty index stands
    // for any row, as rows share one height.
    const int listShare = kRowsKeptInView * m_rowDelegate->sizeHint(row, QModelIndex()).height();
    const QMargins margins = scroll->widget()->layout()->contentsMargins();
    const int least = m_search->sizeHint().height() + margins.top() + margins.bottom();
    // A height of its own that the window could not go below would hold a window made
    // smaller at the size it had: the area keeps only the search field's, up to that.
    m_filterArea->setMinimumHeight(least);
    m_filterArea->setMaximumHeight(std::max(least, std::min(wanted, height() - beside - listShare)));
    m_filterArea->updateGeometry();
}

void PhoneListScreen::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    // The limit depends on height(), so every resize fits the area again.
    fitFilterArea();
}

void PhoneListScreen::fillFilterFields()
{
    // The old fields are being replaced, so their pointers are cleared first; a field not made
    // below stays null.
    m_groupField = m_activityField = m_delegateField = nullptr;
    m_boxes.fill(nullptr);
    m_resetFilters = nullptr;
    const DataMode currentMode = mode();
    const QColor accentColor = accent();
    // Comparing pointers: options are found again only when a new member load arrives.
    if (m_join && m_join->members() != m_optionsOf) {
        // The values of a load do not change: found once, not at each rebuild.
        m_optionsOf = m_join->members();
        const KeyedMembers& members = *m_optionsOf;
        m_groupOptions = filterOptions(members, members.allRows(),
                                       currentMode.isElectionUnit() ? FilterField::ogName : FilterField::company);
        m_activityOptions = filterOptions(members, members.allRows(), FilterField::activity);
    }
    // Without a join there are no options, so no group or activity field is made.
    const QStringList groupOptions = m_join ? m_groupOptions : QStringList();
    const QStringList activityOptions = m_join ? m_activityOptions : QStringList();
    if (!groupOptions.isEmpty()) {
        m_groupField = new MultiSelectFilterField(phoneListGroupLabel(currentMode), groupOptions, m_filter.groups,
                                                  [this](const QStringList& chosen) {
                                                      m_filter.groups = chosen;
                                                      changeFilter();
                                                  });
        m_groupField->setProperty("focusKey", QStringLiteral("phoneFilter:group"));
        m_filterLayout->addWidget(m_groupField);
    }
    if (!activityOptions.isEmpty()) {
        m_activityField = new MultiSelectFilterField(QStringLiteral("Berufsgruppe"), activityOptions,
                                                     m_filter.activities,
                                                     [this](const QStringList& chosen) {
                                                         m_filter.activities = chosen;
                                                         changeFilter();
                                                     });
        m_activityField->setProperty("focusKey", QStringLiteral("phoneFilter:activity"));
        m_filterLayout->addWidget(m_activityField);
    }
    if (!m_delegates.isEmpty()) {
        // Chosen by name; delegates of the same name cannot be told apart, so a name
        // stands for each of them.
        QStringList names;
        QStringList chosen;
        for (const DelegateData& delegate : std::as_const(m_delegates)) {
            if (!names.contains(delegate.name))
                names << delegate.name;
            if (m_filter.delegates.contains(delegate.id) && !chosen.contains(delegate.name))
                chosen << delegate.name;
        }
        m_delegateField = new MultiSelectFilterField(
            QStringLiteral("Delegierter"), names, chosen, [this](const QStringList& chosenNames) {
                // A chosen name selects every delegate of that name, matching how the names were
                // merged above.
                m_filter.delegates.clear();
                for (const DelegateData& delegate : std::as_const(m_delegates))
                    if (chosenNames.contains(delegate.name))
                        m_filter.delegates.insert(delegate.id);
                changeFilter();
            });
        m_delegateField->setProperty("focusKey", QStringLiteral("phoneFilter:delegate"));
        m_filterLayout->addWidget(m_delegateField);
    }

    auto* grid = new QWidget;
    auto* boxes = new QGridLayout(grid);
    boxes->setContentsMargins(0, 4, 0, 0);
    struct Box {
        PhoneListFilterBox which;
        QString label;
        IconKind icon;
        QColor color;
        bool checked;
        std::function<void(bool)> toggle;
    };
    // The two call boxes share one optional: ticking one sets it to that box's value, unticking
    // clears it. With "Erreicht" ticked, ticking "Nicht erreicht" sets false, and the fields made
    // again show "Erreicht" unticked; the documents boxes work the same way.
    const Box items[] = {
        {PhoneListFilterBox::reached, QStringLiteral("Erreicht"), IconKind::callReceived, phone_colors::reached,
         m_filter.reached == true, [this](bool on) { setCallFilter(on ? std::optional(true) : std::nullopt); }},
        {PhoneListFilterBox::notReached, QStringLiteral("Nicht erreicht"), IconKind::callMissed, phone_colors::missed,
         m_filter.reached == false, [this](bool on) { setCallFilter(on ? std::optional(false) : std::nullopt); }},
        {PhoneListFilterBox::documents, QStringLiteral("Unterlagen"), IconKind::document, phone_colors::reached,
         m_filter.documents == true, [this](bool on) { setDocumentsFilter(on ? std::optional(true) : std::nullopt); }},
        {PhoneListFilterBox::noDocuments, QStringLiteral("Keine Unterlagen"), IconKind::document, phone_colors::missed,
         m_filter.documents == false,
         [this](bool on) { setDocumentsFilter(on ? std::optional(false) : std::nullopt); }},
        {PhoneListFilterBox::unassigned, QStringLiteral("Nicht zugewiesen"), IconKind::personOff, accentColor,
         m_filter.showUnassigned, [this](bool on) { setShowUnassigned(on); }},
    };
    int position = 0;
    for (const Box& item : items) {
        auto* check = new PhoneListFilterCheck(item.label, item.icon, item.color, item.checked, item.toggle, grid);
        m_boxes[static_cast<std::size_t>(item.which)] = check->box();
        check->box()->setProperty("focusKey", QStringLiteral("phoneFilter:box%1").arg(int(item.which)));
        // Two columns: positions 0 and 1 fill row 0, 2 and 3 row 1, and the fifth box sits alone
        // at row 2, column 0.
        boxes->addWidget(check, position / 2, position % 2);
        ++position;
    }
    m_filterLayout->addWidget(grid);
    if (m_filter.hasActiveFilters()) {
        m_resetFilters = new QPushButton(QStringLiteral("Filter zurücksetzen"));
        theme::setIcon(m_resetFilters, IconKind::clear,
                       [accentColor](const ThemeData& look) { return look.accentText(accentColor); });
        m_resetFilters->setObjectName(QStringLiteral("resetFilters"));
        m_resetFilters->setProperty("variant", QStringLiteral("text"));
        m_resetFilters->setProperty("focusKey", QStringLiteral("phoneFilter:reset"));
        connect(m_resetFilters, &QPushButton::clicked, this, &PhoneListScreen::resetFilters);
        m_filterLayout->addWidget(m_resetFilters, 0, Qt::AlignLeft);
    }
}

void PhoneListScreen::showState(QWidget* view)
{
    // The previous state view is replaced and the model emptied, so the list never shows stale
    // rows behind a state.
    layout::replacePage(m_body, m_stateView, view);
    m_model->clearRows();
}

void PhoneListScreen::showRows()
{
    const DataMode currentMode = mode();
    // Without a join: the error when there is one, else a loading indicator, which is not made
    // again when it already shows.
    if (!m_join) {
        m_counts = {};
        m_counter->setText(QString());
        if (!m_joinError.isEmpty())
            showState(centredMessage(QStringLiteral("Fehler: ") + m_joinError));
        else if (!isLoadingShown())
            showState(new LoadingIndicator(QStringLiteral("Lade Telefonliste...")));
        return;
    }
    // The sorted order is redone only for a new join or a changed sort; filter and scope changes
    // reuse it.
    if (m_orderJoin != m_join || m_orderSort != m_sort) {
        m_order = phoneListOrder(*m_join, m_sort);
        m_orderJoin = m_join;
        m_orderSort = m_sort;
    }
    MemberRows rows = phoneListRows(*m_join, m_order, m_filter, m_scope, currentMode);
    m_counts = phoneListCounts(*m_join, rows);
    m_counter->setText(phoneListCounterText(m_counts));
    if (rows.isEmpty()) {
        // The empty message is made only when it is not already the current state view, so
        // repeated rebuilds with no matches leave it alone.
        if (stateText() != QStringLiteral("Keine Mitglieder gefunden")) {
            QWidget* empty = centredMessage(QStringLiteral("Keine Mitglieder gefunden"));
            for (QLabel* label : empty->findChildren<QLabel*>())
                theme::setTextColor(label, &ThemeData::mutedText);
            showState(empty);
        }
        return;
    }
    // The list keeps its place when the rows change under it (a call recorded while
    // sorted by status, members assigned away in assign mode).
    const int scrolled = m_list->verticalScrollBar()->value();
    const bool replaced = !m_model->shows(m_join->members(), rows);
    m_model->show(m_join, std::move(rows));
    // Coming from a state view, the list is shown and the state view removed; deleteLater waits
    // until control returns to the event loop before deleting it.
    if (m_body->currentWidget() != m_list) {
        m_body->setCurrentWidget(m_list);
        if (m_stateView) {
            m_body->removeWidget(m_stateView);
            m_stateView->deleteLater();
            m_stateView = nullptr;
        }
    } else if (replaced) {
        // The layout runs at once so the scroll bar has its new range before the old position is
        // set back.
        m_list->doItemsLayout();
        m_list->verticalScrollBar()->setValue(scrolled);
    }
}

void PhoneListScreen::changeFilter()
{
    showRows();
    // Rows first, then the fields (the reset button depends on the new filter), then the title
    // bar's filter icon.
    rebuildFilterFields();
    rebuildChrome();
}

void PhoneListScreen::toggleFilterArea()
{
    m_filterOpen = !m_filterOpen;
    m_filterArea->setVisible(m_filterOpen);
    if (m_filterOpen)
        rebuildFilterFields();
    rebuildChrome();
}

void PhoneListScreen::toggleAssignMode()
{
    m_scope.assignMode = !m_scope.assignMode;
    // Entering or leaving assign mode drops the delegate chosen in the bar; leaving also drops the
    // selection.
    m_scope.selectedDelegate.reset();
    if (!m_scope.assignMode)
        m_selection.clear();
    rebuildChrome();
    updateBar();
    showRows();
}

void PhoneListScreen::chooseSort(PhoneListSortField field)
{
    m_sort.choose(field);
    rebuildSortBar();
    showRows();
}

void PhoneListScreen::setCallFilter(std::optional<bool> reached)
{
    m_filter.reached = reached;
    changeFilter();
}

void PhoneListScreen::setDocumentsFilter(std::optional<bool> documents)
{
    m_filter.documents = documents;
    changeFilter();
}

void PhoneListScreen::setShowUnassigned(bool show)
{
    m_filter.showUnassigned = show;
    changeFilter();
}

void PhoneListScreen::resetFilters()
{
    m_filter.reset();
    // Clearing the field re-filters through its own change.
    const QSignalBlocker quiet(m_search);
    m_search->clear();
    changeFilter();
}

void PhoneListScreen::chooseAll()
{
    m_scope.selectedDelegate.reset();
    updateBar();
    showRows();
}

void PhoneListScreen::tapDelegate(qint64 delegateId)
{
    // Outside assign mode a tap narrows the list to that delegate; in assign mode it assigns the
    // selection, and does nothing with an empty selection.
    if (!m_scope.assignMode) {
        m_scope.selectedDelegate = delegateId;
        updateBar();
        showRows();
        return;
    }
    if (!m_selection.isEmpty())
        assignMembers(m_selection, delegateId);
}

void PhoneListScreen::dropMember(qint64 delegateId, const QString& memberId)
{
    // A drop moves the whole selection when there is one, else only the dragged member.
    assignMembers(m_selection.isEmpty() ? QStringList{memberId} : m_selection, delegateId);
}

void PhoneListScreen::assignMembers(const QStringList& memberIds, qint64 delegateId)
{
    // Service, member numbers and mode are captured by value, so the write uses the mode of the
    // moment of the click even if the mode changes before it runs.
    const auto service = m_container.read(delegateServiceProvider);
    const DataMode dataMode = mode();
    // All or none; the selection goes only when they are assigned.
    m_writes->run([service, memberIds, delegateId, dataMode] { service->assignDelegates(memberIds, delegateId, dataMode); },
                  [this] { clearSelection(); });
}

void PhoneListScreen::activateRow(int row)
{
    // Rows outside the model are ignored, since the view may report a row that has just gone.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QString memberId = m_model->member(row).memberId;
    if (m_scope.assignMode) {
        toggleSelection(memberId);
        return;
    }
    // Opened after the click that asked: the sheet may change the rows under the view.
    QMetaObject::invokeMethod(
        this,
        [this, memberId] {
            const int shown = m_model->rowOf(memberId);
            if (shown >= 0)
                openDetails(shown);
        },
        Qt::QueuedConnection);
}

void PhoneListScreen::toggleSelection(const QString& memberId)
{
    // removeOne returns false when the member was not selected, which then selects it, so each
    // activation toggles.
    if (!m_selection.removeOne(memberId))
        m_selection.append(memberId);
    updateBar();
}

void PhoneListScreen::clearSelection()
{
    m_selection.clear();
    updateBar();
}

void PhoneListScreen::unassignRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const auto service = m_container.read(delegateServiceProvider);
    const QString memberId = m_model->member(row).memberId;
    const DataMode dataMode = mode();
    // No success step: the row disappears or changes once the providers report the new delegation.
    m_writes->run([service, memberId, dataMode] { service->unassignDelegate(memberId, dataMode); });
}

void PhoneListScreen::callRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A member without a number passes an empty string to callMember.
    callMember(this, phoneListCallNumber(m_model->member(row)).value_or(QString()));
}

void PhoneListScreen::openDetails(int row)
{
    if (row < 0 || row >= m_model->rowCount() || !m_model->join())
        return;
    MemberDetails details;
    details.member = m_model->member(row);
    // callRecords takes a row of the load, not of the filtered model, so the shown row is
    // converted first.
    details.records = m_model->join()->callRecords(m_model->loadRow(row));
    if (const DelegateData* delegate = m_model->delegateOf(row))
        details.delegate = *delegate;
    details.delegates = m_delegates;
    details.hasDocuments = m_model->facts(row).hasDocuments;
    // The sheet lives on this stack frame and run blocks until it is closed, so the hold below
    // lasts exactly while it is open.
    MemberDetailsSheet sheet(m_container, std::move(details), accent(), this);
    // The screen behind the sheet changes once the sheet is closed.
    const state::ProviderWatcher::Hold keepScreen(*m_watcher);
    sheet.run();
}

void PhoneListScreen::showResetDialog()
{
    const auto service = m_container.read(phoneListServiceProvider);
    const DataMode dataMode = mode();
    // The service and mode are captured by value; the reset of this mode's data runs only if the
    // user confirms.
    confirmWrite(this, QStringLiteral("Daten zurücksetzen?"),
                 QStringLiteral("Alle Anruf-Einträge und Unterlagen-Status werden unwiderruflich gelöscht. "
                                "Diese Aktion kann nicht rückgängig gemacht werden."),
                 QStringLiteral("Zurücksetzen"), [service, dataMode] { service->resetAll(dataMode); },
                 QStringLiteral("Telefonliste zurückgesetzt"));
}

} // namespace tavrel
