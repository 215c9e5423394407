/*
 * Shows either the member list or the SBV list. The screen holds a search field, a collapsible
 * filter area, a sort bar, and a stack that swaps the list view for loading, error or empty views,
 * plus title-bar actions. rebuild runs from the constructor and on each watcher change. It updates
 * the title, accent and sort bar, then calls showRows, which turns the loaded members into rows
 * through searchedRows and either shows a state view or hands the rows to the model. searchedRows
 * filters and sorts once into m_scopedMembers, which is reused until the member set, mode or day
 * changes. Sort, category and field changes go through changeScope, which drops that cache first,
 * while typing only searches it again.
 */
#include "presentation/member/member_list_screen.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/navigation/navigator.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/bulk_email_utils.h"
#include "core/utils/german_text.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/error_view.h"
#include "core/widgets/icons.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/multi_select_filter_field.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/members/member_category_service.h"
#include "domain/members/member_providers.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/ordered_writes.h"
#include "domain/providers/providers.h"
#include "presentation/common/contact_button.h"
#include "presentation/communication/communication_actions.h"
#include "presentation/communication/providers/communication_providers.h"
#include "presentation/export/member_export_screen.h"
#include "presentation/member/add_sbv_dialog.h"
#include "presentation/member/member_list_view.h"
#include "presentation/member/member_navigation.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

namespace {
// The share of the screen's height that the open filter area may take, and its least.
constexpr int kFilterHeightPercent = 40;
constexpr int kMinFilterHeight = 120;
// Rows laid out between two turns of the event loop.
constexpr int kRowsPerLayoutBatch = 1000;
} // namespace

// rebuild is connected to the watcher's changed signal at the end of the constructor, and the
// providers read through m_watcher->watch in rebuild, showRows and rebuildFilterArea are the ones
// that lead back here.
MemberListScreen::MemberListScreen(state::ProviderContainer& container, MemberListOptions options, QWidget* parent)
    : Page(parent),
      m_container(container),
      m_watcher(new state::ProviderWatcher(container, this)),
      m_focusSearch(options.focusSearch),
      m_sbvOnly(options.sbvOnly)
{
    const bool sbvOnly = options.sbvOnly;
    setObjectName(sbvOnly ? QStringLiteral("sbvListScreen") : QStringLiteral("memberListScreen"));
    // Without focusSearch the page itself takes the opening focus; with it, showEvent moves focus
    // to the search field once.
    if (!m_focusSearch)
        setOpeningFocus(OpeningFocus::page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("memberSearch"));
    m_search->setPlaceholderText(QStringLiteral("Suche nach Name, Betrieb, Beitragsgruppe, Beruf..."));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    // The action starts with an empty icon; theme::follow sets the real icon in the theme's muted
    // text colour.
    QAction* searchSymbol = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    searchSymbol->setObjectName(QStringLiteral("searchSymbol"));
    theme::follow(m_search, "searchSymbol", [searchSymbol](const ThemeData& look) {
        searchSymbol->setIcon(icons::icon(IconKind::search, look.mutedText));
    });
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    // Typing only stores the query and reruns showRows, so the cached filtered and sorted order
    // stays, and each keystroke only searches it.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        showRows();
    });

    // The open filter area takes at most a part of the height (it scrolls within it),
    // so that the list stays usable in a small window.
    auto* filterScroll = new QScrollArea(this);
    filterScroll->setObjectName(QStringLiteral("filterArea"));
    filterScroll->setWidgetResizable(true);
    filterScroll->setFrameShape(QFrame::NoFrame);
    // With widgetResizable and no horizontal bar, the content always takes the viewport's width
    // and only scrolls vertically.
    filterScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* filterContent = new QWidget(filterScroll);
    filterContent->setObjectName(QStringLiteral("filterContent"));
    m_filterLayout = new QVBoxLayout(filterContent);
    m_filterLayout->setContentsMargins(16, 0, 16, 0);
    filterScroll->setWidget(filterContent);
    m_filterArea = filterScroll;
    // Hidden until the Filter action opens it; rebuildFilterArea sets the visibility on every
    // rebuild.
    m_filterArea->setVisible(false);
    layout->addWidget(m_filterArea);

    m_sortBar = new MemberSortBar(
        m_sort.field, m_sort.order,
        [this](MemberSortField key) {
            // After m_sort.choose picks the new field and order, changeScope drops the cached
            // order so that the rows are sorted again.
            m_sort.choose(key);
            changeScope();
        },
        false, this);
    layout->addWidget(m_sortBar);

    m_body = new QStackedWidget(this);
    m_model = new MemberListModel(this);
    m_delegate = new MemberRowDelegate(sbvOnly, this);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("memberList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(false);
    // Rows differ in height, so the view asks every row for it; in batches between
    // events, so that a long list does not hold up the window.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(kRowsPerLayoutBatch);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are opened and acted on through the delegate's signals, so the view keeps no selection.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSpacing(0);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; padding: 4px 16px 16px 16px; }"));
    m_body->addWidget(m_list);
    layout->addWidget(m_body, 1);
    connect(m_delegate, &MemberRowDelegate::actionTriggered, this, &MemberListScreen::runRowAction);
    connect(m_delegate, &MemberRowDelegate::rowActivated, this, &MemberListScreen::openRow);
    m_delegate->attachKeyboard(m_list);

    QList<QAction*> actions;
    if (!sbvOnly) {
        // Only the normal list gets a Filter action; rebuildFilterArea also never shows the area
        // on the SBV list.
        m_filterAction = new QAction(QStringLiteral("Filter"), this);
        m_filterAction->setToolTip(QStringLiteral("Filter"));
        connect(m_filterAction, &QAction::triggered, this, [this] {
            m_showFilters = !m_showFilters;
            // Opening or closing the area does not change which rows pass, so rebuild is enough
            // and the cached rows stay.
            rebuild();
        });
        actions << m_filterAction;
    }
    m_countAction = new QAction(icons::icon(IconKind::people, Qt::white), QStringLiteral("Anzahl anzeigen"), this);
    m_countAction->setToolTip(QStringLiteral("Anzahl anzeigen"));
    connect(m_countAction, &QAction::triggered, this, &MemberListScreen::showCount);
    actions << m_countAction;
    if (sbvOnly) {
        m_emailAction = new QAction(icons::icon(IconKind::email, Qt::white), QStringLiteral("Email an alle"), this);
        m_emailAction->setToolTip(QStringLiteral("Email an alle"));
        connect(m_emailAction, &QAction::triggered, this, &MemberListScreen::sendSbvEmail);
        actions << m_emailAction;

        // The button sits outside any layout, floating over the list; placeFab positions it on
        // show and resize, and raise keeps it above its siblings.
        m_addSbv = new QPushButton(QStringLiteral("Mitglied hinzufügen"), this);
        m_addSbv->setObjectName(QStringLiteral("addSbvButton"));
        m_addSbv->setCursor(Qt::PointingHandCursor);
        theme::setIcon(m_addSbv, IconKind::personAdd, &ThemeData::fabForeground);
        theme::setStyleSheet(m_addSbv, [](const ThemeData& look) {
            return QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                  " border-radius: 16px; padding: 12px 20px; font-weight: bold; }")
                .arg(cssColor(look.fabBackground), cssColor(look.fabForeground));
        });
        connect(m_addSbv, &QPushButton::clicked, this, &MemberListScreen::showAddSbvDialog);
        m_addSbv->raise();
    }
    m_exportAction = new QAction(icons::icon(IconKind::download, Qt::white), QStringLiteral("Liste exportieren"), this);
    m_exportAction->setToolTip(QStringLiteral("Liste exportieren"));
    connect(m_exportAction, &QAction::triggered, this, &MemberListScreen::exportList);
    actions << m_exportAction;
    setTitleBarActions(actions);

    connect(m_watcher, &state::ProviderWatcher::changed, this, &MemberListScreen::rebuild);
    // Fills the screen once with whatever state the members are in now.
    rebuild();
}

MemberListScreen::~MemberListScreen() = default;

QWidget* MemberListScreen::bodyWidget() const
{
    return m_body->currentWidget();
}

DataMode MemberListScreen::mode()
{
    // Read through the watcher, so a change of the active view reaches rebuild.
    return m_watcher->watch(activeViewProvider);
}

QPushButton* MemberListScreen::categoryChip(MemberListCategory category) const
{
    // Null when the chip is not built: the filter area is closed, or the category is hidden in WB
    // mode.
    return m_chips.value(category, nullptr);
}

void MemberListScreen::refresh()
{
    // Reads the members again, and with them the search.
    m_container.invalidate(allMembersProvider);
}

void MemberListScreen::changeScope()
{
    // Without this reset, searchedRows would keep the old order, because the member set, mode and
    // day are unchanged.
    m_scopedMembers.reset();
    rebuild();
}

void MemberListScreen::rebuild()
{
    const DataMode currentMode = mode();
    const bool wb = isWbMode(currentMode);

    setTitle(modeTitle(currentMode, m_sbvOnly ? QStringLiteral("SBV") : QStringLiteral("Mitglieder")));
    // The SBV list always uses the SBV accent; the member list uses the LF accent in WB mode and
    // no accent otherwise.
    setAccent(m_sbvOnly ? std::optional<QColor>(AppTheme::sbvAccent)
                        : wb ? std::optional<QColor>(AppTheme::lfAccent) : std::nullopt);
    // In WB mode the unfocused search border takes the accent's text colour instead of the plain
    // outline.
    theme::setStyleSheet(m_search, [wb](const ThemeData& look) {
        return QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 0 8px; }"
                              " QLineEdit:focus { border: 2px solid %2; }")
            .arg(cssColor(wb ? look.accentText(AppTheme::lfAccent) : look.outline), cssColor(look.focusedOutline));
    });

    m_sortBar->setShowOg(wb);
    m_sortBar->setCurrent(m_sort.field, m_sort.order);
    m_delegate->setMessageHue(AppTheme::modeAccent(currentMode));
    // Ordered by local group, each row names its group so that the order can be seen.
    const bool showsOg = wb && m_sort.field == MemberSortField::ogName;
    // Only on a real change, since doItemsLayout measures every row again.
    if (m_delegate->showsOg() != showsOg) {
        m_delegate->setShowsOg(showsOg);
        // The rows change height.
        m_list->doItemsLayout();
        m_list->viewport()->update();
    }

    showRows();

    if (m_filterAction) {
        // The icon is filled while the area is open or any filter is set, so a closed area still
        // shows that filters apply.
        const bool filled = m_showFilters || m_filter.isActive();
        m_filterAction->setIcon(icons::icon(filled ? IconKind::filterFilled : IconKind::filter, Qt::white));
    }
    // Runs on every rebuild, so chip states and field options follow m_filter and the latest load.
    rebuildFilterArea();
}

void MemberListScreen::showRows()
{
    const auto loaded = m_watcher->watch(keyedAllMembersProvider);
    QWidget* stateView = nullptr;
    MemberRows rows;
    // Not having a value covers both loading and error.
    if (!loaded.hasValue()) {
        // A load being replaced is let go at once: two large loads at a time would
        // double the memory.
        m_scopedMembers.reset();
        // m_optionsOf also holds a member set pointer, so it is released too, letting the old set
        // go.
        m_optionsOf.reset();
    }
    if (loaded.isLoading()) {
        // Without a count the count action is disabled at the end of this method.
        m_rowCount.reset();
        stateView = new LoadingIndicator(QStringLiteral("Lade Mitglieder..."));
    } else if (loaded.hasError()) {
        m_rowCount.reset();
        // Retrying goes through refresh, which invalidates the members provider.
        stateView = new ErrorView(QStringLiteral("Fehler beim Laden der Mitglieder"), [this] { refresh(); });
    } else {
        // m_rowCount is set even when the search finds nothing, so the count action works with 0
        // rows.
        rows = searchedRows(loaded.value());
        m_rowCount = static_cast<int>(rows.size());
        if (rows.isEmpty()) {
            const QColor grey(0xFFBDBDBD);
            // The query is checked first: any search without hits gives "Keine Ergebnisse";
            // otherwise the SBV list and the member list each get their own hint.
            if (!m_query.isEmpty())
                stateView = new EmptyState(icons::icon(IconKind::searchOff, grey, 64), QStringLiteral("Keine Ergebnisse"),
                                           QStringLiteral("Versuchen Sie einen anderen Suchbegriff."));
            else if (m_sbvOnly)
                stateView = new EmptyState(icons::icon(IconKind::people, grey, 64), QStringLiteral("Keine SBV-Mitglieder"),
                                           QStringLiteral("Über \u201EMitglied hinzufügen\" Personen als SBV markieren."));
            else
                stateView = new EmptyState(icons::icon(IconKind::people, grey, 64), QStringLiteral("Keine Mitglieder"),
                                           QStringLiteral("Importieren Sie CSV-Dateien, um Mitglieder anzuzeigen."));
        }
    }
    // A state view is never reused: the old one is removed and deleted later on every pass, and a
    // new one is built if needed.
    if (m_stateView) {
        m_body->removeWidget(m_stateView);
        m_stateView->deleteLater();
        m_stateView = nullptr;
    }
    if (stateView) {
        m_stateView = stateView;
        m_body->addWidget(stateView);
        m_body->setCurrentWidget(stateView);
        // The model is emptied so it holds no rows of an earlier set while a state view shows.
        m_model->clear();
    } else {
        // A rebuild for anything but the rows (theme, filter area) keeps the list as it
        // is: a reset would lay out every row again.
        const KeyedMembersPtr& members = m_scopedMembers->rows.members();
        if (!m_model->shows(members, rows))
            m_model->setRows(members, std::move(rows));
        m_body->setCurrentWidget(m_list);
    }
    m_countAction->setEnabled(m_rowCount.has_value());
}

MemberRows MemberListScreen::searchedRows(const KeyedMembersPtr& members)
{
    const DataMode currentMode = mode();
    const QDateTime now = defaultClock().now();
    // The day is part of the key because the Jugend category compares ages with today; a list left
    // open past midnight is filtered again at its next rebuild.
    if (!m_scopedMembers || m_scopedMembers->rows.members() != members || m_scopedMembers->mode != currentMode
        || m_scopedMembers->day != now.date()) {
        // Filtered and sorted once; each search then keeps this order.
        m_scopedMembers = ScopedMembers{
            currentMode, now.date(),
            MemberSearchResults(members, sortRows(*members, scopedRows(*members, m_sbvOnly, m_filter, currentMode, now),
                                                  m_sort))};
    }
    return m_scopedMembers->rows.search(m_query);
}

void MemberListScreen::rebuildFilterArea()
{
    // The SBV list never shows the filter area, whatever m_showFilters holds.
    const bool show = !m_sbvOnly && m_showFilters;
    m_filterArea->setVisible(show);
    // Chips and fields are replaced after the event that changed them has finished.
    while (QLayoutItem* item = m_filterLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The stored pointers refer to widgets that are going, so they are cleared before anything is
    // rebuilt.
    m_chips.clear();
    m_fieldFilters.clear();
    m_diversChip = nullptr;
    m_resetFilters = nullptr;
    if (!show)
        return;

    const DataMode currentMode = mode();
    const auto chipStyle = [](const ThemeData& look) {
        QColor fill = look.accent;
        // An alpha of 51 out of 255 gives a checked chip a fill of about 20% of the accent.
        fill.setAlpha(51);
        return QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px;"
                              " background: transparent; } QPushButton:checked { background: %2; border-color: %1; }")
            .arg(cssColor(look.primary), cssColor(fill));
    };

    auto* chipScroll = new QScrollArea;
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(44);
    auto* chipRow = new QWidget;
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 4, 0, 4);
    chips->setSpacing(8);
    for (MemberListCategory category : {MemberListCategory::alle, MemberListCategory::jugend,
                                        MemberListCategory::senioren, MemberListCategory::beamte,
                                        MemberListCategory::frauenvertretung}) {
        // In WB mode test() sets no senior or Beamte check, and the chips for those categories are
        // left out.
        if (isWbMode(currentMode)
            && (category == MemberListCategory::senioren || category == MemberListCategory::beamte))
            continue;
        auto* chip = new QPushButton(memberListCategoryLabel(category), chipRow);
        chip->setCheckable(true);
        chip->setChecked(m_filter.category == category);
        theme::setStyleSheet(chip, chipStyle);
        connect(chip, &QPushButton::clicked, this, [this, category] {
            m_filter.category = category;
            // Leaving Frauenvertretung clears includeDivers, so the flag cannot linger while its
            // chip is hidden.
            if (category != MemberListCategory::frauenvertretung)
                m_filter.includeDivers = false;
            changeScope();
        });
        chips->addWidget(chip);
        m_chips.insert(category, chip);
    }
    // The "+ divers" chip exists only while Frauenvertretung is chosen, right after the category
    // chips.
    if (m_filter.category == MemberListCategory::frauenvertretung) {
        m_diversChip = new QPushButton(QStringLiteral("+ divers"), chipRow);
        m_diversChip->setCheckable(true);
        m_diversChip->setChecked(m_filter.includeDivers);
        theme::setStyleSheet(m_diversChip, chipStyle);
        connect(m_diversChip, &QPushButton::clicked, this, [this] {
            m_filter.includeDivers = !m_filter.includeDivers;
            changeScope();
        });
        chips->addWidget(m_diversChip);
    }
    chips->addStretch(1);
    // "Filter zurücksetzen" ends the chip row, so that it costs no row of its own.
    if (m_filter.isActive()) {
        m_resetFilters = new QPushButton(QStringLiteral("Filter zurücksetzen"), chipRow);
        theme::setIcon(m_resetFilters, IconKind::clear, &ThemeData::primary);
        m_resetFilters->setProperty("variant", QStringLiteral("text"));
        m_resetFilters->setObjectName(QStringLiteral("resetFilters"));
        connect(m_resetFilters, &QPushButton::clicked, this, [this] {
            m_filter.reset();
            changeScope();
        });
        chips->addWidget(m_resetFilters);
    }
    chipScroll->setWidget(chipRow);
    m_filterLayout->addWidget(chipScroll);

    // The field filters two by two, so that four of them take two rows.
    auto* fieldGrid = new QWidget;
    auto* grid = new QGridLayout(fieldGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    const auto all = m_watcher->watch(keyedAllMembersProvider);
    // While the members load or fail, members is null and no field filter is built.
    const KeyedMembersPtr members = all.hasValue() ? all.value() : nullptr;
    struct FieldFilter {
        QString label;
        OptionalText MemberListRow::*field;
        QStringList* chosen;
    };
    const FieldFilter fields[] = {
        {QStringLiteral("Berufsgruppe"), &MemberListRow::activity, &m_filter.activity},
        {QStringLiteral("Unternehmen"), &MemberListRow::company1, &m_filter.company},
        {QStringLiteral("Geschlecht"), &MemberListRow::gender, &m_filter.gender},
        {QStringLiteral("Beitragsgruppe"), &MemberListRow::contributionGroup, &m_filter.contributionGroup},
    };
    // The pointer comparison detects a new load; the same set keeps the counted options.
    if (members && members != m_optionsOf) {
        // The values of a load do not change: counted once, not at each rebuild.
        m_optionsOf = members;
        for (std::size_t i = 0; i < std::size(fields); ++i)
            m_fieldOptions[i] = distinctFieldValues(members->members(), fields[i].field);
    }
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const FieldFilter& f = fields[i];
        const QStringList options = members ? m_fieldOptions[i] : QStringList();
        // A field without any values is skipped, and the following fields move up in the grid.
        if (options.isEmpty())
            continue;
        QStringList* chosen = f.chosen;
        // The callback writes through a pointer into m_filter, which lives as long as the screen,
        // and then refilters through changeScope.
        auto* field = new MultiSelectFilterField(f.label, options, *chosen,
                                                 [this, chosen](const QStringList& selection) {
                                                     *chosen = selection;
                                                     changeScope();
                                                 });
        // The count of fields placed so far gives the cell: the first two go in row 0, the third
        // to row 1 column 0; if Unternehmen is skipped, Geschlecht takes row 0 column 1.
        grid->addWidget(field, int(m_fieldFilters.size()) / 2, int(m_fieldFilters.size()) % 2);
        m_fieldFilters << field;
    }
    if (m_fieldFilters.isEmpty())
        delete fieldGrid;
    else
        m_filterLayout->addWidget(fieldGrid);
    // Shown now rather than at the next turn of the event loop, so that the area can
    // take its height from them at once.
    for (int i = 0; i < m_filterLayout->count(); ++i)
        if (QWidget* w = m_filterLayout->itemAt(i)->widget())
            w->show();
    // Fitting only after the widgets are shown gives a size hint that includes them.
    fitFilterArea();
}

QList<MemberListRow> MemberListScreen::currentAllMembers()
{
    // Returns the whole loaded set, not the searched or filtered rows, and throws when it is still
    // loading or failed.
    const auto all = m_container.read(keyedAllMembersProvider);
    if (all.hasError())
        throw AppException(all.error());
    if (all.isLoading())
        throw AppException(QStringLiteral("Die Mitglieder werden noch geladen."));
    return all.value()->members();
}

void MemberListScreen::showCount()
{
    // Nothing is shown before a load has given a count.
    if (!m_rowCount)
        return;
    const QString text = m_sbvOnly
        ? germanCountOf(*m_rowCount, QStringLiteral("SBV-Mitglied"), QStringLiteral("SBV-Mitglieder"))
        : germanMemberCount(*m_rowCount);
    SnackBarUtils::showPlainNotice(this, text);
}

void MemberListScreen::sendSbvEmail()
{
    QStringList addresses;
    try {
        for (const MemberListRow& m : currentAllMembers()) {
            // Every SBV member is included, whatever the search or scroll position.
            if (!isSbv(m))
                continue;
            // The AIH address is preferred; if it is present but empty, the private one is not
            // tried and the member is skipped.
            const std::optional<QString> address = m.emailAih ? m.emailAih : m.emailPrivate;
            if (address && !address->isEmpty())
                addresses << *address;
        }
    } catch (const std::exception& e) {
        SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Laden der Mitglieder: ") + failureText(e));
        return;
    }
    sendBulkEmail(this, addresses, QStringLiteral("SBV"));
}

void MemberListScreen::exportList()
{
    // The member list hands nothing over, while the SBV list passes the ids of its marked members
    // and its own title.
    if (!m_sbvOnly) {
        // The export screen loads the members of the mode itself; search and filters of
        // the list are not handed over.
        openMemberExport(this, m_container, {std::nullopt, QStringLiteral("mitglieder"), std::nullopt, {}});
        return;
    }
    QList<qint64> marked;
    try {
        for (const MemberListRow& m : currentAllMembers())
            if (isSbv(m))
                marked.append(m.id);
    } catch (const std::exception& e) {
        SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Laden der Mitglieder: ") + failureText(e));
        return;
    }
    openMemberExport(this, m_container,
                     {std::nullopt, QStringLiteral("sbv"), modeTitle(mode(), QStringLiteral("SBV Export")), {}, marked});
}

void MemberListScreen::showAddSbvDialog()
{
    const auto all = m_container.read(keyedAllMembersProvider);
    // The dialog needs a loaded set, so loading and errors end here with a message.
    if (!all.hasValue()) {
        const QString reason = all.hasError() ? all.error() : QStringLiteral("Die Mitglieder werden noch geladen.");
        SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Laden der Mitglieder: ") + reason);
        return;
    }
    const KeyedMembersPtr members = all.value();
    MemberRows candidates;
    candidates.reserve(members->size());
    // Candidates are the row indices of members not yet marked as SBV.
    for (int row = 0; row < members->size(); ++row)
        if (!isSbv(members->member(row)))
            candidates.append(row);
    AddSbvDialog sheet(m_container, members, std::move(candidates), mode(), this);
    // Runs modally, so the local dialog outlives its use; its writes reach the list through the
    // watched members provider.
    platform::Platform::messageBoxes().exec(sheet);
}

void MemberListScreen::runRowAction(int row, MemberRowAction action)
{
    // The delegate reports a row index, which is checked against the model as it is now.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const MemberListRow member = m_model->member(row);
    switch (action) {
    case MemberRowAction::call:
        // A member without a number is passed on as an empty string.
        callMember(this, callNumberOf(member).value_or(QString()));
        break;
    case MemberRowAction::message:
        // The number is checked first, so the settings are read only for a dialable number.
        if (!dialable(this, member.mobilePrivate.value_or(QString())))
            break;
        withSettingsRow(m_container, this, QStringLiteral("Fehler beim Senden: "),
                        [screen = QPointer<MemberListScreen>(this),
                         number = member.mobilePrivate.value_or(QString())](const SettingsData& settings) {
                            openMessenger(screen, settings.defaultMessenger, number);
                        });
        break;
    case MemberRowAction::email:
        // A single mail prefers the private address, the reverse of the SBV bulk email.
        mailTo(this, member.emailPrivate ? *member.emailPrivate : member.emailAih.value_or(QString()));
        break;
    case MemberRowAction::removeSbv:
        // The list follows when the write commits.
        writeInOrder(
            m_container, this,
            [memberId = member.memberId, dataMode = mode()](AppDatabase& database) {
                // The string "0" clears the SBV mark of this member in the current mode.
                database.updateMemberSbv(memberId, dataMode, QStringLiteral("0"));
            },
            {},
            [this](const QString& failure) {
                SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Speichern: ") + failure);
            });
        break;
    }
}

void MemberListScreen::openRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    openMemberCard(this, m_container, m_model->member(row));
}

void MemberListScreen::placeFab()
{
    // Only the SBV list has the floating button.
    if (!m_addSbv)
        return;
    m_addSbv->adjustSize();
    // 20 pixels from the bottom-right corner; on an 800x600 screen a 200x48 button goes to (580,
    // 532).
    m_addSbv->move(width() - m_addSbv->width() - 20, height() - m_addSbv->height() - 20);
    m_addSbv->raise();
}

void MemberListScreen::fitFilterArea()
{
    // As tall as its content, but not taller than its share of the screen.
    auto* scroll = static_cast<QScrollArea*>(m_filterArea);
    // The content's preferred height plus the frame on top and bottom.
    const int wanted = scroll->widget()->sizeHint().height() + 2 * scroll->frameWidth();
    // Example: a 600-pixel screen allows 240 (40%), so a 300-pixel content is held to 240 and
    // scrolls; a 250-pixel screen gives 100, raised to the least of 120.
    m_filterArea->setFixedHeight(std::min(wanted, std::max(kMinFilterHeight, height() * kFilterHeightPercent / 100)));
}

void MemberListScreen::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    // The share of the height changes with the window, so the area is fitted again.
    fitFilterArea();
    placeFab();
}

void MemberListScreen::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    placeFab();
    // Focus moves to the search only on the first show, not when the screen returns.
    if (m_focusSearch && !m_focusDone) {
        m_focusDone = true;
        // Deferred to the next turn of the event loop so it takes effect after the page's own
        // opening focus; m_search as context drops the call if the field is gone.
        QTimer::singleShot(0, m_search, [search = m_search] { search->setFocus(); });
    }
}

} // namespace tavrel
