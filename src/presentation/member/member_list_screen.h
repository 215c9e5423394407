#pragma once

#include "core/data_mode.h"
#include "core/navigation/page.h"
#include "core/state/provider_watcher.h"
#include "data/database/tables/members_table.h"
#include "presentation/common/member_sort_bar.h"
#include "presentation/member/member_list_filter.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class QAction;

namespace tavrel {

class MemberListModel;
class MemberRowDelegate;
class MultiSelectFilterField;
enum class MemberRowAction;

// The list of the active members of the active data mode, with search, categories,
// field filters and sorting; as the SBV list it shows only the marked members and lets
// the user mark and unmark them.
struct MemberListOptions {
    bool focusSearch = false; // the search field has the focus once the screen opens
    bool sbvOnly = false;     // the SBV list: only the marked members, marking and unmarking
};

class MemberListScreen : public Page {
    Q_OBJECT
public:
    explicit MemberListScreen(state::ProviderContainer& container, MemberListOptions options = {},
                              QWidget* parent = nullptr);
    ~MemberListScreen() override;

    void refresh() override;

    // For tests and the title bar: what the screen currently shows.
    QLineEdit* searchField() const { return m_search; }
    QListView* listView() const { return m_list; }
    MemberListModel* model() const { return m_model; }
    MemberRowDelegate* rowDelegate() const { return m_delegate; }
    QWidget* filterArea() const { return m_filterArea; }
    QWidget* bodyWidget() const;
    MemberSortBar* sortBar() const { return m_sortBar; }
    QAction* filterAction() const { return m_filterAction; }
    QAction* countAction() const { return m_countAction; }
    QAction* emailAction() const { return m_emailAction; }
    QAction* exportAction() const { return m_exportAction; }
    QPushButton* addSbvButton() const { return m_addSbv; }
    const MemberListFilter& filter() const { return m_filter; }
    MemberSortState sortState() const { return m_sort; }
    QList<MultiSelectFilterField*> fieldFilters() const { return m_fieldFilters; }
    QPushButton* resetFilterButton() const { return m_resetFilters; }
    QPushButton* categoryChip(MemberListCategory category) const;
    QPushButton* diversChip() const { return m_diversChip; }

    // The actions of a row, as its buttons run them.
    void runRowAction(int row, MemberRowAction action);
    void openRow(int row);
    void sendSbvEmail();
    void exportList();
    void showAddSbvDialog();
    void showCount();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    // The list after a change of the search text or the load, or of the filters or the
    // sort after changeScope.
    void showRows();
    void changeScope();
    MemberRows searchedRows(const KeyedMembersPtr& members);
    void rebuildFilterArea();
    void fitFilterArea();
    void rebuildChrome();
    void placeFab();
    DataMode mode();
    QList<MemberListRow> currentAllMembers();

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;
    bool m_focusSearch;
    bool m_sbvOnly;
    bool m_focusDone = false;

    QString m_query;
    MemberSortState m_sort;
    MemberListFilter m_filter;
    bool m_showFilters = false;
    std::optional<int> m_rowCount;

    // The rows of one load under the current filters and sort, in the order shown,
    // with the results of the texts searched lately; made again when the load, the
    // mode, the day (youth limit), the filters or the sort change.
    struct ScopedMembers {
        DataMode mode;
        QDate day;
        MemberSearchResults rows;
    };
    std::optional<ScopedMembers> m_scopedMembers;
    // The values offered by the field filters, as found in m_optionsOf.
    KeyedMembersPtr m_optionsOf;
    std::array<QStringList, 4> m_fieldOptions;

    QLineEdit* m_search = nullptr;
    QWidget* m_filterArea = nullptr;
    QVBoxLayout* m_filterLayout = nullptr;
    QList<MultiSelectFilterField*> m_fieldFilters;
    QMap<MemberListCategory, QPushButton*> m_chips;
    QPushButton* m_diversChip = nullptr;
    QPushButton* m_resetFilters = nullptr;
    MemberSortBar* m_sortBar = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_stateView = nullptr;
    QListView* m_list = nullptr;
    MemberListModel* m_model = nullptr;
    MemberRowDelegate* m_delegate = nullptr;
    QAction* m_filterAction = nullptr;
    QAction* m_countAction = nullptr;
    QAction* m_emailAction = nullptr;
    QAction* m_exportAction = nullptr;
    QPushButton* m_addSbv = nullptr;
};

} // namespace tavrel
