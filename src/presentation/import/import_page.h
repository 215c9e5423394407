#pragma once

// What the import pages share: the header (symbol, heading, description), the block
// that follows the shared import state (progress, success card, error card or the
// page's own form), the data-date field and the failure notice of a file choice.

#include "core/data_mode.h"
#include "core/navigation/page.h"
#include "core/platform/file_dialogs.h"
#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "domain/import/import_state.h"
#include "presentation/import/import_marks.h"
#include "presentation/import/providers/import_providers.h"

#include <QDateTime>
#include <QFrame>
#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tavrel {

class DateField;

// A labelled date field showing "dd.MM.yyyy": the date can be typed into it (with or
// without separators), and the button beside it opens the picker.
class DataDateField : public QWidget {
    Q_OBJECT
public:
    // The mark on the button that opens the picker.
    enum class ButtonMark { calendar, dropDown };
    // `accent`: colour of the mark; nothing: the theme's.
    DataDateField(const QString& label, ButtonMark buttonMark, QWidget* parent = nullptr);

    // The data date: the moment the field was made until a date is typed or picked
    // (then at midnight).
    QDateTime dateTime() const;
    void setDateTime(const QDateTime& dateTime);
    QLineEdit* editor() const;
    QToolButton* button() const;
    // Whether the typed text is a date of the range (1 January 2000 to today); shows
    // beneath the field why not.
    bool check();
    // What a click on the button does: the picker; a picked date replaces the shown one.
    void openPicker();

private:
    QDateTime m_dateTime;
    DateField* m_field = nullptr;
};

struct ImportPageLook {
    IconKind icon = importMarks::masterData;
    QString heading;
    QString description;
};

class ImportPage : public Page {
    Q_OBJECT
public:
    // The shared state as the page shows it now.
    ImportState importState() const;
    // From the moment a file has been chosen until the import has ended or was given up.
    bool isBusy() const { return m_busy; }

    QWidget* formArea() const { return m_form; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QLabel* progressLabel() const { return m_progressLabel; }
    // The success or error card now shown, or null.
    QFrame* outcomeCard() const { return m_card; }
    // The button with this text in the outcome block, or null.
    QPushButton* outcomeButton(const QString& text) const;

    static QString pickFailurePrefix() { return QStringLiteral("Fehler beim Auswählen der Datei: "); }

protected:
    ImportPage(state::ProviderContainer& container, QWidget* parent);

    // Lays out the header and the blocks on the page (call once, with the page's form).
    void buildBody(QWidget* host, const ImportPageLook& look, QWidget* form);
    // Shows the block that fits the shared state and the busy flag.
    void updateBlocks();
    void setBusy(bool busy);

    // The success card's lines after "Import erfolgreich!" and the count, and the
    // buttons below it; the card itself is the same on every import page.
    virtual std::optional<QString> successNameLine(const ImportState& state) const = 0;
    virtual QWidget* successNote(QWidget* parent) const { Q_UNUSED(parent); return nullptr; }
    virtual void addSuccessButtons(QVBoxLayout* layout) = 0;

    // "Fertig": back to idle and close the page.
    void finish();
    // "Erneut versuchen": back to idle; the form shows again as it was.
    void retry();
    QPushButton* addOutcomeButton(QVBoxLayout* layout, const QString& text, std::function<void()> action,
                                  bool filled);

    // The platform's file dialog for one file of the filter, titled like the page;
    // nothing when cancelled or unreadable (then with the error notice). An empty file
    // is returned: the column check names that problem.
    std::optional<platform::OpenedFile> chooseFile(const platform::FileFilter& filter);

    // After a file has been chosen: awaits the column check, lets the user settle
    // missing columns, starts the import through `start` with the mapping and awaits
    // it, then resolves SBV conflicts of `mode`. The page is busy throughout; a
    // cancelled dialog ends it without an import, a failure with the error notice.
    using StartImport = std::function<QFuture<void>(const ColumnMapping& mapping)>;
    void checkThenImport(const QFuture<ColumnCheck>& check, const FieldLabels& labels, DataMode mode,
                         StartImport start);

    // Asks whether a file that looks like `fileKind` (the other kind of this page's
    // import) is to be imported all the same; true to go on.
    bool confirmOtherKind(ColumnMappingService::ImportKind fileKind);

    // The error notice of a failed file choice, column check or follow-up, while the
    // page is shown; `failure` as caught (also one handed back by a worker).
    void reportPickFailure(const std::exception_ptr& failure);

    ImportNotifier& notifier() const;
    state::ProviderContainer& container() const { return m_container; }

    // Return in a one-line field of the form goes on to the next field, as Tab does:
    // the focus stays in the form, so a second Return cannot reach the title bar's "←".
    static void returnGoesToNextField(QLineEdit* field);

    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuildOutcome(const ImportState& state);
    QFrame* buildSuccessCard(const ImportState& state);
    QFrame* buildErrorCard(const ImportState& state);

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;
    bool m_busy = false;
    QWidget* m_form = nullptr;
    QWidget* m_progress = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressLabel = nullptr;
    QWidget* m_outcome = nullptr;
    QVBoxLayout* m_outcomeLayout = nullptr;
    QPointer<QFrame> m_card;
    std::optional<ImportStatus> m_shownOutcome;
};

// Calls `onDone` with the finished future on the owner's thread, unless the owner is
// gone by then (a page closed while its work runs): then nothing is called. Reading
// the future's result rethrows the work's failure.
template <typename T, typename OnDone>
void whenFinished(QObject* owner, const QFuture<T>& future, OnDone onDone)
{
    auto* watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, onDone = std::move(onDone)]() mutable {
        watcher->deleteLater();
        onDone(watcher->future());
    });
    watcher->setFuture(future);
}

// A rounded box tinted with a hue (the cards of the import pages), and the text colour
// that reads in it.
QFrame* tintedCard(const theme::Shade& hue, QWidget* parent);
theme::Shade tintText(const theme::Shade& hue);

// The text a notice shows for a caught failure: an AppException's message, another
// failure's text form; a failure wrapped by a worker thread is unwrapped first.
QString describeFailure(const std::exception_ptr& failure);

} // namespace tavrel
