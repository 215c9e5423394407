#pragma once

// The controls of the settings screen that act at once instead of waiting for
// "Speichern": the birthday notifications (switch and time per mode, test
// notification), the reset of the jubilee rules, the configuration backup (export and
// import of a configuration file) and the factory reset. The screen shows their
// sections in place; their content comes from here. Every write runs off the window's
// thread through the screen's write gate; whoever shows the written tables reads them
// again when they commit.

#include "core/data_mode.h"

class QString;
class QWidget;

namespace tavrel {

class ConfigTransfer;
class SettingsScreen;

class SettingsActions {
public:
    explicit SettingsActions(SettingsScreen& screen) : m_screen(screen) {}

    // Below the intro line of "Geburtstags-Benachrichtigungen": a card per offered
    // mode and "Test-Benachrichtigung senden".
    QWidget* notificationControls(QWidget* parent);
    // Below the two jubilee cards while a year is set: "Auf Standard zurücksetzen".
    QWidget* jubileeResetButton(QWidget* parent);
    // The content of "Konfiguration Sicherung".
    QWidget* backupControls(QWidget* parent);
    // The content of "Werkseinstellungen".
    QWidget* factoryResetControls(QWidget* parent);

    // Switching a mode's reminders on asks for the permission first; off asks nothing.
    void toggleNotifications(DataMode mode, bool on);
    // Opens the time picker for the mode's reminders.
    void pickNotificationTime(DataMode mode);
    void sendTestNotification();
    void resetJubileeSettings();
    void resetToFactorySettings();

private:
    QWidget* notificationCard(DataMode mode, QWidget* parent);
    void saveNotificationSettings();
    // Shows the new subtitles now and rebuilds the section once the click is over.
    void refreshSectionLater(const QString& title);
    ConfigTransfer& transfer();

    SettingsScreen& m_screen;
    ConfigTransfer* m_transfer = nullptr;
};

} // namespace tavrel
