#pragma once

// The figures of the dashboard and the data management of one data mode: tile counts,
// the import records behind the data status, and deleting a mode's data.

#include "core/clock.h"
#include "core/data_mode.h"
#include "data/database/tables/import_records_table.h"
#include "domain/common/database_service.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tavrel {

class DashboardService : public DatabaseService {
public:
    // How many import records the data-status list holds.
    static constexpr int kLatestImportRecords = 5;

    explicit DashboardService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // Active members of the mode outside the exit process whose first or last name is
    // not blank: the length of the member list.
    int memberCount(DataMode dataMode) const;
    // Current holders of the board (faction) of the mode.
    int boardMembersCount(DataMode dataMode) const;
    // Current auditors and strike leaders, as their lists show them; they belong to the
    // local group only.
    int auditorsCount() const;
    int strikeLeadersCount() const;
    // Active members of the mode whose data are out of date, as the out-of-date list
    // shows them at its defaults (DataValidationService::countOutdatedMembers).
    int outdatedDataCount(DataMode dataMode) const;
    // Entry movements of the mode dated on or after the first day of the current month.
    int newEntriesCount(DataMode dataMode) const;
    int ogChangeCount(DataMode dataMode) const;
    int exitsCount(DataMode dataMode) const;

    // The newest import records of the mode (movement imports and unfinished ones
    // included), newest first.
    QList<ImportRecordData> latestImportRecords(DataMode dataMode) const;
    // The import that the mode's member data come from: the newest successful
    // master-data or workbook import of the mode, however many other imports followed
    // it; none when there is none.
    std::optional<ImportRecordData> currentDataImport(DataMode dataMode) const;

    // Deletes the mode's members, movements and import records in one transaction:
    // a failure leaves all three as they were and reaches the caller. Committees,
    // custom field values, the phone list, the settings and the other mode's rows stay.
    void deleteModeData(DataMode dataMode) const;

private:
    int movementCount(DataMode dataMode, const QString& movementType) const;

    const Clock& m_clock;
};

// The import types whose records describe the member data (not the movements).
bool isMemberDataImport(const QString& importType);

} // namespace tavrel
