/*
 * Lists the current strike leaders as StrikeLeaderCards and runs the list's writes. rebuild
 * watches activeStrikeLeadersProvider. It returns early when showListState handles the state
 * itself, using the empty-state factory when needed. Otherwise it hands showCards the row ids, a
 * card factory and a per-index update callback. Moves and removals go through runListWrite. The
 * mail action reads strikeLeaderEmailsProvider, which the constructor keeps loaded.
 */
#include "presentation/strike_leader/strike_leader_screen.h"

#include "core/navigation/navigator.h"
#include "core/state/provider_watcher.h"
#include "core/utils/bulk_email_utils.h"
#include "domain/export/export_service.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/committees/move_direction.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/strike_leader/add_strike_leader_screen.h"
#include "presentation/strike_leader/providers/strike_leader_providers.h"
#include "presentation/strike_leader/strike_leader_card.h"

#include <QPointer>

namespace tavrel {

StrikeLeaderScreen::StrikeLeaderScreen(state::ProviderContainer& container, QWidget* parent)
    : CommitteeScreen(container, QStringLiteral("Streikleiter"), palette::deepOrange, parent)
{
    setObjectName(QStringLiteral("strikeLeaderScreen"));
    // Kept loaded so that readAddresses in sendEmailToAll finds the addresses without this screen
    // watching them in rebuild.
    m_watcher->keepLoaded(strikeLeaderEmailsProvider); // for "Email an alle"
    rebuild();
}

void StrikeLeaderScreen::rebuild()
{
    const auto leaders = m_watcher->watch(activeStrikeLeadersProvider);
    if (!showListState(leaders, [] {
            return new EmptyState(icons::icon(IconKind::flag, Qt::gray),
                                  QStringLiteral("Keine Streikleiter vorhanden"),
                                  QStringLiteral("Tippen Sie auf + um einen Streikleiter hinzuzufügen"));
        }))
        return;
    const QList<StrikeLeaderWithDetails> list = leaders.value();
    // The ids let showCards match cards to strike leaders. This is how a card stays with its
    // strike leader across refreshes, as the card's notes require.
    QList<qint64> ids;
    for (const StrikeLeaderWithDetails& leader : list)
        ids << leader.strikeLeader.id;
    const auto service = m_container.read(strikeLeaderServiceProvider);
    showCards(
        ids,
        [this] {
            auto* card = new StrikeLeaderCard(m_container, this);
            connect(card, &StrikeLeaderCard::removeRequested, this, &StrikeLeaderScreen::removeStrikeLeader);
            return card;
        },
        [&](CommitteeCard* card, int index) {
            const qint64 id = list[index].strikeLeader.id;
            auto move = [this, service, id](MoveDirection direction) {
                runListWrite([service, id, direction] { service->reorderStrikeLeader(id, direction); });
            };
            // For three rows: index 0 gets isFirst, index 2 gets isLast, and index 1 gets neither.
            static_cast<StrikeLeaderCard*>(card)->update(list[index], isEditMode(), index == 0,
                                                         index == list.size() - 1, [move] { move(MoveDirection::up); },
                                                         [move] { move(MoveDirection::down); }, listGate());
        });
}

void StrikeLeaderScreen::removeStrikeLeader(qint64 id)
{
    const auto service = m_container.read(strikeLeaderServiceProvider);
    // The removal is a list write. On success a warning snackbar confirms it.
    runListWrite([service, id] { service->removeStrikeLeader(id); },
                 [this] { SnackBarUtils::showWarningSnackBar(this, QStringLiteral("Streikleiter entfernt")); });
}

void StrikeLeaderScreen::sendEmailToAll()
{
    if (const std::optional<QStringList> addresses = readAddresses(strikeLeaderEmailsProvider))
        sendBulkEmail(this, *addresses, QStringLiteral("Nachricht an Streikleiter"));
}

void StrikeLeaderScreen::openAddScreen()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(new AddStrikeLeaderScreen(m_container));
}

void StrikeLeaderScreen::exportList()
{
    // Passes the dialog title, the file-name base and the two export functions to the shared
    // export flow.
    exportInChosenFormat(QStringLiteral("Streikleiter exportieren"), QStringLiteral("streikleiter"),
                         &ExportService::exportStrikeLeadersToExcel, &ExportService::exportStrikeLeadersToPdf);
}

} // namespace tavrel
