#pragma once

// "Einstellungen": the one page on which the officer edits the settings row. Its values
// are loaded once from the stored row (through settingsProvider) and kept in the page
// until "Speichern" writes them; leaving the page discards unsaved edits. Nothing can be
// written before the values have loaded, so a save can never put the page's initial
// blanks over the stored settings.

#include "core/data_mode.h"
#include "core/navigation/page.h"
#include "core/state/provider.h"
#include "core/theme/widget_theme.h"
#include "core/utils/url_launcher_utils.h"
#include "domain/settings/settings_form.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;

namespace tavrel {

namespace state {
class ProviderWatcher;
}
class SettingsActions;
class SettingsSection;
class TemplateEditor;
class WriteGate;

class SettingsScreen : public Page {
    Q_OBJECT
public:
    explicit SettingsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    // Takes the stored values (again), replacing every value of the page.
    void loadSettings();
    bool isLoaded() const { return m_form.loaded; }
    // The option lists have been probed.
    bool hasProgramOptions() const { return m_optionsProbed; }

    // "Speichern": checks the local group's name while its section is open, then writes
    // the page's values off the window's thread.
    void saveSettings();

    SettingsForm& form() { return m_form; }
    const SettingsForm& form() const { return m_form; }
    state::ProviderContainer& container() { return m_container; }
    WriteGate* writeGate() const { return m_gate; }
    QAction* saveAction() const { return m_saveAction; }
    DataMode mode() const { return m_mode; }
    // The mode's accent as text and symbols, in the theme of the moment.
    theme::Shade accent() const;

    // The sections and entries by title, in page order.
    QStringList sectionTitles() const;
    SettingsSection* section(const QString& title) const;
    // An entry row that opens another page (its title), while shown.
    QWidget* entry(const QString& title) const;
    // The field of a personal value while "Persönliche Daten" is open, else null.
    QLineEdit* personalField(PersonalField field) const;
    // The message under "Ortsgruppen-Name" ("" when none).
    QString nameFieldMessage() const;
    // The editors of "Vorlagen & Signatur" and the jubilee message while open.
    QList<TemplateEditor*> templateEditors() const;
    TemplateEditor* templateEditor(const QString& blockTitle) const;

    // Shows the subtitles of the current values again.
    void refreshSubtitles();
    // Builds an open section's content again from the page's values (after an action
    // changed them); a closed one shows them when it opens.
    void refreshSection(const QString& title) { reopen(section(title)); }

private:
    void rebuild();
    void showLoadFailure(const QString& message);
    void applyLoaded(const SettingsData& row);
    void probePrograms();
    void updateSaveAction();
    void openPage(Page* page);

    QWidget* buildPersonalContent();
    QWidget* buildCommunicationContent();
    QWidget* buildJubileeContent();
    QWidget* buildNotificationContent();
    QWidget* buildImportContent();
    QWidget* buildAppInfoContent();
    QWidget* actionsContent(QWidget* (SettingsActions::*controls)(QWidget*));
    SettingsSection* addSection(IconKind icon, const theme::Shade& iconColor, const QString& title,
                                std::function<QWidget*()> build);
    void reopen(SettingsSection* section);

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher = nullptr;
    std::unique_ptr<SettingsActions> m_actions;
    WriteGate* m_gate = nullptr;
    QAction* m_saveAction = nullptr;
    QStackedWidget* m_stack = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QList<QPointer<SettingsSection>> m_sections;
    QSet<QString> m_expanded;
    state::Subscription m_loadSubscription;

    DataMode m_mode;
    SettingsForm m_form;
    QList<MessengerOption> m_messengers;
    QList<EmailAppOption> m_emailApps;
    bool m_optionsProbed = false;
    QPointer<QLabel> m_nameMessage;
};

} // namespace tavrel
