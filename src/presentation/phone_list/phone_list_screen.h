#pragma once

// The phone list of the active data mode: the officer works through the members by
// telephone, records calls and documents, and shares the list among delegates (the
// delegate bar, assign mode with a selection, dragging a member onto a delegate).
// Everything the screen chooses (filters, sort, the delegate of the bar, assign mode,
// the selection) lives only as long as the screen.

#include "core/data_mode.h"
#include "core/navigation/page.h"
#include "core/state/provider.h"
#include "data/database/tables/delegates_table.h"
#include "domain/phone_list/phone_list_rules.h"
#include "presentation/phone_list/phone_list_rows.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QResizeEvent;
class QStackedWidget;
class QVBoxLayout;

namespace tavrel {

namespace state {
class ProviderWatcher;
}

class DelegateBar;
class MemberDetailsSheet;
class MultiSelectFilterField;
class PhoneListModel;
class PhoneListRowDelegate;
class PhoneListView;
class WriteGate;

// The tick boxes of the filter area, in their order.
enum class PhoneListFilterBox { reached, notReached, documents, noDocuments, unassigned };

class PhoneListScreen : public Page {
    Q_OBJECT
public:
    explicit PhoneListScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~PhoneListScreen() override;

    void refresh() override;

    // --- What the screen shows (tests, the title bar) ---
    QAction* filterAction() const { return m_filterAction; }
    QAction* delegationAction() const { return m_delegationAction; }
    QMenu* delegationMenu() const { return m_delegationMenu; }
    QAction* assignAction() const { return m_assignAction; }
    QAction* delegatesAction() const { return m_delegatesAction; }
    QAction* exportAction() const { return m_exportAction; }
    QAction* importAction() const { return m_importAction; }
    QAction* resetAction() const { return m_resetAction; }
    QWidget* filterArea() const { return m_filterArea; }
    QLineEdit* searchField() const { return m_search; }
    MultiSelectFilterField* groupField() const { return m_groupField; }
    MultiSelectFilterField* activityField() const { return m_activityField; }
    MultiSelectFilterField* delegateField() const { return m_delegateField; }
    QCheckBox* filterBox(PhoneListFilterBox box) const { return m_boxes[static_cast<std::size_t>(box)]; }
    QPushButton* resetFiltersButton() const { return m_resetFilters; }
    QPushButton* sortButton(PhoneListSortField field) const;
    QString counterText() const;
    DelegateBar* delegateBar() const { return m_bar; }
    PhoneListView* listView() const { return m_list; }
    PhoneListModel* model() const { return m_model; }
    PhoneListRowDelegate* rowDelegate() const { return m_rowDelegate; }
    // The text shown instead of rows ("Keine Mitglieder gefunden", "Fehler: …"); empty
    // while rows or the progress indicator are shown.
    QString stateText() const;
    bool isLoadingShown() const;
    WriteGate* writeGate() const { return m_writes; }

    const PhoneListFilter& filter() const { return m_filter; }
    PhoneListSort sort() const { return m_sort; }
    PhoneListScope scope() const { return m_scope; }
    QStringList selection() const { return m_selection; }
    PhoneListCounts counts() const { return m_counts; }

    // --- What the controls do ---
    void toggleFilterArea();
    void toggleAssignMode();
    void chooseSort(PhoneListSortField field);
    // "Erreicht" (true), "Nicht erreicht" (false) or neither.
    void setCallFilter(std::optional<bool> reached);
    void setDocumentsFilter(std::optional<bool> documents);
    void setShowUnassigned(bool show);
    void resetFilters();
    // The chip "Alle", and a tap on a delegate chip.
    void chooseAll();
    void tapDelegate(qint64 delegateId);
    // A member dropped on a delegate: the selection, when there is one, else that member.
    void dropMember(qint64 delegateId, const QString& memberId);
    // A click (or Enter) on a row: in assign mode it selects or deselects the member,
    // otherwise it opens the details sheet (after the event that asked).
    void activateRow(int row);
    void toggleSelection(const QString& memberId);
    void clearSelection();
    void unassignRow(int row);
    void callRow(int row);
    // Opens the details sheet of a shown row now and returns when it is closed.
    void openDetails(int row);
    void showResetDialog();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    // The rows after a change of the search, a filter, the sort, the scope or the data.
    void showRows();
    void rebuildChrome();
    void rebuildFilterFields();
    void fillFilterFields();
    // The filter area's height: what it needs, but never more than leaves the list half
    // of the screen.
    void fitFilterArea();
    void rebuildSortBar();
    void updateBar();
    void takeDelegates();
    void showState(QWidget* view);
    void assignMembers(const QStringList& memberIds, qint64 delegateId);
    void changeFilter();
    DataMode mode() const;
    QColor accent() const;

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;
    WriteGate* m_writes;

    PhoneListFilter m_filter;
    PhoneListSort m_sort;
    PhoneListScope m_scope;
    QStringList m_selection;
    bool m_filterOpen = false;

    // The last values of the providers; shown while a provider computes again.
    std::optional<DataMode> m_shownMode;
    PhoneListJoinPtr m_join;
    QString m_joinError;
    QList<DelegateData> m_delegates;
    DelegateMemberCounts m_memberCounts;
    // Every row of m_join in the order of m_orderSort.
    PhoneListJoinPtr m_orderJoin;
    PhoneListSort m_orderSort;
    MemberRows m_order;
    PhoneListCounts m_counts;
    // The options of the choice filters, as found in m_optionsOf.
    KeyedMembersPtr m_optionsOf;
    QStringList m_groupOptions;
    QStringList m_activityOptions;
    bool m_fieldsShowReset = false;

    QAction* m_filterAction = nullptr;
    QAction* m_delegationAction = nullptr;
    QMenu* m_delegationMenu = nullptr;
    QAction* m_assignAction = nullptr;
    QAction* m_delegatesAction = nullptr;
    QAction* m_exportAction = nullptr;
    QAction* m_importAction = nullptr;
    QAction* m_resetAction = nullptr;
    QWidget* m_filterArea = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_filterFields = nullptr;
    QVBoxLayout* m_filterLayout = nullptr;
    MultiSelectFilterField* m_groupField = nullptr;
    MultiSelectFilterField* m_activityField = nullptr;
    MultiSelectFilterField* m_delegateField = nullptr;
    std::array<QCheckBox*, 5> m_boxes{};
    QPushButton* m_resetFilters = nullptr;
    QWidget* m_sortBar = nullptr;
    QPushButton* m_sortName = nullptr;
    QPushButton* m_sortStatus = nullptr;
    QLabel* m_counter = nullptr;
    DelegateBar* m_bar = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_stateView = nullptr;
    PhoneListView* m_list = nullptr;
    PhoneListModel* m_model = nullptr;
    PhoneListRowDelegate* m_rowDelegate = nullptr;
};

} // namespace tavrel
