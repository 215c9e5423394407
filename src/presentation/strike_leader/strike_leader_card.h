#pragma once

#include "domain/committees/strike_leader_service.h"
#include "presentation/committees/committee_card.h"

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace tavrel {

class SectionHeader;

// One strike leader: name, occupation, the edit actions and contacts, and the
// expandable notes, editable in edit mode. The card belongs to one strike leader: what
// is typed in its notes stays with that strike leader when the list is refreshed.
class StrikeLeaderCard : public CommitteeCard {
    Q_OBJECT
public:
    StrikeLeaderCard(state::ProviderContainer& container, QWidget* screen);

    void update(const StrikeLeaderWithDetails& details, bool editMode, bool isFirst, bool isLast,
                std::function<void()> moveUp, std::function<void()> moveDown, WriteGate* gate);

    const StrikeLeaderWithDetails& details() const { return m_details; }
    bool isExpanded() const { return m_expanded; }
    void toggleExpanded();
    SectionHeader* notesHeader() const { return m_header; }
    QPlainTextEdit* notesField() const { return m_notes; }
    QPushButton* saveNotesButton() const { return m_save; }

    // "Notizen speichern": stores the field's text for this strike leader.
    void saveNotes();
    void showEditDialog();
    void confirmRemove();

Q_SIGNALS:
    // Removal confirmed: the list removes the strike leader.
    void removeRequested(qint64 id);

private:
    void refreshSection();

    StrikeLeaderWithDetails m_details;
    bool m_editMode = false;
    bool m_expanded = false;
    // The notes as last stored; the field follows them while nothing else was typed.
    QString m_storedNotes;
    SectionHeader* m_header = nullptr;
    QWidget* m_body = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPushButton* m_save = nullptr;
    WriteGate* m_saveGate = nullptr;
};

} // namespace tavrel
