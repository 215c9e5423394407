#pragma once

// The dialogs of the delegate's screen: the details sheet of one member with the two
// marking buttons, and the conflict dialog of a transfer for a member whose call
// records the phone list already holds. Both run through the platform's dialog runner.

#include "data/database/tables/phone_call_records_table.h"
#include "domain/delegation/call_list.h"
#include "presentation/common/bottom_sheet.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QCheckBox;
class QPushButton;

namespace tavrel {

// A sheet at the bottom of the window: the member's name, numbers, e-mail, address,
// local group and company, the notes of earlier calls, and "Erreicht" / "Nicht
// erreicht". The rows show text only.
class CallListDetailsSheet : public BottomSheet {
    Q_OBJECT
public:
    CallListDetailsSheet(const CallListMember& member, QWidget* screen);

    QPushButton* reachedButton() const { return m_reached; }
    QPushButton* notReachedButton() const { return m_notReached; }
    // "Label: value" per detail row, then "• note" per call note.
    QStringList texts() const { return m_texts; }
    // The mark chosen: true for reached, false for not reached; nothing when closed.
    std::optional<bool> chosenMark() const { return m_mark; }

    int run();

private:
    QPushButton* m_reached = nullptr;
    QPushButton* m_notReached = nullptr;
    QStringList m_texts;
    std::optional<bool> m_mark;
};

// The answer of the conflict dialog: whether the existing records stay, and whether
// that holds for every further conflict of the transfer.
struct ConflictDecision {
    bool keepExisting = false;
    bool applyToAll = false;
};

class TransferConflictDialog : public QDialog {
    Q_OBJECT
public:
    TransferConflictDialog(const CallListMember& member, const PhoneCallRecordData& newest, QWidget* screen);

    QPushButton* keepButton() const { return m_keep; }
    QPushButton* replaceButton() const { return m_replace; }
    QCheckBox* applyToAllBox() const { return m_applyToAll; }
    // The texts of the two boxes: the existing record and what the list brings.
    QString existingText() const { return m_existingText; }
    QString importText() const { return m_importText; }
    // Nothing while no button was pressed (a dismissed dialog).
    std::optional<ConflictDecision> decision() const { return m_decision; }

    int run();

private:
    QPushButton* m_keep = nullptr;
    QPushButton* m_replace = nullptr;
    QCheckBox* m_applyToAll = nullptr;
    QString m_existingText;
    QString m_importText;
    std::optional<ConflictDecision> m_decision;
};

// The question before a result file is written, with the counts of the list.
QString resultExportQuestion(const CallList& list);

} // namespace tavrel
