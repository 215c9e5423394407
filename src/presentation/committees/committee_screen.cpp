/*
 * Builds the shared parts of the committee screens. CommitteeScreen is a page with a stacked body:
 * a scroll area of cards keyed by id, and a single state view for loading, error or empty.
 * showCards swaps the state view for the cards. Every other show method swaps the cards for a
 * state view. Title-bar actions toggle edit mode, export and mail, and a floating add button sits
 * in a corner beside the list's write spinner. AddCommitteeMemberScreen pairs a MemberPicker with
 * a selection block and runs its add work behind a WriteGate. CommitteeDialog is a form dialog
 * whose confirm runs prepared work behind its own gate and stays open until that work ends.
 */
#include "presentation/committees/committee_screen.h"

#include "core/navigation/navigator.h"
#include "core/platform/platform.h"
#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/person_name.h"
#include "core/widgets/date_field.h"
#include "core/widgets/icons.h"
#include "core/widgets/keyboard_focus.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "presentation/committees/committee_card.h"
#include "presentation/committees/member_picker.h"
#include "presentation/common/background_write.h"
#include "domain/export/export_filename.h"
#include "domain/export/export_service.h"
#include "presentation/export/export_format_dialog.h"
#include "presentation/export/export_run.h"
#include "presentation/export/providers/export_providers.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Free space below the last card, so that the add button covers none.
constexpr int kSpaceBelowCards = 88;

// A plain horizontal line in the theme's divider colour, set through theme::setStyleSheet from the
// current look.
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    theme::setStyleSheet(line, [](const ThemeData& look) { return QStringLiteral("color: %1;").arg(cssColor(look.divider)); });
    return line;
}

// Starts hidden; the WriteGate it is handed to through setSpinner controls when it turns.
Spinner* smallSpinner(QWidget* parent)
{
    auto* spinner = new Spinner(parent);
    spinner->setFixedSize(24, 24);
    spinner->setVisible(false);
    return spinner;
}

} // namespace

// The disabled style uses the divider and muted text colours, so a button disabled by a WriteGate
// visibly greys out.
QPushButton* accentButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    theme::setStyleSheet(button, [](const ThemeData& look) {
        return QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                              "border-radius: 8px; padding: 10px 16px; font-weight: bold; }"
                              "QPushButton:disabled { background-color: %3; color: %4; }")
            .arg(cssColor(look.filledButtonBackground), cssColor(look.filledButtonText), cssColor(look.divider),
                 cssColor(look.mutedText));
    });
    return button;
}

// Created without a parent; the caller places it, as showError does through replaceState.
QWidget* centredMessage(const QString& text)
{
    auto* view = new QWidget;
    layout::centredColumn(view)->addWidget(layout::centredText(text, view));
    return view;
}

QLineEdit* addTextField(QVBoxLayout* column, const QString& caption, const QString& hint, const QString& text,
                        QWidget* parent)
{
    column->addWidget(new QLabel(caption, parent));
    auto* field = new QLineEdit(text, parent);
    field->setPlaceholderText(hint);
    field->setMinimumHeight(36);
    column->addWidget(field);
    return field;
}

// The height fits the given number of lines plus 16 px. With a line spacing of 17 px, 3 lines give
// 51 + 16 = 67 px. Tab moves focus on instead of inserting a tab, and an empty caption adds no
// label.
QPlainTextEdit* addTextArea(QVBoxLayout* column, const QString& caption, const QString& hint, int lines,
                            const QString& text, QWidget* parent)
{
    if (!caption.isEmpty())
        column->addWidget(new QLabel(caption, parent));
    auto* area = new QPlainTextEdit(text, parent);
    area->setPlaceholderText(hint);
    area->setTabChangesFocus(true);
    const int lineHeight = area->fontMetrics().lineSpacing();
    area->setFixedHeight(lineHeight * lines + 16);
    column->addWidget(area);
    return area;
}

// Empty notes become none rather than an empty string.
std::optional<QString> notesOf(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// --- CommitteeScreen -----------------------------------------------------------------

CommitteeScreen::CommitteeScreen(state::ProviderContainer& container, const QString& title, const QColor& accent,
                                 QWidget* parent)
    : Page(parent), m_container(container), m_watcher(new state::ProviderWatcher(container, this))
{
    setTitle(title);
    setAccent(accent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(this);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_scroll);
    m_cardColumn = new QVBoxLayout(content);
    // The large bottom margin is the kSpaceBelowCards gap under the last card.
    m_cardColumn->setContentsMargins(16, 16, 16, kSpaceBelowCards);
    m_cardColumn->setSpacing(10);
    // This stretch stays last; showCards inserts cards at indexes 0..n-1 before it.
    m_cardColumn->addStretch(1);
    m_scroll->setWidget(content);
    m_body->addWidget(m_scroll);
    column->addWidget(m_body);

    // A move or removal of the list turns this spinner beside the add button.
    m_listGate = new WriteGate(this);
    auto* listSpinner = smallSpinner(this);
    m_listGate->setSpinner(listSpinner);
    m_listSpinner = listSpinner;

    // Its icon and text are set by toggleEditMode at the end of the constructor.
    m_editAction = new QAction(this);
    connect(m_editAction, &QAction::triggered, this, &CommitteeScreen::toggleEditMode);
    m_exportAction = new QAction(icons::icon(IconKind::download, Qt::white), QStringLiteral("Exportieren"), this);
    m_exportAction->setToolTip(QStringLiteral("Exportieren"));
    connect(m_exportAction, &QAction::triggered, this, [this] { exportList(); });
    m_emailAction = new QAction(icons::icon(IconKind::email, Qt::white), QStringLiteral("Email an alle"), this);
    m_emailAction->setToolTip(QStringLiteral("Email an alle"));
    connect(m_emailAction, &QAction::triggered, this, [this] { sendEmailToAll(); });
    setTitleBarActions({m_editAction, m_exportAction, m_emailAction});

    m_addButton = new QPushButton(this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    theme::setIcon(m_addButton, IconKind::add, &ThemeData::fabForeground, 28);
    m_addButton->setToolTip(QStringLiteral("Hinzufügen"));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setFixedSize(56, 56);
    m_addButton->setIconSize(QSize(28, 28));
    theme::setStyleSheet(m_addButton, [](const ThemeData& look) {
        return QStringLiteral("QPushButton { background-color: %1; border: none; border-radius: 16px; }")
            .arg(cssColor(look.fabBackground));
    });
    connect(m_addButton, &QPushButton::clicked, this, [this] { openAddScreen(); });

    // Every change the watcher reports rebuilds the screen.
    connect(m_watcher, &state::ProviderWatcher::changed, this, [this] { rebuild(); });
    // The edit toggle's look follows the flag.
    m_editMode = true;
    // Flips the flag from true to false and sets the edit icon and text. No rebuild happens yet,
    // because neither a state view nor cards exist.
    toggleEditMode();
}

void CommitteeScreen::toggleEditMode()
{
    m_editMode = !m_editMode;
    const QString tip = m_editMode ? QStringLiteral("Bearbeitung beenden") : QStringLiteral("Bearbeiten");
    m_editAction->setIcon(icons::icon(m_editMode ? IconKind::editOff : IconKind::edit, Qt::white));
    m_editAction->setText(tip);
    m_editAction->setToolTip(tip);
    // The body always holds the scroll area. The rebuild runs only once a state view or cards are
    // shown, so it is skipped during construction.
    if (m_body->count() > 0 && (m_state || !m_cards.isEmpty()))
        rebuild();
}

// Empty while a state view is shown. Otherwise the cards come in m_order, the order last passed to
// showCards.
QList<CommitteeCard*> CommitteeScreen::cards() const
{
    QList<CommitteeCard*> shown;
    if (m_state)
        return shown;
    for (qint64 id : m_order)
        shown << m_cards.value(id);
    return shown;
}

QString CommitteeScreen::stateText() const
{
    return m_state ? layout::labelTexts(m_state) : QString();
}

bool CommitteeScreen::isLoadingShown() const
{
    // True only while the state view contains a Spinner, as the one from showLoading does. The
    // error view has none.
    return m_state && m_state->findChild<Spinner*>();
}

// workbook and pdf are ExportService member function pointers, and the chosen one is called on the
// service. Cancelling the format dialog exports nothing. Excel picks the xlsx extension and PDF
// the pdf one, both built from base.
void CommitteeScreen::exportInChosenFormat(const QString& title, const QString& base, ExportBuild workbook,
                                           ExportBuild pdf)
{
    const std::optional<ExportFormat> format = showExportFormatDialog(this, title);
    if (!format)
        return;
    const bool excel = *format == ExportFormat::excel;
    const ExportBuild build = excel ? workbook : pdf;
    runListExport([build](const ExportService& service, ExportTask& task) { return (service.*build)(task); },
                  buildExportFilename(excel ? QStringLiteral("xlsx") : QStringLiteral("pdf"), base), excel);
}

void CommitteeScreen::runListExport(std::function<QByteArray(const ExportService&, ExportTask&)> build,
                                    const QString& fileName, bool workbook)
{
    // The shared service is captured into the job, so it stays alive for as long as the job holds
    // it.
    const std::shared_ptr<ExportService> service = m_container.read(exportServiceProvider);
    ExportJob job;
    job.fileName = fileName;
    job.workbook = workbook;
    job.build = [service, build = std::move(build)](ExportTask& task) { return build(*service, task); };
    // The export action stays disabled until runExport calls back, so a second export cannot start
    // while one runs.
    m_exportAction->setEnabled(false);
    runExport(this, service, std::move(job), [this] { m_exportAction->setEnabled(true); });
}

// Every card is hidden and deleted later, and the order is cleared, so cards() and showCards start
// from nothing after any state view.
void CommitteeScreen::replaceState(QWidget* view)
{
    for (CommitteeCard* card : std::as_const(m_cards)) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_order.clear();
    layout::replacePage(m_body, m_state, view);
}

void CommitteeScreen::showLoading()
{
    // A reload of a shown list keeps its cards instead of flashing a spinner, and a spinner
    // already shown is not rebuilt.
    if (!m_cards.isEmpty() || isLoadingShown())
        return;
    auto* view = new QWidget;
    layout::centredColumn(view)->addWidget(new Spinner(view), 0, Qt::AlignHCenter);
    replaceState(view);
}

void CommitteeScreen::showError(const QString& failure)
{
    replaceState(centredMessage(QStringLiteral("Fehler: ") + failure));
}

void CommitteeScreen::showEmpty(QWidget* view)
{
    replaceState(view);
}

// Cards are reused by id. With old ids {1,2,3} and new ids {3,1,4}, cards 3 and 1 are taken over,
// 4 is made, and 2 is deleted later. fill then runs for every card, reused ones too, with its new
// index.
void CommitteeScreen::showCards(const QList<qint64>& ids, const std::function<CommitteeCard*()>& make,
                                const std::function<void(CommitteeCard*, int)>& fill)
{
    if (m_state) {
        m_body->removeWidget(m_state);
        m_state->hide();
        m_state->deleteLater();
        m_state = nullptr;
    }
    m_body->setCurrentWidget(m_scroll);
    QMap<qint64, CommitteeCard*> kept;
    for (qint64 id : ids) {
        CommitteeCard* card = m_cards.take(id);
        if (!card)
            card = make();
        kept.insert(id, card);
    }
    for (CommitteeCard* gone : std::as_const(m_cards)) {
        gone->hide();
        gone->deleteLater();
    }
    m_cards = kept;
    m_order = ids;
    // Lay the cards out again in list order, before the closing stretch.
    for (int i = 0; i < ids.size(); ++i) {
        CommitteeCard* card = m_cards.value(ids[i]);
        // Removing and re-inserting moves a reused card to index i, ahead of the closing stretch.
        m_cardColumn->removeWidget(card);
        m_cardColumn->insertWidget(i, card);
        card->show();
        fill(card, i);
    }
}

// List-level writes share m_listGate, whose spinner turns beside the add button.
void CommitteeScreen::runListWrite(std::function<void()> work, std::function<void()> onDone)
{
    m_listGate->run(std::move(work), std::move(onDone));
}

// There are three outcomes: an error shows a snack bar and gives none, a value still loading gives
// none silently, and a value gives the list.
std::optional<QStringList> CommitteeScreen::readAddresses(const state::AsyncProvider<QStringList>& provider)
{
    const state::AsyncValue<QStringList> addresses = m_container.read(provider);
    if (addresses.hasError()) {
        SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler: ") + addresses.error());
        return std::nullopt;
    }
    if (!addresses.hasValue())
        return std::nullopt;
    return addresses.value();
}

void CommitteeScreen::placeAddButton()
{
    // Not in a layout, so the add button is placed by hand 20 px from the bottom-right corner. The
    // spinner sits 16 px to its left, centred on it. raise keeps both above the scroll area. This
    // runs on every resize and show.
    m_addButton->move(width() - m_addButton->width() - 20, height() - m_addButton->height() - 20);
    m_addButton->raise();
    m_listSpinner->move(m_addButton->x() - m_listSpinner->width() - 16,
                        m_addButton->y() + (m_addButton->height() - m_listSpinner->height()) / 2);
    m_listSpinner->raise();
}

void CommitteeScreen::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    placeAddButton();
}

void CommitteeScreen::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    placeAddButton();
}

// --- AddCommitteeMemberScreen --------------------------------------------------------

AddCommitteeMemberScreen::AddCommitteeMemberScreen(state::ProviderContainer& container, const QString& title,
                                                   const QColor& accent, QWidget* parent)
    : Page(parent), m_container(container)
{
    setTitle(title);
    setAccent(accent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // The picker takes the free space at first; placeResults adjusts this as the search text
    // changes.
    m_picker = new MemberPicker(container, this);
    column->addWidget(m_picker, 1);
    connect(m_picker, &MemberPicker::memberChosen, this, &AddCommitteeMemberScreen::select);

    m_selection = new QWidget(this);
    auto* block = new QVBoxLayout(m_selection);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(12);
    block->addWidget(divider(m_selection));
    auto* header = new QHBoxLayout;
    auto* tick = new QLabel(m_selection);
    theme::setPixmap(tick, IconKind::check, &ThemeData::primary, 24);
    header->addWidget(tick);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_selectedName = new QLabel(m_selection);
    m_selectedName->setObjectName(QStringLiteral("selectedName"));
    QFont bold = m_selectedName->font();
    bold.setBold(true);
    m_selectedName->setFont(bold);
    names->addWidget(m_selectedName);
    m_selectedId = new QLabel(m_selection);
    theme::setTextColor(m_selectedId, &ThemeData::mutedText);
    names->addWidget(m_selectedId);
    header->addLayout(names, 1);
    auto* close = new QToolButton(m_selection);
    close->setObjectName(QStringLiteral("clearSelection"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Auswahl aufheben"));
    theme::setIcon(close, IconKind::clear, &ThemeData::mutedText, 20);
    connect(close, &QToolButton::clicked, this, &AddCommitteeMemberScreen::clearSelection);
    header->addWidget(close);
    block->addLayout(header);
    m_fieldsHolder = new QWidget(m_selection);
    m_fields = new QVBoxLayout(m_fieldsHolder);
    m_fields->setContentsMargins(0, 0, 0, 0);
    m_fields->setSpacing(8);
    block->addWidget(m_fieldsHolder);
    auto* buttonRow = new QHBoxLayout;
    m_add = accentButton(QStringLiteral("Hinzufügen"), m_selection);
    m_add->setObjectName(QStringLiteral("addMemberButton"));
    connect(m_add, &QPushButton::clicked, this, &AddCommitteeMemberScreen::add);
    buttonRow->addWidget(m_add, 1);
    Spinner* spinner = smallSpinner(m_selection);
    buttonRow->addWidget(spinner);
    block->addLayout(buttonRow);
    column->addWidget(m_selection);
    // The results take the free space while they are shown; otherwise the selected
    // member stands right below the search field.
    column->addStretch(1);
    // While searching, the picker stretches and the trailing stretch (the last item of column)
    // does not. Otherwise the reverse holds, so the selection sits right under the search field.
    const auto placeResults = [this, column] {
        const bool searching = m_picker->isSearching();
        column->setStretchFactor(m_picker, searching ? 1 : 0);
        column->setStretch(column->count() - 1, searching ? 0 : 1);
    };
    connect(m_picker->searchField(), &QLineEdit::textChanged, this, placeResults);
    placeResults();

    // The gate guards both the add and the clear buttons, so the selection cannot be dropped while
    // a write runs.
    m_gate = new WriteGate(this);
    m_gate->guard(m_add);
    m_gate->guard(close);
    m_gate->setSpinner(spinner);
    // The selection block stays hidden until select() is called.
    m_selection->setVisible(false);
    // Enter submits only while a member is selected.
    submitOnEnter(this, m_add, [this] { return hasSelection(); });
}

QString AddCommitteeMemberScreen::selectedName() const
{
    // Gives an empty string without a selection, even though clearSelection leaves the old text in
    // the label.
    return hasSelection() ? m_selectedName->text() : QString();
}

void AddCommitteeMemberScreen::select(const MemberData& member)
{
    // A new choice replaces the previous one. Fields in m_fieldsHolder keep whatever was typed
    // into them.
    m_memberId = member.memberId;
    m_selectedName->setText(nameFirstLast(member.firstName, member.lastName));
    m_selectedId->setText(QStringLiteral("ID: ") + member.memberId);
    m_selection->setVisible(true);
    // On to the first field of the new row (else its button), as a form goes on.
    if (!focusFirstField(m_fieldsHolder))
        m_add->setFocus(Qt::OtherFocusReason);
}

void AddCommitteeMemberScreen::clearSelection()
{
    // Only the id and the visibility are reset; the labels and added fields keep their contents.
    m_memberId.reset();
    m_selection->setVisible(false);
    m_picker->searchField()->setFocus(Qt::OtherFocusReason);
}

void AddCommitteeMemberScreen::addFields(QWidget* fields)
{
    // The widget is reparented into the holder, so select() can find its first field for focus.
    fields->setParent(m_fieldsHolder);
    m_fields->addWidget(fields);
}

bool AddCommitteeMemberScreen::isBusy() const
{
    return m_gate->isBusy();
}

void AddCommitteeMemberScreen::add()
{
    // Nothing is written without a member, while the gate is busy, or when the date check on the
    // selection block fails.
    if (!m_memberId || m_gate->isBusy() || !checkDateFields(m_selection))
        return;
    // The notice goes to the navigator when there is one, so it outlives the popped screen. The
    // screen pops only if it is still on top. The isMounted check returns early otherwise.
    m_gate->run(addWork(*m_memberId), [this] {
        if (!SnackBarUtils::isMounted(this))
            return;
        Navigator* navigator = Navigator::of(this);
        SnackBarUtils::showSuccessSnackBar(navigator ? static_cast<QWidget*>(navigator) : this, addedNotice());
        if (navigator && navigator->current() == this)
            navigator->pop();
    });
}

// --- CommitteeDialog -----------------------------------------------------------------

CommitteeDialog::CommitteeDialog(const QString& title, const QString& confirmText, QWidget* screen, DialogRole role)
    : FormDialog(title, confirmText, screen, role), m_screen(screen)
{
    setObjectName(QStringLiteral("committeeDialog"));
    Spinner* spinner = smallSpinner(this);
    buttonRow()->insertWidget(0, spinner);
    m_gate = new WriteGate(this, screen);
    // Both buttons are guarded, so the dialog can be neither confirmed twice nor cancelled while a
    // write runs.
    m_gate->guard(confirmButton());
    m_gate->guard(cancelButton());
    m_gate->setSpinner(spinner);
}

bool CommitteeDialog::isBusy() const
{
    return m_gate->isBusy();
}

void CommitteeDialog::setAction(Prepare prepare, QString successNotice, std::function<void()> afterSave)
{
    m_prepare = std::move(prepare);
    m_successNotice = std::move(successNotice);
    m_afterSave = std::move(afterSave);
}

void CommitteeDialog::confirm()
{
    if (m_gate->isBusy() || !m_prepare || !checkDateFields(this))
        return;
    // prepare returning none leaves the dialog open with nothing written.
    std::optional<std::function<void()>> work = m_prepare();
    if (!work)
        return;
    // The order is afterSave, then accept to close, then a notice on the screen, which stays after
    // the dialog is gone.
    m_gate->run(std::move(*work), [this] {
        if (m_afterSave)
            m_afterSave();
        accept();
        if (!m_successNotice.isEmpty())
            SnackBarUtils::showSuccessSnackBar(m_screen, m_successNotice);
    });
}

int confirmWrite(QWidget* screen, const QString& title, const QString& text, const QString& confirmText,
                 std::function<void()> work, const QString& successNotice)
{
    // A destructive dialog on the stack; run() blocks until it closes and returns its result code.
    CommitteeDialog dialog(title, confirmText, screen, DialogRole::destructive);
    auto* label = new QLabel(text, &dialog);
    label->setTextFormat(Qt::PlainText); // the text names a member
    label->setWordWrap(true);
    dialog.content()->addWidget(label);
    // prepare always hands back the same work, so confirming here never stops before the write.
    dialog.setAction([work = std::move(work)]() -> std::optional<std::function<void()>> { return work; },
                     successNotice);
    return dialog.run();
}

int CommitteeDialog::run()
{
    // The dialog runs modally through the platform's message-box service rather than through
    // QDialog::exec directly.
    return platform::Platform::messageBoxes().exec(*this);
}

void CommitteeDialog::reject()
{
    // A write that has started ends first; then the dialog tells how it went.
    if (!m_gate->isBusy())
        QDialog::reject();
}

} // namespace tavrel
