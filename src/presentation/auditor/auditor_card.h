#pragma once

#include "domain/committees/auditor_service.h"
#include "presentation/committees/committee_card.h"

#include <functional>

class QLabel;
class QPushButton;

namespace tavrel {

class SectionHeader;

// One auditor: name, election date, occupation, the edit actions and contacts, and the
// expandable list of the audits the auditor carried out ("Prüfungsdaten").
class AuditorCard : public CommitteeCard {
    Q_OBJECT
public:
    AuditorCard(state::ProviderContainer& container, QWidget* screen);

    void update(const AuditorWithDetails& details, bool editMode, bool isFirst, bool isLast,
                std::function<void()> moveUp, std::function<void()> moveDown, WriteGate* gate);

    const AuditorWithDetails& details() const { return m_details; }
    bool isExpanded() const { return m_expanded; }
    void toggleExpanded();
    SectionHeader* recordsHeader() const { return m_header; }
    // What the expanded section lists: "Hat geprüft am: ..." lines, or the empty line.
    QStringList recordTexts() const;
    QPushButton* addRecordButton() const { return m_addRecord; }

    void showEditDialog();
    void confirmRemove();
    void showAddRecordDialog();
    void confirmDeleteRecord(qint64 recordId);

private:
    void fillRecords();

    AuditorWithDetails m_details;
    bool m_editMode = false;
    bool m_expanded = false;
    SectionHeader* m_header = nullptr;
    QWidget* m_records = nullptr;
    QPushButton* m_addRecord = nullptr;
};

} // namespace tavrel
