#pragma once

#include "core/clock.h"
#include "core/data_mode.h"
#include "domain/common/database_service.h"
#include "domain/common/ordered_text_map.h"
#include "domain/import/import_result.h"
#include "formats/workbook_source.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavrel {

// Imports a member table stored as a workbook (plain, Office-encrypted, or a
// password-protected ZIP package) into one data mode: "og" for the local group's
// member workbook, "lf" for the election unit's member list. An import replaces every
// member and movement of the mode in one transaction together with its import
// record, the settings that name the group or election unit, and (mode "lf") the exit
// movement of each member with an exit date. When anything fails, the mode's previous
// data stay as they were and the record says "failed" with the message.
//
// The first worksheet is read row by row, so a large workbook is never held as cells
// all at once. Threading as for CsvImportService: any thread, progress reported on it.
class XlsxImportService : public DatabaseService {
public:
    explicit XlsxImportService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // Row 1 of the first worksheet, each cell's text trimmed, absent cells empty. An
    // empty password counts as none. Throws ImportException with the message to show:
    // password needed or wrong, not a workbook, an old .xls file, no worksheet, no row.
    QStringList extractHeaders(const QByteArray& bytes, const QString& password = {}) const;

    // The workbook decrypted and opened, for a header check and then an import of the
    // same file (see importWorkbook). Throws as extractHeaders does.
    static std::shared_ptr<OpenedWorkbook> openWorkbook(const QByteArray& bytes, const QString& password = {});

    // Replaces the members and movements of `dataMode` ("og" or "lf") by the data rows
    // of the first worksheet. `name` is the group (og) or election unit (lf), stored in
    // the record and the settings (refused when importedNameProblem names a problem);
    // `dataDate` is the record's import date. Rows without a member number are left out
    // and reported in the result; a worksheet without any member, or with a member
    // number that memberNumberProblem refuses, changes nothing. Never throws.
    XlsxImportResult importXlsxWithMapping(const QByteArray& bytes, const QString& fileName, const QString& name,
                                           const QDateTime& dataDate, DataMode dataMode,
                                           const ColumnMapping& mapping, const QString& password = {},
                                           const ImportProgressCallback& progress = {});
    // The same for a workbook opened by openWorkbook (its header check done).
    XlsxImportResult importWorkbook(const OpenedWorkbook& workbook, const QString& fileName, const QString& name,
                                    const QDateTime& dataDate, DataMode dataMode, const ColumnMapping& mapping,
                                    const ImportProgressCallback& progress = {});

    // One "exit" movement per member of the mode with an exit date, copied from the
    // member row; nothing is deleted first. Returns how many were written.
    int createExitMovementsFromMembers(DataMode dataMode);

private:
    const Clock& m_clock;
};

} // namespace tavrel
