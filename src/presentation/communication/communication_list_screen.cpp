/*
 * Drives a member list together with its filter panel. start builds a stack of three pages
 * (status, panel, list), builds the controls and connects the provider watcher to reload. reload
 * reads the data mode and the keyed members; when either changed, it recomputes the base rows, the
 * options of the choice controls and the filtered rows. Each control writes into m_filter and
 * calls refilter, which filters, narrows by the list search, sorts into the shown rows and
 * refreshes the panel. m_base, m_filtered and m_shown are row sets read through m_members
 * (membersAt), so they are cleared whenever m_members is.
 */
#include "presentation/communication/communication_list_screen.h"

#include "core/clock.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/german_text.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/multi_select_filter_field.h"
#include "data/database/tables/members_table.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/common/card_row_delegate.h"
#include "presentation/dashboard/dashboard_style.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Left and right margin shared by the panel and the list's search row, so that both line up.
constexpr int kSideMargin = 16;

// Builds a search field with a clear button and a leading search icon coloured by the theme's
// muted text.
QLineEdit* searchLine(const QString& placeholder, QWidget* parent)
{
    auto* line = new QLineEdit(parent);
    line->setPlaceholderText(placeholder);
    line->setClearButtonEnabled(true);
    // The action starts without an icon; the theme callback below sets it in the muted text colour
    // at 18 pixels.
    QAction* symbol = line->addAction(QIcon(), QLineEdit::LeadingPosition);
    theme::follow(line, "searchSymbol", [symbol](const ThemeData& look) {
        symbol->setIcon(icons::icon(IconKind::search, look.mutedText, 18));
    });
    theme::setStyleSheet(line, [](const ThemeData& look) {
        // The focused border is thicker by as much as the padding is thinner, so that
        // focus does not change the field's size.
        return QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 0 8px;"
                              " min-height: 36px; } QLineEdit:focus { border: 2px solid %2; padding: 0 7px;"
                              " min-height: 34px; }")
            .arg(cssColor(look.outline), cssColor(look.focusedOutline));
    });
    return line;
}

// The entries of a drop-down: first the one without a value, then the options, and a
// chosen value that is no longer among them (it stays in force until changed).
void fillChoiceBox(QComboBox* box, const QString& noneText, const QStringList& options,
                   const std::optional<QString>& chosen)
{
    // Blocks currentIndexChanged while the entries are rebuilt. Otherwise clear and
    // setCurrentIndex would write into the filter and refilter on every refill of the options.
    const QSignalBlocker blocker(box);
    box->clear();
    // The none entry carries an invalid QVariant, which the handler in addChoiceBox turns into
    // std::nullopt.
    box->addItem(noneText, QVariant());
    for (const QString& option : options)
        box->addItem(option, option);
    // E.g. options {A, B} and chosen C: the box lists none, A, B, C and selects C, so a value that
    // vanished from the data still shows as chosen.
    if (chosen && !options.contains(*chosen))
        box->addItem(*chosen, *chosen);
    // With nothing chosen, the none entry at index 0 is current.
    box->setCurrentIndex(chosen ? box->findData(*chosen) : 0);
}

} // namespace

// Only stores its arguments and makes the watcher; the widgets are built by start, which must run
// before any other method touches them. The list is in view from the start only in the listFirst
// arrangement.
CommunicationListScreen::CommunicationListScreen(state::ProviderContainer& container, Arrangement arrangement,
                                                 const QColor& accent, QWidget* parent)
    : Page(parent),
      m_container(container),
      m_watcher(new state::ProviderWatcher(container, this)),
      m_arrangement(arrangement),
      m_accent(accent),
      m_listInView(arrangement == Arrangement::listFirst)
{
}

CommunicationListScreen::~CommunicationListScreen() = default;

// --- Building ------------------------------------------------------------------------

void CommunicationListScreen::start()
{
    // The mode read here is compared in reload, where a change of mode alone rebuilds the rows.
    m_mode = m_watcher->watch(activeViewProvider);
    // The members are asked for before the widgets are built: reading them takes longer
    // than building the screen, and the two overlap.
    watchMembers(*m_watcher);
    // The row and list actions build their messages from the settings.
    m_watcher->keepLoaded(settingsProvider);
    setAccent(m_accent);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // m_body holds three pages: status (loading or failure), panel and list. updateChrome and
    // arrange pick which one shows.
    m_body = new QStackedWidget(this);
    column->addWidget(m_body);

    m_statusPage = new QWidget(m_body);
    // The layout is reached later through m_statusPage->layout(), where updateChrome empties and
    // refills it.
    new QVBoxLayout(m_statusPage);
    m_body->addWidget(m_statusPage);

    m_panelPage = new QWidget(m_body);
    m_panelPageLayout = new QVBoxLayout(m_panelPage);
    m_panelPageLayout->setContentsMargins(0, 0, 0, 0);
    m_panelPageLayout->setSpacing(0);
    auto* scroll = new QScrollArea(m_panelPage);
    scroll->setObjectName(QStringLiteral("filterPanel"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; scroll->setWidget gives the scroll area ownership.
    m_panel = new QWidget;
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(kSideMargin, 12, kSideMargin, 16);
    m_panelLayout->setSpacing(10);
    scroll->setWidget(m_panel);
    m_panelPageLayout->addWidget(scroll, 1);
    m_body->addWidget(m_panelPage);

    m_listPage = new QWidget(m_body);
    m_listLayout = new QVBoxLayout(m_listPage);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(6);
    m_body->addWidget(m_listPage);

    // Order matters: buildListView makes m_listSearch, m_sortBar and the placeholder that
    // updateList uses. buildBar runs only in panelFirst, and later code tests m_bar before using
    // the bar.
    buildPanel();
    buildListView();
    if (m_arrangement == Arrangement::panelFirst)
        buildBar();

    // The lists come from setTitleActions and are read only here, so setTitleActions must be
    // called before start to take effect.
    setTitleBarLeadingActions(m_actionsBefore);
    QList<QAction*> actions;
    if (m_arrangement == Arrangement::listFirst) {
        auto* filterAction = new QAction(QStringLiteral("Filter"), this);
        filterAction->setObjectName(QStringLiteral("filterAction"));
        filterAction->setToolTip(QStringLiteral("Filter"));
        // The action flips between panel and list; arrange finds it again by its object name to
        // change its icon.
        connect(filterAction, &QAction::triggered, this, [this] { setListInView(!m_listInView); });
        actions.append(filterAction);
    }
    setTitleBarActions(actions + m_actionsAfter);

    // Each change of a watched provider goes through reload; the direct call fills the screen the
    // first time.
    connect(m_watcher, &state::ProviderWatcher::changed, this, &CommunicationListScreen::reload);
    reload();
}

QLabel* CommunicationListScreen::panelHeading(const QString& text) const
{
    return boldLabel(text, 15, m_panel);
}

// Adds nothing here; buildPanel calls it first, so whatever it adds sits above every other control
// of the panel.
void CommunicationListScreen::addPanelHead(QVBoxLayout*)
{
}

// Adds a check box whose toggle writes through `set` and refilters. `get` is kept in
// m_switchBindings, so updatePanel can set the box back from m_filter. Switches are found by label
// in m_switches, so two switches with the same label leave only the later one there.
QCheckBox* CommunicationListScreen::addSwitch(QVBoxLayout* into, const QString& label, const QString& note,
                                              std::function<bool()> get, std::function<void(bool)> set)
{
    auto* box = new QCheckBox(label, m_panel);
    box->setObjectName(QStringLiteral("switch"));
    connect(box, &QCheckBox::toggled, this, [this, set](bool on) {
        set(on);
        refilter();
    });
    into->addWidget(box);
    if (!note.isEmpty()) {
        auto* line = new QLabel(note, m_panel);
        line->setTextFormat(Qt::PlainText);
        // Indented by 24 pixels so that the note sits under the label text rather than under the
        // box.
        line->setContentsMargins(24, 0, 0, 0);
        theme::setTextColor(line, &ThemeData::mutedText);
        into->addWidget(line);
    }
    m_switches.insert(label, box);
    m_switchBindings.append({box, std::move(get)});
    return box;
}

void CommunicationListScreen::buildPanel()
{
    addPanelHead(m_panelLayout);

    // "Zusätzlich eingrenzen": two switches side by side.
    m_extraHeading = panelHeading(QStringLiteral("Zusätzlich eingrenzen"));
    m_panelLayout->addWidget(m_extraHeading);
    m_extraSwitches = new QWidget(m_panel);
    auto* extraRow = new QHBoxLayout(m_extraSwitches);
    extraRow->setContentsMargins(0, 0, 0, 0);
    auto* outdatedColumn = new QVBoxLayout;
    auto* famRsColumn = new QVBoxLayout;
    extraRow->addLayout(outdatedColumn, 1);
    extraRow->addLayout(famRsColumn, 1);
    // Both this switch and m_outdatedSwitch below write m_filter.onlyOutdated. updatePanel sets
    // both boxes from their bindings, so they stay in step whichever is shown.
    addSwitch(outdatedColumn, QStringLiteral("Nur veraltete Beiträge"), QStringLiteral("MTE älter als 365 Tage"),
              [this] { return m_filter.onlyOutdated; }, [this](bool on) { m_filter.onlyOutdated = on; });
    addSwitch(famRsColumn, QStringLiteral("Nur FamRS nicht aktiv"), QStringLiteral("Ohne Familienrechtsschutz"),
              [this] { return m_filter.onlyFamRsMissing; }, [this](bool on) { m_filter.onlyFamRsMissing = on; });
    m_panelLayout->addWidget(m_extraSwitches);

    // The search by words.
    auto* searchCaption = new QLabel(QStringLiteral("Mitglied suchen"), m_panel);
    searchCaption->setObjectName(QStringLiteral("searchCaption"));
    m_panelLayout->addWidget(searchCaption);
    m_search = searchLine(QStringLiteral("Name eingeben..."), m_panel);
    m_search->setObjectName(QStringLiteral("memberSearch"));
    m_search->setAccessibleName(QStringLiteral("Mitglied suchen"));
    // Each keystroke sets the search text and refilters at once; clearFilters blocks this signal
    // when it empties the field.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter.search = text;
        refilter();
    });
    m_panelLayout->addWidget(m_search);

    // The members excluded by hand.
    m_banner = new QFrame(m_panel);
    m_banner->setObjectName(QStringLiteral("exclusionBanner"));
    // Read once, when the panel is built: the banner's colours are not refreshed afterwards.
    const QColor tint = exclusionTint();
    m_banner->setStyleSheet(QStringLiteral("QFrame#exclusionBanner { background-color: %1; border: 1px solid %2;"
                                           " border-radius: 8px; }")
                                .arg(cssColor(withOpacity(tint, 0.12)), cssColor(withOpacity(tint, 0.5))));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(10, 6, 6, 6);
    auto* bannerIcon = new QLabel(m_banner);
    // devicePixelRatioF makes the pixmap match the screen's pixel density.
    bannerIcon->setPixmap(icons::pixmap(IconKind::block, tint, 18, devicePixelRatioF()));
    bannerRow->addWidget(bannerIcon);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setObjectName(QStringLiteral("exclusionText"));
    bannerRow->addWidget(m_bannerText, 1);
    auto* bannerReset = new QPushButton(QStringLiteral("Zurücksetzen"), m_banner);
    bannerReset->setObjectName(QStringLiteral("exclusionReset"));
    bannerReset->setProperty("variant", QStringLiteral("text"));
    // Resets only the exclusions made by hand, not the other filters.
    connect(bannerReset, &QPushButton::clicked, this, [this] {
        m_filter.excluded.clear();
        refilter();
    });
    bannerRow->addWidget(bannerReset);
    m_panelLayout->addWidget(m_banner);

    // The contribution groups left out unless let in.
    m_groupHeading = panelHeading(QStringLiteral("Ausgeschlossene Gruppen einbeziehen"));
    m_panelLayout->addWidget(m_groupHeading);
    m_groupSwitches = new QWidget(m_panel);
    auto* groupColumn = new QVBoxLayout(m_groupSwitches);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    // One switch per group left out by default; a group is let in while it is in m_filter.letIn.
    for (const ExcludedGroupDef& def : excludedGroupDefs()) {
        const ExcludedGroup group = def.group;
        addSwitch(groupColumn, def.label, QString(), [this, group] { return m_filter.letIn.contains(group); },
                  [this, group](bool on) {
                      if (on)
                          m_filter.letIn.insert(group);
                      else
                          m_filter.letIn.remove(group);
                  });
    }
    m_panelLayout->addWidget(m_groupSwitches);

    // The choice filters.
    m_panelLayout->addWidget(panelHeading(QStringLiteral("Filter")));
    // Each choice box is bound to an optional text member of MemberFilter, and addChoiceBox keeps
    // the binding so that updateOptions can refill the box around the current choice.
    addChoiceBox(FilterField::ogName, QStringLiteral("Ortsgruppe"), QStringLiteral("Alle Ortsgruppen"),
                 &MemberFilter::ogName);
    addChoiceBox(FilterField::contributionGroup, QStringLiteral("Beitragsgruppe"),
                 QStringLiteral("Alle Beitragsgruppen"), &MemberFilter::contributionGroup);
    MultiSelectFilterField* activity =
        addChoicesField(FilterField::activity, QStringLiteral("Berufsgruppe"), &MemberFilter::activities);
    // The field's summary text follows activitySummary.
    activity->setSummaryRule(activitySummary);
    addChoiceBox(FilterField::company, QStringLiteral("Unternehmen"), QStringLiteral("Alle Unternehmen"),
                 &MemberFilter::company);
    addChoiceBox(FilterField::location, QStringLiteral("Betrieb"), QStringLiteral("Alle Betriebe"),
                 &MemberFilter::location);
    addChoiceBox(FilterField::preferredLocation, QStringLiteral("Wahlbetrieb"), QStringLiteral("Alle Wahlbetriebe"),
                 &MemberFilter::preferredLocation);
    // FilterField::contributionGroup is used twice: once by the single-choice box above and once
    // by this multi-choice field. They sit in different maps, and updatePanel shows each by its
    // own flag (contributionGroupChoice, contributionGroups).
    addChoicesField(FilterField::gender, QStringLiteral("Geschlecht"), &MemberFilter::genders);
    addChoicesField(FilterField::contributionGroup, QStringLiteral("Beitragsgruppe"),
                    &MemberFilter::contributionGroups);
    // Kept in m_outdatedSwitch so that updatePanel can show it apart from the extra switches.
    m_outdatedSwitch = addSwitch(m_panelLayout, QStringLiteral("Nur veraltete Daten (>365 Tage)"), QString(),
                                 [this] { return m_filter.onlyOutdated; },
                                 [this](bool on) { m_filter.onlyOutdated = on; });

    m_reset = new QPushButton(QStringLiteral("Filter zurücksetzen"), m_panel);
    theme::setIcon(m_reset, IconKind::clear, &ThemeData::primary);
    m_reset->setObjectName(QStringLiteral("resetFilters"));
    m_reset->setProperty("variant", QStringLiteral("text"));
    connect(m_reset, &QPushButton::clicked, this, &CommunicationListScreen::clearFilters);
    m_panelLayout->addWidget(m_reset, 0, Qt::AlignLeft);
    m_panelLayout->addStretch(1);
}

// The none text is stored as a property on the box, so that updateOptions can rebuild the entries
// knowing only the box.
QComboBox* CommunicationListScreen::addChoiceBox(FilterField field, const QString& label, const QString& noneText,
                                                 std::optional<QString> MemberFilter::*choice)
{
    auto* holder = new QWidget(m_panel);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* caption = new QLabel(label, holder);
    column->addWidget(caption);
    auto* box = new QComboBox(holder);
    box->setObjectName(QStringLiteral("choiceBox"));
    box->setAccessibleName(label);
    box->setProperty("noneText", noneText);
    // The size hint asks for room for 12 characters rather than the longest entry, so long option
    // texts do not widen the panel; Expanding still lets the box fill the width.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Starts with only the none entry; updateOptions adds the options once members are loaded.
    fillChoiceBox(box, noneText, {}, std::nullopt);
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, choice](int index) {
        const QVariant value = box->itemData(index);
        // Invalid item data means the none entry was picked, which clears that filter field.
        m_filter.*choice = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        refilter();
    });
    column->addWidget(box);
    m_panelLayout->addWidget(holder);
    m_choiceBoxes.insert(field, box);
    m_choiceFields.insert(box, choice);
    return box;
}

MultiSelectFilterField* CommunicationListScreen::addChoicesField(FilterField field, const QString& label,
                                                                 QStringList MemberFilter::*chosen)
{
    // The callback replaces the whole selection in m_filter, then refilters.
    auto* control = new MultiSelectFilterField(label, {}, {}, [this, chosen](const QStringList& selection) {
        m_filter.*chosen = selection;
        refilter();
    });
    control->setParent(m_panel);
    m_panelLayout->addWidget(control);
    m_choicesFields.insert(field, control);
    m_choicesValues.insert(control, chosen);
    return control;
}

void CommunicationListScreen::buildListView()
{
    m_listSearch = searchLine(QStringLiteral("In Liste suchen..."), m_listPage);
    m_listSearch->setObjectName(QStringLiteral("listSearch"));
    connect(m_listSearch, &QLineEdit::textChanged, this, &CommunicationListScreen::updateList);

    // The OG sort key is offered only in WB mode; updateChrome sets it again after each mode
    // change.
    const bool wb = isWbMode(m_mode);
    m_sortBar = new MemberSortBar(
        m_sort.field, m_sort.order,
        [this](MemberSortField key) {
            // m_sort alone records the choice; the bar keeps none of its own and is told the
            // current key in updateList.
            m_sort.choose(key);
            updateList();
        },
        wb, m_listPage);

    m_rowsArea = new QStackedWidget(m_listPage);
    m_model = new MemberRowsModel(this);
    // The delegate draws each card from rowContent for its member, with cardLines lines.
    m_delegate = new MemberRowsDelegate(cardLines(), [this](const MemberListRow& m) { return rowContent(m); }, this);
    m_list = new QListView(m_rowsArea);
    m_list->setObjectName(QStringLiteral("memberRows"));
    showAsCards(m_list, m_model, m_delegate);
    m_rowsArea->addWidget(m_list);
    // The placeholder takes the list's place whenever no row is shown; updateList sets its title.
    m_placeholder = new EmptyState(icons::icon(IconKind::searchOff, Qt::gray), QString(), QString(), m_rowsArea);
    m_placeholder->setObjectName(QStringLiteral("rowsPlaceholder"));
    m_rowsArea->addWidget(m_placeholder);
    // Both signals pass a row of the model, that is, of the shown rows; runRowAction and
    // openShownRow check its range.
    connect(m_delegate, &MemberRowsDelegate::actionTriggered, this, &CommunicationListScreen::runRowAction);
    connect(m_delegate, &CardRowDelegate::cardActivated, this, &CommunicationListScreen::openShownRow);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(kSideMargin, 8, kSideMargin, 0);
    searchRow->addWidget(m_listSearch);
    // listFirst puts the search above the sort bar, panelFirst the sort bar above the search.
    if (m_arrangement == Arrangement::listFirst) {
        m_listLayout->addLayout(searchRow);
        m_listLayout->addWidget(m_sortBar);
    } else {
        m_listLayout->addWidget(m_sortBar);
        m_listLayout->addLayout(searchRow);
    }
    m_listLayout->addWidget(m_rowsArea, 1);
}

void CommunicationListScreen::buildBar()
{
    m_bar = new QFrame(this);
    m_bar->setObjectName(QStringLiteral("countBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    // A bar by the rule of the title bars; its button white with the bar's colour as text,
    // which reads on white for the same reason.
    theme::setStyleSheet(m_bar, [](const ThemeData& look) {
        return QStringLiteral("QFrame#countBar { background-color: %1; } QFrame#countBar QLabel { color: %2; }"
                              " QPushButton#barEmail { background: white; color: %1; border: none;"
                              " border-radius: 14px; padding: 6px 14px; font-weight: bold; }"
                              " QPushButton#barEmail:disabled { background: #e0e0e0; color: #616161; }")
            .arg(cssColor(look.titleBarBackground), cssColor(look.titleBarText));
    });
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(8, 6, 12, 6);
    // Flips between panel and list; arrange sets the button's icon and tooltip.
    m_listToggle = new QToolButton(m_bar);
    m_listToggle->setObjectName(QStringLiteral("listToggle"));
    m_listToggle->setAutoRaise(true);
    connect(m_listToggle, &QToolButton::clicked, this, [this] { setListInView(!m_listInView); });
    row->addWidget(m_listToggle);
    m_countLabel = new QLabel(m_bar);
    m_countLabel->setObjectName(QStringLiteral("countText"));
    QFont bold = m_countLabel->font();
    bold.setBold(true);
    m_countLabel->setFont(bold);
    row->addWidget(m_countLabel, 1);
    m_emailButton = new QPushButton(QStringLiteral("Email"), m_bar);
    m_emailButton->setObjectName(QStringLiteral("barEmail"));
    theme::setIcon(m_emailButton, IconKind::email, &ThemeData::titleBarBackground, 18);
    // Mails every filtered row, including rows hidden only by the list search.
    connect(m_emailButton, &QPushButton::clicked, this, &CommunicationListScreen::mailFiltered);
    row->addWidget(m_emailButton);
}

// E.g. in WB mode the OG choice and the activity field are offered, while company, location and
// preferred location are not. Outside WB mode these four are reversed, and activity stays on.
// Every other flag keeps its default.
CommunicationListScreen::Controls CommunicationListScreen::Controls::usual(DataMode mode)
{
    Controls controls;
    const bool og = !isWbMode(mode);
    controls.ogName = !og;
    controls.activity = true;
    controls.company = og;
    controls.location = og;
    controls.preferredLocation = og;
    return controls;
}

// --- Answers of the subclasses with a default ---------------------------------------------

MemberRows CommunicationListScreen::baseRows(const KeyedMembers& members) const
{
    // By default every member row is a base row.
    return members.allRows();
}

QString CommunicationListScreen::countText(int count) const
{
    return germanMemberCount(count);
}

QString CommunicationListScreen::emptyText() const
{
    return QStringLiteral("Keine Mitglieder gefunden");
}

std::optional<QString> CommunicationListScreen::messageFor(const MemberListRow&) const
{
    return std::nullopt;
}

void CommunicationListScreen::openMember(const MemberListRow&)
{
}

// The first text is the tooltip while the panel shows, the second while the list shows; arrange
// picks between them.
QPair<QString, QString> CommunicationListScreen::toggleTooltips() const
{
    return {QStringLiteral("Mitglieder einblenden"), QStringLiteral("Mitglieder ausblenden")};
}

QColor CommunicationListScreen::exclusionTint() const
{
    return m_accent;
}

// --- Reacting ----------------------------------------------------------------------------

void CommunicationListScreen::reload()
{
    // The mode and the members are read through the watcher on each call, which keeps both
    // watched.
    const DataMode mode = m_watcher->watch(activeViewProvider);
    const bool modeChanged = mode != m_mode;
    m_mode = mode;
    const state::AsyncValue<KeyedMembersPtr> value = watchMembers(*m_watcher);
    m_loading = value.isLoading();
    m_loadFailure = value.hasError() ? std::optional<QString>(value.error()) : std::nullopt;
    // Rows are rebuilt only when a different members object arrived or the mode changed. Any other
    // notification, such as one from the settings, leaves the filtered and shown rows as they are.
    if (value.hasValue() && (value.value() != m_members || modeChanged)) {
        m_members = value.value();
        // As rebaseRows, but the panel follows once, in updateChrome.
        m_base = baseRows(*m_members);
        updateOptions();
        filterRows();
    } else if (!value.hasValue()) {
        m_members.reset();
        m_base.clear();
        m_filtered.clear();
        m_shown.clear();
        m_model->setRows(nullptr, {});
    }
    updateChrome();
}

void CommunicationListScreen::rebaseRows()
{
    // Does nothing before the first members have arrived.
    if (!m_members)
        return;
    m_base = baseRows(*m_members);
    updateOptions();
    refilter();
}

void CommunicationListScreen::updateOptions()
{
    // Only the controls the screen offers in the mode need their options.
    const Controls controls = controlsFor(m_mode);
    // contributionGroup gets options when either of its two controls is offered.
    const std::pair<FilterField, bool> fields[] = {
        {FilterField::ogName, controls.ogName},
        {FilterField::activity, controls.activity},
        {FilterField::company, controls.company},
        {FilterField::location, controls.location},
        {FilterField::preferredLocation, controls.preferredLocation},
        {FilterField::contributionGroup, controls.contributionGroupChoice || controls.contributionGroups},
        {FilterField::gender, controls.genders},
    };
    for (const auto& [field, offered] : fields)
        m_options[field] = m_members && offered ? filterOptions(*m_members, m_base, field) : QStringList();
    // Each box is refilled around its current choice (see fillChoiceBox) with its signals blocked,
    // so refilling does not refilter.
    for (auto it = m_choiceBoxes.cbegin(); it != m_choiceBoxes.cend(); ++it)
        fillChoiceBox(it.value(), it.value()->property("noneText").toString(), m_options.value(it.key()),
                      m_filter.*m_choiceFields.value(it.value()));
    for (auto it = m_choicesFields.cbegin(); it != m_choicesFields.cend(); ++it)
        it.value()->setOptions(m_options.value(it.key()));
}

void CommunicationListScreen::refilter()
{
    filterRows();
    updatePanel();
}

void CommunicationListScreen::filterRows()
{
    // The current time goes to applyFilters on each call, so age tests are measured from the
    // moment of filtering.
    m_filtered = m_members ? applyFilters(*m_members, m_base, m_filter, defaultClock().now(), controlsFor(m_mode).groupTest)
                           : MemberRows();
    updateList();
}

void CommunicationListScreen::updateList()
{
    if (m_members) {
        // The list search narrows only the shown rows, after the filters, and sorting comes last.
        // m_filtered is left as it is, so the count and the bulk mail ignore the list search.
        m_shown = sortRows(*m_members, narrowToListSearch(*m_members, m_filtered, m_listSearch->text()), m_sort);
        m_model->setRows(m_members, m_shown);
    }
    m_sortBar->setCurrent(m_sort.field, m_sort.order);
    m_placeholder->setTitle(m_shown.isEmpty() ? emptyText() : QString());
    // The cast gives both branches of the conditional one type.
    m_rowsArea->setCurrentWidget(m_shown.isEmpty() ? static_cast<QWidget*>(m_placeholder) : m_list);
    if (m_bar) {
        m_countLabel->setText(countText(static_cast<int>(m_filtered.size())));
        m_emailButton->setEnabled(!m_filtered.isEmpty());
    }
}

void CommunicationListScreen::updatePanel()
{
    const Controls controls = controlsFor(m_mode);
    const auto hasOptions = [this](FilterField field) { return !m_options.value(field).isEmpty(); };
    // A choice control shows only when the mode offers it and the data gives it at least one
    // option.
    const auto showBox = [&](FilterField field, bool offered) {
        m_choiceBoxes.value(field)->parentWidget()->setVisible(offered && hasOptions(field));
    };
    showBox(FilterField::ogName, controls.ogName);
    showBox(FilterField::contributionGroup, controls.contributionGroupChoice);
    showBox(FilterField::company, controls.company);
    showBox(FilterField::location, controls.location);
    showBox(FilterField::preferredLocation, controls.preferredLocation);
    m_choicesFields.value(FilterField::activity)->setVisible(controls.activity && hasOptions(FilterField::activity));
    m_choicesFields.value(FilterField::gender)->setVisible(controls.genders && hasOptions(FilterField::gender));
    m_choicesFields.value(FilterField::contributionGroup)
        ->setVisible(controls.contributionGroups && hasOptions(FilterField::contributionGroup));
    for (auto it = m_choicesFields.cbegin(); it != m_choicesFields.cend(); ++it) {
        // Redrawn only when the choice differs from what the field shows.
        const QStringList& chosen = m_filter.*m_choicesValues.value(it.value());
        if (it.value()->selected() != chosen)
            it.value()->setSelected(chosen);
    }

    m_extraHeading->setVisible(controls.extraSwitches);
    m_extraSwitches->setVisible(controls.extraSwitches);
    m_groupHeading->setVisible(controls.groupSwitches);
    m_groupSwitches->setVisible(controls.groupSwitches);
    m_outdatedSwitch->setVisible(controls.outdatedSwitch);
    // Signals are blocked so that setting a box from the filter does not call `set` and refilter
    // again.
    for (const SwitchBinding& binding : std::as_const(m_switchBindings)) {
        const QSignalBlocker blocker(binding.box);
        binding.box->setChecked(binding.get());
    }

    m_banner->setVisible(controls.exclusion && !m_filter.excluded.isEmpty());
    // The text is set even while the banner is hidden, so it is already right when the banner
    // appears.
    m_bannerText->setText(germanMemberCount(m_filter.excluded.size()) + QStringLiteral(" ausgeschlossen"));
    m_reset->setVisible(m_filter.hasActiveFilters());
}

void CommunicationListScreen::updateChrome()
{
    setTitle(titleFor(m_mode));
    const bool wb = isWbMode(m_mode);
    m_sortBar->setShowOg(wb);
    // While loading or after a failure, the status page replaces panel and list; its old content
    // is deleted first, so it holds only one indicator or message.
    if (m_loading || m_loadFailure) {
        QLayout* status = m_statusPage->layout();
        while (QLayoutItem* item = status->takeAt(0)) {
            // The widget is deleted as well as the layout item, because takeAt alone would leave
            // the widget on the page.
            delete item->widget();
            delete item;
        }
        if (m_loading) {
            status->addWidget(new LoadingIndicator(QStringLiteral("Lade Mitglieder..."), m_statusPage));
        } else {
            QLabel* failure = layout::centredText(QStringLiteral("Fehler: ") + *m_loadFailure, m_statusPage);
            failure->setObjectName(QStringLiteral("loadFailure"));
            status->addWidget(failure);
        }
        m_body->setCurrentWidget(m_statusPage);
        return;
    }
    updatePanel();
    arrange();
}

void CommunicationListScreen::arrange()
{
    if (m_bar) {
        // The bar sits below the panel, or on top of the list.
        m_panelPageLayout->removeWidget(m_bar);
        m_listLayout->removeWidget(m_bar);
        // On the list page the bar goes on top at index 0; on the panel page it goes below the
        // scroll area.
        if (m_listInView)
            m_listLayout->insertWidget(0, m_bar);
        else
            m_panelPageLayout->addWidget(m_bar);
        const auto [show, hide] = toggleTooltips();
        m_listToggle->setToolTip(m_listInView ? hide : show);
        theme::setIcon(m_listToggle, m_listInView ? IconKind::expandLess : IconKind::expandMore,
                       &ThemeData::titleBarText, 22);
    }
    // The filter action made in start is found by its object name, and its icon is set by whether
    // the list is in view.
    for (QAction* action : titleBarActions()) {
        if (action->objectName() == QLatin1String("filterAction"))
            action->setIcon(icons::icon(m_listInView ? IconKind::tune : IconKind::filterFilled, Qt::white));
    }
    m_body->setCurrentWidget(m_listInView ? m_listPage : m_panelPage);
}

void CommunicationListScreen::setListInView(bool inView)
{
    // Leaving the list in panelFirst empties the list search, and its textChanged then updates the
    // list.
    if (m_bar && !inView)
        m_listSearch->clear();
    m_listInView = inView;
    // While loading or after a failure, the status page stays; the new choice shows at the next
    // updateChrome that gets past the status check.
    if (!m_loading && !m_loadFailure)
        arrange();
}

void CommunicationListScreen::setTitleActions(const QList<QAction*>& before, const QList<QAction*>& after)
{
    m_actionsBefore = before;
    m_actionsAfter = after;
}

void CommunicationListScreen::clearFilters()
{
    m_filter.clear();
    {
        // textChanged is blocked so that emptying the field does not refilter on its own; the
        // single refilter follows below.
        const QSignalBlocker blocker(m_search);
        m_search->clear();
    }
    // The boxes are refilled so that they show their none entries again.
    updateOptions();
    refilter();
}

// --- Reading and acting ---------------------------------------------------------------------

QList<MemberListRow> CommunicationListScreen::filteredMembers() const
{
    return m_members ? m_members->membersAt(m_filtered) : QList<MemberListRow>();
}

QList<MemberListRow> CommunicationListScreen::shownMembers() const
{
    return m_members ? m_members->membersAt(m_shown) : QList<MemberListRow>();
}

QString CommunicationListScreen::placeholderText() const
{
    // The text shown in place of rows: loading, failure or the empty title, and an empty text when
    // rows are shown.
    if (m_loading)
        return QStringLiteral("Lade Mitglieder...");
    if (m_loadFailure)
        return QStringLiteral("Fehler: ") + *m_loadFailure;
    return m_shown.isEmpty() ? m_placeholder->title() : QString();
}

QComboBox* CommunicationListScreen::choiceBox(FilterField field) const
{
    // Null for a field that has no box.
    return m_choiceBoxes.value(field, nullptr);
}

MultiSelectFilterField* CommunicationListScreen::choicesField(FilterField field) const
{
    return m_choicesFields.value(field, nullptr);
}

QCheckBox* CommunicationListScreen::switchBox(const QString& label) const
{
    return m_switches.value(label, nullptr);
}

void CommunicationListScreen::runRowAction(int shownRow, RowAction action)
{
    // A row index outside the model's rows is ignored.
    if (shownRow < 0 || shownRow >= m_model->rowCount())
        return;
    const MemberListRow member = m_model->member(shownRow);
    switch (action) {
    case RowAction::call:
        // Calls and messages use the mobile number when there is one, else the landline one. No
        // number becomes an empty text, which dialable answers with its warning.
        callMember(this, callNumberOf(member).value_or(QString()));
        break;
    case RowAction::message:
        messageMember(m_container, this, callNumberOf(member).value_or(QString()), messageFor(member));
        break;
    case RowAction::email: {
        // Without a template field, the row's e-mail action does nothing.
        const Mail how = mail();
        if (how.templateField)
            mailMember(m_container, this, member, *how.templateField, how.subject);
        break;
    }
    case RowAction::exclude:
        // The member stays hidden by id until the exclusions are reset; the banner shows how many
        // are excluded.
        m_filter.excluded.insert(member.memberId);
        refilter();
        break;
    }
}

void CommunicationListScreen::openShownRow(int shownRow)
{
    if (shownRow >= 0 && shownRow < m_model->rowCount())
        openMember(m_model->member(shownRow));
}

void CommunicationListScreen::mailFiltered()
{
    const Mail how = mail();
    const QStringList addresses = m_members ? recipientAddresses(*m_members, m_filtered) : QStringList();
    // With no members loaded the address list is empty, and mailAll is still called.
    mailAll(m_container, this, addresses, how.subject, how.templateField);
}

} // namespace tavrel
