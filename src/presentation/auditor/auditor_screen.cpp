/*
 * Lists the active auditors as cards and offers a group e-mail, an export and the add screen. Each
 * rebuild reads the watched list; if showListState does not clear it, the list is shown through
 * showCards with one AuditorCard per auditor id. Moving a card up or down goes through
 * runListWrite and the auditor service; the move is keyed by id.
 */
#include "presentation/auditor/auditor_screen.h"

#include "core/navigation/navigator.h"
#include "core/state/provider_watcher.h"
#include "core/utils/bulk_email_utils.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/icons.h"
#include "domain/export/export_service.h"
#include "domain/committees/move_direction.h"
#include "presentation/auditor/add_auditor_screen.h"
#include "presentation/auditor/auditor_card.h"
#include "presentation/auditor/providers/auditor_providers.h"
#include "presentation/dashboard/dashboard_style.h"

namespace tavrel {

AuditorScreen::AuditorScreen(state::ProviderContainer& container, QWidget* parent)
    : CommitteeScreen(container, QStringLiteral("Kassenprüfer"), palette::teal, parent)
{
    setObjectName(QStringLiteral("auditorScreen"));
    // Keeping the address list loaded means sendEmailToAll finds it ready rather than waiting for
    // a first load.
    m_watcher->keepLoaded(auditorEmailsProvider); // for "Email an alle"
    rebuild();
}

void AuditorScreen::rebuild()
{
    const auto auditors = m_watcher->watch(activeAuditorsProvider);
    // When showListState returns false, nothing more is built here; the factory supplies the
    // widget shown for an empty list.
    if (!showListState(auditors, [] {
            return new EmptyState(icons::icon(IconKind::checklist, Qt::gray), QStringLiteral("Keine Kassenprüfer"),
                                  QStringLiteral("Tippe auf + um welche hinzuzufügen"));
        }))
        return;
    const QList<AuditorWithDetails> list = auditors.value();
    QList<qint64> ids;
    for (const AuditorWithDetails& auditor : list)
        ids << auditor.auditor.id;
    const auto service = m_container.read(auditorServiceProvider);
    showCards(
        ids, [this] { return new AuditorCard(m_container, this); },
        [&](CommitteeCard* card, int index) {
            const qint64 id = list[index].auditor.id;
            // The move captures the auditor's id, not its index, so the reorder applies to the
            // right auditor even if the list has changed since.
            auto move = [this, service, id](MoveDirection direction) {
                runListWrite([service, id, direction] { service->reorderAuditor(id, direction); });
            };
            // With three auditors, index 0 is marked first and index 2 last, which the card uses
            // for its move actions.
            static_cast<AuditorCard*>(card)->update(list[index], isEditMode(), index == 0, index == list.size() - 1,
                                                    [move] { move(MoveDirection::up); },
                                                    [move] { move(MoveDirection::down); }, listGate());
        });
}

void AuditorScreen::sendEmailToAll()
{
    // When readAddresses gives no list, nothing is sent.
    if (const std::optional<QStringList> addresses = readAddresses(auditorEmailsProvider))
        sendBulkEmail(this, *addresses, QStringLiteral("Nachricht an Kassenprüfer"));
}

void AuditorScreen::openAddScreen()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(new AddAuditorScreen(m_container));
}

void AuditorScreen::exportList()
{
    exportInChosenFormat(QStringLiteral("Kassenprüfer exportieren"), QStringLiteral("kassenpruefer"),
                         &ExportService::exportAuditorsToExcel, &ExportService::exportAuditorsToPdf);
}

} // namespace tavrel
