/*
 * BoardScreen lists the board holders of the active view and refills its title, accent and cards
 * from watched providers. rebuild watches the active view on every run, so a switch between local
 * group and election unit changes the texts, accent, data mode and list together. Each card gets
 * move callbacks that reorder its holder within the current data mode through runListWrite, plus
 * the list's write gate. The email, add and export actions branch on m_wb, which rebuild keeps in
 * step with the view.
 */
#include "presentation/board/board_screen.h"

#include "core/navigation/navigator.h"
#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/utils/link_actions.h"
#include "core/utils/url_launcher_utils.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/settings_table.h"
#include "domain/committees/move_direction.h"
#include "domain/export/export_filename.h"
#include "domain/export/export_service.h"
#include "domain/providers/providers.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/board/add_board_member_screen.h"
#include "presentation/board/board_member_card.h"
#include "presentation/board/board_texts.h"
#include "presentation/board/providers/board_providers.h"
#include "presentation/common/contact_button.h"
#include "presentation/export/board_export_dialog.h"

#include <QVBoxLayout>

namespace tavrel {

namespace {

// Reads the active view without watching it; the constructor uses this, while rebuild watches the
// view itself.
bool wbMode(state::ProviderContainer& container)
{
    return isWbMode(container.read(activeViewProvider));
}

} // namespace

BoardScreen::BoardScreen(state::ProviderContainer& container, QWidget* parent)
    : CommitteeScreen(container, boardTexts(wbMode(container)).title,
                      AppTheme::modeAccent(container.read(activeViewProvider)), parent),
      m_wb(wbMode(container))
{
    setObjectName(QStringLiteral("boardScreen"));
    m_watcher->keepLoaded(boardEmailsProvider); // for "Email an alle"
    m_watcher->keepLoaded(settingsProvider);    // the Ortsgruppe of Formblatt 20
    rebuild();
}

DataMode BoardScreen::mode() const
{
    // The election unit when m_wb is set, the local group otherwise; the accent, reorder and
    // export all use it.
    return m_wb ? DataMode::electionUnit : DataMode::localGroup;
}

void BoardScreen::rebuild()
{
    m_wb = isWbMode(m_watcher->watch(activeViewProvider));
    const BoardTexts texts = boardTexts(m_wb);
    setTitle(texts.title);
    setAccent(AppTheme::modeAccent(mode()));
    const auto holders = m_watcher->watch(activeBoardMembersProvider);
    // Only when showListState returns true does the method go on to build cards; otherwise it ends
    // here.
    if (!showListState(holders, [&] {
            return new EmptyState(icons::icon(IconKind::people, Qt::gray), texts.emptyLine,
                                  QStringLiteral("Tippe auf + um welche hinzuzufügen"));
        }))
        return;
    const QList<BoardMemberWithDetails> list = holders.value();
    // Cards are keyed by board-member ids in list order.
    QList<qint64> ids;
    for (const BoardMemberWithDetails& holder : list)
        ids << holder.boardMember.id;
    const auto service = m_container.read(boardServiceProvider);
    showCards(
        ids, [this] { return new BoardMemberCard(m_container, this); },
        [&](CommitteeCard* card, int index) {
            // The index refers into both ids and list, which are built in the same order.
            const qint64 id = list[index].boardMember.id;
            // The mode is captured when the card is filled, so a move writes into the mode shown
            // at that moment.
            const DataMode dataMode = mode();
            auto move = [this, service, id, dataMode](MoveDirection direction) {
                runListWrite([service, id, direction, dataMode] { service->reorderBoardMember(id, direction, dataMode); });
            };
            // The first card gets a disabled up arrow and the last a disabled down arrow; with a
            // single holder, both are off.
            static_cast<BoardMemberCard*>(card)->update(list[index], m_wb, isEditMode(), index == 0,
                                                        index == list.size() - 1, [move] { move(MoveDirection::up); },
                                                        [move] { move(MoveDirection::down); }, listGate());
        });
}

void BoardScreen::sendEmailToAll()
{
    const std::optional<QStringList> addresses = readAddresses(boardEmailsProvider);
    // No value ends here without a message of its own; an empty list gets the warning below.
    if (!addresses)
        return;
    if (addresses->isEmpty()) {
        SnackBarUtils::showWarningSnackBar(this, QStringLiteral("Keine Email-Adressen gefunden"));
        return;
    }
    // The board writes to everyone openly: all addresses stand in the recipient line.
    const QString subject = boardTexts(m_wb).emailSubject;
    runGuarded(this, QStringLiteral("Fehler: "), [&] {
        // If no mail link can be opened, the fallback offers the addresses joined by ", ".
        openLinkOrSayWhy(this, LinkKind::email, {LinkFallback::Kind::addresses, addresses->join(QStringLiteral(", "))},
                         [&] { return UrlLauncherUtils::sendEmail(*addresses, subject); });
    });
}

void BoardScreen::openAddScreen()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(new AddBoardMemberScreen(m_container, m_wb));
}

void BoardScreen::exportList()
{
    // The form reports the local group's board; the election unit lists its faction.
    std::optional<QString> ogName;
    if (const auto settings = m_container.read(settingsProvider); settings.hasValue())
        ogName = settings.value().ogName;
    // In election-unit mode, no group name is passed and the last flag is false.
    const std::optional<BoardExportOptions> options = showBoardExportDialog(this, m_wb ? std::nullopt : ogName, !m_wb);
    if (!options)
        return;
    const DataMode dataMode = mode();
    const BoardColumns columns = options->columns;
    switch (options->format) {
    // Formblatt 20 uses only the head fields from the dialog; the columns and data mode do not
    // apply.
    case BoardExportFormat::formblatt:
        runListExport(
            [head = Formblatt20Head{options->bezirk, options->datum, options->ortsgruppe}](const ExportService& service,
                                                                                         ExportTask& task) {
                return service.exportBoardFormblattPdf(head, task);
            },
            buildExportFilename(QStringLiteral("pdf"), QStringLiteral("formblatt20_vorstand")), false);
        return;
    case BoardExportFormat::excel:
    case BoardExportFormat::pdf: {
        // Excel and PDF share one lambda; the same flag picks the export call, the file extension
        // and the last argument.
        const bool excel = options->format == BoardExportFormat::excel;
        runListExport(
            [columns, dataMode, excel](const ExportService& service, ExportTask& task) {
                return excel ? service.exportBoardToExcel(columns, dataMode, task)
                             : service.exportBoardToPdf(columns, dataMode, task);
            },
            buildExportFilename(excel ? QStringLiteral("xlsx") : QStringLiteral("pdf"),
                                m_wb ? QStringLiteral("fraktionsmitglieder") : QStringLiteral("vorstand")),
            excel);
        return;
    }
    }
}

} // namespace tavrel
