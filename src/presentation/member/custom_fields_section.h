#pragma once

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "data/database/tables/custom_field_definitions_table.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tavrel {

class CardSection;

using CustomFieldValueMap = QMap<qint64, std::optional<QString>>;

// The one reading of a stored yes/no value, for the text on the card and the switch of
// the editor alike: the value lower-cased (not trimmed) is "true", "1" or "ja".
bool isCustomBooleanOn(const std::optional<QString>& value);

// The text of one custom value on the card: "—" for a missing or empty value; a yes/no
// value as "Ja" or "Nein"; a date in ISO form as day.month.year, any other date text
// unchanged; every other type unchanged.
QString formatCustomValue(const std::optional<QString>& value, const QString& fieldType);

// The definitions the card of `dataMode` shows: visible, of mode "both" or of
// `dataMode`, in the delivered order.
QList<CustomFieldDefinitionData> customFieldsForMode(const QList<CustomFieldDefinitionData>& definitions,
                                                     DataMode dataMode);

// The chips offered under the input: the suggestions without the stored value and,
// while the input is not empty, only those containing it (case-insensitive); at most 10.
QStringList suggestionChips(const QStringList& suggestions, const std::optional<QString>& storedValue,
                            const QString& input);

// The section "Eigene Felder" with one row per shown definition and a pencil that calls
// `onEdit`; nullptr (no room at all) when nothing qualifies or while the definitions or
// values are loading or failed.
CardSection* buildCustomFieldsSection(
    const state::AsyncValue<QList<CustomFieldDefinitionData>>& definitions,
    const state::AsyncValue<CustomFieldValueMap>& values, DataMode dataMode,
    const std::function<void(const CustomFieldDefinitionData&, const std::optional<QString>&)>& onEdit,
    QWidget* parent);

// The dialog that edits one custom value: a switch for yes/no fields, a text field
// (with the stored values of the field as chips for text fields) otherwise. "Speichern"
// hands the value to `onSave` and closes the dialog; when `onSave` fails, the dialog
// stays open and `onSave` is expected to have told the user.
class CustomFieldEditDialog : public QDialog {
    Q_OBJECT
public:
    // `onSave` stores the value (off the window's thread) and then calls `stored` with
    // whether it was stored; the dialog closes when it was and stays open when not.
    using SaveAction =
        std::function<void(const std::optional<QString>& value, std::function<void(bool stored)> stored)>;

    CustomFieldEditDialog(const CustomFieldDefinitionData& definition, const std::optional<QString>& currentValue,
                          QStringList suggestions, SaveAction onSave, QWidget* parent = nullptr);

    // What "Speichern" stores now: "true"/"false" for yes/no, else the trimmed input or
    // none when it is empty.
    std::optional<QString> valueToStore() const;
    void save();

    bool isBoolean() const { return m_switch != nullptr; }
    QCheckBox* valueSwitch() const { return m_switch; }
    QLineEdit* input() const { return m_input; }
    QLabel* suggestionsCaption() const { return m_caption; }
    QStringList shownChips() const { return m_shownChips; }
    // Does what a click on the chip does.
    void chooseChip(const QString& text);
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshChips();

    CustomFieldDefinitionData m_definition;
    std::optional<QString> m_current;
    QStringList m_suggestions;
    QStringList m_shownChips;
    SaveAction m_onSave;
    QCheckBox* m_switch = nullptr;
    QLineEdit* m_input = nullptr;
    QLabel* m_caption = nullptr;
    QWidget* m_chips = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace tavrel
