#pragma once

// The controls of the settings screen that act at once instead of waiting for
// "Speichern": the birthday notifications (switch and time per mode, test
// notification), the reset of the jubilee rules, the configuration backup (export and
// import of a configuration file) and the factory reset. The screen shows their
// sections in place; their content comes from here.
//
// What an implementation has at hand through the screen: SettingsScreen::form() (the
// loaded values: jubilee years, both modes' notification flags and times, the offered
// modes), isLoaded() (nothing may be written before), writeGate() (writes off the
// window's thread, one at a time, failures as notices), refreshSubtitles() and
// refreshSection() after a value changed, loadSettings() to take the stored values
// again after a configuration import, and container() for the notification service
// and the database. Whatever it writes reaches every screen through the settings
// table's revision.

class QWidget;

namespace tavrel {

class SettingsScreen;

class SettingsActions {
public:
    explicit SettingsActions(SettingsScreen& screen) : m_screen(screen) {}

    // Below the intro line of "Geburtstags-Benachrichtigungen": a card per offered
    // mode and "Test-Benachrichtigung senden".
    QWidget* notificationControls(QWidget* parent);
    // Below the two jubilee cards while a year is set: "Auf Standard zurücksetzen";
    // null for none.
    QWidget* jubileeResetButton(QWidget* parent);
    // The content of "Konfiguration Sicherung".
    QWidget* backupControls(QWidget* parent);
    // The content of "Werkseinstellungen".
    QWidget* factoryResetControls(QWidget* parent);

private:
    [[maybe_unused]] SettingsScreen& m_screen;
};

} // namespace tavrel
