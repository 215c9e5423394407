#pragma once

// Moving the configuration from one installation to another: the file's text for the
// chosen groups, the comparison of the committees with a file's, the import with a
// strategy, and the reset to a fresh database. Plain work over the database, meant for
// the job runner; nothing here shows anything.

#include "core/clock.h"
#include "domain/common/database_service.h"
#include "domain/config/config_file.h"
#include "domain/config/config_options.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// How committees that differ between the device and the file are brought together.
enum class SyncStrategy {
    union_,    // "Zusammenführen": the file's members join the local ones
    useFile,   // "Datei verwenden": the local active members of the chosen committees go first
    keepLocal, // "Lokal behalten": nothing is imported
};

// Who is only on this device and who only in the file, per committee, as display texts
// ("Nachname, Vorname", or the member number when no member has it).
struct SyncConflict {
    QStringList boardOnlyLocal;
    QStringList boardOnlyInFile;
    QStringList auditorsOnlyLocal;
    QStringList auditorsOnlyInFile;
    QStringList strikeLeadersOnlyLocal;
    QStringList strikeLeadersOnlyInFile;

    bool hasConflicts() const;
};

struct ConfigImportResult {
    bool success = false;
    QString message; // the reason of a failure; on success empty
    int settingsImported = 0;
    int boardMembersImported = 0;
    int auditorsImported = 0;
    int strikeLeadersImported = 0;
    int unmappedPhoneEntries = 0;
    // Nothing was written although the import succeeded ("Lokal behalten").
    bool keptLocal = false;

    static ConfigImportResult failure(const QString& message);
};

class ConfigService : public DatabaseService {
public:
    explicit ConfigService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock())
        : DatabaseService(std::move(database)), m_clock(clock)
    {
    }

    // The file's text for the chosen groups: two-space indentation, keys in the file's
    // order, no line break at the end. Reads only. Throws an ExportException when the
    // file would be larger than the import reads (kConfigFileMaxBytes).
    QString exportConfig(const ConfigExportOptions& options) const;

    // The committees of the file against the local active ones; none when they agree.
    // Board members count as the same when member number and data mode agree.
    std::optional<SyncConflict> detectSyncConflicts(const ConfigFile& file) const;

    // Writes the chosen groups of an already checked file, all in one transaction: a
    // failure leaves the database as it was and comes back as a failure result.
    ConfigImportResult importConfig(const ConfigFile& file, const ConfigImportOptions& options) const;
    // The same after the strategy: `useFile` first removes the local active members of
    // the chosen committees (in the same transaction), `keepLocal` writes nothing.
    ConfigImportResult importWithStrategy(const ConfigFile& file, SyncStrategy strategy,
                                          const ConfigImportOptions& options) const;

    // Deletes every row of every table in one transaction and puts back the settings
    // row of the column defaults, so that the database is as a new one; a failure
    // changes nothing and reaches the caller.
    void factoryReset() const;

private:
    const Clock& m_clock;
};

} // namespace tavrel
