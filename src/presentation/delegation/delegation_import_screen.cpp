/*
 * Shows a call list opened from a delegation file and lets the delegate mark its members, send the
 * marks back or write them into the phone list. The screen owns one CallList, and CallListModel
 * holds only a pointer to its members plus the indices the search lets through, which
 * CallListCardDelegate draws as cards. Every change of the list goes through showList or setMark,
 * then saveState. m_busy, set through setBusy, disables the open button and the three title-bar
 * actions. It is held from the start of a read, load or transfer job until that job's done,
 * failure or stop callback runs. A transfer runs in fixed order: plan off the window's thread,
 * confirm, ask about each conflict, then write off the thread.
 */
#include "presentation/delegation/delegation_import_screen.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/delegation/call_list_files.h"
#include "domain/delegation/delegation_import_service.h"
#include "domain/delegation/delegation_providers.h"
#include "domain/export/export_work.h"
#include "domain/export/file_share_utils.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/common/background_write.h"
#include "presentation/common/job_progress.h"
#include "presentation/delegation/call_list_state_saver.h"
#include "presentation/delegation/delegation_dialogs.h"
#include "presentation/delegation/delegation_widgets.h"
#include "presentation/export/export_notices.h"
#include "presentation/phone_list/phone_list_colors.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// sizeHint reserves room for two such lines whether or not a member has them; paint draws at most
// two, the OG line and one phone number.
constexpr int kCardLines = 2; // below the name: the local group and a number

// Shared by sizeHint and paint, so the height reserved for the name matches the bold line that is
// drawn.
QFont cardNameFont(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    return font;
}

// A member's leading symbol and its colour: reached, not reached, open.
std::pair<IconKind, QColor> markSymbol(const CallListMember& member)
{
    // Reached is checked first, so a member with both flags set shows as reached; with neither
    // flag set the plain phone symbol stands for open.
    if (member.reached)
        return {IconKind::callReceived, phone_colors::reached};
    if (member.notReached)
        return {IconKind::callMissed, phone_colors::missed};
    return {IconKind::phone, phone_colors::neverCalled};
}

// The chip's background is its colour at 12 % alpha. The text colour is chosen by readableOn
// against that wash laid over the header's tint, and is recomputed for each theme.
QLabel* statChip(const QColor& color, QWidget* parent)
{
    auto* chip = new QLabel(parent);
    chip->setTextFormat(Qt::PlainText);
    QColor wash = color;
    wash.setAlphaF(0.12);
    theme::setStyleSheet(chip, [color, wash](const ThemeData& look) {
        // The chip stands on the header's wash: its text is read on both.
        const QColor under = composited(wash, look.tint(delegationAccent()).background);
        return QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 12px;"
                              " padding: 2px 10px; }")
            .arg(cssColor(readableOn(look.accentText(color), under)), wash.name(QColor::HexArgb), cssColor(color));
    });
    return chip;
}

} // namespace

// --- CallListModel -----------------------------------------------------------------------

void CallListModel::setRows(const QList<CallListMember>* members, QList<int> shown)
{
    // The reset makes views drop every row at once. The model keeps only a pointer to the members,
    // so the indices in shown must stay inside that list; the screen calls this again after each
    // replacement of its list.
    beginResetModel();
    m_members = members;
    m_shown = std::move(shown);
    endResetModel();
}

int CallListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: child indexes have no rows, and no members pointer means no rows.
    return parent.isValid() || !m_members ? 0 : int(m_shown.size());
}

QVariant CallListModel::data(const QModelIndex& index, int role) const
{
    // Rows past the filtered count give nothing. The accessible text is the same name, so screen
    // readers read the name of the card.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return member(index.row()).displayName();
    return {};
}

void CallListModel::memberChanged(int listIndex)
{
    // Takes a place in the whole list, not a row. A member filtered out by the search is not found
    // (-1) and nothing is emitted.
    const qsizetype row = m_shown.indexOf(listIndex);
    if (row >= 0)
        Q_EMIT dataChanged(index(int(row)), index(int(row)));
}

// --- CallListCardDelegate --------------------------------------------------------------------

QSize CallListCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Worked example: a font 16 px high gives line = 18; with a bold name 17 px high, the height
    // is 2 * kPadding + 17 + 2 * 18 = 2 * kPadding + 53, plus kGap between cards.
    const int line = QFontMetrics(option.font).height() + 2;
    const int height = kPadding * 2 + QFontMetrics(cardNameFont(option.font)).height() + kCardLines * line;
    return {240, height + kGap};
}

void CallListCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The model is taken from the index because the delegate holds none; a row past the count
    // draws nothing.
    const auto* model = qobject_cast<const CallListModel*>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const CallListMember& member = model->member(index.row());
    const ThemeData& look = theme::of(qobject_cast<const QWidget*>(option.widget));
    // The device pixel ratio lets the symbol pixmap be made at the screen's density so it stays
    // sharp.
    const qreal ratio = painter->device()->devicePixelRatioF();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The rect returned by paintCard is where the symbol and the text lines go.
    QRect text = paintCard(painter, option, index, {});
    // The 2 px focus ring is drawn 1 px inside the card rect so that it is not clipped at the
    // card's edge.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(look.accentText(delegationAccent()), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(cardRect(option.rect)).adjusted(1, 1, -1, -1), 10, 10);
    }
    const auto [icon, color] = markSymbol(member);
    // The 22 px symbol sits 2 px below the text top; the text then starts 34 px further right,
    // leaving 12 px between symbol and name.
    painter->drawPixmap(text.left(), text.top() + 2, icons::pixmap(icon, look.accentText(color), 22, ratio));
    text.setLeft(text.left() + 34);

    const QFont nameFont = cardNameFont(option.font);
    const QFontMetrics nameMetrics(nameFont);
    painter->setFont(nameFont);
    painter->setPen(look.onSurface);
    painter->drawText(QRect(text.left(), text.top(), text.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(member.displayName(), Qt::ElideRight, text.width()));
    // Each line is followed by a 2 px gap, the same +2 per line that sizeHint counts.
    int y = text.top() + nameMetrics.height() + 2;
    const QFontMetrics metrics(option.font);
    const auto drawLine = [&](const QString& value, const QColor& ink) {
        painter->setFont(option.font);
        painter->setPen(ink);
        painter->drawText(QRect(text.left(), y, text.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(value, Qt::ElideRight, text.width()));
        y += metrics.height() + 2;
    };
    // An empty OG name is skipped. Mobile wins over landline and only one number is drawn, which
    // keeps the card within kCardLines lines.
    if (member.ogName && !member.ogName->isEmpty())
        drawLine(QStringLiteral("OG: ") + *member.ogName, look.mutedText);
    if (member.mobile)
        drawLine(*member.mobile, look.onSurface);
    else if (member.landline)
        drawLine(*member.landline, look.onSurface);
    // Undoes the font, pen, brush and antialiasing set above, so the next card starts from the
    // view's painter state.
    painter->restore();
}

// --- DelegationImportScreen ------------------------------------------------------------------

DelegationImportScreen::DelegationImportScreen(state::ProviderContainer& container, QWidget* parent)
    : Page(parent),
      m_container(container),
      m_work(new jobs::JobRunner(this, 1)),
      m_readProgress(new JobProgress(this, m_work, {QStringLiteral("Delegation importieren"),
                                                    QStringLiteral("Datei wird gelesen …"), true})),
      m_transferProgress(new JobProgress(this, m_work, {QStringLiteral("In Hauptliste übernehmen"),
                                                        QStringLiteral("Anrufliste wird übernommen …"), false}))
{
    setObjectName(QStringLiteral("delegationImportScreen"));
    setTitleBarColor(delegationAccent());
    // Text colour for the header lines, read on the accent tint that fills the header.
    const theme::Shade washText = [](const ThemeData& look) { return look.tint(delegationAccent()).text; };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Two pages, welcome and list; showWelcome and showList switch between them.
    m_body = new QStackedWidget(this);
    column->addWidget(m_body);

    // Before a list is there.
    m_welcome = new QWidget(m_body);
    QVBoxLayout* centred = layout::centredColumn(m_welcome);
    QLabel* symbol = layout::centredImage(m_welcome);
    theme::setPixmap(symbol, IconKind::download, [](const ThemeData& look) { return look.accentText(delegationAccent()); },
                     72);
    centred->addWidget(symbol);
    centred->addWidget(
        layout::centredText(QStringLiteral("Delegation importieren"), m_welcome, 20, layout::Weight::bold));
    QLabel* hint = layout::centredText(QStringLiteral("Öffne eine JSON- oder Excel-Datei, die von einem Tavrel exportiert "
                                                      "wurde, um deine Anrufliste anzuzeigen."),
                                       m_welcome);
    theme::setTextColor(hint, &ThemeData::mutedText);
    centred->addWidget(hint);
    m_openButton = delegationFilledButton(QStringLiteral("Datei öffnen"), m_welcome, delegationAccent(), IconKind::document);
    m_openButton->setObjectName(QStringLiteral("openFileButton"));
    m_openButton->setMinimumHeight(44);
    connect(m_openButton, &QPushButton::clicked, this, &DelegationImportScreen::pickFile);
    centred->addWidget(m_openButton, 0, Qt::AlignHCenter);
    // A kept list that cannot be read back is told here for as long as it stays.
    m_keptListProblem = layout::centredText(QString(), m_welcome);
    m_keptListProblem->setObjectName(QStringLiteral("keptListProblem"));
    m_keptListProblem->setWordWrap(true);
    theme::setTextColor(m_keptListProblem, &ThemeData::error);
    m_keptListProblem->hide();
    centred->addWidget(m_keptListProblem);
    m_body->addWidget(m_welcome);

    // The list.
    m_listPage = new QWidget(m_body);
    auto* listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(8);
    auto* header = new QWidget(m_listPage);
    header->setObjectName(QStringLiteral("callListHeader"));
    header->setAutoFillBackground(true);
    theme::follow(header, "wash", [header](const ThemeData& look) {
        // Its own, so that the style sheets polishing it again do not put back the wash
        // of the theme it was first shown in.
        QPalette wash;
        wash.setColor(QPalette::Window, look.tint(delegationAccent()).background);
        layout::setOwnPalette(header, wash);
    });
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 10, 16, 10);
    headerColumn->setSpacing(4);
    // The exporter's name comes from the file: cut to the window, never widening it.
    m_from = new ElidingLabel(header);
    m_exported = new ElidingLabel(header);
    // Plain text, so markup in an exporter's name or date from the file is shown as written.
    for (QLabel* line : {m_from, m_exported}) {
        line->setTextFormat(Qt::PlainText);
        theme::setTextColor(line, washText);
        headerColumn->addWidget(line);
    }
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // The order is fixed: total, reached, not reached. refreshHeader writes m_chips[0], [1] and
    // [2] in exactly this order.
    for (const QColor& color : {delegationAccent(), phone_colors::reached, phone_colors::missed}) {
        QLabel* chip = statChip(color, header);
        chips->addWidget(chip);
        m_chips << chip;
    }
    chips->addStretch(1);
    headerColumn->addLayout(chips);
    listColumn->addWidget(header);

    m_search = new QLineEdit(m_listPage);
    m_search->setObjectName(QStringLiteral("callListSearch"));
    m_search->setPlaceholderText(QStringLiteral("Name oder OG suchen..."));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    // The leading action gets an empty icon here; the theme callback below gives it the search
    // symbol in the muted colour.
    QAction* searchSymbol = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    theme::follow(m_search, "searchSymbol", [searchSymbol](const ThemeData& look) {
        searchSymbol->setIcon(icons::icon(IconKind::search, look.mutedText));
    });
    // Every keystroke filters the list again.
    connect(m_search, &QLineEdit::textChanged, this, &DelegationImportScreen::refreshList);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(m_search);
    listColumn->addLayout(searchRow);

    m_model = new CallListModel(this);
    auto* cards = new CallListCardDelegate(this);
    m_view = new QListView(m_listPage);
    m_view->setObjectName(QStringLiteral("callList"));
    showAsCards(m_view, m_model, cards);
    // The card reports a view row; listIndex maps it to the member's place in m_list, so a
    // filtered view still opens the right member.
    connect(cards, &CardRowDelegate::cardActivated, this,
            [this](int row) { showDetails(m_model->listIndex(row)); });
    // Enter on the focused card opens it, as a click does.
    connect(m_view, &QListView::activated, this,
            [this](const QModelIndex& index) { showDetails(m_model->listIndex(index.row())); });
    listColumn->addWidget(m_view, 1);
    m_body->addWidget(m_listPage);

    // The actions show only on the list page, where showList puts them in the title bar; the
    // welcome page clears them.
    m_transferAction = new QAction(icons::icon(IconKind::swap, Qt::white), QStringLiteral("In Hauptliste übernehmen"), this);
    m_resultAction = new QAction(icons::icon(IconKind::upload, Qt::white), QStringLiteral("Ergebnis zurücksenden"), this);
    m_openOtherAction = new QAction(icons::icon(IconKind::document, Qt::white), QStringLiteral("Andere Datei öffnen"), this);
    for (QAction* action : {m_transferAction, m_resultAction, m_openOtherAction})
        action->setToolTip(action->text());
    connect(m_transferAction, &QAction::triggered, this, &DelegationImportScreen::transferToMainList);
    connect(m_resultAction, &QAction::triggered, this, &DelegationImportScreen::exportResults);
    connect(m_openOtherAction, &QAction::triggered, this, &DelegationImportScreen::pickFile);

    // The welcome page is shown until the kept list arrives or a file is opened.
    showWelcome();
    // The list kept from the last time, read off the window's thread. A kept text that
    // cannot be read back is told and left as it is (the next file opened replaces it);
    // a database that cannot be read says why.
    const auto service = m_container.read(delegationImportServiceProvider);
    // Busy while loading, so the open button stays off until the saved list has come or failed.
    setBusy(true);
    runOffThread(
        this, [service] { return service->loadSavedState(); },
        [this](const std::optional<CallList>& saved) {
            setBusy(false);
            // A list opened in the meantime through openFile has set m_loaded, and then the saved
            // list is dropped and does not replace it.
            if (saved && !m_loaded) {
                m_list = *saved;
                m_loaded = true;
                showList();
            }
        },
        [this](const WorkFailure& failure) {
            setBusy(false);
            // Only a kept text that cannot be read back goes onto the welcome page; any other
            // failure is only a snack bar.
            if (!failure.is<CallListStateUnreadable>()) {
                SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Laden der Anrufliste: ") + failure.text);
                return;
            }
            const QString told =
                failure.text + QStringLiteral(" Sie bleibt gespeichert, bis eine andere Datei geöffnet wird.");
            m_keptListProblem->setText(told);
            // Shown only if no list was opened while loading.
            m_keptListProblem->setVisible(!m_loaded);
            SnackBarUtils::showErrorSnackBar(this, told);
        });
}

// Hidden lines are left out, so a file without exporter or date gives only the line it has.
QString DelegationImportScreen::headerText() const
{
    QStringList lines;
    for (const QLabel* line : {m_from, m_exported})
        if (!line->isHidden())
            lines << line->text();
    return lines.join(QLatin1Char('\n'));
}

QString DelegationImportScreen::keptListProblem() const
{
    // A hidden label counts as no problem even though its old text is still set.
    return m_keptListProblem->isHidden() ? QString() : m_keptListProblem->text();
}

QStringList DelegationImportScreen::chipTexts() const
{
    QStringList texts;
    for (const QLabel* chip : m_chips)
        texts << chip->text();
    return texts;
}

DataMode DelegationImportScreen::dataMode() const
{
    // Read from the provider on each call, so the mode current at that moment is used.
    return m_container.read(activeViewProvider);
}

void DelegationImportScreen::setBusy(bool busy)
{
    // The flag is what pickFile and transferToMainList check; disabling the controls alone would
    // not stop direct calls.
    m_busy = busy;
    m_openButton->setEnabled(!busy);
    for (QAction* action : {m_transferAction, m_resultAction, m_openOtherAction})
        action->setEnabled(!busy);
}

void DelegationImportScreen::showWelcome()
{
    setTitle(QStringLiteral("Delegation importieren"));
    setTitleBarActions({});
    m_body->setCurrentWidget(m_welcome);
}

void DelegationImportScreen::showList()
{
    // A list without a delegate name gives the title "Anrufliste: " with nothing after it.
    setTitle(QStringLiteral("Anrufliste: ") + m_list.delegateName.value_or(QString()));
    setTitleBarActions({m_transferAction, m_resultAction, m_openOtherAction});
    m_body->setCurrentWidget(m_listPage);
    refreshHeader();
    refreshList();
}

void DelegationImportScreen::refreshHeader()
{
    m_from->setText(QStringLiteral("Von: ") + m_list.exportedBy.value_or(QString()));
    // The line is hidden when the file had no exporter; its text is set either way.
    m_from->setVisible(m_list.exportedBy.has_value());
    m_exported->setText(QStringLiteral("Exportiert: ") + m_list.exportDate.value_or(QString()));
    m_exported->setVisible(m_list.exportDate.has_value());
    // Example: 5 members, 2 reached, 1 not reached give "5 Gesamt", "2 erreicht", "1 nicht
    // erreicht"; the 2 open members have no chip of their own.
    m_chips[0]->setText(QString::number(m_list.members.size()) + QStringLiteral(" Gesamt"));
    m_chips[1]->setText(QString::number(m_list.reachedCount()) + QStringLiteral(" erreicht"));
    m_chips[2]->setText(QString::number(m_list.notReachedCount()) + QStringLiteral(" nicht erreicht"));
}

void DelegationImportScreen::refreshList()
{
    // matchingMembers yields indices into the members for the search text; the model keeps those
    // indices and a pointer to m_list.members.
    m_model->setRows(&m_list.members, matchingMembers(m_list.members, m_search->text()));
}

void DelegationImportScreen::saveState()
{
    // Called after each open and each mark, so the kept list always has the latest marks.
    CallListStateSaver::save(m_container.read(delegationImportServiceProvider), m_list, this);
}

void DelegationImportScreen::pickFile()
{
    // No dialog while a job runs.
    if (m_busy)
        return;
    std::optional<QString> path;
    // The dialog may throw; that is told and nothing is opened. A cancelled dialog gives no path
    // and does nothing.
    try {
        path = platform::Platform::fileDialogs().pickOpenPath(
            this, QStringLiteral("Delegation importieren"),
            {platform::FileFilter{QStringLiteral("Delegation (JSON, Excel)"), {QStringLiteral("json"), QStringLiteral("xlsx")}}});
    } catch (const std::exception& e) {
        SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Öffnen: ") + failureText(e));
        return;
    }
    if (path)
        openFile(*path);
}

void DelegationImportScreen::openFile(const QString& path)
{
    // Each of the three outcomes (opened, failed, stopped) clears busy again.
    setBusy(true);
    runWithProgress(
        m_readProgress,
        [path](jobs::Job<jobs::JobProgress>& job) {
            // "Abbrechen" stops the reading between values or rows.
            return DelegationImportService::openCallListFile(path, [&job] { job.throwIfCancelled(); });
        },
        [this](const CallList& opened) {
            setBusy(false);
            takeOpened(opened);
        },
        [this](const WorkFailure& failure) {
            setBusy(false);
            // Refusals (no delegation file, no data, too large) warn; damage is a failure.
            if (failure.is<CallListRefused>())
                SnackBarUtils::showWarningSnackBar(this, failure.text);
            else
                SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Öffnen: ") + failure.text);
        },
        // Stopped: the list shown stays as it was.
        [this] { setBusy(false); });
}

void DelegationImportScreen::takeOpened(CallList opened)
{
    // A list of either data mode is shown, marked and sent back; only the transfer into
    // the phone list asks for its own mode.
    MergeSummary summary;
    // Marks are merged only into a list already loaded; the first list opened takes no merge.
    if (m_loaded)
        summary = mergeCallLists(m_list.members, opened.members);
    // The new list replaces the old one before showList, so the header and cards show the opened
    // file.
    m_list = std::move(opened);
    m_loaded = true;
    // The opened list is saved below and replaces the unreadable kept text, so its notice goes.
    m_keptListProblem->hide();
    // Clearing the search lets every member of the new list show.
    m_search->clear();
    showList();
    saveState();
    if (summary.merged)
        SnackBarUtils::showPlainNotice(this, summary.text(), NoticeHost::displayTimeMs());
}

void DelegationImportScreen::showDetails(int listIndex)
{
    // An index outside the list is ignored.
    if (listIndex < 0 || listIndex >= m_list.members.size())
        return;
    CallListDetailsSheet sheet(m_list.members[listIndex], this);
    sheet.run();
    // After run() returns, no choice leaves the member unchanged.
    if (const std::optional<bool> mark = sheet.chosenMark())
        setMark(listIndex, *mark);
}

void DelegationImportScreen::setMark(int listIndex, bool reached)
{
    if (listIndex < 0 || listIndex >= m_list.members.size())
        return;
    CallListMember& member = m_list.members[listIndex];
    // The two flags are always set opposite here, so a mark never goes back to open and never
    // holds both.
    member.reached = reached;
    member.notReached = !reached;
    // Only this member's card is drawn again; the counts are redrawn and the list saved.
    m_model->memberChanged(listIndex);
    refreshHeader();
    saveState();
}

void DelegationImportScreen::exportResults()
{
    // Returns if the question is declined or the screen is no longer mounted after it.
    if (!platform::Platform::messageBoxes().confirm(this, QStringLiteral("Ergebnis zurücksenden"),
                                                    resultExportQuestion(m_list), QStringLiteral("Exportieren"),
                                                    QStringLiteral("Abbrechen"))
        || !SnackBarUtils::isMounted(this))
        return;
    // One time value serves both the file name's date and the file's contents.
    const QDateTime now = defaultClock().now();
    const QString name = resultFileName(m_list.delegateName, now.date());
    runOffThread(
        this, [list = m_list, now] { return resultFileBytes(list, now); },
        [this, name](const QByteArray& bytes) {
            // The save finishes later; the QPointer stops a notice on a screen destroyed by then.
            QPointer<DelegationImportScreen> self(this);
            whenExportWorkDone(FileShareUtils::saveOrShare(this, bytes, name), [self](QFuture<SaveOutcome> done) {
                SaveNoticeTexts texts;
                texts.saved = QStringLiteral("Ergebnis gespeichert");
                texts.cancelled.clear();
                if (self)
                    showSaveOutcome(self, done.result(), texts);
            });
        },
        [this](const QString& failure) {
            SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Export: ") + failure);
        });
}

void DelegationImportScreen::transferToMainList()
{
    // No second transfer, and no transfer during a read, while busy.
    if (m_busy)
        return;
    // Without candidates no job starts and a warning is shown.
    if (transferCandidates(m_list.members).isEmpty()) {
        SnackBarUtils::showWarningSnackBar(this, QStringLiteral("Keine Einträge zum Übernehmen."));
        return;
    }
    setBusy(true);
    const auto service = m_container.read(delegationImportServiceProvider);
    // The mode is read on the window's thread before the job, so the plan uses the mode at the
    // time of the click.
    const DataMode mode = dataMode();
    runWithProgress(
        m_transferProgress,
        [service, list = m_list, mode](jobs::Job<jobs::JobProgress>&) { return service->planTransfer(list, mode); },
        [this](const TransferPlan& plan) {
            // Busy is cleared before the questions; writeTransfer sets it again when writing
            // starts.
            setBusy(false);
            if (!platform::Platform::messageBoxes().confirm(this, QStringLiteral("In Hauptliste übernehmen"),
                                                            plan.confirmationText(), QStringLiteral("Übernehmen"),
                                                            QStringLiteral("Abbrechen"))
                || !SnackBarUtils::isMounted(this))
                return;
            // No decisions means a dialog was dismissed, and nothing is written.
            const std::optional<QHash<QString, bool>> decisions = askConflicts(plan);
            if (decisions && SnackBarUtils::isMounted(this))
                writeTransfer(plan, *decisions);
        },
        [this](const WorkFailure& failure) {
            setBusy(false);
            // A list of the other mode is refused with a warning that asks to switch first.
            if (failure.is<TransferRefused>())
                SnackBarUtils::showWarningSnackBar(this, failure.text);
            else
                SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Übernehmen: ") + failure.text);
        });
}

// Worked example: conflicts A, B and C; choosing "keep existing" with "apply to all" on A stores
// true for A and gives B and C true without further dialogs. Without "apply to all", each conflict
// gets its own dialog.
std::optional<QHash<QString, bool>> DelegationImportScreen::askConflicts(const TransferPlan& plan)
{
    QHash<QString, bool> keepExisting;
    std::optional<bool> forAll;
    for (const TransferConflict& conflict : plan.conflicts) {
        if (!forAll) {
            TransferConflictDialog dialog(conflict.member, conflict.newest, this);
            dialog.run();
            // A dismissed dialog ends the whole transfer before anything is written.
            const std::optional<ConflictDecision> decision = dialog.decision();
            if (!decision || !SnackBarUtils::isMounted(this))
                return std::nullopt;
            // Keyed by the member's id from the plan, the key the written transfer looks decisions
            // up by.
            keepExisting.insert(*conflict.member.memberId, decision->keepExisting);
            // Only "apply to all" fixes the answer for the remaining conflicts; otherwise the next
            // conflict asks again.
            if (decision->applyToAll)
                forAll = decision->keepExisting;
            continue;
        }
        keepExisting.insert(*conflict.member.memberId, *forAll);
    }
    return keepExisting;
}

void DelegationImportScreen::writeTransfer(const TransferPlan& plan, const QHash<QString, bool>& keepExisting)
{
    // Busy from here until the write succeeds or fails.
    setBusy(true);
    const auto service = m_container.read(delegationImportServiceProvider);
    runWithProgress(
        m_transferProgress,
        [service, plan, keepExisting](jobs::Job<jobs::JobProgress>& job) {
            // The job's progress follows the fractions the service reports while writing.
            return service->transfer(plan, keepExisting,
                                     [&job](double fraction) { job.reportProgress({0, fraction}); });
        },
        [this](const TransferCounts& counts) {
            setBusy(false);
            // The counts of the write are told in the success notice.
            SnackBarUtils::showSuccessSnackBar(this, counts.noticeText());
        },
        [this](const QString& failure) {
            setBusy(false);
            SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Übernehmen: ") + failure);
        });
}

} // namespace tavrel
