/*
 * BoardMemberCard fills a CommitteeCard with one holder's position, start date and occupation, and
 * wires its edit, remove and history actions to dialogs whose writes go through the board service.
 * PositionHistoryDialog reads one member's entries of one history type off the GUI thread. It
 * swaps one of four pages into its stacked body: a spinner while loading, the failure text, an
 * empty state, or a scrolling list of entry rows. After adding or deleting an entry it calls
 * loadHistory again, so the list is read back from the service rather than patched in memory. A
 * sequence counter lets only the newest load reach the widgets.
 */
#include "presentation/board/board_member_card.h"

#include "core/clock.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/position_history_table.h"
#include "domain/committees/committee_rules.h"
#include "domain/providers/providers.h"
#include "presentation/board/board_texts.h"
#include "presentation/board/providers/board_providers.h"
#include "presentation/committees/committee_date.h"
#include "presentation/committees/committee_screen.h"
#include "presentation/common/background_write.h"
#include "presentation/dashboard/dashboard_style.h"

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
const QString kHistoryTitle = QStringLiteral("Ämter-Historie");
// The history type for board offices; the dialog passes it both to getHistoryByType and to
// addHistoryEntry.
const QString kBoardHistoryType = QStringLiteral("board");
// Caps the scroll area's height in pixels, so a long history scrolls inside the dialog instead of
// growing it.
constexpr int kHistoryListHeight = 300;
} // namespace

// --- BoardMemberCard -----------------------------------------------------------------

BoardMemberCard::BoardMemberCard(state::ProviderContainer& container, QWidget* screen)
    : CommitteeCard(container, screen)
{
}

// Stores the holder and mode first, because the edit, remove and history lambdas read m_holder and
// m_wb only later, when clicked. An empty position gives no position line, so such a card shows
// just the start-date line plus any occupation line.
void BoardMemberCard::update(const BoardMemberWithDetails& holder, bool wb, bool editMode, bool isFirst,
                             bool isLast, std::function<void()> moveUp, std::function<void()> moveDown,
                             WriteGate* gate)
{
    m_holder = holder;
    m_wb = wb;
    QStringList lines;
    if (!holder.boardMember.position.isEmpty())
        lines << holder.boardMember.position;
    lines << QStringLiteral("Im Amt seit: ") + formatCommitteeDate(holder.boardMember.startDate);
    lines += occupationLines(holder.member);
    // The history action goes in as an extra, so rowEditActions places it after the move arrows
    // and before edit and remove.
    const QList<CardEditAction> actions =
        rowEditActions(isFirst, isLast, std::move(moveUp), std::move(moveDown), [this] { showEditDialog(); },
                       [this] { confirmRemove(); },
                       {{IconKind::history, QStringLiteral("Historie"), [this] { showHistoryDialog(); }}});
    setContent(holder.member, holder.displayName(), lines, editMode, actions, gate);
}

// The dialog starts from the stored position and start date. The action lambda holds pointers to
// the field and row, which are children of the dialog, and reads them only when the user confirms.
void BoardMemberCard::showEditDialog()
{
    const BoardTexts texts = boardTexts(m_wb);
    CommitteeDialog dialog(texts.editTitle, QStringLiteral("Speichern"), screen());
    QLineEdit* position =
        addTextField(dialog.content(), texts.positionLabel, texts.positionHint, m_holder.boardMember.position, &dialog);
    // The same length limit that the add-history dialog applies to its position field.
    position->setMaxLength(kMaxPositionLength);
    auto* start = new DateRow(QStringLiteral("Start-Datum"), m_holder.boardMember.startDate, &dialog);
    dialog.content()->addWidget(start);
    // The id and service are copied out, so the write lambda below holds no pointer to the card.
    const qint64 id = m_holder.boardMember.id;
    const auto service = container().read(boardServiceProvider);
    dialog.setAction(
        [service, id, position, start]() -> std::optional<std::function<void()>> {
            // Only a start date the user picked is written.
            return [service, id, text = position->text(), picked = start->picked()] {
                // Holds only copied values and no pointer into the dialog's widgets.
                service->updateBoardMember(id, text, picked);
            };
        },
        QStringLiteral("Änderungen gespeichert"));
    dialog.run();
}

// Passes the board-member row id, not the member number. The confirm text tells the user that the
// member record itself stays.
void BoardMemberCard::confirmRemove()
{
    const BoardTexts texts = boardTexts(m_wb);
    const auto service = container().read(boardServiceProvider);
    confirmWrite(screen(), texts.removeTitle,
                 m_holder.displayName() + QStringLiteral(" wird ") + texts.removePhrase
                     + QStringLiteral(" entfernt.\n\nDas Mitglied bleibt in der Datenbank erhalten."),
                 QStringLiteral("Entfernen"), [service, id = m_holder.boardMember.id] { service->removeBoardMember(id); },
                 texts.removedNotice);
}

// Shows the history under kBoardHistoryType for the holder's member number. The card's wb flag is
// not passed, so both data modes see the same entries.
void BoardMemberCard::showHistoryDialog()
{
    PositionHistoryDialog dialog(m_holder.boardMember.memberId, kBoardHistoryType, kHistoryTitle,
                                 m_holder.displayName(), container().read(positionHistoryServiceProvider), screen());
    dialog.run();
}

// --- PositionHistoryDialog -----------------------------------------------------------

PositionHistoryDialog::PositionHistoryDialog(QString memberId, QString type, const QString& title,
                                             const QString& displayName,
                                             std::shared_ptr<PositionHistoryService> service, QWidget* screen)
    : QDialog(screen), m_memberId(std::move(memberId)), m_type(std::move(type)), m_service(std::move(service)),
      m_screen(screen)
{
    setObjectName(QStringLiteral("positionHistoryDialog"));
    setWindowTitle(title);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);

    auto* heading = new QHBoxLayout;
    auto* symbol = new QLabel(this);
    theme::setPixmap(symbol, IconKind::history, &ThemeData::primary, 28);
    heading->addWidget(symbol, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(boldLabel(title, 18, this));
    auto* name = new QLabel(displayName, this);
    name->setObjectName(QStringLiteral("historyMemberName"));
    theme::setTextColor(name, &ThemeData::mutedText);
    titles->addWidget(name);
    heading->addLayout(titles, 1);
    column->addLayout(heading);

    // m_body holds one page at a time; showEntries builds each new page and hands it to
    // replacePage together with m_state.
    m_body = new QStackedWidget(this);
    column->addWidget(m_body, 1);

    m_add = new QPushButton(QStringLiteral("Eintrag hinzufügen"), this);
    theme::setIcon(m_add, IconKind::add, &ThemeData::primary);
    m_add->setObjectName(QStringLiteral("addHistoryEntry"));
    m_add->setProperty("variant", QStringLiteral("outlined"));
    // The add dialog it opens is parented to the screen, not to this dialog.
    connect(m_add, &QPushButton::clicked, this, &PositionHistoryDialog::showAddEntryDialog);
    column->addWidget(m_add);

    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setProperty("variant", QStringLiteral("text"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(close);
    column->addLayout(closeRow);

    // Loading starts in the constructor, so the spinner is already in place when run() shows the
    // dialog.
    loadHistory();
}

int PositionHistoryDialog::run()
{
    // Execs the dialog through the platform's message-box layer and returns that layer's result.
    return platform::Platform::messageBoxes().exec(*this);
}

QString PositionHistoryDialog::periodText(const PositionHistoryData& entry)
{
    if (!entry.endDate)
        return QStringLiteral("seit ") + formatCommitteeDate(entry.startDate);
    return formatCommitteeDate(entry.startDate) + QStringLiteral(" - ") + formatCommitteeDate(*entry.endDate);
}

// The order of checks matters. While loading, nothing is reported. A failure outranks an empty
// list. A loaded, non-empty list gives an empty string, as does loading.
QString PositionHistoryDialog::stateText() const
{
    if (m_loading)
        return QString();
    if (!m_failure.isEmpty())
        return QStringLiteral("Fehler: ") + m_failure;
    if (m_entries.isEmpty())
        return QStringLiteral("Keine Historie vorhanden");
    return QString();
}

// Shows the spinner at once, then reads off-thread. Each call bumps m_loadSequence, and both
// callbacks drop their result if a newer call has bumped it since. For example, two quick reloads
// get 3 and 4; if 3 finishes after 4, its list is ignored.
void PositionHistoryDialog::loadHistory()
{
    m_loading = true;
    m_failure.clear();
    showEntries();
    // The reload that was started last sets the list.
    const int sequence = ++m_loadSequence;
    runOffThread(
        this, [service = m_service, memberId = m_memberId, type = m_type] {
            return service->getHistoryByType(memberId, type);
        },
        [this, sequence](const QList<PositionHistoryData>& entries) {
            // A stale result returns before touching any state, so m_loading stays true until the
            // newest load answers.
            if (sequence != m_loadSequence)
                return;
            m_entries = entries;
            m_loading = false;
            showEntries();
        },
        [this, sequence](const QString& failure) {
            if (sequence != m_loadSequence)
                return;
            m_failure = failure;
            m_loading = false;
            showEntries();
        });
}

// Builds a fresh page for the current state each time, choosing it in the same order as stateText:
// loading, failure, empty, then the list.
void PositionHistoryDialog::showEntries()
{
    QWidget* view = nullptr;
    if (m_loading) {
        view = new QWidget;
        layout::centredColumn(view)->addWidget(new Spinner(view), 0, Qt::AlignHCenter);
    } else if (!m_failure.isEmpty()) {
        view = new QWidget;
        layout::centredColumn(view)->addWidget(layout::centredText(stateText(), view));
    } else if (m_entries.isEmpty()) {
        // The empty page carries its own heading and hint; stateText reports the same heading for
        // this state.
        view = new EmptyState(icons::icon(IconKind::info, Qt::gray),
                              QStringLiteral("Keine Historie vorhanden"),
                              QStringLiteral("Fügen Sie frühere Ämter hinzu"));
    } else {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMaximumHeight(kHistoryListHeight);
        auto* list = new QWidget(scroll);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        for (const PositionHistoryData& entry : std::as_const(m_entries))
            rows->addWidget(entryWidget(entry, list));
        // The trailing stretch keeps a short list packed at the top instead of spread over the
        // height.
        rows->addStretch(1);
        scroll->setWidget(list);
        view = scroll;
    }
    layout::replacePage(m_body, m_state, view);
    // historyShown fires only when a final page (list, empty or failure) is up, never for the
    // spinner.
    if (!m_loading)
        Q_EMIT historyShown();
}

// One row per entry: a work icon, the position in bold, the period text, the notes if non-empty,
// and a delete button bound to the entry's id.
QWidget* PositionHistoryDialog::entryWidget(const PositionHistoryData& entry, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("historyEntry"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->addWidget(tintedSymbol(IconKind::work, &ThemeData::primary, row, 36, 20), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(boldLabel(entry.position, 14, row));
    texts->addWidget(new QLabel(periodText(entry), row));
    if (entry.notes && !entry.notes->isEmpty()) {
        auto* notes = new QLabel(*entry.notes, row);
        notes->setWordWrap(true);
        // Plain text, so notes are never interpreted as rich-text markup.
        notes->setTextFormat(Qt::PlainText);
        theme::setTextColor(notes, &ThemeData::mutedText);
        texts->addWidget(notes);
    }
    line->addLayout(texts, 1);
    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("deleteHistoryEntry"));
    remove->setAutoRaise(true);
    remove->setToolTip(QStringLiteral("Löschen"));
    remove->setIcon(icons::icon(IconKind::trash, palette::red, 20));
    // The id is captured by value, so the button deletes the entry it was built for even after
    // m_entries is replaced.
    connect(remove, &QToolButton::clicked, this, [this, id = entry.id] { deleteEntry(id); });
    line->addWidget(remove, 0, Qt::AlignTop);
    return row;
}

void PositionHistoryDialog::showAddEntryDialog()
{
    CommitteeDialog dialog(QStringLiteral("Eintrag hinzufügen"), QStringLiteral("Hinzufügen"), m_screen);
    QLineEdit* position = addTextField(dialog.content(), QStringLiteral("Amt/Position"),
                                       QStringLiteral("z.B. Vorsitzender, Kassenwart..."), QString(), &dialog);
    position->setMaxLength(kMaxPositionLength);
    // The start row defaults to the clock's current time. Both rows accept dates from the fixed
    // lower bound up to today.
    const QDateTime now = defaultClock().now();
    auto* start = new DateRow(QStringLiteral("Von"), now, &dialog);
    start->setRange(QDate(1990, 1, 1), now.date());
    dialog.content()->addWidget(start);
    auto* end = new DateRow(QStringLiteral("Bis (optional)"), std::nullopt, &dialog);
    end->setEmptyText(QStringLiteral("Kein Enddatum"));
    end->setClearable(true);
    // The calendar offers no end before the start as it stands when it opens; an end
    // typed before the start is refused with the rule's own message.
    end->setRange(QDate(1990, 1, 1), now.date());
    // Narrows only the end row's calendar, to run from the start up to today. When the start row
    // has no value, the calendar keeps its previous range.
    const auto endRange = [start, end, today = now.date()] {
        if (const std::optional<QDateTime> from = start->value())
            end->setCalendarRange(from->date(), today);
    };
    // Called once before connecting, so the end calendar is already bounded on its first open.
    endRange();
    connect(start, &DateRow::changed, &dialog, endRange);
    dialog.content()->addWidget(end);
    QPlainTextEdit* notes =
        addTextArea(dialog.content(), QStringLiteral("Notizen (optional)"), QString(), 2, QString(), &dialog);

    QWidget* screen = m_screen;
    dialog.setAction(
        [this, screen, position, start, end, notes]() -> std::optional<std::function<void()>> {
            // An empty position gives a warning and nullopt, so no write function is produced.
            if (position->text().isEmpty()) {
                SnackBarUtils::showWarningSnackBar(screen, QStringLiteral("Bitte Amt/Position eingeben"));
                return std::nullopt;
            }
            // A missing start becomes a null QDateTime, which isValidPeriod then judges together
            // with the optional end.
            const QDateTime from = start->value().value_or(QDateTime());
            const std::optional<QDateTime> to = end->value();
            if (!PositionHistoryService::isValidPeriod(from, to)) {
                SnackBarUtils::showWarningSnackBar(screen, PositionHistoryService::invalidPeriodMessage());
                return std::nullopt;
            }
            // The write gets copies of every value, including the notes after notesOf, and no
            // pointer into the dialog.
            return [service = m_service, memberId = m_memberId, type = m_type, text = position->text(), from, to,
                    note = notesOf(notes->toPlainText())] {
                service->addHistoryEntry(memberId, type, text, from, to, note);
            };
        },
        QString(), [this] { loadHistory(); });
    dialog.run();
}

void PositionHistoryDialog::deleteEntry(qint64 id)
{
    // Nothing happens if the user cancels the confirmation.
    if (!platform::Platform::messageBoxes().confirmDestructive(this, QStringLiteral("Eintrag löschen?"),
                                                               QStringLiteral("Dieser Eintrag wird dauerhaft gelöscht."),
                                                               QStringLiteral("Löschen")))
        return;
    // The QPointer becomes null if the screen is destroyed before a failure arrives. On success
    // the list is reloaded.
    QPointer<QWidget> screen(m_screen);
    runOffThread(
        this, [service = m_service, id] { service->deleteHistoryEntry(id); }, [this] { loadHistory(); },
        [screen](const QString& failure) {
            SnackBarUtils::showErrorSnackBar(screen, QStringLiteral("Fehler: ") + failure);
        });
}

} // namespace tavrel
