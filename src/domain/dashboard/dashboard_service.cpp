/*
 * Computes the dashboard's figures with one counting query per tile. Each committee's "current"
 * condition is taken from that committee's own service, so each tile counts the same rows its list
 * shows. Import queries sort newest first by date, then by id. Deleting a mode's data runs three
 * deletes inside one transaction. The clock is held by reference, so it must outlive the service;
 * it decides the current month and the out-of-date check.
 */
#include "domain/dashboard/dashboard_service.h"

#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/committees/auditor_service.h"
#include "domain/committees/board_service.h"
#include "domain/committees/movement_service.h"
#include "domain/committees/strike_leader_service.h"
#include "domain/communication/data_validation_service.h"
#include "domain/members/listed_members.h"

#include <QStringList>

namespace tavrel {

namespace {

// One list both filters currentDataImport and answers isMemberDataImport, so the two agree on
// which imports describe member data.
const QStringList kMemberDataImportTypes = {QStringLiteral("stammdaten"), QStringLiteral("xlsx"),
                                            QStringLiteral("lf_xlsx")};

// Query counts come back as qint64; this narrows them to the int the tiles show.
int asCount(qint64 value)
{
    return static_cast<int>(value);
}

} // namespace

bool isMemberDataImport(const QString& importType)
{
    return kMemberDataImportTypes.contains(importType);
}

DashboardService::DashboardService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

int DashboardService::memberCount(DataMode dataMode) const
{
    const auto& m = database().members;
    // listedMemberOf supplies the member list's own condition, so this figure equals that list's
    // length.
    return asCount(database().select(m).where(listedMemberOf(m, dataMode)).count());
}

int DashboardService::boardMembersCount(DataMode dataMode) const
{
    const auto& b = database().boardMembers;
    return asCount(database().select(b).where(BoardService::currentCondition(b, dataMode)).count());
}

int DashboardService::auditorsCount() const
{
    const auto& a = database().auditors;
    return asCount(database().select(a).where(AuditorService::currentCondition(a)).count());
}

int DashboardService::strikeLeadersCount() const
{
    const auto& s = database().strikeLeaders;
    return asCount(database().select(s).where(StrikeLeaderService::currentCondition(s)).count());
}

int DashboardService::outdatedDataCount(DataMode dataMode) const
{
    // A new validation service on the same shared database and clock, so the figure follows the
    // out-of-date list's rules rather than a query of its own.
    return DataValidationService(sharedDatabase(), m_clock).countOutdatedMembers(dataMode);
}

int DashboardService::newEntriesCount(DataMode dataMode) const
{
    const auto& v = database().movements;
    // The injected clock's today decides which month counts as current.
    return asCount(
        database().select(v).where(MovementService::newEntryCondition(v, dataMode, m_clock.today())).count());
}

int DashboardService::movementCount(DataMode dataMode, const QString& movementType) const
{
    const auto& v = database().movements;
    // Both conditions must hold: the requested movement type, and this mode compared by its stored
    // text.
    return asCount(
        database().select(v).where(v.movementType.equals(movementType)).where(v.dataMode.equals(dataMode.storedText())).count());
}

int DashboardService::ogChangeCount(DataMode dataMode) const
{
    return movementCount(dataMode, QStringLiteral("og_change"));
}

int DashboardService::exitsCount(DataMode dataMode) const
{
    return movementCount(dataMode, QStringLiteral("exit"));
}

QList<ImportRecordData> DashboardService::latestImportRecords(DataMode dataMode) const
{
    const auto& r = database().importRecords;
    // The id breaks ties between records with the same import date, so the five chosen are fixed.
    return database().select(r)
        .where(r.dataMode.equals(dataMode.storedText()))
        .orderBy({r.importDate.desc(), r.id.desc()})
        .limit(kLatestImportRecords)
        .get();
}

std::optional<ImportRecordData> DashboardService::currentDataImport(DataMode dataMode) const
{
    const auto& r = database().importRecords;
    // A later movement import or failed import does not hide an earlier successful workbook
    // import.
    const QList<ImportRecordData> rows = database().select(r)
                                             .where(r.dataMode.equals(dataMode.storedText()))
                                             .where(r.status.equals(QStringLiteral("success")))
                                             .where(r.importType.isIn(kMemberDataImportTypes))
                                             .orderBy({r.importDate.desc(), r.id.desc()})
                                             .limit(1)
                                             .get();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

void DashboardService::deleteModeData(DataMode dataMode) const
{
    AppDatabase& db = database();
    // Deletes members, then movements, then import records of the mode; no other table is touched.
    db.transaction([&] {
        db.deleteFrom(db.members).where(db.members.dataMode.equals(dataMode.storedText())).go();
        db.deleteFrom(db.movements).where(db.movements.dataMode.equals(dataMode.storedText())).go();
        db.deleteFrom(db.importRecords).where(db.importRecords.dataMode.equals(dataMode.storedText())).go();
    });
}

} // namespace tavrel
