#pragma once

#include "core/clock.h"
#include "domain/common/database_service.h"
#include "domain/common/ordered_text_map.h"
#include "domain/import/column_mapping_service.h"
#include "domain/import/import_result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// Imports the two semicolon-separated exports of the union's member system into the
// local group's data (mode "og"): master data ("Stammdaten", one row per member),
// which replace every og member, and movements ("Bewegungen"), which replace every og
// movement. Each import is one transaction with its import record: it either
// completes or leaves the previous data as they were and records the failure
// (status "failed" and its message). SBV marks set by hand survive.
//
// Threading: nothing here touches widgets or providers, so an import may run on a
// worker thread; the database serializes its statements and holds other threads'
// statements while the import's transaction runs. The progress callback is called on
// the importing thread.
class CsvImportService : public DatabaseService {
public:
    explicit CsvImportService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // Row 1 of the file, each cell trimmed; the same for both kinds. Throws
    // ImportException "CSV-Datei ist leer." when the file has no row.
    static QStringList extractStammdatenHeaders(const QByteArray& bytes);

    // Group name and data date from the file name by the stored pattern; nothing when
    // it does not fit.
    std::optional<ImportMetadata> parseFileName(const QString& fileName) const;
    // Why a master-data file cannot be read by its name under `pattern` ("Ungültiges
    // Dateiformat. Erwartet: ..."), or nothing when its name gives group and date.
    static std::optional<QString> fileNameProblem(const QString& fileName, const QString& pattern);

    // Replaces the og members by the file's data rows. Without `manualOgName` the name
    // and data date come from the file name, otherwise `manualOgName` and `manualDate`
    // are taken as given (pass both; a missing date is taken as now). A name that
    // importedNameProblem refuses changes nothing. The mapping is the one the caller
    // settled; it is not read from the settings here. Rows without a member number are
    // left out and reported in the result; a file without any member, or with a member
    // number that memberNumberProblem refuses, changes nothing. Never throws.
    ImportResult importStammdatenWithMapping(const QByteArray& bytes, const QString& fileName,
                                             const ColumnMapping& mapping,
                                             const std::optional<QDateTime>& manualDate = std::nullopt,
                                             const std::optional<QString>& manualOgName = std::nullopt,
                                             const ImportProgressCallback& progress = {});

    // Replaces the og movements by the file's data rows; rows without a member number
    // or with one that may not be stored, and files without any movement as for master
    // data. Never throws.
    ImportResult importBewegungenWithMapping(const QByteArray& bytes, const QString& fileName,
                                             const ColumnMapping& mapping, const ImportProgressCallback& progress = {});

    const ColumnMappingService& columnMappingService() const { return m_mappings; }

private:
    const Clock& m_clock;
    ColumnMappingService m_mappings;
};

} // namespace tavrel
