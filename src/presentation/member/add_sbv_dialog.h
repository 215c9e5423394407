#pragma once

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "data/database/tables/members_table.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace tavrel {

class EmptyState;

// The sheet in which the user searches the members that are not yet marked as SBV and
// marks them one after another. It stays open for further marks.
class AddSbvDialog : public QDialog {
    Q_OBJECT
public:
    AddSbvDialog(state::ProviderContainer& container, QList<MemberData> candidates, DataMode dataMode,
                QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    // "Fertig": closes the sheet.
    QPushButton* doneButton() const { return m_done; }
    // The candidates the search currently lists, in order.
    QList<MemberData> listedCandidates() const;
    // Marks the listed candidate at `row` (what a click on the row does).
    void markListed(int row);

    // The candidates a search text lists: lower-cased and trimmed, found in
    // "first last" or in the member number; an empty text lists everyone.
    static QList<MemberData> matching(const QList<MemberData>& candidates, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refill();

    state::ProviderContainer& m_container;
    QList<MemberData> m_candidates;
    DataMode m_dataMode;
    QLineEdit* m_search;
    QPushButton* m_done = nullptr;
    QListWidget* m_list;
    EmptyState* m_empty;
    QStackedLayout* m_stack;
    QList<MemberData> m_listed;
};

} // namespace tavrel
