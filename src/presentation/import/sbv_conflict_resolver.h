#pragma once

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "domain/import/sbv_conflict.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QPushButton;

namespace tavrel {

class LabeledCheckbox;

// Asks which SBV mark of one member to keep: the one set by hand before the import or
// the imported one. Closing it without a button gives no answer.
class SbvConflictDialog : public QDialog {
    Q_OBJECT
public:
    struct Answer {
        bool applyAll = false;
        bool keepExisting = false;
    };

    explicit SbvConflictDialog(const SbvConflict& conflict, QWidget* parent = nullptr);

    std::optional<Answer> answer() const { return m_answer; }
    // What the two buttons do: remember the choice with the check box's state and close.
    void choose(bool keepExisting);

    // "Ja" for "1", "Nein" for anything else.
    static QString displayValue(const QString& value);

    LabeledCheckbox* applyAllBox() const { return m_applyAll; }
    QPushButton* keepButton() const { return m_keep; }
    QPushButton* takeImportButton() const { return m_takeImport; }

private:
    std::optional<Answer> m_answer;
    LabeledCheckbox* m_applyAll = nullptr;
    QPushButton* m_keep = nullptr;
    QPushButton* m_takeImport = nullptr;
};

// Asks about each conflict in turn (or once, when the user applies the answer to all
// further ones) and writes the chosen marks together, off the window's thread. Stops
// when a dialog is dismissed or the asking screen (`context`) is gone; the marks chosen
// so far are written. The member list and SBV count follow when they are (they watch
// the members table).
void resolveSbvConflicts(QWidget* context, state::ProviderContainer& container, const QList<SbvConflict>& conflicts,
                         DataMode dataMode);

} // namespace tavrel
