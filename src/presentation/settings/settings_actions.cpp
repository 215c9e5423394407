/*
 * Builds the settings screen's controls that act at once: a birthday notification card per offered
 * mode, the jubilee reset, configuration export and import, and the factory reset. Each control
 * changes the screen's SettingsForm in place. It then calls refreshSectionLater, which updates the
 * subtitles now and rebuilds the section after the click returns, and writes through the screen's
 * write gate. Notification changes always save both modes' flags and times together and reschedule
 * the reminders in the same job, after the update. The ConfigTransfer is created on first use, and
 * every completed import reloads the screen's form.
 */
#include "presentation/settings/settings_actions.h"

#include "core/navigation/navigator.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/settings_table.h"
#include "domain/config/config_service.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/common/background_write.h"
#include "presentation/config/config_transfer.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/settings/settings_screen.h"
#include "presentation/settings/settings_section.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Same text as the titles the screen gives these sections; refreshSectionLater passes it on to
// refreshSection, which looks the section up by title.
const QString kNotificationSection = QStringLiteral("Geburtstags-Benachrichtigungen");
const QString kJubileeSection = QStringLiteral("Jubilare Einstellungen");

// Points into one mode's fields of the form, so writing through enabled or time changes the form
// itself; valid only as long as that form lives.
struct ModeReminder {
    bool* enabled;
    NotificationTime* time;
    QString label;
};

// The election-unit mode maps to the wb fields; every other mode maps to the og fields.
ModeReminder reminderOf(SettingsForm& form, DataMode mode)
{
    if (mode.isElectionUnit())
        return {&form.wbNotifications, &form.wbNotificationTime, QStringLiteral("Wahlbetrieb (WB)")};
    return {&form.ogNotifications, &form.ogNotificationTime, QStringLiteral("Ortsgruppe (OG)")};
}

// The tone defaults to the outlined-button colour; the factory reset passes its danger shade
// instead so icon and text turn red.
QPushButton* outlinedButton(IconKind icon, const QString& text, QWidget* parent,
                            const theme::Shade& tone = &ThemeData::outlinedButton)
{
    auto* button = new QPushButton(text, parent);
    theme::setIcon(button, icon, tone, 18);
    button->setProperty("variant", QStringLiteral("outlined"));
    return button;
}

// "HH:mm" in a small dialog; nothing when cancelled.
std::optional<NotificationTime> askTime(QWidget* parent, NotificationTime current)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("notificationTimeDialog"));
    dialog.setWindowTitle(QStringLiteral("Benachrichtigungszeit"));
    QVBoxLayout* column = layout::dialogColumn(&dialog, QStringLiteral("Benachrichtigungszeit"), 8);
    auto* edit = new QTimeEdit(QTime(current.hour, current.minute), &dialog);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setAccessibleName(QStringLiteral("Benachrichtigungszeit"));
    column->addWidget(edit);
    QHBoxLayout* buttons = settingsDialogButtons(&dialog);
    QPushButton* ok = layout::dialogButton(QStringLiteral("OK"), &dialog, QStringLiteral("filled"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    // Any result other than Accepted counts as cancelled, including closing the window, and leaves
    // the stored time as it was.
    if (platform::Platform::messageBoxes().exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    // Reads the editor while the dialog still exists; the editor is the dialog's child and goes
    // with it when the function returns.
    return NotificationTime{edit->time().hour(), edit->time().minute()};
}

} // namespace

// --- Birthday notifications -----------------------------------------------------------

QWidget* SettingsActions::notificationControls(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    const SettingsForm& form = m_screen.form();
    // enabledModes "lf_only" hides the OG card and "og_only" hides the WB card; any other value
    // shows both cards, 8 pixels apart.
    const bool og = form.enabledModes != QLatin1String("lf_only");
    const bool wb = form.enabledModes != QLatin1String("og_only");
    if (og)
        column->addWidget(notificationCard(DataMode::localGroup, box));
    if (wb) {
        if (og)
            column->addSpacing(8);
        column->addWidget(notificationCard(DataMode::electionUnit, box));
    }
    // The test button exists only while at least one mode's reminders are on; since the section is
    // rebuilt after each toggle, it appears and disappears with the switches.
    if (form.ogNotifications || form.wbNotifications) {
        QPushButton* test = outlinedButton(IconKind::arrowForward, QStringLiteral("Test-Benachrichtigung senden"), box);
        test->setObjectName(QStringLiteral("testNotificationButton"));
        QObject::connect(test, &QPushButton::clicked, box, [this] { sendTestNotification(); });
        column->addWidget(test);
    }
    return box;
}

QWidget* SettingsActions::notificationCard(DataMode mode, QWidget* parent)
{
    // The card reads the form once while it is built; the subtitle and the time row show the state
    // at that moment and change only when the section is rebuilt.
    const ModeReminder reminder = reminderOf(m_screen.form(), mode);
    auto* card = new QFrame(parent);
    styleAsCard(card, QStringLiteral("notificationCard"));
    card->setProperty("mode", mode.storedText());
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 10, 14, 10);
    auto* toggle = new QCheckBox(reminder.label + QStringLiteral(" aktivieren"), card);
    toggle->setObjectName(QStringLiteral("notificationSwitch"));
    toggle->setChecked(*reminder.enabled);
    column->addWidget(toggle);
    column->addWidget(settingsSmallLabel(*reminder.enabled ? QStringLiteral("Tägliche Geburtstags-Benachrichtigungen (")
                                                                 + reminder.label + QLatin1Char(')')
                                                           : QStringLiteral("Keine Benachrichtigungen"),
                                         card));
    // The box only asks; the stored state decides what it shows.
    QObject::connect(toggle, &QCheckBox::clicked, card, [this, mode, toggle](bool on) {
        // By the time this runs, the click has already flipped the box. It is set back without
        // signals, so it keeps showing the stored state until toggleNotifications changes the form
        // and the rebuilt section shows it; a refused permission leaves the box unchanged.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(!on);
        toggleNotifications(mode, on);
    });
    // The divider and the time row appear only for a mode whose reminders are on.
    if (*reminder.enabled) {
        auto* divider = new QFrame(card);
        divider->setProperty("variant", QStringLiteral("divider"));
        column->addWidget(divider);
        auto* row = new QHBoxLayout;
        auto* clock = new QLabel(card);
        theme::setPixmap(clock, IconKind::history, &ThemeData::mutedText, 18);
        row->addWidget(clock);
        auto* caption = new QLabel(QStringLiteral("Benachrichtigungszeit"), card);
        row->addWidget(caption, 1);
        // Shows the time in the same text form that saveNotificationSettings writes to the
        // database.
        auto* time = new QPushButton(reminder.time->text(), card);
        time->setObjectName(QStringLiteral("notificationTimeButton"));
        time->setProperty("variant", QStringLiteral("text"));
        caption->setBuddy(time);
        QObject::connect(time, &QPushButton::clicked, card, [this, mode] { pickNotificationTime(mode); });
        row->addWidget(time);
        column->addLayout(row);
    }
    return card;
}

void SettingsActions::refreshSectionLater(const QString& title)
{
    // Subtitles can be updated in place; only the section body has to wait.
    m_screen.refreshSubtitles();
    // The control that asked is rebuilt, so not while its signal is still running.
    QPointer<SettingsScreen> screen(&m_screen);
    QMetaObject::invokeMethod(
        &m_screen,
        [screen, title] {
            if (screen)
                screen->refreshSection(title);
        },
        Qt::QueuedConnection);
}

void SettingsActions::toggleNotifications(DataMode mode, bool on)
{
    // Nothing happens until the screen has loaded its form, because before that the form's values
    // do not come from the stored row.
    if (!m_screen.isLoaded())
        return;
    // Shared by both branches: sets the flag in the form, schedules the section rebuild and saves
    // both modes' notification settings.
    const auto apply = [this, mode, on] {
        *reminderOf(m_screen.form(), mode).enabled = on;
        refreshSectionLater(kNotificationSection);
        saveNotificationSettings();
    };
    // Switching off needs no permission, so it is applied at once.
    if (!on) {
        apply();
        return;
    }
    // The service is read on the window's thread and held by the worker through the shared
    // pointer.
    const std::shared_ptr<NotificationService> service = m_screen.container().read(notificationServiceProvider);
    // Asking the desktop may take a moment: not on the window's thread.
    runOffThread(
        &m_screen, [service] { return service->requestPermissions(); },
        [this, apply](bool granted) {
            // A refusal or a failure leaves the form untouched, so the switch stays off and
            // nothing is written; the failure text is appended to the warning.
            if (granted)
                apply();
            else
                SnackBarUtils::showWarningSnackBar(&m_screen,
                                                   QStringLiteral("Benachrichtigungs-Berechtigung wurde verweigert"));
        },
        [this](const QString& failure) {
            SnackBarUtils::showWarningSnackBar(&m_screen, QStringLiteral("Benachrichtigungs-Berechtigung wurde verweigert: ")
                                                              + failure);
        });
}

void SettingsActions::pickNotificationTime(DataMode mode)
{
    if (!m_screen.isLoaded())
        return;
    // Points into the form, so the chosen time lands there directly.
    NotificationTime* time = reminderOf(m_screen.form(), mode).time;
    const std::optional<NotificationTime> chosen = askTime(&m_screen, *time);
    // Cancelling the picker changes and saves nothing.
    if (!chosen)
        return;
    *time = *chosen;
    refreshSectionLater(kNotificationSection);
    saveNotificationSettings();
}

void SettingsActions::saveNotificationSettings()
{
    // All four notification values are sent every time, whichever mode changed: OG uses the plain
    // columns and WB the ones ending in Wb.
    const SettingsForm& form = m_screen.form();
    SettingsChanges changes;
    changes.birthdayNotificationsEnabled = form.ogNotifications;
    changes.birthdayNotificationTime = form.ogNotificationTime.text();
    changes.birthdayNotificationsEnabledWb = form.wbNotifications;
    changes.birthdayNotificationTimeWb = form.wbNotificationTime.text();
    // Both services are read here and captured with the changes by value, so the job on the other
    // thread holds its own copies.
    const std::shared_ptr<AppDatabase> database = m_screen.container().read(databaseProvider);
    const std::shared_ptr<NotificationService> service = m_screen.container().read(notificationServiceProvider);
    // The schedule reads the stored row, so it follows the write.
    m_screen.writeGate()->run([database, service, changes] {
        database->updateSettings(changes);
        service->scheduleBirthdayNotifications();
    });
}

void SettingsActions::sendTestNotification()
{
    // Showing the notification may block, so it runs off the window's thread like the permission
    // request.
    const std::shared_ptr<NotificationService> service = m_screen.container().read(notificationServiceProvider);
    runOffThread(
        &m_screen, [service] { return service->showTestNotification(); },
        [this](bool shown) {
            // Success is tinted with the accent of the current mode; false gets a warning naming
            // the likely causes, and a thrown failure gets an error with its text.
            if (shown)
                SnackBarUtils::showColoredSnackBar(&m_screen, QStringLiteral("Test-Benachrichtigung gesendet"),
                                                   AppTheme::modeAccent(m_screen.mode()));
            else
                SnackBarUtils::showWarningSnackBar(
                    &m_screen, QStringLiteral("Die Test-Benachrichtigung konnte nicht angezeigt werden: Es ist kein "
                                              "Benachrichtigungsdienst erreichbar oder Benachrichtigungen sind nicht erlaubt."));
        },
        [this](const QString& failure) {
            SnackBarUtils::showErrorSnackBar(&m_screen, QStringLiteral("Die Test-Benachrichtigung konnte nicht angezeigt "
                                                                       "werden: ")
                                                            + failure);
        });
}

// --- Jubilee rules ---------------------------------------------------------------------

QWidget* SettingsActions::jubileeResetButton(QWidget* parent)
{
    QPushButton* reset = outlinedButton(IconKind::refresh, QStringLiteral("Auf Standard zurücksetzen"), parent);
    reset->setObjectName(QStringLiteral("jubileeResetButton"));
    // The button itself is the connection's context, so the connection ends when a section rebuild
    // deletes it.
    QObject::connect(reset, &QPushButton::clicked, reset, [this] { resetJubileeSettings(); });
    return reset;
}

void SettingsActions::resetJubileeSettings()
{
    // Ignored before the form is loaded, like the other actions.
    if (!m_screen.isLoaded())
        return;
    // Both years are cleared in the form first, so the rebuilt section shows the defaults before
    // the write has finished.
    m_screen.form().jubileeCustomYear = std::nullopt;
    m_screen.form().jubileeShowAllFromYear = std::nullopt;
    refreshSectionLater(kJubileeSection);
    SettingsChanges changes;
    changes.jubileeCustomYear = std::optional<qint64>();
    changes.jubileeShowAllFromYear = std::optional<qint64>();
    const std::shared_ptr<AppDatabase> database = m_screen.container().read(databaseProvider);
    // The success message waits for the write; this call passes no error prefix, unlike the
    // factory reset.
    m_screen.writeGate()->run([database, changes] { database->updateSettings(changes); },
                              [this] {
                                  SnackBarUtils::showSuccessSnackBar(
                                      &m_screen, QStringLiteral("Jubilare-Einstellungen auf Standard zurückgesetzt"));
                              });
}

// --- Configuration backup ------------------------------------------------------------

ConfigTransfer& SettingsActions::transfer()
{
    // Created on the first call and reused afterwards, so the import connection below is made
    // once.
    if (!m_transfer) {
        m_transfer = new ConfigTransfer(&m_screen, m_screen.container());
        // The form shows the imported values; unsaved edits give way to them.
        QObject::connect(m_transfer, &ConfigTransfer::imported, &m_screen, [this] { m_screen.loadSettings(); });
    }
    return *m_transfer;
}

QWidget* SettingsActions::backupControls(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(settingsSmallLabel(QStringLiteral("Sichern oder laden Sie Ihre Einstellungen für andere Geräte."), box));
    auto* row = new QHBoxLayout;
    QPushButton* exportButton = outlinedButton(IconKind::upload, QStringLiteral("Exportieren"), box);
    exportButton->setObjectName(QStringLiteral("configExportButton"));
    QPushButton* importButton = outlinedButton(IconKind::download, QStringLiteral("Importieren"), box);
    importButton->setObjectName(QStringLiteral("configImportButton"));
    QObject::connect(exportButton, &QPushButton::clicked, box, [this] { transfer().exportConfig(); });
    QObject::connect(importButton, &QPushButton::clicked, box, [this] { transfer().importConfig(); });
    // The transfer guards both buttons, not the screen's write gate.
    transfer().guard(exportButton);
    transfer().guard(importButton);
    row->addWidget(exportButton);
    row->addWidget(importButton);
    column->addLayout(row);
    // The tinted box must come with a vertical layout; the static_cast further down relies on it.
    QFrame* info = settingsTintedBox(AppTheme::infoHue, box, "configBackupInfo");
    auto* infoRow = new QHBoxLayout;
    auto* symbol = new QLabel(info);
    theme::setPixmap(symbol, IconKind::info, [](const ThemeData& look) { return look.tint(AppTheme::infoHue).text; },
                     20);
    infoRow->addWidget(symbol, 0, Qt::AlignTop);
    auto* text = new QLabel(QStringLiteral("Exportieren Sie Ihre Konfiguration in einen Cloud-Ordner (z.B. OneDrive, "
                                           "iCloud) und importieren Sie sie auf einem anderen Gerät. Bei Unterschieden "
                                           "werden Sie gefragt, wie damit umgegangen werden soll."),
                            info);
    text->setWordWrap(true);
    infoRow->addWidget(text, 1);
    // The icon and text row goes into the box's own layout, below whatever settingsTintedBox
    // placed there.
    static_cast<QVBoxLayout*>(info->layout())->addLayout(infoRow);
    column->addWidget(info);
    return box;
}

// --- Factory reset -----------------------------------------------------------------------

QWidget* SettingsActions::factoryResetControls(QWidget* parent)
{
    QFrame* card = settingsTintedBox(AppTheme::dangerHue, parent, "factoryResetCard");
    // One shade serves the icon, title, text and button; it is evaluated against the current
    // ThemeData.
    const theme::Shade dangerText = [](const ThemeData& look) { return look.tint(AppTheme::dangerHue).text; };
    auto* head = new QHBoxLayout;
    auto* symbol = new QLabel(card);
    theme::setPixmap(symbol, IconKind::warning, dangerText, 20);
    head->addWidget(symbol);
    QLabel* title = boldLabel(QStringLiteral("Auf Werkseinstellungen zurücksetzen"), 14, card);
    theme::setTextColor(title, dangerText);
    head->addWidget(title, 1);
    // Relies on settingsTintedBox giving the card a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    column->addLayout(head);
    auto* text = new QLabel(QStringLiteral("Löscht alle Daten (Mitglieder, Bewegungen, Vorstand, Einstellungen) "
                                           "unwiderruflich."),
                            card);
    text->setWordWrap(true);
    theme::setTextColor(text, dangerText);
    column->addWidget(text);
    // Red as every button that deletes data.
    QPushButton* reset = outlinedButton(IconKind::refresh, QStringLiteral("Alle Daten löschen"), card, dangerText);
    reset->setProperty(kToneProperty, QLatin1String(kDangerTone));
    reset->setObjectName(QStringLiteral("factoryResetButton"));
    QObject::connect(reset, &QPushButton::clicked, card, [this] { resetToFactorySettings(); });
    // The screen's gate guards the button, which is used for every write of this screen.
    m_screen.writeGate()->guard(reset);
    column->addWidget(reset);
    return card;
}

void SettingsActions::resetToFactorySettings()
{
    // The confirmation is modal, so control returns only after the user has decided.
    const bool confirmed = platform::Platform::messageBoxes().confirm(
        &m_screen, QStringLiteral("Auf Werkseinstellungen zurücksetzen?"),
        QStringLiteral("WARNUNG: Alle Daten (Mitglieder, Bewegungen, Vorstand, Einstellungen) werden unwiderruflich "
                       "gelöscht!\n\nDieser Vorgang kann nicht rückgängig gemacht werden."),
        QStringLiteral("Alle Daten löschen"), QStringLiteral("Abbrechen"));
    // The screen may have been closed while the dialog was open; then nothing is deleted.
    if (!confirmed || !SnackBarUtils::isMounted(&m_screen))
        return;
    state::ProviderContainer& container = m_screen.container();
    const std::shared_ptr<AppDatabase> database = container.read(databaseProvider);
    const std::shared_ptr<NotificationService> service = container.read(notificationServiceProvider);
    // ConfigService performs the reset off the window's thread; the success part runs afterwards,
    // and a failure is reported with the prefix passed last.
    m_screen.writeGate()->run(
        [database] { ConfigService(database).factoryReset(); },
        [this, &container, service] {
            // No reminder of the deleted members may still appear.
            service->cancelAllNotifications();
            // Switches the active view back to the local group; every screen watching
            // activeViewProvider, this one included, rebuilds.
            container.set(activeViewProvider, DataMode(DataMode::localGroup));
            // The navigator is looked up and the snack bar shown while the screen is still on the
            // stack; the loop then pops every page except the bottom one.
            Navigator* navigator = Navigator::of(&m_screen);
            SnackBarUtils::showSuccessSnackBar(&m_screen, QStringLiteral("App wurde auf Werkseinstellungen zurückgesetzt"));
            if (navigator)
                while (navigator->depth() > 1)
                    navigator->pop();
        },
        QStringLiteral("Fehler beim Zurücksetzen: "));
}

} // namespace tavrel
