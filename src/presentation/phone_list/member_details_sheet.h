#pragma once

// The details of one member of the phone list, in a sheet at the bottom of the window:
// recording a call ("Erreicht" / "Nicht erreicht") with an optional note, the documents
// switch, the delegate, and the history of calls with deleting a record. Every write
// runs off the window's thread, one at a time; recording, the switch and deleting close
// the sheet when they succeed, a failure leaves it open with the notice "Fehler: ".

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "data/database/member_list_row.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "presentation/common/bottom_sheet.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tavrel {

class WriteGate;

// What the sheet takes when it opens.
struct MemberDetails {
    MemberListRow member;
    QList<PhoneCallRecordData> records; // newest first
    std::optional<DelegateData> delegate;
    QList<DelegateData> delegates;      // of the mode, by name
    bool hasDocuments = false;
};

class MemberDetailsSheet : public BottomSheet {
    Q_OBJECT
public:
    MemberDetailsSheet(state::ProviderContainer& container, MemberDetails details, const QColor& accent,
                       QWidget* screen);

    QPlainTextEdit* noteField() const { return m_note; }
    QPushButton* reachedButton() const { return m_reached; }
    QPushButton* notReachedButton() const { return m_notReached; }
    QCheckBox* documentsSwitch() const { return m_documents; }
    // The delegate line ("Delegiert an: …" or "Nicht delegiert"); empty without delegates.
    QString delegateText() const;
    QToolButton* delegateButton() const { return m_delegateButton; }
    QMenu* delegateMenu() const { return m_delegateMenu; }
    QString historyHeading() const;
    // One text per history line: date and time, the mark, and the note on a line below.
    QStringList historyTexts() const;
    QList<QPushButton*> deleteButtons() const { return m_deleteButtons; }
    bool isBusy() const;

    // What the controls do.
    void recordCall(bool reached);
    void setDocuments(bool hasDocuments);
    void chooseDelegate(std::optional<qint64> delegateId);
    void deleteRecord(qint64 recordId);

    // Runs the sheet (modal) through the platform's dialog runner.
    int run();

    void reject() override;

private:
    void addHistory(QVBoxLayout* column);
    void showDelegate();
    DataMode mode() const;

    state::ProviderContainer& m_container;
    MemberDetails m_details;
    QColor m_accent;
    WriteGate* m_gate = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QPushButton* m_reached = nullptr;
    QPushButton* m_notReached = nullptr;
    QCheckBox* m_documents = nullptr;
    QLabel* m_delegateIcon = nullptr;
    QLabel* m_delegateLabel = nullptr;
    QToolButton* m_delegateButton = nullptr;
    QMenu* m_delegateMenu = nullptr;
    QLabel* m_historyHeading = nullptr;
    QList<QWidget*> m_historyLines;
    QList<QPushButton*> m_deleteButtons;
};

} // namespace tavrel
