/*
 * The dashboard page reads the data mode, the settings, the edit mode, the member count, the
 * layout and the counts through its provider watcher, and any change of them runs rebuild. rebuild
 * turns these values into a BodyPlan: loading, failed, welcome, edit list or content. A content
 * plan whose shape string matches the current body is applied in place, which updates the tile
 * counts and remakes any changed occasion card. Any other plan replaces the whole body, and the
 * scroll position and the keyboard focus are carried over. While another page covers the screen,
 * only the values are read, and the widget work waits for showEvent. The page also owns the side
 * menu in a drawer and the actions of the title bar.
 */
#include "presentation/dashboard/dashboard_screen.h"

#include "core/navigation/navigator.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/error_view.h"
#include "core/widgets/icons.h"
#include "core/widgets/keyboard_focus.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/common/contact_button.h"
#include "presentation/dashboard/birthday_card.h"
#include "presentation/dashboard/dashboard_menu.h"
#include "presentation/dashboard/dashboard_rules.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/dashboard/dashboard_tiles.h"
#include "presentation/dashboard/jubilee_card.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/dashboard/reorderable_column.h"
#include "presentation/dashboard/side_drawer.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

namespace {

// The widest the content column and the edit list get; any space beyond this is split evenly on
// both sides.
constexpr int kContentMaxWidth = 820;
// The width of the menu panel inside the side drawer.
constexpr int kMenuWidth = 304;
// The opacity of hidden cards and tiles in the edit list.
constexpr double kHiddenOpacity = 0.4;
// The layout's ids of the two cards; every other block the layout holds is a section.
constexpr const char* kBirthdayBlock = "card_birthdays";
constexpr const char* kJubileeBlock = "card_jubilees";

// The content in a column of at most `maxWidth`, centred in whatever width there is.
// `outer` is made first, so that the content is built in its final place.
QWidget* centredOuter(QWidget* parent, const QString& objectName)
{
    auto* outer = new QWidget(parent);
    outer->setObjectName(objectName);
    auto* row = new QHBoxLayout(outer);
    row->setContentsMargins(20, 20, 20, 28);
    return outer;
}

void placeCentred(QWidget* outer, QWidget* inner, int maxWidth)
{
    // The cast holds only for widgets made by centredOuter, whose layout is a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(outer->layout());
    // The inner widget has stretch 1 and both spacers 0, so it takes the width first; once it
    // reaches maxWidth, the extra space goes to the two spacers and keeps it centred.
    row->addStretch(0);
    inner->setMaximumWidth(maxWidth);
    row->addWidget(inner, 1);
    row->addStretch(0);
}

// The view is moved into outer between two equal stretches, so it sits in the vertical middle.
QWidget* centredView(QWidget* view, const QString& objectName, QWidget* parent)
{
    auto* outer = new QWidget(parent);
    outer->setObjectName(objectName);
    auto* column = new QVBoxLayout(outer);
    column->addStretch(1);
    view->setParent(outer);
    column->addWidget(view);
    column->addStretch(1);
    return outer;
}

void dim(QWidget* widget)
{
    // The effect is made as a child of the widget, and the widget takes it over through
    // setGraphicsEffect.
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(kHiddenOpacity);
    widget->setGraphicsEffect(effect);
}

// A filled or outlined button in the screen's accent.
QPushButton* accentButton(const QString& text, bool filled, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setProperty("variant", filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    return button;
}

// The card of a list provider; while the list loads or after it failed, a card with the
// loading view or the error view whose retry reloads the list.
template <typename Card, typename P>
QWidget* occasionBlock(state::ProviderWatcher& watcher, const P& provider, const QString& loading,
                       const QString& failure, QWidget* parent)
{
    // The list is read through the screen's watcher, like every other value the body depends on;
    // only a list with a value gets the real card.
    const auto list = watcher.watch(provider);
    if (list.hasValue())
        return new Card(watcher, list.value(), parent);
    auto* frame = new QFrame(parent);
    styleAsCard(frame, QStringLiteral("occasionState"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 16, 16, 16);
    if (list.isLoading())
        column->addWidget(new LoadingIndicator(loading, frame));
    else
        column->addWidget(new ErrorView(failure, [&container = watcher.container(), p = &provider] {
            container.invalidate(*p);
        }, frame));
    return frame;
}

} // namespace

DashboardScreen::DashboardScreen(state::ProviderContainer& container, QWidget* parent)
    : Page(parent), m_container(container), m_watcher(new state::ProviderWatcher(container, this))
{
    setObjectName(QStringLiteral("dashboardScreen"));
    // The scroll area holds m_bodyHolder, and its column holds the single body that replaceBody
    // swaps.
    m_scroll = fillWithVerticalScroller(this);
    m_bodyHolder = new QWidget;
    m_bodyColumn = new QVBoxLayout(m_bodyHolder);
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_bodyColumn->setSpacing(0);
    m_scroll->setWidget(m_bodyHolder);
    // A card is made anew when its list or its group filter changed since it was made.
    const auto countChanges = [this](const char* block) {
        return [this, block = QString::fromLatin1(block)] { ++m_occasionRevision[block]; };
    };
    m_occasionListeners.push_back(m_container.listen(todayBirthdaysProvider, countChanges(kBirthdayBlock)));
    m_occasionListeners.push_back(m_container.listen(birthdayFilterProvider, countChanges(kBirthdayBlock)));
    m_occasionListeners.push_back(m_container.listen(currentMonthJubileesProvider, countChanges(kJubileeBlock)));
    m_occasionListeners.push_back(m_container.listen(jubileeGroupFilterProvider, countChanges(kJubileeBlock)));

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    theme::setIcon(m_menuButton, IconKind::menu, &ThemeData::titleBarText, 24);
    m_menuButton->setIconSize(QSize(24, 24));
    m_menuButton->setToolTip(QStringLiteral("Menü"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        // The one button both opens and closes the drawer.
        if (isMenuOpen())
            m_drawer->closeDrawer();
        else
            openMenu();
    });
    setLeadingWidget(m_menuButton);

    // Every title bar has white symbols.
    m_resetAction = new QAction(icons::icon(IconKind::refresh, Qt::white, 24), QString(), this);
    m_resetAction->setToolTip(QStringLiteral("Standard wiederherstellen"));
    connect(m_resetAction, &QAction::triggered, this, &DashboardScreen::confirmResetLayout);
    m_editAction = new QAction(this);
    // Edit mode changes only through the provider; the watcher's change then rebuilds the body as
    // the edit list or as the content. An unset m_chromeEditMode counts as false.
    connect(m_editAction, &QAction::triggered, this, [this] {
        m_container.set(dashboardEditModeProvider, !m_chromeEditMode.value_or(false));
    });
    m_searchAction = new QAction(icons::icon(IconKind::search, Qt::white, 24), QString(), this);
    m_searchAction->setToolTip(QStringLiteral("Mitglieder suchen"));
    connect(m_searchAction, &QAction::triggered, this, [this] { navigate(Destination::memberSearch); });

    m_drawer = new SideDrawer(this);
    m_menu = new DashboardMenu(container);
    m_drawer->setPanel(m_menu, kMenuWidth);
    // The drawer closes first, and then the destination is pushed on the navigator.
    m_menu->onNavigate = [this](Destination destination) {
        m_drawer->closeDrawer();
        navigate(destination);
    };
    m_menu->onClose = [this] { m_drawer->closeDrawer(); };

    // Every change of a value read through m_watcher rebuilds, and the call that follows builds
    // the first body.
    connect(m_watcher, &state::ProviderWatcher::changed, this, &DashboardScreen::rebuild);
    rebuild();
}

void DashboardScreen::refresh()
{
    // In edit mode a refresh does nothing.
    if (m_chromeEditMode.value_or(false))
        return;
    refreshDashboard(m_container);
}

void DashboardScreen::openMenu()
{
    // The entries are made before the drawer opens, so the menu has them already as it slides in.
    m_menu->ensureBuilt();
    m_drawer->openDrawer();
}

bool DashboardScreen::isMenuOpen() const
{
    return m_drawer->isOpen();
}

void DashboardScreen::navigate(Destination destination)
{
    openDestination(this, m_container, destination);
}

void DashboardScreen::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    // A rebuild that was skipped while the screen was covered runs now.
    if (m_rebuildPending)
        rebuild();
}

bool DashboardScreen::isCovered() const
{
    // The navigator hides the pages below the top one; a screen that was never shown
    // is hidden as well, but not on purpose.
    return isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
}

void DashboardScreen::rebuild()
{
    // The values are read through the watcher on every rebuild, so a change of any of them runs
    // rebuild again.
    const DataMode mode = m_watcher->watch(activeViewProvider);
    const auto settingsValue = m_watcher->watch(settingsProvider);
    const std::optional<SettingsData> settings =
        settingsValue.hasValue() ? std::optional<SettingsData>(settingsValue.value()) : std::nullopt;
    const bool editMode = m_watcher->watch(dashboardEditModeProvider);
    const BodyPlan plan = planBody(mode, settings, editMode);
    // Under another page the values are still read, so that they are there when the
    // user comes back; the widgets follow once the screen shows again.
    if (m_body && isCovered()) {
        // With apply false, updateContent only reads the counts and lists, which keeps the watcher
        // reading them without touching any widget.
        if (plan.kind == BodyPlan::Kind::content)
            updateContent(plan, false);
        m_rebuildPending = true;
        return;
    }
    m_rebuildPending = false;
    // The same shape means the same blocks and tiles, so the body stays; only the chrome, the
    // counts and the changed cards are updated.
    if (m_body && plan.kind == BodyPlan::Kind::content && plan.shape == m_contentShape) {
        rebuildChrome(mode, settings, editMode);
        updateContent(plan, true);
        return;
    }
    replaceBody(plan, settings, editMode);
}

DashboardScreen::BodyPlan DashboardScreen::planBody(DataMode mode, const std::optional<SettingsData>& settings,
                                                    bool editMode)
{
    // While the member count loads, the plan comes back as it was constructed, with only the mode
    // filled in.
    BodyPlan plan;
    plan.mode = mode;
    const auto count = m_watcher->watch(memberCountProvider);
    if (count.isLoading())
        return plan;
    if (count.hasError()) {
        plan.kind = BodyPlan::Kind::failed;
        plan.failure = count.error();
        return plan;
    }
    // With no members the welcome page is chosen before the layout is read, so the layout is not
    // watched then.
    if (count.value() == 0) {
        plan.kind = BodyPlan::Kind::welcome;
        return plan;
    }
    plan.layout = m_watcher->watch(dashboardLayoutProvider);
    plan.importMode = importModeOf(settings);
    if (editMode) {
        plan.kind = BodyPlan::Kind::editList;
        return plan;
    }
    plan.kind = BodyPlan::Kind::content;
    // For example, "key/0;card_birthdays;section_vorstand:board,auditors", with the mode's key
    // from familyKeyText. A change of the mode, the import mode, the shown blocks or their shown
    // tiles changes this string and forces a new body; the counts are not part of it, so they are
    // updated in place.
    plan.shape = familyKeyText(mode) + QLatin1Char('/') + QString::number(int(plan.importMode));
    for (const QString& block : shownBlocks(plan.layout, mode, plan.importMode)) {
        plan.shape += QLatin1Char(';') + block;
        if (isSectionBlock(block))
            plan.shape += QLatin1Char(':') + sectionTiles(plan.layout, block, mode, plan.importMode, false).join(',');
    }
    return plan;
}

void DashboardScreen::replaceBody(const BodyPlan& plan, const std::optional<SettingsData>& settings, bool editMode)
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // A position kept from a deferred replacement wins over the bar's current value, which may
    // already belong to an empty holder.
    const int scrolled = m_heldScroll.value_or(bar->value());
    m_heldScroll.reset();
    // The control the keyboard is on stays in focus through the rebuild; while the new
    // content has no such control yet (it loads), the screen holds the focus for it.
    QStringList focused = m_body ? focusPath(m_body) : QStringList();
    // The old body has no focus path, but the screen holds the focus, so the path it holds the
    // focus for from an earlier replacement is used.
    if (focused.isEmpty() && QApplication::focusWidget() == this)
        focused = m_heldFocus;
    if (!focused.isEmpty())
        setFocus(Qt::OtherFocusReason);
    if (QWidget* old = m_body.data(); old && m_bodyMode != plan.mode && !m_leavingBody) {
        // A new accent restyles everything the screen holds, a hidden body as well, and
        // so would taking the body out of the screen: the old body is deleted first, in
        // place and still shown, and the new one is made in the turn after that.
        m_body = nullptr;
        m_leavingBody = old;
        m_heldFocus = focused;
        m_heldScroll = scrolled;
        old->deleteLater();
        // The queued rebuild comes back here with m_body null and m_leavingBody set, so this
        // branch is skipped and the new body is built.
        QMetaObject::invokeMethod(this, &DashboardScreen::rebuild, Qt::QueuedConnection);
        return;
    }
    if (QWidget* leaving = m_leavingBody.data()) {
        // Its deletion waits for an event loop further out (a dialog is open).
        leaving->hide();
        leaving->setParent(nullptr);
    }
    if (QWidget* old = m_body.data()) {
        m_body = nullptr;
        // On its way out: a new accent need not reach it.
        old->setProperty(theme::kThemeWhenShown, true);
        old->hide();
        m_bodyColumn->removeWidget(old);
        // Under a new accent it leaves first; otherwise it stays hidden in its place until
        // it is deleted, which spares restyling it for the move.
        if (m_bodyMode != plan.mode)
            old->setParent(nullptr);
        old->deleteLater();
    }
    // The chrome, and so the accent, is set before the new body is made, so the body is built
    // under the accent it will show with.
    rebuildChrome(plan.mode, settings, editMode);
    m_bodyMode = plan.mode;
    // Only a content body keeps a shape, so no other kind of body matches a content plan in
    // rebuild.
    m_contentShape = plan.kind == BodyPlan::Kind::content ? plan.shape : QString();
    m_body = buildDashboardBody(plan, m_bodyHolder);
    m_bodyColumn->addWidget(m_body);
    m_body->show();
    // When no control on the saved path exists yet, for example because the content still loads,
    // the path is kept for a later replacement or card update.
    m_heldFocus = restoreFocus(m_body, focused) ? QStringList() : focused;
    // The new content has its height only after the layout ran.
    bar->setValue(scrolled);
    QTimer::singleShot(0, bar, [bar, scrolled] { bar->setValue(scrolled); });
}

void DashboardScreen::updateContent(const BodyPlan& plan, bool apply)
{
    // With apply true, at most one occasion card is remade in place per call. When a second card
    // comes after one was remade, a single queued rebuild is asked for, and m_updateQueued keeps
    // it to one, so each later call handles the next card.
    bool cardMade = false;
    for (const QString& block : shownBlocks(plan.layout, plan.mode, plan.importMode)) {
        if (!isSectionBlock(block)) {
            // Any card other than the birthday card is treated as the jubilee card.
            if (block == QLatin1String(kBirthdayBlock))
                m_watcher->watch(todayBirthdaysProvider);
            else
                m_watcher->watch(currentMonthJubileesProvider);
            if (!apply)
                continue;
            if (!cardMade)
                cardMade = updateOccasionBlock(block);
            else if (!m_updateQueued) {
                m_updateQueued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_updateQueued = false;
                        rebuild();
                    },
                    Qt::QueuedConnection);
            }
            continue;
        }
        // The member section shows no counts, so its count providers are not read.
        if (!sectionCarriesCounts(block))
            continue;
        for (const QString& id : sectionTiles(plan.layout, block, plan.mode, plan.importMode, false)) {
            const std::optional<TileDef> def = tileDef(id, plan.mode);
            // Unknown ids and tiles without a count provider are skipped.
            if (!def || !def->count)
                continue;
            const auto count = m_watcher->watch(*def->count);
            if (!apply)
                continue;
            // A tile missing from the body is skipped; a count that has no value clears the shown
            // number.
            if (DashboardTile* shown = tile(id))
                shown->setCount(count.hasValue() ? std::optional<int>(count.value()) : std::nullopt);
        }
    }
}

bool DashboardScreen::updateOccasionBlock(const QString& block)
{
    QWidget* old = contentBlock(block);
    // Nothing is done when the card is missing or was made at the current revision; false tells
    // updateContent that no card was remade.
    if (!old || old->property("revision").toULongLong() == m_occasionRevision[block])
        return false;
    QWidget* focus = QApplication::focusWidget();
    const bool focusInside = focus && old->isAncestorOf(focus);
    // The path is taken over the whole body, because it is restored in the body once the new card
    // is in place.
    const QStringList focused = focusInside ? focusPath(m_body) : QStringList();
    if (focusInside)
        setFocus(Qt::OtherFocusReason);
    QWidget* holder = old->parentWidget();
    QWidget* fresh = buildOccasionBlock(block, holder);
    // replaceWidget hands back the layout item that held the old card, and that item is deleted;
    // the old widget itself stays a child until it is taken out below.
    delete holder->layout()->replaceWidget(old, fresh);
    fresh->show();
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    if (focusInside && !restoreFocus(m_body, focused))
        m_heldFocus = focused;
    return true;
}

QWidget* DashboardScreen::contentBlock(const QString& block) const
{
    if (!m_body)
        return nullptr;
    // findChildren searches the whole body, and the first widget whose "blockId" matches is
    // returned.
    for (QWidget* widget : m_body->findChildren<QWidget*>())
        if (widget->property("blockId").toString() == block)
            return widget;
    return nullptr;
}

void DashboardScreen::rebuildChrome(DataMode mode, const std::optional<SettingsData>& settings, bool editMode)
{
    setTitle(dashboardTitle(mode, settings));
    setAccent(isWbMode(mode) ? std::optional<QColor>(AppTheme::lfAccent) : std::nullopt);
    // The title and the accent are set on every call, but the actions change only with the edit
    // mode; m_chromeEditMode starts empty, so the first call always builds them.
    if (m_chromeEditMode == editMode)
        return;
    m_chromeEditMode = editMode;
    m_editAction->setIcon(icons::icon(editMode ? IconKind::check : IconKind::tune, Qt::white, 24));
    m_editAction->setToolTip(editMode ? QStringLiteral("Fertig") : QStringLiteral("Dashboard anpassen"));
    QList<QAction*> actions;
    // The reset action appears only in edit mode, placed before the edit and search actions.
    if (editMode)
        actions << m_resetAction;
    actions << m_editAction << m_searchAction;
    setTitleBarActions(actions);
}

QWidget* DashboardScreen::buildDashboardBody(const BodyPlan& plan, QWidget* parent)
{
    switch (plan.kind) {
    case BodyPlan::Kind::loading:
        return centredView(new LoadingIndicator(QStringLiteral("Lade Dashboard...")),
                           QStringLiteral("dashboardLoading"), parent);
    case BodyPlan::Kind::failed: {
        // The reason tells the user what to do (another program holds the database ...).
        QString message = QStringLiteral("Fehler beim Laden des Dashboards");
        if (!plan.failure.isEmpty())
            message += QStringLiteral(":\n") + plan.failure;
        // The retry invalidates the member count, the first value planBody reads, so a working
        // reload leads to a new plan.
        return centredView(new ErrorView(message, [this] { m_container.invalidate(memberCountProvider); }),
                           QStringLiteral("dashboardError"), parent);
    }
    case BodyPlan::Kind::welcome:
        return buildWelcomePage(plan.mode, parent);
    case BodyPlan::Kind::editList:
        return buildEditList(plan.layout, plan.mode, plan.importMode, parent);
    case BodyPlan::Kind::content:
        break;
    }
    // A content plan is the only kind that reaches this line.
    return buildDashboardContent(plan, parent);
}

// --- Welcome page ---------------------------------------------------------------------

QWidget* DashboardScreen::buildWelcomePage(DataMode mode, QWidget* parent)
{
    // The WB mode offers a single import button; the other mode offers CSV and XLSX.
    const bool wb = isWbMode(mode);
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("welcomePage"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(24, 32, 24, 32);
    outer->addStretch(1);
    auto* row = new QHBoxLayout;
    auto* inner = new QWidget(page);
    inner->setMaximumWidth(520);
    inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addStretch(1);
    // The stretch factor of 100 against 1 and 1 gives the inner column nearly all the width, up to
    // its maximum of 520.
    row->addWidget(inner, 100);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    QLabel* symbol = layout::centredImage(inner);
    theme::setPixmap(symbol, wb ? IconKind::ballot : IconKind::people, &ThemeData::primary, 96);
    column->addWidget(symbol);
    QLabel* title =
        layout::centredText(QStringLiteral("Willkommen beim\n") + productName(mode), inner, 26, layout::Weight::bold);
    title->setObjectName(QStringLiteral("welcomeTitle"));
    column->addWidget(title);
    QLabel* line = layout::centredText(wb ? QStringLiteral("Importieren Sie Ihre Wahlbetrieb-Daten, um zu beginnen.")
                                          : QStringLiteral("Importieren Sie Ihre Mitgliederdaten, um zu beginnen."),
                                       inner, 15);
    theme::setTextColor(line, &ThemeData::mutedText);
    column->addWidget(line);
    column->addSpacing(8);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // The lambda holds inner and buttons by reference, which is why it is used only inside this
    // function.
    const auto importButton = [&](const QString& text, const char* name, bool filled, Destination destination) {
        QPushButton* button = accentButton(text, filled, inner);
        button->setObjectName(QLatin1String(name));
        theme::setIcon(button, IconKind::upload, filled ? &ThemeData::filledButtonText : &ThemeData::primary, 18);
        connect(button, &QPushButton::clicked, this, [this, destination] { navigate(destination); });
        buttons->addWidget(button, 1);
    };
    if (wb) {
        importButton(QStringLiteral("WB Daten importieren"), "importLf", true, Destination::lfImport);
    } else {
        importButton(QStringLiteral("CSV Import"), "importCsv", true, Destination::importStammdaten);
        importButton(QStringLiteral("XLSX Import"), "importXlsx", false, Destination::xlsxImport);
    }
    column->addLayout(buttons);
    column->addSpacing(12);

    auto* info = new QFrame(inner);
    theme::setTintedBox(info, QStringLiteral("welcomeInfo"), AppTheme::infoHue);
    // One shade for the box's title, the button's text and border and its icon, so they all take
    // the text colour of the info tint.
    const theme::Shade infoInk = [](const ThemeData& look) { return look.tint(AppTheme::infoHue).text; };
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(18, 14, 18, 16);
    infoColumn->setSpacing(8);
    QLabel* infoTitle = boldLabel(QStringLiteral("Neu hier?"), 16, info);
    theme::setTextColor(infoTitle, infoInk);
    infoColumn->addWidget(infoTitle);
    auto* infoText = new QLabel(QStringLiteral("Im Benutzerhandbuch finden Sie eine ausführliche Anleitung zu allen "
                                               "Funktionen der App."),
                                info);
    infoText->setWordWrap(true);
    infoColumn->addWidget(infoText);
    QPushButton* manual = accentButton(QStringLiteral("Benutzerhandbuch öffnen"), false, info);
    manual->setObjectName(QStringLiteral("openManual"));
    // In the blue of its box, not in the screen's accent.
    theme::setStyleSheet(manual, [infoInk](const ThemeData& look) {
        return QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(cssColor(infoInk(look)));
    });
    theme::setIcon(manual, IconKind::book, infoInk, 18);
    connect(manual, &QPushButton::clicked, this, [this] { navigate(Destination::userManual); });
    infoColumn->addWidget(manual);
    column->addWidget(info);

    QLabel* tip = layout::centredText(QStringLiteral("Tipp: Einstellungen finden Sie im Menü (☰)"), inner, 12);
    theme::setTextColor(tip, &ThemeData::mutedText);
    column->addWidget(tip);
    return page;
}

// --- Normal view ----------------------------------------------------------------------

QWidget* DashboardScreen::buildDashboardContent(const BodyPlan& plan, QWidget* parent)
{
    QWidget* outer = centredOuter(parent, QStringLiteral("dashboardContent"));
    auto* column = new QWidget(outer);
    auto* blocks = new QVBoxLayout(column);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(0);
    for (const QString& block : shownBlocks(plan.layout, plan.mode, plan.importMode)) {
        const bool section = isSectionBlock(block);
        // No spacing goes before the first block; after it, 24 goes before a section and 16 before
        // a card.
        if (blocks->count() > 0)
            blocks->addSpacing(section ? 24 : 16);
        QWidget* widget = section ? buildNormalBlock(plan.layout, block, plan.mode, plan.importMode, column)
                                  : buildOccasionBlock(block, column);
        widget->setProperty("blockId", block);
        blocks->addWidget(widget);
    }
    // The closing stretch keeps the blocks at the top when they are shorter than the view.
    blocks->addStretch(1);
    placeCentred(outer, column, kContentMaxWidth);
    return outer;
}

QWidget* DashboardScreen::buildOccasionBlock(const QString& block, QWidget* parent)
{
    // Any block other than the birthday card gets the jubilee card.
    QWidget* widget =
        block == QLatin1String(kBirthdayBlock)
            ? occasionBlock<BirthdayCard>(*m_watcher, todayBirthdaysProvider, QStringLiteral("Lade Geburtstage..."),
                                          QStringLiteral("Fehler beim Laden der Geburtstage"), parent)
            : occasionBlock<JubileeCard>(*m_watcher, currentMonthJubileesProvider, QStringLiteral("Lade Jubiläen..."),
                                         QStringLiteral("Fehler beim Laden der Jubiläen"), parent);
    widget->setProperty("blockId", block);
    // Stamps the current revision, which updateOccasionBlock compares to tell whether the card is
    // out of date.
    widget->setProperty("revision", QVariant::fromValue(m_occasionRevision[block]));
    return widget;
}

QWidget* DashboardScreen::buildSectionHeader(const QString& section, DataMode mode, QWidget* parent)
{
    QLabel* title = boldLabel(sectionTitle(section, mode), 17, parent);
    title->setObjectName(QStringLiteral("sectionTitle"));
    title->setContentsMargins(4, 0, 0, 0);
    return title;
}

QWidget* DashboardScreen::buildNormalBlock(const DashboardLayout& layout, const QString& section,
                                           DataMode mode, ImportMode importMode, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildSectionHeader(section, mode, block));
    // buildTile returns null for an id without a definition in the mode, and such a tile is left
    // out.
    for (const QString& id : sectionTiles(layout, section, mode, importMode, false))
        if (DashboardTile* tile = buildTile(id, mode, sectionCarriesCounts(section), true, block))
            column->addWidget(tile);
    return block;
}

DashboardTile* DashboardScreen::buildTile(const QString& id, DataMode mode, bool withCount, bool interactive,
                                          QWidget* parent)
{
    const std::optional<TileDef> col = tileDef(id, mode);
    if (!col)
        return nullptr;
    std::optional<int> count;
    if (withCount && col->count) {
        const auto value = m_watcher->watch(*col->count);
        if (value.hasValue())
            count = value.value();
    }
    std::function<void()> onTap;
    // Tiles in the edit list are made with interactive false and so have no tap action.
    if (interactive)
        onTap = [this, destination = col->destination] { navigate(destination); };
    return new DashboardTile(*col, count, std::move(onTap), parent);
}

// --- Customisation --------------------------------------------------------------------

QWidget* DashboardScreen::buildEditList(const DashboardLayout& layout, DataMode mode, ImportMode importMode,
                                        QWidget* parent)
{
    auto* column = new ReorderableColumn(12);
    column->setObjectName(QStringLiteral("blockColumn"));
    const QStringList offered = availableBlocks(layout, mode, importMode);
    // The blocks are first made children of the column and then added as rows in the order of its
    // direct children, which is the offered order; the "blockId" test leaves out any other child
    // of the column.
    for (const QString& block : offered)
        buildEditBlock(layout, block, mode, importMode)->setParent(column);
    for (QWidget* row : column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (row->property("blockId").isValid())
            column->addRow(row, row->findChild<DragHandle*>(QStringLiteral("blockHandle")));
    // The indices count positions in offered, which is captured by value, so the notifier gets the
    // same list the rows were made from.
    column->onReorder = [this, offered](int oldIndex, int newIndex) {
        runLayoutChange([&](DashboardLayoutNotifier& notifier) { notifier.reorderBlocks(offered, oldIndex, newIndex); });
    };
    QWidget* outer = centredOuter(parent, QStringLiteral("dashboardEditList"));
    auto* holder = new QWidget(outer);
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    column->setParent(holder);
    holderColumn->addWidget(column);
    holderColumn->addStretch(1);
    placeCentred(outer, holder, kContentMaxWidth);
    return outer;
}

QWidget* DashboardScreen::buildEditBlock(const DashboardLayout& layout, const QString& block, DataMode mode,
                                         ImportMode importMode)
{
    auto* handle = new DragHandle;
    handle->setObjectName(QStringLiteral("blockHandle"));
    handle->setProperty("focusKey", QStringLiteral("handle:") + block);
    if (!isSectionBlock(block)) {
        // Any card that is not the birthday card shows the jubilee symbol and label.
        const bool birthdays = block == QLatin1String("card_birthdays");
        auto* row = new QFrame;
        styleAsCard(row, QStringLiteral("editCardRow"));
        row->setProperty("blockId", block);
        auto* layoutRow = new QHBoxLayout(row);
        layoutRow->setContentsMargins(14, 8, 8, 8);
        layoutRow->setSpacing(12);
        layoutRow->addWidget(tintedSymbol(birthdays ? IconKind::cake : IconKind::star, &ThemeData::primary, row));
        layoutRow->addWidget(boldLabel(birthdays ? QStringLiteral("Geburtstage") : QStringLiteral("Jubilare"), 15, row),
                             1);
        const bool hidden = layout.isHidden(block);
        layoutRow->addWidget(visibilityToggle(block, hidden, row));
        handle->setParent(row);
        layoutRow->addWidget(handle);
        if (hidden)
            dim(row);
        return row;
    }

    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("editSection"));
    panel->setProperty("blockId", block);
    panel->setAttribute(Qt::WA_StyledBackground, true);
    theme::setStyleSheet(panel, [](const ThemeData& look) {
        return QStringLiteral("QFrame#editSection { background-color: %1; border-radius: 12px; }")
            .arg(cssColor(withOpacity(look.accent, 0.07)));
    });
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 10, 8, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(buildSectionHeader(block, mode, panel), 1);
    handle->setParent(panel);
    header->addWidget(handle);
    column->addLayout(header);

    // Hidden tiles are included, so they can be shown again from here.
    const QStringList tiles = sectionTiles(layout, block, mode, importMode, true);
    auto* tileColumn = new ReorderableColumn(8, panel);
    tileColumn->setObjectName(QStringLiteral("tileColumn"));
    tileColumn->setProperty("section", block);
    for (const QString& id : tiles) {
        auto* row = new QWidget(tileColumn);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(6);
        DashboardTile* tile = buildTile(id, mode, sectionCarriesCounts(block), false);
        if (!tile)
            continue;
        const bool hidden = layout.isHidden(id);
        if (hidden)
            dim(tile);
        rowLayout->addWidget(tile, 1);
        rowLayout->addWidget(visibilityToggle(id, hidden, row));
        auto* tileHandle = new DragHandle(row);
        tileHandle->setProperty("focusKey", QStringLiteral("handle:") + id);
        rowLayout->addWidget(tileHandle);
        tileColumn->addRow(row, tileHandle);
    }
    // The tile list is captured with its hidden tiles, the same list the rows were made from, so
    // the indices match it.
    tileColumn->onReorder = [this, block, tiles](int oldIndex, int newIndex) {
        runLayoutChange(
            [&](DashboardLayoutNotifier& notifier) { notifier.reorderTiles(block, tiles, oldIndex, newIndex); });
    };
    column->addWidget(tileColumn);
    return panel;
}

QToolButton* DashboardScreen::visibilityToggle(const QString& id, bool hidden, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("visibilityToggle"));
    button->setProperty("toggleId", id);
    button->setProperty("focusKey", QStringLiteral("toggle:") + id);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    theme::setIcon(button, hidden ? IconKind::visibilityOff : IconKind::visibility, &ThemeData::mutedText, 22);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(hidden ? QStringLiteral("Einblenden") : QStringLiteral("Ausblenden"));
    // The id is captured by value, so the toggle always acts on the block or tile it was made for.
    connect(button, &QToolButton::clicked, this, [this, id] {
        runLayoutChange([&](DashboardLayoutNotifier& notifier) { notifier.toggleHidden(id); });
    });
    return button;
}

void DashboardScreen::runLayoutChange(const std::function<void(DashboardLayoutNotifier&)>& change)
{
    // The failure callback is set again before every change; the QPointer becomes null once the
    // screen is deleted, so a late store failure does not reach a deleted screen.
    const auto notifier = m_container.read(dashboardLayoutNotifierProvider);
    const QString failurePrefix = QStringLiteral("Fehler beim Speichern der Anordnung: ");
    notifier->setOnStoreFailure([screen = QPointer<DashboardScreen>(this), failurePrefix](const QString& failure) {
        SnackBarUtils::showErrorSnackBar(screen, failurePrefix + failure);
    });
    // An error thrown by the change is reported under the same prefix as a failed store.
    runGuarded(this, failurePrefix, [&] { change(*notifier); });
}

void DashboardScreen::confirmResetLayout()
{
    // The label names the active mode, whose layout alone is reset.
    const QString label = isWbMode(m_container.read(activeViewProvider)) ? QStringLiteral("WB") : QStringLiteral("OG");
    const QString text = QStringLiteral("Die Anordnung des ") + label
                         + QStringLiteral("-Dashboards wird auf den Standard zurückgesetzt. Der andere Modus bleibt "
                                          "unverändert.");
    // A declined confirmation leaves the layout as it is.
    if (!platform::Platform::messageBoxes().confirmDestructive(this, QStringLiteral("Dashboard zurücksetzen?"), text,
                                                               QStringLiteral("Zurücksetzen")))
        return;
    runLayoutChange([](DashboardLayoutNotifier& notifier) { notifier.reset(); });
}

// --- For tests ------------------------------------------------------------------------

QWidget* DashboardScreen::bodyWidget() const
{
    return m_body;
}

QString DashboardScreen::bodyKind() const
{
    // The body's object name tells which kind it is: dashboardLoading, dashboardError,
    // welcomePage, dashboardEditList or dashboardContent.
    return bodyWidget() ? bodyWidget()->objectName() : QString();
}

QStringList DashboardScreen::blockIds() const
{
    QStringList ids;
    if (!bodyWidget())
        return ids;
    // In the edit list the order is the column's current row order.
    if (ReorderableColumn* column = blockColumn()) {
        for (int i = 0; i < column->rowCount(); ++i)
            ids << column->rowAt(i)->property("blockId").toString();
        return ids;
    }
    // In the order of the column (a card made anew is the column's newest child).
    QList<QWidget*> blocks;
    for (QWidget* widget : bodyWidget()->findChildren<QWidget*>())
        if (widget->property("blockId").isValid())
            blocks << widget;
    // Only blocks under the same parent are ordered by their index in its layout; the stable sort
    // keeps the order findChildren gave for any other pair.
    std::stable_sort(blocks.begin(), blocks.end(), [](const QWidget* a, const QWidget* b) {
        const QLayout* column = a->parentWidget()->layout();
        return column && b->parentWidget() == a->parentWidget() && column->indexOf(a) < column->indexOf(b);
    });
    for (const QWidget* widget : blocks)
        ids << widget->property("blockId").toString();
    return ids;
}

QList<DashboardTile*> DashboardScreen::tiles() const
{
    // findChildren searches the whole body, so tiles inside sections are found as well.
    return bodyWidget() ? bodyWidget()->findChildren<DashboardTile*>() : QList<DashboardTile*>();
}

DashboardTile* DashboardScreen::tile(const QString& id) const
{
    // The first tile with this id in the body is returned, or null when there is none.
    for (DashboardTile* tile : tiles())
        if (tile->tileId() == id)
            return tile;
    return nullptr;
}

BirthdayCard* DashboardScreen::birthdayCard() const
{
    return bodyWidget() ? bodyWidget()->findChild<BirthdayCard*>() : nullptr;
}

JubileeCard* DashboardScreen::jubileeCard() const
{
    return bodyWidget() ? bodyWidget()->findChild<JubileeCard*>() : nullptr;
}

ReorderableColumn* DashboardScreen::blockColumn() const
{
    return bodyWidget() ? bodyWidget()->findChild<ReorderableColumn*>(QStringLiteral("blockColumn")) : nullptr;
}

ReorderableColumn* DashboardScreen::tileColumn(const QString& section) const
{
    return findInBody<ReorderableColumn>(QStringLiteral("tileColumn"), "section", section);
}

QToolButton* DashboardScreen::visibilityButton(const QString& id) const
{
    return findInBody<QToolButton>(QStringLiteral("visibilityToggle"), "toggleId", id);
}

template <typename W>
W* DashboardScreen::findInBody(const QString& objectName, const char* property, const QString& value) const
{
    if (!bodyWidget())
        return nullptr;
    // The widgets are first filtered by object name, and the first one whose property matches the
    // value is returned.
    for (W* widget : bodyWidget()->findChildren<W*>(objectName))
        if (widget->property(property).toString() == value)
            return widget;
    return nullptr;
}

} // namespace tavrel
