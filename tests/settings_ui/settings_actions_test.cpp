// The settings screen's immediate actions driven as an officer would: reminders per mode
// with the permission step, the test notification told honestly, the jubilee reset,
// the configuration import through the screen, and the factory reset.

#include "settings_ui_support.h"

#include "data/database/tables/board_members_table.h"
#include "domain/config/config_service.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/config/config_options_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// The section title, used both to expand the notifications section and to read its subtitle.
const QString kNotifications = QStringLiteral("Geburtstags-Benachrichtigungen");

// modeSwitch searches the cards named notificationCard for one whose "mode" property matches and
// returns its notificationSwitch. It returns null when no card carries that mode, which tests use
// to check that a mode is not offered.
QCheckBox* modeSwitch(QWidget* content, const QString& mode)
{
    for (QWidget* card : content->findChildren<QWidget*>(QStringLiteral("notificationCard")))
        if (card->property("mode").toString() == mode)
            return card->findChild<QCheckBox*>(QStringLiteral("notificationSwitch"));
    return nullptr;
}

} // namespace

class SettingsActionsUi : public SettingsUiTest {};

TEST_F(SettingsActionsUi, RemindersAskForThePermissionOnlyWhenSwitchedOn)
{
    SettingsChanges onlyOg;
    // "og_only" enables only the local group, so only the og card is expected.
    onlyOg.enabledModes = QStringLiteral("og_only");
    writeSettings(onlyOg);
    SettingsScreen* screen = openSettings();
    QWidget* content = expand(screen, kNotifications);
    ASSERT_NE(modeSwitch(content, QStringLiteral("og")), nullptr);
    EXPECT_EQ(modeSwitch(content, QStringLiteral("lf")), nullptr) << "the election unit is not offered";

    // With permission refused, switching on shows a notice, the setting stays off and the switch
    // is unchecked again. The switch is looked up anew after each expand.
    fakes.notifications.permission = false;
    modeSwitch(content, QStringLiteral("og"))->click();
    ASSERT_TRUE(waitFor([&] { return notices().contains(QStringLiteral("Benachrichtigungs-Berechtigung wurde verweigert")); }));
    EXPECT_FALSE(stored().birthdayNotificationsEnabled);
    EXPECT_FALSE(modeSwitch(expand(screen, kNotifications), QStringLiteral("og"))->isChecked());

    fakes.notifications.permission = true;
    modeSwitch(expand(screen, kNotifications), QStringLiteral("og"))->click();
    // The wait covers both the stored flag and an idle write gate. cancelAllCalls above zero then
    // shows that reminders were rescheduled after the write.
    ASSERT_TRUE(waitFor([&] { return stored().birthdayNotificationsEnabled && !screen->writeGate()->isBusy(); }));
    EXPECT_GT(fakes.notifications.cancelAllCalls, 0) << "rescheduled after the write";
    EXPECT_TRUE(screen->section(kNotifications)->subtitle().startsWith(QStringLiteral("Aktiv: OG 08:00")));

    // A snapshot of permission requests. Switching off must not ask for permission again.
    const int asked = fakes.notifications.permissionRequests;
    ASSERT_TRUE(waitFor([&] { return modeSwitch(screen->section(kNotifications)->content(), QStringLiteral("og")); }));
    modeSwitch(screen->section(kNotifications)->content(), QStringLiteral("og"))->click();
    ASSERT_TRUE(waitFor([&] { return !stored().birthdayNotificationsEnabled && !screen->writeGate()->isBusy(); }));
    EXPECT_EQ(fakes.notifications.permissionRequests, asked);
}

TEST_F(SettingsActionsUi, TheTestNotificationSaysWhetherItWasShown)
{
    SettingsChanges on;
    on.birthdayNotificationsEnabledWb = true;
    writeSettings(on);
    SettingsScreen* screen = openSettings();
    // Each round clears the shown list, so its size counts only this press of the test button.
    for (const bool permitted : {true, false}) {
        fakes.notifications.permission = permitted;
        fakes.notifications.shown.clear();
        auto* test = expand(screen, kNotifications)->findChild<QPushButton*>(QStringLiteral("testNotificationButton"));
        ASSERT_NE(test, nullptr);
        test->click();
        const QString expected = permitted ? QStringLiteral("Test-Benachrichtigung gesendet")
                                           : QStringLiteral("Die Test-Benachrichtigung konnte nicht angezeigt werden");
        EXPECT_TRUE(waitFor([&] { return currentNotice().startsWith(expected); })) << permitted;
        EXPECT_EQ(fakes.notifications.shown.size(), permitted ? 1 : 0);
    }
}

TEST_F(SettingsActionsUi, JubileeResetWritesOnlyTheTwoYears)
{
    SettingsChanges years;
    // Two jubilee years are stored next to a signature, and the form then gets an unsaved
    // signature edit.
    years.jubileeCustomYear = std::optional<qint64>(10);
    years.jubileeShowAllFromYear = std::optional<qint64>(60);
    years.emailSignature = std::optional<QString>(QStringLiteral("Gespeichert"));
    writeSettings(years);
    SettingsScreen* screen = openSettings();
    screen->form().text(TemplateField::signature) = QStringLiteral("Ungespeichert");
    auto* reset = expand(screen, QStringLiteral("Jubilare Einstellungen"))->findChild<QPushButton*>(QStringLiteral("jubileeResetButton"));
    ASSERT_NE(reset, nullptr);
    reset->click();
    ASSERT_TRUE(waitFor([&] { return notices().contains(QStringLiteral("Jubilare-Einstellungen auf Standard zurückgesetzt")); }));
    // The reset unset only the two year columns. The stored signature and the unsaved form text
    // are both unchanged.
    const SettingsData row = stored();
    EXPECT_FALSE(row.jubileeCustomYear);
    EXPECT_FALSE(row.jubileeShowAllFromYear);
    EXPECT_EQ(row.emailSignature, QStringLiteral("Gespeichert"));
    EXPECT_EQ(screen->form().text(TemplateField::signature), QStringLiteral("Ungespeichert"));
}

TEST_F(SettingsActionsUi, ImportThroughTheScreenAsksAboutConflicts)
{
    // The local board member "A"; the file brings "B".
    BoardMemberChanges local = BoardMemberChanges::insert(QStringLiteral("A"), QStringLiteral("Vorsitz"), QDateTime(QDate(2024, 1, 1), QTime()));
    db->insert(db->boardMembers, local);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("og_config.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"version": "2.5.0", "settings": {"ogName": "Aus der Datei"},
        "boardMembers": [{"memberId": "B", "position": "Kasse", "startDate": "2024-02-01"}]})");
    file.close();
    SettingsScreen* screen = openSettings();
    // An unsaved edit that the import is expected to overwrite in the form.
    screen->form().text(PersonalField::ogName) = QStringLiteral("ungespeichert");
    QWidget* backup = expand(screen, QStringLiteral("Konfiguration Sicherung"));
    auto* importButton = backup->findChild<QPushButton*>(QStringLiteral("configImportButton"));
    ASSERT_NE(importButton, nullptr);

    // A cancelled choice says nothing; a broken file is refused and changes nothing.
    fakes.fileDialogs.answerCancelled();
    importButton->click();
    settle();
    EXPECT_TRUE(notices().isEmpty());
    const QString broken = dir.filePath(QStringLiteral("kaputt.json"));
    QFile damaged(broken);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Truncated JSON. The import reports it as incomplete and writes nothing.
    damaged.write("{\"version\": \"2.5.0\", \"settings\": {\"ogName\": ");
    damaged.close();
    fakes.fileDialogs.answerWith(broken);
    importButton->click();
    ASSERT_TRUE(waitFor([&] { return currentNotice().contains(QStringLiteral("unvollständig")); }));

    QStringList seen;
    // The first dialog is the options dialog, accepted only if its preselection is exactly
    // personalInfo and boardMembers. Anything else is rejected, which would stop the import.
    answerDialog([&](QDialog& dialog) {
        seen << dialog.windowTitle();
        auto* options = qobject_cast<ConfigOptionsDialog*>(&dialog);
        return options && options->selection() == ConfigImportOptions{ConfigOption::personalInfo, ConfigOption::boardMembers}
                   ? int(QDialog::Accepted)
                   : int(QDialog::Rejected);
    });
    // The second dialog is the conflict question: it clicks useFileButton and returns whatever
    // result that click left.
    answerDialog([&](QDialog& dialog) {
        seen << dialog.windowTitle();
        dialog.findChild<QPushButton*>(QStringLiteral("useFileButton"))->click();
        return dialog.result();
    });
    fakes.fileDialogs.answerWith(path);
    importButton->click();
    ASSERT_TRUE(waitFor([&] { return currentNotice().startsWith(QStringLiteral("Import erfolgreich: 1 Einstellungen, 1 Vorstandsmitglieder")); }))
        << currentNotice().toStdString();
    // Both dialogs appeared in this order, recorded by window title.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Import-Optionen"), QStringLiteral("Sync-Konflikt erkannt")}));
    const QList<BoardMemberData> board = db->select(db->boardMembers).get();
    // The file's board member replaced the local one: only "B" remains.
    ASSERT_EQ(board.size(), 1);
    EXPECT_EQ(board.first().memberId, QStringLiteral("B"));
    // The form shows the imported values; the unsaved edit gave way.
    ASSERT_TRUE(waitFor([&] { return screen->isLoaded() && screen->form().text(PersonalField::ogName) == QStringLiteral("Aus der Datei"); }));
}

TEST_F(SettingsActionsUi, FactoryResetEmptiesEverythingAndGoesHome)
{
    SettingsChanges settings;
    settings.ogName = std::optional<QString>(QStringLiteral("OG"));
    settings.activeView = QStringLiteral("lf");
    writeSettings(settings);
    // The active view is set to the election unit, so the reset can be checked to bring back the
    // local group.
    container.set(activeViewProvider, DataMode(DataMode::electionUnit));
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("A"), QStringLiteral("Vorsitz"), QDateTime(QDate(2024, 1, 1), QTime())));
    // A scheduled notification that the reset must cancel.
    fakes.notifications.scheduled.insert(1, platform::NotificationRequest(1, QStringLiteral("x")));
    SettingsScreen* screen = openSettings();
    auto* reset = expand(screen, QStringLiteral("Werkseinstellungen"))->findChild<QPushButton*>(QStringLiteral("factoryResetButton"));
    ASSERT_NE(reset, nullptr);

    // confirmAnswers is consumed per question. False declines, and nothing may be deleted.
    fakes.messageBoxes.confirmAnswers.push_back(false);
    reset->click();
    settle();
    EXPECT_EQ(db->select(db->boardMembers).count(), 1) << "declined: nothing deleted";

    fakes.messageBoxes.confirmAnswers.push_back(true);
    reset->click();
    // Depth 1 means only the home screen is left on the navigator.
    ASSERT_TRUE(waitFor([&] { return navigator.depth() == 1; }));
    EXPECT_TRUE(notices().contains(QStringLiteral("App wurde auf Werkseinstellungen zurückgesetzt")));
    EXPECT_EQ(db->select(db->boardMembers).count(), 0);
    EXPECT_TRUE(fakes.notifications.scheduled.isEmpty());
    EXPECT_EQ(container.read(activeViewProvider), DataMode(DataMode::localGroup));
    EXPECT_FALSE(stored().ogName);
}
