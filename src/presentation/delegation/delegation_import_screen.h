#pragma once

// "Delegation importieren", the delegate's side: a call list (JSON or workbook, also a
// returned result file) is opened, its members are marked "Erreicht" or "Nicht
// erreicht", and the list with its marks is kept in the settings, so that it is there
// again the next time. From here the marks go back to the officer as a result file, or
// into this installation's own phone list. Files are read and checked off the window's
// thread; opening one again keeps the marks of the list shown before.

#include "core/data_mode.h"
#include "core/navigation/page.h"
#include "core/state/provider.h"
#include "domain/delegation/call_list.h"
#include "presentation/common/card_row_delegate.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace tavrel {

namespace jobs {
class JobRunner;
}

class JobProgress;
struct TransferPlan;

// The members of a call list that the search lets through, as cards.
class CallListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(const QList<CallListMember>* members, QList<int> shown);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const CallListMember& member(int row) const { return members()->at(m_shown.at(row)); }
    // The member's place in the whole list.
    int listIndex(int row) const { return m_shown.at(row); }
    // The changed member's card is drawn again.
    void memberChanged(int listIndex);

private:
    const QList<CallListMember>* members() const { return m_members; }
    const QList<CallListMember>* m_members = nullptr;
    QList<int> m_shown;
};

class CallListCardDelegate : public CardRowDelegate {
    Q_OBJECT
public:
    using CardRowDelegate::CardRowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    QList<CardButton> cardButtons(const QModelIndex&) const override { return {}; }
};

class DelegationImportScreen : public Page {
    Q_OBJECT
public:
    explicit DelegationImportScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    const CallList& callList() const { return m_list; }
    // Opening a file, loading the saved list or a transfer is under way.
    bool isBusy() const { return m_busy; }

    // The controls, for the keyboard and for tests.
    QPushButton* openButton() const { return m_openButton; }
    // Why the kept list cannot be shown, on the welcome view; empty when it can.
    QString keptListProblem() const;
    QAction* transferAction() const { return m_transferAction; }
    QAction* resultAction() const { return m_resultAction; }
    QAction* openOtherAction() const { return m_openOtherAction; }
    QLineEdit* searchField() const { return m_search; }
    QListView* listView() const { return m_view; }
    CallListModel* model() const { return m_model; }
    // The progress of reading a file and of a transfer into the phone list; their
    // dialogs show when that takes a while.
    JobProgress* readProgress() const { return m_readProgress; }
    JobProgress* transferProgress() const { return m_transferProgress; }
    // "Von: …" and "Exportiert: …", one a line, and the three counts.
    QString headerText() const;
    QStringList chipTexts() const;

    // "Datei öffnen" / "Andere Datei öffnen": the file dialog, then the file read off
    // the window's thread.
    void pickFile();
    // Opens the file at `path` as if it had been chosen.
    void openFile(const QString& path);
    // The details sheet of the list's member at `listIndex`, with its two buttons.
    void showDetails(int listIndex);
    // Marks the member: reached or not reached, never back to open; the list is kept.
    void setMark(int listIndex, bool reached);
    // "Ergebnis zurücksenden".
    void exportResults();
    // "In Hauptliste übernehmen".
    void transferToMainList();

private:
    void showWelcome();
    void showList();
    void refreshList();
    void refreshHeader();
    void setBusy(bool busy);
    void takeOpened(CallList opened);
    void saveState();
    DataMode dataMode() const;
    // The conflict questions, in candidate order; nothing when a dialog was dismissed.
    std::optional<QHash<QString, bool>> askConflicts(const TransferPlan& plan);
    void writeTransfer(const TransferPlan& plan, const QHash<QString, bool>& keepExisting);

    state::ProviderContainer& m_container;
    CallList m_list;
    bool m_loaded = false;
    bool m_busy = false;
    jobs::JobRunner* m_work;
    JobProgress* m_readProgress;
    JobProgress* m_transferProgress;

    QStackedWidget* m_body = nullptr;
    QWidget* m_welcome = nullptr;
    QWidget* m_listPage = nullptr;
    QPushButton* m_openButton = nullptr;
    QLabel* m_keptListProblem = nullptr;
    QLabel* m_from = nullptr;
    QLabel* m_exported = nullptr;
    QList<QLabel*> m_chips;
    QLineEdit* m_search = nullptr;
    QListView* m_view = nullptr;
    CallListModel* m_model = nullptr;
    QAction* m_transferAction = nullptr;
    QAction* m_resultAction = nullptr;
    QAction* m_openOtherAction = nullptr;
};

} // namespace tavrel
