#pragma once

// "Delegierte verwalten": the delegates of the active data mode with the number of
// members assigned to each; creating, editing (name, notes, colour) and deleting them.
// Assigning members happens on the phone list.

#include "core/navigation/page.h"
#include "core/state/provider.h"
#include "data/database/tables/delegates_table.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tavrel {

namespace state {
class ProviderWatcher;
}

class CommitteeDialog;

// The colours a delegate can be given, in the order of the dialog's swatches (ARGB).
const QList<qint64>& delegatePalette();

// "1 Mitglied zugewiesen", "0 Mitglieder zugewiesen".
QString assignedMembersText(int count);
// The question before deleting a delegate with `count` assigned members.
QString deleteDelegateText(const QString& name, int count);

// One delegate row of the list.
class DelegateRow : public QWidget {
    Q_OBJECT
public:
    DelegateRow(const DelegateData& delegate, int count, QWidget* parent = nullptr);
    qint64 delegateId() const { return m_id; }
    // The row's texts, one a line: name, count line and notes (when there are some).
    QString texts() const;
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    qint64 m_id;
    QList<QLabel*> m_labels;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
};

class DelegatesManagementScreen : public Page {
    Q_OBJECT
public:
    explicit DelegatesManagementScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    void applyTheme() override { rebuild(); }

    QPushButton* addButton() const { return m_add; }
    QList<DelegateRow*> rows() const { return m_rows; }
    // The text shown instead of rows (the empty state, "Fehler: …"); empty otherwise.
    QString stateText() const;

    // The create dialog (no delegate) or the edit dialog; returns its result.
    int showDelegateDialog(const std::optional<DelegateData>& delegate);
    int confirmDelete(const DelegateData& delegate, int count);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void placeAddButton();

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;
    QStackedWidget* m_body = nullptr;
    QWidget* m_state = nullptr;
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_list = nullptr;
    QList<DelegateRow*> m_rows;
    QPushButton* m_add = nullptr;
};

// The fields of the create and edit dialog, for tests.
struct DelegateDialogFields {
    QLineEdit* name = nullptr;
    QPlainTextEdit* notes = nullptr;
    QList<QAbstractButton*> swatches;
    QLabel* message = nullptr; // says why a name is refused
};
DelegateDialogFields delegateDialogFields(CommitteeDialog& dialog);

} // namespace tavrel
