/*
 * Builds the settings page: a stack that holds a loading indicator, the scrolling list of sections
 * and, on failure, an error view. loadSettings reads settingsProvider, and applyLoaded copies the
 * row into m_form. Every section's controls edit m_form in place, and nothing is written until
 * saveSettings hands a copy of the form to SettingsService through the write gate. Only the
 * immediate actions from SettingsActions write on their own. rebuild recreates all sections
 * whenever the active view changes or a row is loaded, and keeps the open sections and the scroll
 * position. The messenger and mail program lists are probed once off the window's thread, and the
 * communication section is reopened when they arrive.
 */
#include "presentation/settings/settings_screen.h"

#include "core/navigation/navigator.h"
#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/error_view.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "domain/settings/template_variables.h"
#include "presentation/common/background_write.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/settings/column_mapping_screen.h"
#include "presentation/settings/help_dialogs.h"
#include "presentation/settings/member_card_config_screen.h"
#include "presentation/settings/providers/settings_providers.h"
#include "presentation/settings/settings_actions.h"
#include "presentation/settings/settings_section.h"
#include "presentation/settings/template_editor.h"
#include "presentation/settings/templates_section.h"
#include "presentation/settings/user_manual_screen.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace tavrel {

namespace {

const QColor kBlueGrey = QColor::fromRgba(0xFF607D8B);
// The titles are the sections' keys: section(), refreshSubtitles and the set of expanded sections
// all look sections up by title, and the notification and jubilee titles must match the ones
// SettingsActions uses.
const QString kPersonalTitle = QStringLiteral("Persönliche Daten");
const QString kCommunicationTitle = QStringLiteral("Kommunikation");
const QString kJubileeTitle = QStringLiteral("Jubilare Einstellungen");
const QString kNotificationTitle = QStringLiteral("Geburtstags-Benachrichtigungen");
const QString kTemplatesTitle = QStringLiteral("Vorlagen & Signatur");
const QString kBackupTitle = QStringLiteral("Konfiguration Sicherung");
const QString kImportTitle = QStringLiteral("Import-Konfiguration");
const QString kMemberCardTitle = QStringLiteral("Mitgliederkarte anpassen");
const QString kFactoryTitle = QStringLiteral("Werkseinstellungen");
const QString kAppInfoTitle = QStringLiteral("App Information");

// Placeholder and keyboard hints for one personal field; the visible name comes from infoOf.
struct PersonalFieldLook {
    PersonalField field;
    QString hint;
    Qt::InputMethodHints inputHints;
};

// Built once; its order is the order of the fields in the personal section.
const QList<PersonalFieldLook>& personalFieldLooks()
{
    static const QList<PersonalFieldLook> looks{
        {PersonalField::ogName, QStringLiteral("z.B. Düsseldorf"), Qt::ImhNone},
        {PersonalField::ogPersonName, QStringLiteral("z.B. Maria Muster"), Qt::ImhNone},
        {PersonalField::ogPosition, QStringLiteral("z.B. Vorsitzender"), Qt::ImhNone},
        {PersonalField::ogMobile, QStringLiteral("+49 123 456789"), Qt::ImhDialableCharactersOnly},
        {PersonalField::replyEmail, QStringLiteral("z.B. vorstand@og-beispiel.de"), Qt::ImhEmailCharactersOnly},
        {PersonalField::ogWebsite, QStringLiteral("https://..."), Qt::ImhUrlCharactersOnly},
    };
    return looks;
}

QLabel* mutedLine(const QString& text, QWidget* parent, bool italic = false)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so text from settings or programs is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setItalic(italic);
    label->setFont(font);
    theme::setTextColor(label, &ThemeData::mutedText);
    return label;
}

// Returns an unparented body and hands its layout back through the reference; the caller builds
// into it and returns the body to its section.
QWidget* sectionBody(QVBoxLayout*& column)
{
    auto* body = new QWidget;
    column = new QVBoxLayout(body);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(8);
    return body;
}

QFrame* settingsDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setProperty("variant", QStringLiteral("divider"));
    return line;
}

// The symbol and colour of a messenger or mail program in the drop-downs.
std::pair<IconKind, QColor> messengerLook(const MessengerOption& option)
{
    // The icon is chosen by the option's icon name, with the message icon for anything unknown;
    // the colour is chosen by id, with green for anything unlisted (e.g. whatsapp).
    const IconKind icon = option.icon == QLatin1String("send")       ? IconKind::arrowForward
                          : option.icon == QLatin1String("security") ? IconKind::shield
                                                                     : IconKind::message;
    const QColor color = option.id == QLatin1String("telegram") ? palette::blue
                         : option.id == QLatin1String("signal") ? palette::indigo
                         : option.id == QLatin1String("sms")    ? palette::orange
                                                                : palette::green;
    return {icon, color};
}

std::pair<IconKind, QColor> emailAppLook(const EmailAppOption& option)
{
    const IconKind icon = option.icon == QLatin1String("lock") ? IconKind::lock : IconKind::email;
    static const QMap<QString, QColor> colors{
        {QStringLiteral("gmail"), palette::red},           {QStringLiteral("outlook"), palette::blue},
        {QStringLiteral("apple_mail"), kBlueGrey},         {QStringLiteral("spark"), palette::blue700},
        {QStringLiteral("protonmail"), palette::purple},   {QStringLiteral("yahoo"), QColor::fromRgba(0xFF673AB7)},
        {QStringLiteral("fastmail"), palette::indigo},     {QStringLiteral("airmail"), QColor::fromRgba(0xFF03A9F4)},
    };
    // An id missing from the map gets a neutral grey.
    return {icon, colors.value(option.id, QColor::fromRgba(0xFF616161))};
}

// A drop-down of programs: the stored id when an option carries it, else the first
// option. Only a choice of the user changes the value, so a stored id that no option
// carries is saved unchanged.
template <typename Option, typename Look>
QComboBox* programChoice(const QList<Option>& options, const QString& current, Look look,
                         std::function<void(const QString&)> choose, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    for (const Option& option : options) {
        const auto [icon, color] = look(option);
        combo->addItem(icons::icon(icon, color, 20), option.name, option.id);
    }
    const int index = combo->findData(current);
    // The fallback to the first option only changes what is shown; m_form keeps the stored id.
    combo->setCurrentIndex(index >= 0 ? index : 0);
    // activated fires only for a choice of the user, not for the setCurrentIndex above, so
    // building the box never writes to the form.
    QObject::connect(combo, &QComboBox::activated, combo,
                     [combo, choose](int chosen) { choose(combo->itemData(chosen).toString()); });
    return combo;
}

} // namespace

SettingsScreen::SettingsScreen(state::ProviderContainer& container, QWidget* parent)
    : Page(parent), m_container(container), m_watcher(new state::ProviderWatcher(container, this)),
      m_actions(std::make_unique<SettingsActions>(*this)), m_gate(new WriteGate(this))
{
    setObjectName(QStringLiteral("settingsScreen"));
    m_saveAction = new QAction(this);
    m_saveAction->setToolTip(QStringLiteral("Speichern"));
    m_saveAction->setShortcut(QKeySequence::Save);
    // The save shortcut works only while the focus is inside this screen, so another page's save
    // shortcut is left alone.
    m_saveAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_saveAction);
    connect(m_saveAction, &QAction::triggered, this, &SettingsScreen::saveSettings);
    // Follows theme changes, so the icon always uses the title bar's text colour.
    theme::follow(this, "saveIcon", [this](const ThemeData& look) {
        m_saveAction->setIcon(icons::icon(IconKind::save, look.titleBarText, 24));
    });
    // Every change of the gate's state re-evaluates whether saving is allowed.
    connect(m_gate, &WriteGate::busyChanged, this, &SettingsScreen::updateSaveAction);
    setTitleBarActions({m_saveAction});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    // Index 0 is the loading indicator and index 1 the scroll container; showLoadFailure adds
    // error views from index 2 on.
    m_stack->addWidget(new LoadingIndicator(QStringLiteral("Einstellungen werden geladen..."), m_stack));
    m_scroll = fillWithVerticalScroller(new QWidget(m_stack));
    m_stack->addWidget(m_scroll->parentWidget());
    column->addWidget(m_stack);

    // A change of the active view rebuilds the page with the new title, colours and accent.
    connect(m_watcher, &state::ProviderWatcher::changed, this, &SettingsScreen::rebuild);
    // At this point the form is not loaded, so rebuild only sets the title and title bar colour;
    // the sections appear once applyLoaded runs.
    rebuild();
    loadSettings();
}

SettingsScreen::~SettingsScreen() = default;

theme::Shade SettingsScreen::accent() const
{
    return [hue = AppTheme::modeAccent(m_mode)](const ThemeData& look) { return look.accentText(hue); };
}

// --- Loading ------------------------------------------------------------------------

void SettingsScreen::loadSettings()
{
    // Marking the form unloaded disables saving and turns any later listener callback into a load.
    m_form.loaded = false;
    updateSaveAction();
    // Ends the listener of an earlier load, so a retry or a reload after an import never leaves
    // two.
    m_loadSubscription.cancel();
    // Applies a value or shows the error, and reports whether the provider has settled, i.e. is no
    // longer loading.
    const auto tryLoad = [this] {
        const state::AsyncValue<SettingsData> value = m_container.read(settingsProvider);
        if (value.hasValue())
            applyLoaded(value.value());
        else if (value.hasError())
            showLoadFailure(value.error());
        return !value.isLoading();
    };
    // A value already available is applied without showing the spinner.
    if (tryLoad())
        return;
    m_stack->setCurrentIndex(0);
    const QPointer<SettingsScreen> screen(this);
    // The listener may fire on any thread, so the work is posted to the window's thread. There the
    // QPointer and the loaded flag make sure it applies only once, to a living screen, and the
    // subscription ends after that.
    m_loadSubscription = m_container.listen(settingsProvider, [this, screen, tryLoad] {
        m_container.post([screen, tryLoad] {
            if (screen && !screen->m_form.loaded && tryLoad())
                screen->m_loadSubscription.cancel();
        });
    });
}

void SettingsScreen::showLoadFailure(const QString& message)
{
    // Retry invalidates the provider first, so the next read starts a fresh load instead of
    // returning the cached error.
    auto* error = new ErrorView(message, [this] {
        m_container.invalidate(settingsProvider);
        loadSettings();
    });
    error->setObjectName(QStringLiteral("settingsLoadError"));
    // Removes earlier error views, so at most one sits above the two fixed pages.
    while (m_stack->count() > 2) {
        QWidget* old = m_stack->widget(2);
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    m_stack->addWidget(error);
    m_stack->setCurrentWidget(error);
}

void SettingsScreen::applyLoaded(const SettingsData& row)
{
    // Replaces the whole form, so any unsaved edits are dropped in favour of the stored row.
    m_form = SettingsForm::fromRow(row);
    m_stack->setCurrentIndex(1);
    rebuild();
    updateSaveAction();
    // The programs are probed only once per screen, not on every reload.
    if (!m_optionsProbed)
        probePrograms();
}

void SettingsScreen::probePrograms()
{
    // Each probe asks the desktop which program handles a link scheme; that may take a
    // moment per scheme, so it runs off the window's thread.
    runOffThread(
        this,
        [] { return std::pair{UrlLauncherUtils::getAvailableMessengers(), UrlLauncherUtils::getAvailableEmailApps()}; },
        [this](const std::pair<QList<MessengerOption>, QList<EmailAppOption>>& options) {
            m_messengers = options.first;
            m_emailApps = options.second;
            m_optionsProbed = true;
            reopen(section(kCommunicationTitle));
        },
        [this](const QString&) {
            // A failed probe still counts as finished, so the communication section shows its note
            // instead of a spinner forever.
            m_optionsProbed = true;
            reopen(section(kCommunicationTitle));
        });
}

void SettingsScreen::updateSaveAction()
{
    // Saving needs a loaded form and an idle gate; this runs on load, on reload and on each change
    // of the gate's state.
    m_saveAction->setEnabled(m_form.loaded && !m_gate->isBusy());
}

// --- Saving -------------------------------------------------------------------------

void SettingsScreen::saveSettings()
{
    // Same condition as the save action, because the shortcut and direct calls can also reach
    // this.
    if (!m_form.loaded || m_gate->isBusy())
        return;
    // The name is checked only while its field is shown, as a form checks what it shows.
    if (QLineEdit* name = personalField(PersonalField::ogName)) {
        // Checks the form value, which the field's textChanged keeps equal to the field text.
        const bool missing = m_form.text(PersonalField::ogName).isEmpty();
        if (m_nameMessage) {
            m_nameMessage->setText(missing ? QStringLiteral("Bitte Ortsgruppen-Namen eingeben") : QString());
            m_nameMessage->setVisible(missing);
        }
        if (missing) {
            name->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Other checks of the form come next; the first problem is shown and nothing is written.
    if (const std::optional<QString> problem = m_form.problem()) {
        SnackBarUtils::showErrorSnackBar(this, problem.value());
        return;
    }
    // The write gets a copy, so edits made while it runs are not saved halfway; the unknown
    // placeholders are read from that same copy.
    const SettingsForm form = m_form;
    const QStringList unknown = form.unknownPlaceholderLines();
    const std::shared_ptr<SettingsService> service = m_container.read(settingsServiceProvider);
    // The snack bars after the write are shown on the screen only through this pointer, which is
    // null if the screen has been deleted.
    const QPointer<SettingsScreen> screen(this);
    m_gate->run([service, form] { service->saveForm(form); },
                [screen, unknown] {
                    SnackBarUtils::showSuccessSnackBar(screen, QStringLiteral("Einstellungen gespeichert"));
                    if (!unknown.isEmpty())
                        SnackBarUtils::showWarningSnackBar(
                            screen, QStringLiteral("Hinweis: Diese Platzhalter werden nicht ersetzt und bleiben so in "
                                                   "der Nachricht stehen: ")
                                        + unknown.join(QStringLiteral("; ")));
                },
                QStringLiteral("Fehler beim Speichern: "));
}

// --- Layout -------------------------------------------------------------------------

void SettingsScreen::rebuild()
{
    // watch subscribes the watcher to the active view, so each later change comes back here
    // through changed.
    m_mode = m_watcher->watch(activeViewProvider);
    const bool wb = isWbMode(m_mode);
    setTitle(modeTitle(m_mode, QStringLiteral("Einstellungen")));
    // WB mode colours the title bar with the LF accent; OG leaves the default colour.
    setTitleBarColor(wb ? std::optional<QColor>(AppTheme::lfAccent) : std::nullopt);
    // Before loading, only the title and colour change; there is no form to build sections from.
    if (!m_form.loaded)
        return;

    // The sections are about to be replaced by new objects, so the open ones are remembered by
    // title; the QPointer skips sections that no longer exist.
    for (const QPointer<SettingsSection>& section : std::as_const(m_sections))
        if (section && section->isExpanded())
            m_expanded.insert(section->title());
    m_sections.clear();

    const theme::Shade accent = this->accent();
    m_body = new QWidget;
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(8, 8, 8, 24);
    column->setSpacing(0);
    // Puts a divider between entries but none before the first.
    const auto add = [&](QWidget* entry) {
        if (column->count() > 0)
            column->addWidget(settingsDivider(m_body));
        column->addWidget(entry);
    };

    add(addSection(IconKind::person, accent, kPersonalTitle, [this] { return buildPersonalContent(); }));
    add(addSection(IconKind::message, accent, kCommunicationTitle, [this] { return buildCommunicationContent(); }));
    add(addSection(IconKind::cake, palette::purple, kJubileeTitle, [this] { return buildJubileeContent(); }));
    add(addSection(IconKind::history, palette::orange, kNotificationTitle,
                   [this] { return buildNotificationContent(); }));
    add(addSection(IconKind::document, accent, kTemplatesTitle,
                   [this, accent] { return buildTemplatesContent(m_form, m_mode, accent, {}); }));
    add(addSection(IconKind::storage, kBlueGrey, kBackupTitle,
                   [this] { return actionsContent(&SettingsActions::backupControls); }));
    // Import is built separately because its title carries an extra help button.
    SettingsSection* import = addSection(IconKind::table, accent, kImportTitle, [this] { return buildImportContent(); });
    auto* importHelp = new QToolButton;
    importHelp->setObjectName(QStringLiteral("importHelpButton"));
    theme::setIcon(importHelp, IconKind::info, &ThemeData::mutedText, 16);
    importHelp->setToolTip(QStringLiteral("Import-Konfiguration"));
    importHelp->setAccessibleName(QStringLiteral("Hilfe zur Import-Konfiguration"));
    importHelp->setAutoRaise(true);
    connect(importHelp, &QToolButton::clicked, this, [this] { showImportConfigInfo(this); });
    import->addTitleWidget(importHelp);
    add(import);
    // An entry row rather than a section: it is not in m_sections, so section() cannot find it,
    // but sectionTitles lists it through its entryTitle.
    add(settingsEntryRow(IconKind::badge, accent, kMemberCardTitle,
                         QStringLiteral("Felder ein-/ausblenden und eigene Felder definieren"),
                         [this] { openPage(new MemberCardConfigScreen(m_container)); }, m_body));
    SettingsSection* factory = addSection(IconKind::refresh, palette::red700, kFactoryTitle,
                                          [this] { return actionsContent(&SettingsActions::factoryResetControls); });
    // The factory reset's title is red as well as its icon.
    factory->setTitleColor([](const ThemeData& look) { return look.accentText(palette::red700); });
    add(factory);
    add(addSection(IconKind::info, kBlueGrey, kAppInfoTitle, [this] { return buildAppInfoContent(); }));
    column->addStretch(1);

    // Read before the old body goes, because swapping the widget resets the scroll bar.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // Hidden at once and deleted once control returns to the event loop.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(m_body);
    // Restores the open sections once the new body is in place, then clears the set for the next
    // rebuild.
    for (const QPointer<SettingsSection>& section : std::as_const(m_sections))
        if (m_expanded.contains(section->title()))
            section->setExpanded(true);
    m_expanded.clear();
    refreshSubtitles();
    // Restored last, after expanding the sections has set the final height.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

SettingsSection* SettingsScreen::addSection(IconKind icon, const theme::Shade& iconColor, const QString& title,
                                            std::function<QWidget*()> build)
{
    // Parented to the current m_body, so it may only be called while rebuild builds a new body.
    auto* section = new SettingsSection(icon, iconColor, title, accent(), std::move(build), m_body);
    m_sections << section;
    // Expanding or collapsing refreshes every subtitle.
    connect(section, &SettingsSection::expandedChanged, this, [this] { refreshSubtitles(); });
    return section;
}

void SettingsScreen::reopen(SettingsSection* section)
{
    // A closed section is left alone; an open one is collapsed and expanded again.
    if (!section || !section->isExpanded())
        return;
    section->setExpanded(false);
    section->setExpanded(true);
}

void SettingsScreen::refreshSubtitles()
{
    const theme::Shade accent = this->accent();
    // Each lookup may fail before the first rebuild, when m_sections is empty; then nothing
    // changes.
    if (SettingsSection* personal = section(kPersonalTitle)) {
        const QString name = m_form.text(PersonalField::ogName);
        // Shows the local group's name once one is typed, otherwise the list of what the section
        // holds.
        personal->setSubtitle(name.isEmpty() ? QStringLiteral("Name, Amt, Kontakt") : name);
    }
    if (SettingsSection* communication = section(kCommunicationTitle))
        communication->setSubtitle(QStringLiteral("Messenger: ") + messengerName(m_form.messenger)
                                   + QStringLiteral(" · Email: ") + UrlLauncherUtils::getEmailAppName(m_form.emailApp));
    if (SettingsSection* jubilee = section(kJubileeTitle)) {
        // Either year being set marks the section as changed and tints its subtitle with the
        // accent.
        if (m_form.jubileeCustomYear || m_form.jubileeShowAllFromYear)
            jubilee->setSubtitle(QStringLiteral("Zusätzliche Einstellungen aktiv"), accent);
        else
            jubilee->setSubtitle(QStringLiteral("Standard: 25, 40, 50, ab 60 alle 5 Jahre"));
    }
    if (SettingsSection* notifications = section(kNotificationTitle)) {
        const bool on = m_form.ogNotifications || m_form.wbNotifications;
        // The accent shows that reminders are on for at least one mode; muted means none.
        notifications->setSubtitle(notificationSummary(m_form), on ? accent : theme::Shade(&ThemeData::mutedText));
    }
    if (SettingsSection* templates = section(kTemplatesTitle))
        templates->setSubtitle(QStringLiteral("Email-Signatur, WhatsApp, Datenabgleich"));
    if (SettingsSection* backup = section(kBackupTitle))
        backup->setSubtitle(QStringLiteral("Export, Import, Synchronisierung"));
    if (SettingsSection* import = section(kImportTitle))
        import->setSubtitle(QStringLiteral("CSV/XLSX Spaltenzuordnung"));
    if (SettingsSection* factory = section(kFactoryTitle))
        factory->setSubtitle(QStringLiteral("App zurücksetzen"));
    if (SettingsSection* info = section(kAppInfoTitle))
        info->setSubtitle(QStringLiteral("Version ") + QStringLiteral(TAVREL_VERSION));
}

void SettingsScreen::openPage(Page* page)
{
    // Without a navigator the page has nowhere to go and is deleted at once.
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(page);
    else
        delete page;
}

QStringList SettingsScreen::sectionTitles() const
{
    QStringList titles;
    if (!m_body)
        return titles;
    // Looks only at the body's direct children, in order of creation, which here is the order of
    // the layout. Dividers are neither sections nor carry an entryTitle, so they are skipped.
    for (QWidget* child : m_body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* section = qobject_cast<SettingsSection*>(child))
            titles << section->title();
        else if (child->property("entryTitle").isValid())
            titles << child->property("entryTitle").toString();
    }
    return titles;
}

SettingsSection* SettingsScreen::section(const QString& title) const
{
    // Null pointers are skipped; the first section with the title wins.
    for (const QPointer<SettingsSection>& section : m_sections)
        if (section && section->title() == title)
            return section;
    return nullptr;
}

QWidget* SettingsScreen::entry(const QString& title) const
{
    if (!m_body)
        return nullptr;
    // Searches every descendant of the body but returns only one that is visible within it, so an
    // entry inside a collapsed section is not found.
    for (QWidget* child : m_body->findChildren<QWidget*>())
        if (child->property("entryTitle").toString() == title && child->isVisibleTo(m_body))
            return child;
    return nullptr;
}

QLineEdit* SettingsScreen::personalField(PersonalField field) const
{
    // Null while the personal section has no content, so saveSettings then skips the name check.
    SettingsSection* personal = section(kPersonalTitle);
    if (!personal || !personal->content())
        return nullptr;
    // Finds the field by the personalField property set in buildPersonalContent.
    for (QLineEdit* line : personal->content()->findChildren<QLineEdit*>())
        if (line->property("personalField").toInt() == int(field))
            return line;
    return nullptr;
}

QString SettingsScreen::nameFieldMessage() const
{
    // Empty unless the message is shown; visibility is checked against its parent so it holds even
    // while the window is hidden.
    return m_nameMessage && m_nameMessage->isVisibleTo(m_nameMessage->parentWidget()) ? m_nameMessage->text()
                                                                                       : QString();
}

QList<TemplateEditor*> SettingsScreen::templateEditors() const
{
    return m_body ? m_body->findChildren<TemplateEditor*>() : QList<TemplateEditor*>();
}

TemplateEditor* SettingsScreen::templateEditor(const QString& blockTitle) const
{
    // Matches the templateTitle property; the first editor with that title wins.
    for (TemplateEditor* editor : templateEditors())
        if (editor->property("templateTitle").toString() == blockTitle)
            return editor;
    return nullptr;
}

// --- Section contents -----------------------------------------------------------------

QWidget* SettingsScreen::buildPersonalContent()
{
    QVBoxLayout* column = nullptr;
    QWidget* body = sectionBody(column);
    column->addWidget(mutedLine(QStringLiteral("Diese Daten werden in Ihren Vorlagen und der Signatur verwendet."), body));
    for (const PersonalFieldLook& look : personalFieldLooks()) {
        const PersonalField field = look.field;
        column->addSpacing(4);
        auto* caption = new QLabel(infoOf(field).name, body);
        column->addWidget(caption);
        // Starts with the form's value; each edit below writes back to the form at once.
        auto* line = new QLineEdit(m_form.text(field), body);
        line->setProperty("personalField", int(field));
        line->setPlaceholderText(look.hint);
        line->setInputMethodHints(look.inputHints);
        caption->setBuddy(line);
        connect(line, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            m_form.text(field) = text;
            // Only the name has side effects: a non-empty name hides the error message, and the
            // section's subtitle follows the typed name.
            if (field == PersonalField::ogName) {
                if (m_nameMessage && !text.isEmpty())
                    m_nameMessage->hide();
                refreshSubtitles();
            }
        });
        column->addWidget(line);
        if (field == PersonalField::ogName) {
            // Rebuilt with the content; it stays hidden until a save finds the name empty.
            m_nameMessage = new QLabel(body);
            m_nameMessage->setObjectName(QStringLiteral("nameFieldMessage"));
            m_nameMessage->setTextFormat(Qt::PlainText);
            theme::setTextColor(m_nameMessage, &ThemeData::error);
            m_nameMessage->hide();
            column->addWidget(m_nameMessage);
        }
    }
    return body;
}

QWidget* SettingsScreen::buildCommunicationContent()
{
    QVBoxLayout* column = nullptr;
    QWidget* body = sectionBody(column);
    // Label, symbol, control and muted note for one program choice; the label becomes the
    // control's buddy only when the control is a combo box.
    const auto choiceRow = [&](const QString& intro, const QString& label, IconKind icon, QWidget* choice,
                               const QString& note) {
        column->addWidget(new QLabel(intro, body));
        auto* row = new QHBoxLayout;
        auto* symbol = new QLabel(body);
        theme::setPixmap(symbol, icon, accent(), 20);
        row->addWidget(symbol);
        auto* caption = new QLabel(label, body);
        row->addWidget(caption);
        row->addWidget(choice, 1);
        if (auto* combo = qobject_cast<QComboBox*>(choice))
            caption->setBuddy(combo);
        column->addLayout(row);
        column->addWidget(mutedLine(note, body, true));
        column->addSpacing(8);
    };
    // A spinner while the probe runs; once it has finished with no programs, a note saying they
    // could not be determined.
    const auto placeholder = [&]() -> QWidget* {
        if (!m_optionsProbed)
            return new Spinner(body);
        return mutedLine(QStringLiteral("Die installierten Programme konnten nicht ermittelt werden."), body);
    };
    QWidget* messenger = m_messengers.isEmpty()
                             ? placeholder()
                             : programChoice(m_messengers, m_form.messenger, messengerLook,
                                             [this](const QString& id) {
                                                 m_form.messenger = id;
                                                 refreshSubtitles();
                                             },
                                             body);
    // The object name is set on whichever widget is shown, combo box or placeholder.
    messenger->setObjectName(QStringLiteral("messengerChoice"));
    choiceRow(QStringLiteral("Wählen Sie Ihren bevorzugten Messenger für Nachrichten."),
              QStringLiteral("Standard-Messenger"), IconKind::message, messenger,
              QStringLiteral("Dieser Messenger wird beim Tippen auf den Nachrichten-Button verwendet."));
    QWidget* email = m_emailApps.isEmpty() ? placeholder()
                                           : programChoice(m_emailApps, m_form.emailApp, emailAppLook,
                                                           [this](const QString& id) {
                                                               m_form.emailApp = id;
                                                               refreshSubtitles();
                                                           },
                                                           body);
    email->setObjectName(QStringLiteral("emailAppChoice"));
    choiceRow(QStringLiteral("Wählen Sie Ihr bevorzugtes Email-Programm."), QStringLiteral("Standard-Email-App"),
              IconKind::email, email,
              QStringLiteral("Dieses Email-Programm wird beim Versenden von Emails verwendet."));
    return body;
}

QWidget* SettingsScreen::buildJubileeContent()
{
    QVBoxLayout* column = nullptr;
    QWidget* body = sectionBody(column);
    const theme::Shade accent = this->accent();

    // Describes one year card; value points at the form's member, so the same loop serves both
    // years.
    struct YearCard {
        QString title;
        IconKind icon;
        theme::Shade tint;
        QString explanation;
        QString fieldHint;
        // The lowest accepted year passed to typedYear: 1 for the extra jubilee year, 0 for the
        // show-all year.
        int lowest;
        std::optional<int> SettingsForm::*value;
        // A plain function pointer, which the lambdas below become because they capture nothing.
        QString (*status)(int);
        theme::Shade statusColor;
        const char* name;
    };
    const QList<YearCard> cards{
        {QStringLiteral("Zusätzliches Jubiläumsjahr"), IconKind::add, accent,
         QStringLiteral("z.B. 10 oder 15 Jahre als zusätzliches Jubiläumsjahr"), QStringLiteral("Jahre"), 1,
         &SettingsForm::jubileeCustomYear,
         [](int n) { return QStringLiteral("Mitglieder mit %1 Jahren werden angezeigt").arg(n); }, accent,
         "customYear"},
        {QStringLiteral("Alle Jubilare ab Jahr"), IconKind::arrowUp, palette::orange,
         QStringLiteral("Zeigt alle Jubilare ab einem bestimmten Jahr jährlich an (z.B. ab 60: 60, 61, 62...)"),
         QStringLiteral("Ab Jahr"), 0, &SettingsForm::jubileeShowAllFromYear,
         [](int n) { return QStringLiteral("Alle ab %1 Jahren (jährlich)").arg(n); }, palette::orange,
         "showAllFromYear"},
    };
    // The reset of both years stands below the cards while a year is set.
    QWidget* reset = m_actions->jubileeResetButton(body);
    // The visibility callback is shared by both cards and ignores the reset button once it is
    // gone.
    const QPointer<QWidget> resetShown(reset);
    const auto showReset = [this, resetShown] {
        if (resetShown)
            resetShown->setVisible(m_form.jubileeCustomYear || m_form.jubileeShowAllFromYear);
    };
    for (const YearCard& card : cards) {
        auto* frame = new QFrame(body);
        styleAsCard(frame, QStringLiteral("jubileeYearCard"));
        frame->setProperty("card", QLatin1String(card.name));
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(14, 10, 14, 12);
        auto* head = new QHBoxLayout;
        auto* symbol = new QLabel(frame);
        theme::setPixmap(symbol, card.icon, card.tint, 20);
        head->addWidget(symbol);
        head->addWidget(boldLabel(card.title, 14, frame), 1);
        auto* clear = new QToolButton(frame);
        clear->setObjectName(QStringLiteral("removeYearButton"));
        theme::setIcon(clear, IconKind::clear, &ThemeData::mutedText, 18);
        clear->setToolTip(QStringLiteral("Entfernen"));
        clear->setAccessibleName(QStringLiteral("Entfernen"));
        clear->setAutoRaise(true);
        head->addWidget(clear);
        inner->addLayout(head);
        inner->addWidget(mutedLine(card.explanation, frame));
        auto* row = new QHBoxLayout;
        auto* field = new QLineEdit(frame);
        field->setObjectName(QStringLiteral("yearField"));
        field->setPlaceholderText(card.fieldHint);
        field->setAccessibleName(card.fieldHint);
        field->setMaxLength(4);
        field->setMaximumWidth(90);
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        // The field starts empty when the year is unset, so its placeholder shows.
        const std::optional<int> value = m_form.*card.value;
        if (value)
            field->setText(QString::number(*value));
        row->addWidget(field);
        auto* status = new QLabel(frame);
        status->setObjectName(QStringLiteral("yearStatus"));
        row->addWidget(status, 1);
        inner->addLayout(row);
        column->addWidget(frame);

        // Brings the card in line with the form: the clear button only when a year is set, the
        // status text, italics and colour, the reset button and the section subtitle.
        const auto show = [this, card, clear, status, showReset] {
            const std::optional<int> current = m_form.*card.value;
            clear->setVisible(current.has_value());
            QFont font = status->font();
            font.setItalic(current.has_value());
            status->setFont(font);
            status->setText(current ? card.status(*current) : QStringLiteral("Nicht aktiv"));
            theme::setTextColor(status, current ? card.statusColor : theme::Shade(&ThemeData::mutedText));
            showReset();
            refreshSubtitles();
        };
        show();
        connect(field, &QLineEdit::textChanged, frame, [this, card, show](const QString& text) {
            // typedYear turns the text into the form's value, given the lowest allowed year and
            // the previous value.
            m_form.*card.value = SettingsForm::typedYear(text, card.lowest, m_form.*card.value);
            show();
        });
        // Clearing sets the form value first, then empties the field with signals blocked, so
        // textChanged does not run typedYear on the empty text.
        connect(clear, &QToolButton::clicked, frame, [this, card, field, show] {
            m_form.*card.value = std::nullopt;
            const QSignalBlocker quiet(field);
            field->clear();
            show();
        });
    }
    // Added after both cards; showReset decides from the form whether it is visible at first.
    if (reset) {
        column->addWidget(reset);
        showReset();
    }

    column->addSpacing(8);
    column->addWidget(boldLabel(QStringLiteral("Jubiläums-Nachricht"), 14, body));
    column->addWidget(mutedLine(QStringLiteral("Wird beim Klick auf WhatsApp/SMS bei Jubilaren verwendet."), body));
    // The editor writes each change straight into the form's jubilee message through this pointer.
    QString* text = &m_form.text(TemplateField::jubileeMessage);
    auto* editor = new TemplateEditor(
        *text, [text](const QString& value) { *text = value; }, jubileeTemplateVariables(), accent,
        {infoOf(TemplateField::jubileeMessage).subject, infoOf(TemplateField::jubileeMessage).maxLength}, body);
    editor->setProperty("templateTitle", QStringLiteral("Jubiläums-Nachricht"));
    column->addWidget(editor);
    return body;
}

QWidget* SettingsScreen::buildNotificationContent()
{
    QVBoxLayout* column = nullptr;
    QWidget* body = sectionBody(column);
    column->addWidget(
        mutedLine(QStringLiteral("Erhalten Sie eine Benachrichtigung, wenn Mitglieder Geburtstag haben."), body));
    // The actions build the cards from the current form, so a rebuild of this section shows every
    // change.
    if (QWidget* controls = m_actions->notificationControls(body))
        column->addWidget(controls);
    return body;
}

// A member function pointer, so one body builder serves both the backup and the factory reset
// content.
QWidget* SettingsScreen::actionsContent(QWidget* (SettingsActions::*controls)(QWidget*))
{
    QVBoxLayout* column = nullptr;
    QWidget* body = sectionBody(column);
    if (QWidget* content = ((*m_actions).*controls)(body))
        column->addWidget(content);
    return body;
}

QWidget* SettingsScreen::buildImportContent()
{
    QVBoxLayout* column = nullptr;
    QWidget* body = sectionBody(column);
    // No margins or spacing, so the entry rows fill the section from edge to edge.
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    const theme::Shade accent = this->accent();
    const QList<std::tuple<QString, QString, QString>> entries{
        {QStringLiteral("Dateinamen-Format"), QStringLiteral("z.B. yyyymmdd_OGName_all.csv"), QStringLiteral("filename")},
        {QStringLiteral("CSV Stammdaten"), QStringLiteral("Spaltenzuordnung für Stammdaten"), QStringLiteral("stammdaten")},
        {QStringLiteral("CSV Bewegungen"), QStringLiteral("Spaltenzuordnung für Bewegungen"), QStringLiteral("bewegungen")},
        {QStringLiteral("XLSX Daten"), QStringLiteral("Spaltenzuordnung für XLSX"), QStringLiteral("xlsx")},
    };
    for (const auto& [title, subtitle, section] : entries) {
        // Copied into a plain variable so the lambda captures a copy of this entry's key, which
        // then selects the mapping screen's section.
        const QString key = section;
        column->addWidget(settingsEntryRow(IconKind::table, accent, title, subtitle,
                                           [this, key] { openPage(new ColumnMappingScreen(m_container, key)); },
                                           body));
    }
    return body;
}

QWidget* SettingsScreen::buildAppInfoContent()
{
    QVBoxLayout* column = nullptr;
    QWidget* body = sectionBody(column);
    column->setContentsMargins(0, 0, 0, 8);
    // Like the other entry rows, it pushes a new page through openPage, which deletes the page
    // when there is no navigator.
    column->addWidget(settingsEntryRow(IconKind::book, accent(), QStringLiteral("Benutzerhandbuch"),
                                       QStringLiteral("Anleitung und Hilfe"),
                                       [this] { openPage(new UserManualScreen(m_container)); }, body));
    return body;
}

} // namespace tavrel
