#pragma once

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "data/database/tables/members_table.h"
#include "presentation/communication/member_filter.h"

#include <QDialog>

class QLineEdit;
class QListView;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace tavrel {

class EmptyState;
class SbvCandidatesModel;

// The sheet in which the user searches the members that are not yet marked as SBV and
// marks them one after another. It stays open for further marks. It lists the members
// of the load the member list shows, by their positions, so that a large group opens it
// without copying a member or building a widget per row.
class AddSbvDialog : public QDialog {
    Q_OBJECT
public:
    // `candidates`: the positions in `members` of those not marked yet.
    AddSbvDialog(state::ProviderContainer& container, KeyedMembersPtr members, MemberRows candidates,
                 DataMode dataMode, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    // "Fertig": closes the sheet.
    QPushButton* doneButton() const { return m_done; }
    // The candidates the search currently lists, in order.
    QList<MemberListRow> listedCandidates() const;
    // Marks the listed candidate at `row` (what a click on the row does).
    void markListed(int row);

    // The candidates a search text lists: lower-cased and trimmed, found in
    // "first last" or in the member number; an empty text lists everyone.
    static MemberRows matching(const KeyedMembers& members, const MemberRows& candidates, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refill();

    state::ProviderContainer& m_container;
    KeyedMembersPtr m_members;
    MemberRows m_candidates;
    DataMode m_dataMode;
    QLineEdit* m_search;
    QPushButton* m_done = nullptr;
    QListView* m_list;
    SbvCandidatesModel* m_model;
    EmptyState* m_empty;
    QStackedLayout* m_stack;
    MemberRows m_listed;
};

} // namespace tavrel
