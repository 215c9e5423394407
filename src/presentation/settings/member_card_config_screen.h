#pragma once

// "Mitgliederkarte anpassen": which of the card's built-in fields each view shows
// (tab "Felder"), and the officer's own fields (tab "Eigene Felder"). Every change is
// written at once, off the window's thread; the member card follows through the
// settings and custom-field tables' revisions.

#include "core/navigation/page.h"
#include "core/state/provider.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/members/custom_field_rules.h"
#include "domain/members/visible_fields.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace tavrel {

namespace state {
class ProviderWatcher;
}
class ReorderableColumn;
class WriteGate;

// "Feld hinzufügen" / "Feld bearbeiten": name, type, view, import column and, when
// creating, a member column whose values fill the new field at once.
class CustomFieldDialog : public QDialog {
    Q_OBJECT
public:
    CustomFieldDialog(state::ProviderContainer& container, const std::optional<CustomFieldDefinitionData>& definition,
                      QWidget* noticeContext, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* importColumnField() const { return m_importColumn; }
    // Null when editing.
    QComboBox* fillColumnChoice() const { return m_fill; }
    QString fillNote() const;
    QPushButton* saveButton() const { return m_save; }
    void chooseType(const QString& type);
    void chooseMode(const QString& mode);
    QString chosenType() const { return m_type; }
    QString chosenMode() const { return m_mode; }

    // The member columns offered for filling: key and label, in order.
    static QList<std::pair<QString, QString>> fillColumns();

    // "Hinzufügen" / "Speichern": nothing for a blank name; otherwise the write off the
    // window's thread, one at a time, with the spinner turning, and the dialog closes
    // when it is done.
    void save();
    // Closes unless a write runs: a field being created and filled is not left halfway
    // in the user's eyes (it is one transaction and ends in a moment).
    void reject() override;

private:
    QWidget* chipRow(const QList<CustomFieldChoice>& choices, QString& value, const char* group);
    void showChips();

    state::ProviderContainer& m_container;
    std::optional<CustomFieldDefinitionData> m_definition;
    QWidget* m_noticeContext;
    WriteGate* m_gate = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_importColumn = nullptr;
    QComboBox* m_fill = nullptr;
    QLabel* m_fillNote = nullptr;
    QPushButton* m_save = nullptr;
    QString m_type = QStringLiteral("text");
    QString m_mode = QStringLiteral("both");
};

class MemberCardConfigScreen : public Page {
    Q_OBJECT
public:
    explicit MemberCardConfigScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    void applyTheme();

    QTabWidget* tabs() const { return m_tabs; }
    bool isLoaded() const { return m_loaded; }
    // The choice of a view ("og" when `electionUnit` is false).
    const VisibleFields& choice(bool electionUnit) const { return m_choices[electionUnit ? 1 : 0]; }
    // "3 von 22 Felder ausgeblendet" / "Alle 22 Felder sichtbar" of a view.
    QString summaryText(bool electionUnit) const;
    QCheckBox* fieldSwitch(bool electionUnit, const QString& key) const;
    QPushButton* showAllButton(bool electionUnit) const;
    // Shows or hides a field of a view and writes both views' choices.
    void setFieldVisible(bool electionUnit, const QString& key, bool visible);
    void showAllFields(bool electionUnit);
    // True while a write of the choices is under way or waiting.
    bool isWritingChoices() const { return m_writing || m_writeAgain; }

    // The own-fields tab.
    QPushButton* addButton() const { return m_add; }
    QStringList customFieldNames() const;
    QWidget* customFieldRow(const QString& name) const;
    QString customFieldSubtitle(const QString& name) const;
    QCheckBox* customFieldSwitch(const QString& name) const;
    void openCustomFieldDialog(const std::optional<CustomFieldDefinitionData>& definition);
    void confirmDelete(const CustomFieldDefinitionData& definition);
    void setCustomFieldVisible(const CustomFieldDefinitionData& definition, bool visible);
    // A row dropped: its old index and the gap it went into, counted before it left.
    void moveCustomField(int oldIndex, int gap);
    WriteGate* customFieldGate() const { return m_fieldGate; }

    // Type and view as the list and the dialog name them.
    static QString typeLabel(const QString& type);
    static QString modeLabel(const QString& mode);

private:
    void settingsChanged();
    void loadChoices(const SettingsData& settings);
    void writeChoices();
    void buildFieldsTab();
    QWidget* buildModePage(bool electionUnit);
    void rebuildModePage(bool electionUnit);
    void buildCustomFieldsTab();
    QWidget* customFieldTile(const CustomFieldDefinitionData& definition, int index, int count);

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_settingsWatcher = nullptr;
    state::ProviderWatcher* m_fieldsWatcher = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTabWidget* m_modeTabs = nullptr;
    QWidget* m_customPage = nullptr;
    QStackedWidget* m_customStack = nullptr;
    QPushButton* m_add = nullptr;
    WriteGate* m_fieldGate = nullptr;
    QList<CustomFieldDefinitionData> m_definitions;
    std::array<VisibleFields, 2> m_choices;
    bool m_loaded = false;
    bool m_writing = false;
    bool m_writeAgain = false;
    std::array<VisibleFields, 2> m_written;
};

} // namespace tavrel
