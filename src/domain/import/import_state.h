#pragma once

// The published state of the member import that the import screens show.

#include "domain/import/sbv_conflict.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrel {

enum class ImportStatus { idle, importing, success, error };

struct ImportState {
    ImportStatus status = ImportStatus::idle;
    // The progress text while importing, "Import erfolgreich!" on success, the failure
    // text on error.
    std::optional<QString> message;
    // The name a successful master-data or workbook import reported.
    std::optional<QString> ogName;
    qint64 recordCount = 0;
    QList<SbvConflict> sbvConflicts;
    // After a success: the file's rows left out for want of a member number.
    QList<qint64> rowsWithoutMemberId;
    // While importing on a worker thread: the rows written so far and, when known,
    // the part of the file done (0 to 1). A screen without use for them shows an
    // indeterminate progress bar.
    qint64 processedRows = 0;
    std::optional<double> progress;

    static ImportState idle() { return ImportState{}; }

    bool operator==(const ImportState&) const = default;
};

} // namespace tavrel
