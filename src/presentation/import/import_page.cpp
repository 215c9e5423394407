/*
 * Provides the frame shared by the import pages: a header, a progress block, an outcome area and a
 * form supplied by the concrete page. updateBlocks decides what is visible from the import state
 * provider and the page's own busy flag. checkThenImport runs one import: it waits for a column
 * check, then may refuse the file, ask for confirmation of another file kind, or ask the user to
 * map missing columns. Only after that does it start the import and offer any SBV conflicts the
 * import left behind. The outcome cards are rebuilt only when the status changes, and finish and
 * retry reset the import notifier.
 */
#include "presentation/import/import_page.h"

#include "core/exceptions.h"
#include "core/navigation/navigator.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/german_text.h"
#include "core/widgets/date_field.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/snack_bar_utils.h"
#include "presentation/import/column_resolution_dialog.h"
#include "presentation/import/import_marks.h"
#include "presentation/import/sbv_conflict_resolver.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QUnhandledException>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Texts on these pages carry names and messages from the imported file: plain text.
QLabel* importPlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A pixelSize of 0 keeps the inherited font size.
QLabel* importBoldLabel(const QString& text, QWidget* parent, int pixelSize = 0)
{
    auto* label = importPlainLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// A row of a symbol and a text: the heads of the outcome cards.
QWidget* markedLine(IconKind icon, const theme::Shade& color, QLabel* text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* mark = new QLabel(row);
    theme::setPixmap(mark, icon, color, 28);
    layout->addWidget(mark, 0, Qt::AlignTop);
    // Reparented into the row, because callers create the label on the card.
    text->setParent(row);
    layout->addWidget(text, 1);
    return row;
}

} // namespace

theme::Shade tintText(const theme::Shade& hue)
{
    // Returns a shade that resolves the hue against the look in use, so the text colour matches
    // the tinted card in either theme.
    return [hue](const ThemeData& look) { return look.tint(hue(look)).text; };
}

QFrame* tintedCard(const theme::Shade& hue, QWidget* parent)
{
    auto* card = new QFrame(parent);
    theme::setTintedBox(card, QStringLiteral("importCard"), hue, 8);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    return card;
}

// --- Date picker and field ---

DataDateField::DataDateField(const QString& label, ButtonMark buttonMark, QWidget* parent)
    : QWidget(parent), m_dateTime(QDateTime::currentDateTime())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = importPlainLabel(label, this);
    layout->addWidget(caption);
    m_field = new DateField(this);
    m_field->setObjectName(QStringLiteral("dataDateField"));
    m_field->lineEdit()->setObjectName(QStringLiteral("dataDateEdit"));
    m_field->lineEdit()->setAccessibleName(label);
    caption->setBuddy(m_field->lineEdit());
    // Dates before 1 January 2000 or after today are out of range, and the field also demands a
    // value.
    m_field->setRange(QDate(2000, 1, 1), QDate::currentDate());
    m_field->setRequired(true);
    m_field->calendarButton()->setObjectName(QStringLiteral("dataDateButton"));
    // ButtonMark::dropDown gets the drop-down symbol; any other mark gets the calendar symbol of
    // the import pages.
    m_field->setSymbol(buttonMark == ButtonMark::dropDown ? IconKind::dropDown : importMarks::date);
    layout->addWidget(m_field);
    setFocusProxy(m_field);
    setDateTime(m_dateTime);
}

QDateTime DataDateField::dateTime() const
{
    // A typed date counts once it is a whole date within the range.
    if (m_field->isEdited() && !m_field->problem())
        if (const std::optional<QDate> day = m_field->date())
            return QDateTime(*day, QTime(0, 0));
    return m_dateTime;
}

void DataDateField::setDateTime(const QDateTime& dateTime)
{
    m_dateTime = dateTime;
    // Only the date reaches the field; the time of day is kept only in m_dateTime.
    m_field->setDate(dateTime.date());
}

QLineEdit* DataDateField::editor() const
{
    return m_field->lineEdit();
}

QToolButton* DataDateField::button() const
{
    return m_field->calendarButton();
}

bool DataDateField::check()
{
    return m_field->check();
}

void DataDateField::openPicker()
{
    m_field->openCalendar();
}

// --- The page ---

ImportPage::ImportPage(state::ProviderContainer& container, QWidget* parent)
    : Page(parent), m_container(container), m_watcher(new state::ProviderWatcher(container, this))
{
    // No widgets exist before buildBody, and updateBlocks returns early until then.
    connect(m_watcher, &state::ProviderWatcher::changed, this, &ImportPage::updateBlocks);
}

ImportState ImportPage::importState() const
{
    // Read through the watcher whose changed signal is connected to updateBlocks.
    return m_watcher->watch(importStateProvider);
}

ImportNotifier& ImportPage::notifier() const
{
    // Read rather than watched, so using the notifier does not tie the page to it.
    return *m_container.read(importNotifierProvider);
}

void ImportPage::buildBody(QWidget* host, const ImportPageLook& look, QWidget* form)
{
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto* icon = layout::centredImage(host);
    icon->setObjectName(QStringLiteral("importIcon"));
    theme::setPixmap(icon, look.icon, &ThemeData::primary, 64);
    layout->addWidget(icon);
    auto* heading = importBoldLabel(look.heading, host, 22);
    heading->setObjectName(QStringLiteral("importHeading"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto* description = layout::centredText(look.description, host);
    description->setObjectName(QStringLiteral("importDescription"));
    layout->addWidget(description);

    m_progress = new QWidget(host);
    auto* progressLayout = new QVBoxLayout(m_progress);
    progressLayout->setContentsMargins(0, 8, 0, 0);
    m_progressBar = new QProgressBar(m_progress);
    m_progressBar->setObjectName(QStringLiteral("importProgress"));
    m_progressBar->setTextVisible(false);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator until a progress fraction
    // arrives.
    m_progressBar->setRange(0, 0);
    progressLayout->addWidget(m_progressBar);
    m_progressLabel = layout::centredText(QString(), m_progress);
    m_progressLabel->setObjectName(QStringLiteral("importProgressText"));
    progressLayout->addWidget(m_progressLabel);
    layout->addWidget(m_progress);

    m_outcome = new QWidget(host);
    m_outcomeLayout = new QVBoxLayout(m_outcome);
    m_outcomeLayout->setContentsMargins(0, 0, 0, 0);
    m_outcomeLayout->setSpacing(12);
    layout->addWidget(m_outcome);

    m_form = form;
    form->setParent(host);
    layout->addWidget(form);
    layout->addStretch(1);
    // Sets the first visibility at once instead of waiting for a provider change.
    updateBlocks();
}

void ImportPage::setBusy(bool busy)
{
    m_busy = busy;
    updateBlocks();
}

void ImportPage::updateBlocks()
{
    if (!m_progress)
        return;
    const ImportState state = importState();
    const bool importing = state.status == ImportStatus::importing;
    // Progress shows both while an import runs and while the page is busy with its own check or
    // dialogs.
    m_progress->setVisible(importing || m_busy);
    m_progressLabel->setText(importing && state.message ? *state.message : QStringLiteral("Importiere..."));
    if (importing && state.progress) {
        m_progressBar->setRange(0, 1000);
        // The progress is scaled to 0..1000; a progress of 0.375 gives 375.
        m_progressBar->setValue(int(*state.progress * 1000));
    } else {
        m_progressBar->setRange(0, 0);
    }
    // The form shows only when the import state is idle and the page is not busy, which hides it
    // behind any outcome.
    m_form->setVisible(state.status == ImportStatus::idle && !m_busy);
    rebuildOutcome(state);
}

void ImportPage::rebuildOutcome(const ImportState& state)
{
    const bool outcome = state.status == ImportStatus::success || state.status == ImportStatus::error;
    // wanted is the status to show as a card, or nothing while idle or importing.
    const std::optional<ImportStatus> wanted = outcome ? std::optional<ImportStatus>(state.status) : std::nullopt;
    // Skips the rebuild when the status is unchanged and its card exists, so repeated state
    // updates do not recreate the buttons.
    if (wanted == m_shownOutcome && (!outcome || m_card))
        return;
    m_shownOutcome = wanted;
    while (QLayoutItem* item = m_outcomeLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // Cleared so that a later call with the same status still builds a card.
    m_card = nullptr;
    m_outcome->setVisible(outcome);
    if (!outcome)
        return;
    if (state.status == ImportStatus::success) {
        m_card = buildSuccessCard(state);
        m_outcomeLayout->addWidget(m_card);
        addSuccessButtons(m_outcomeLayout);
    } else {
        m_card = buildErrorCard(state);
        m_outcomeLayout->addWidget(m_card);
        addOutcomeButton(m_outcomeLayout, QStringLiteral("Erneut versuchen"), [this] { retry(); }, true);
    }
}

QFrame* ImportPage::buildSuccessCard(const ImportState& state)
{
    // Tinted with the page's accent.
    const theme::Shade hue = &ThemeData::accent;
    QFrame* card = tintedCard(hue, m_outcome);
    card->setProperty("outcome", QStringLiteral("success"));
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    QLabel* title = importBoldLabel(state.message.value_or(QStringLiteral("Import erfolgreich!")), card, 16);
    title->setObjectName(QStringLiteral("outcomeTitle"));
    layout->addWidget(markedLine(importMarks::success, tintText(hue), title, card));
    // Each optional line is added only when the page supplies it.
    if (const std::optional<QString> nameLine = successNameLine(state)) {
        auto* name = importPlainLabel(*nameLine, card);
        name->setObjectName(QStringLiteral("outcomeName"));
        layout->addWidget(name);
    }
    const QString imported =
        germanCountOf(state.recordCount, QStringLiteral("Datensatz"), QStringLiteral("Datensätze"));
    auto* count = importPlainLabel(imported + QStringLiteral(" importiert"), card);
    count->setObjectName(QStringLiteral("outcomeCount"));
    layout->addWidget(count);
    if (const QString notice = rowsWithoutMemberIdNotice(state.rowsWithoutMemberId); !notice.isEmpty()) {
        auto* skipped = importPlainLabel(notice, card);
        skipped->setObjectName(QStringLiteral("outcomeSkippedRows"));
        skipped->setWordWrap(true);
        theme::setTextColor(skipped, tintText(hue)); // reads on the card's tint in both themes
        layout->addWidget(skipped);
    }
    if (QWidget* note = successNote(card))
        layout->addWidget(note);
    return card;
}

QFrame* ImportPage::buildErrorCard(const ImportState& state)
{
    QFrame* card = tintedCard(AppTheme::dangerHue, m_outcome);
    card->setProperty("outcome", QStringLiteral("error"));
    auto* text = importPlainLabel(state.message.value_or(QStringLiteral("Import fehlgeschlagen")), card);
    text->setObjectName(QStringLiteral("outcomeTitle"));
    text->setWordWrap(true);
    static_cast<QVBoxLayout*>(card->layout())
        ->addWidget(markedLine(importMarks::failure, tintText(AppTheme::dangerHue), text, card));
    return card;
}

QPushButton* ImportPage::addOutcomeButton(QVBoxLayout* layout, const QString& text, std::function<void()> action,
                                          bool filled)
{
    auto* button = new QPushButton(text, m_outcome);
    button->setProperty("variant", filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
    // Connected with the page as context, so the action stops with the page.
    connect(button, &QPushButton::clicked, this, std::move(action));
    layout->addWidget(button);
    return button;
}

QPushButton* ImportPage::outcomeButton(const QString& text) const
{
    if (!m_outcome)
        return nullptr;
    for (QPushButton* button : m_outcome->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

void ImportPage::finish()
{
    notifier().reset();
    // Pops only while this page is the navigator's current one, so a finish after the user has
    // left does not close another page.
    if (Navigator* nav = navigator(); nav && nav->current() == this)
        nav->pop();
}

void ImportPage::retry()
{
    notifier().reset();
}

std::optional<platform::OpenedFile> ImportPage::chooseFile(const platform::FileFilter& filter)
{
    try {
        // The dialog carries the page's title and offers only the given filter.
        return platform::Platform::fileDialogs().openFile(this, title(), {filter});
    } catch (...) {
        // A failing dialog becomes an error snack bar and counts as no file chosen.
        reportPickFailure(std::current_exception());
        return std::nullopt;
    }
}

void ImportPage::checkThenImport(const QFuture<ColumnCheck>& check, const FieldLabels& labels, DataMode mode,
                                 StartImport start)
{
    // Busy hides the form and shows progress for the whole run, including the dialogs.
    setBusy(true);
    whenFinished(this, check, [this, labels, mode, start = std::move(start)](const QFuture<ColumnCheck>& done) {
        try {
            const ColumnCheck checked = done.result();
            // A refused file is reported through the notifier and ends the run without importing.
            if (checked.refusal) {
                notifier().refuse(*checked.refusal);
                setBusy(false);
                return;
            }
            // If the page is no longer mounted, the question is not asked and the run stops as if
            // the user had declined.
            if (checked.looksLikeKind && !(SnackBarUtils::isMounted(this) && confirmOtherKind(*checked.looksLikeKind))) {
                setBusy(false);
                return;
            }
            ColumnMapping mapping = checked.mapping;
            if (checked.result.hasMismatches()) {
                // Without the user's answer nothing is imported.
                std::optional<ColumnMapping> resolved;
                // If the page is gone, no dialog opens and resolved stays empty, so nothing is
                // imported.
                if (SnackBarUtils::isMounted(this))
                    resolved = ColumnResolutionDialog::resolve(this, checked.result, labels);
                if (!resolved) {
                    setBusy(false);
                    return;
                }
                mapping = *resolved;
            }
            // start gets the final mapping; once its future ends, any SBV conflicts left in the
            // state are offered in the same data mode.
            whenFinished(this, start(mapping), [this, mode](QFuture<void> imported) {
                try {
                    // waitForFinished rethrows an exception stored in the future, so a failed
                    // import reaches the catch below.
                    imported.waitForFinished();
                    const ImportState state = importState();
                    if (!state.sbvConflicts.isEmpty() && SnackBarUtils::isMounted(this))
                        resolveSbvConflicts(this, m_container, state.sbvConflicts, mode);
                } catch (...) {
                    reportPickFailure(std::current_exception());
                }
                // Busy is cleared in every case once the import and any conflict dialog are done.
                setBusy(false);
            });
        } catch (...) {
            // done.result() rethrows the exception of a failed check, which lands here.
            setBusy(false);
            reportPickFailure(std::current_exception());
        }
    });
}

namespace {

QString kindName(ColumnMappingService::ImportKind kind)
{
    switch (kind) {
    case ColumnMappingService::ImportKind::stammdaten: return QStringLiteral("Stammdaten");
    case ColumnMappingService::ImportKind::bewegungen: return QStringLiteral("Bewegungen");
    case ColumnMappingService::ImportKind::xlsx: return QStringLiteral("OG-Mitgliederdaten");
    case ColumnMappingService::ImportKind::lf: return QStringLiteral("Wahlbetrieb-Daten");
    }
    // Fallback for a value outside the listed kinds.
    return QString();
}

} // namespace

bool ImportPage::confirmOtherKind(ColumnMappingService::ImportKind fileKind)
{
    const QString file = kindName(fileKind);
    const QString wanted = kindName(ColumnMappingService::otherKind(fileKind));
    // Returns true only if the user picks the destructive button, so the import of a file of the
    // other kind needs an explicit choice.
    return platform::Platform::messageBoxes().confirmDestructive(
        this, QStringLiteral("Andere Dateiart?"),
        QStringLiteral("Die Datei sieht nach %1 aus, nicht nach %2: Ihre Spalten passen zu %1, und die Spalten, "
                       "die %2 ausmachen, fehlen.\n\nEin Import würde die vorhandenen %2 durch den Inhalt dieser "
                       "Datei ersetzen. Trotzdem importieren?")
            .arg(file, wanted),
        QStringLiteral("Trotzdem importieren"));
}

QString describeFailure(const std::exception_ptr& failure)
{
    try {
        // Rethrowing lets the catch clauses sort the failure by its type.
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& wrapped) {
        // A worker's failure that is no QException arrives wrapped.
        if (wrapped.exception())
            return describeFailure(wrapped.exception());
        return QStringLiteral("Unbekannter Fehler");
    } catch (const std::exception& e) {
        return failureText(e);
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler");
    }
}

void ImportPage::reportPickFailure(const std::exception_ptr& failure)
{
    SnackBarUtils::showErrorSnackBar(this, pickFailurePrefix() + describeFailure(failure));
}

void ImportPage::returnGoesToNextField(QLineEdit* field)
{
    connect(field, &QLineEdit::returnPressed, field, [field] {
        // The field hands a Tab on to the widget's own focus chain, which follows the
        // reading order the navigator gave the page.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &tab);
    });
}

void ImportPage::mousePressEvent(QMouseEvent* event)
{
    // A click on an empty part of the page takes focus away from the current field.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    Page::mousePressEvent(event);
}

} // namespace tavrel
