#pragma once

// The frame the three committee screens share: the list screen with its edit mode,
// export, group e-mail, add button and the states of its provider; the add screen that
// finds a member and records the new committee row; and the dialog whose confirming
// button writes off the window's thread, stays open on failure and closes on success.

#include "core/navigation/page.h"
#include "core/state/provider.h"
#include "core/widgets/form_dialog.h"
#include "data/database/tables/members_table.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrel {

namespace state {
class ProviderWatcher;
}

class CommitteeCard;
class ExportService;
class ExportTask;
class MemberPicker;
class WriteGate;

class CommitteeScreen : public Page {
    Q_OBJECT
public:
    bool isEditMode() const { return m_editMode; }
    void toggleEditMode();

    QAction* editAction() const { return m_editAction; }
    QAction* exportAction() const { return m_exportAction; }
    QAction* emailAction() const { return m_emailAction; }
    QPushButton* addButton() const { return m_addButton; }
    // The gate of the list's own writes (moving rows up and down).
    WriteGate* listGate() const { return m_listGate; }

    // The cards shown, in list order (none while a state is shown).
    QList<CommitteeCard*> cards() const;
    // The text of the state shown instead of cards ("Fehler: ...", the empty text);
    // empty while cards or the progress indicator are shown.
    QString stateText() const;
    bool isLoadingShown() const;

    // "Email an alle".
    virtual void sendEmailToAll() = 0;
    // "Exportieren": asks how, builds the file off the window's thread and saves it.
    virtual void exportList() = 0;
    // The "+" button: pushes the add screen.
    virtual void openAddScreen() = 0;

protected:
    CommitteeScreen(state::ProviderContainer& container, const QString& title, const QColor& accent,
                    QWidget* parent = nullptr);

    // Reads the list (watching it) and shows it through the calls below.
    virtual void rebuild() = 0;

    // The progress indicator, while no list has been shown yet; a list already shown
    // stays until the new one replaces it.
    void showLoading();
    void showError(const QString& failure);
    void showEmpty(QWidget* view);
    // Shows the state of a list that is loading, failed or empty (`emptyView` makes the
    // empty state) and returns false; true when the list has rows to show as cards.
    template <typename T>
    bool showListState(const state::AsyncValue<QList<T>>& list, const std::function<QWidget*()>& emptyView)
    {
        if (list.isLoading())
            showLoading();
        else if (list.hasError())
            showError(list.error());
        else if (list.value().isEmpty())
            showEmpty(emptyView());
        else
            return true;
        return false;
    }
    // One card per row id, in that order. The card already shown for an id stays (so
    // what it holds, an opened section or typed text, stays with its row); a new id
    // gets a card from `make`. Each card is then filled by `fill` with its index.
    void showCards(const QList<qint64>& ids, const std::function<CommitteeCard*()>& make,
                   const std::function<void(CommitteeCard*, int)>& fill);

    // Runs a write of the list (a move, a removal) off the window's thread; then
    // `onDone` as WriteGate::run has it. A failure shows "Fehler: " and the reason. The
    // list follows the commit by itself.
    void runListWrite(std::function<void()> work, std::function<void()> onDone = {});
    // The group addresses for "Email an alle"; none (after the notice "Fehler: ...")
    // when they cannot be read.
    std::optional<QStringList> readAddresses(const state::AsyncProvider<QStringList>& provider);

    // Asks for the format under `title` ("Excel" or "PDF"), then builds that file with
    // the export service and saves it under a name made of `base` and the day.
    using ExportBuild = QByteArray (ExportService::*)(ExportTask&) const;
    void exportInChosenFormat(const QString& title, const QString& base, ExportBuild workbook, ExportBuild pdf);
    // Runs one export of the list; the action is off until it is over.
    void runListExport(std::function<QByteArray(const ExportService&, ExportTask&)> build, const QString& fileName,
                       bool workbook);

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;

private:
    void replaceState(QWidget* view);
    void placeAddButton();

    bool m_editMode = false;
    QAction* m_editAction = nullptr;
    QAction* m_exportAction = nullptr;
    QAction* m_emailAction = nullptr;
    QPushButton* m_addButton = nullptr;
    WriteGate* m_listGate = nullptr;
    QWidget* m_listSpinner = nullptr;
    QStackedWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    QWidget* m_state = nullptr;
    QMap<qint64, CommitteeCard*> m_cards;
    QList<qint64> m_order;
};

class AddCommitteeMemberScreen : public Page {
    Q_OBJECT
public:
    MemberPicker* picker() const { return m_picker; }
    QPushButton* addButton() const { return m_add; }
    bool hasSelection() const { return m_memberId.has_value(); }
    QString selectedMemberId() const { return m_memberId.value_or(QString()); }
    QString selectedName() const;
    void select(const MemberData& member);
    void clearSelection();
    // "Hinzufügen" (or Enter while a member is selected): records the selected member;
    // closes the screen with a notice on success, stays with its input and the notice
    // "Fehler: ..." on failure. A date that is no date is refused where it was typed.
    void add();
    bool isBusy() const;

protected:
    AddCommitteeMemberScreen(state::ProviderContainer& container, const QString& title, const QColor& accent,
                             QWidget* parent = nullptr);

    // Places the screen's own fields between the selected member and the button.
    void addFields(QWidget* fields);
    // The write for the selected member, made from the fields now; it runs off the
    // window's thread and must not touch widgets.
    virtual std::function<void()> addWork(const QString& memberId) = 0;
    virtual QString addedNotice() const = 0;

    state::ProviderContainer& m_container;

private:
    MemberPicker* m_picker = nullptr;
    QWidget* m_selection = nullptr;
    QLabel* m_selectedName = nullptr;
    QLabel* m_selectedId = nullptr;
    QWidget* m_fieldsHolder = nullptr;
    QVBoxLayout* m_fields = nullptr;
    QPushButton* m_add = nullptr;
    WriteGate* m_gate = nullptr;
    std::optional<QString> m_memberId;
};

class CommitteeDialog : public FormDialog {
    Q_OBJECT
public:
    // The write the confirming button starts, made from the dialog's fields; none when
    // the input is refused (the preparation has told the user why).
    using Prepare = std::function<std::optional<std::function<void()>>()>;

    // `screen`: the screen the dialog belongs to; its notices appear there.
    CommitteeDialog(const QString& title, const QString& confirmText, QWidget* screen,
                    DialogRole role = DialogRole::form);

    bool isBusy() const;

    // After a successful write `afterSave` runs (if any), the dialog closes and
    // `successNotice` (if any) is shown on the screen. A date field of the dialog whose
    // text is no date keeps the dialog open and says so.
    void setAction(Prepare prepare, QString successNotice, std::function<void()> afterSave = {});
    void confirm() override;
    // Runs the dialog (modal) through the platform's dialog runner.
    int run();

    void reject() override;

private:
    QWidget* m_screen;
    WriteGate* m_gate = nullptr;
    Prepare m_prepare;
    QString m_successNotice;
    std::function<void()> m_afterSave;
};

// A CommitteeDialog with a text and a red confirming button that runs `work`.
int confirmWrite(QWidget* screen, const QString& title, const QString& text, const QString& confirmText,
                 std::function<void()> work, const QString& successNotice);

// A full-width button filled with the screen's accent.
QPushButton* accentButton(const QString& text, QWidget* parent);

// A centred text, the empty state of a list.
QWidget* centredMessage(const QString& text);

// A caption above a one-line text field with a hint, added to `column`.
QLineEdit* addTextField(QVBoxLayout* column, const QString& caption, const QString& hint, const QString& text,
                        QWidget* parent);
// A caption above a text area of `lines` lines with a hint, added to `column`.
QPlainTextEdit* addTextArea(QVBoxLayout* column, const QString& caption, const QString& hint, int lines,
                            const QString& text, QWidget* parent);
// The text of a notes field as stored: none when empty, else as typed (blanks kept).
std::optional<QString> notesOf(const QString& text);

} // namespace tavrel
