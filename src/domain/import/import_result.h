#pragma once

// What the member imports report: their outcome, the group name and data date of a
// master-data file, and their progress while they run.

#include "domain/import/sbv_conflict.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

namespace tavrel {

// The outcome of one import. The imports never throw: a failure is a result with its
// German message.
struct ImportResult {
    bool success = false;
    // On success the name of the imported group or election unit (an empty text for
    // movements); nothing on failure.
    std::optional<QString> ogName;
    // On success the number of rows imported (workbooks: members of the mode after the
    // import); 0 on failure.
    qint64 recordCount = 0;
    std::optional<QString> errorMessage;
    QList<SbvConflict> sbvConflicts;
    // On success the numbers of the file's rows (1 the header) left out because they
    // have no member number.
    QList<qint64> rowsWithoutMemberId;

    static ImportResult successful(const QString& ogName, qint64 recordCount, QList<SbvConflict> sbvConflicts = {},
                                   QList<qint64> rowsWithoutMemberId = {})
    {
        return ImportResult{true, ogName, recordCount, std::nullopt, std::move(sbvConflicts),
                            std::move(rowsWithoutMemberId)};
    }
    static ImportResult error(const QString& message) { return ImportResult{false, std::nullopt, 0, message, {}, {}}; }

    bool operator==(const ImportResult&) const = default;
};

// Row numbers for a message: "Zeile 7", "Zeilen 4, 7, 9", beyond five "Zeilen 4, 7,
// 9, 11, 15 und 3 weitere".
inline QString describeRowsWithoutMemberId(const QList<qint64>& rows)
{
    constexpr qsizetype shown = 5;
    QStringList numbers;
    for (qsizetype i = 0; i < std::min(rows.size(), shown); ++i)
        numbers.append(QString::number(rows[i]));
    QString text = (rows.size() == 1 ? QStringLiteral("Zeile ") : QStringLiteral("Zeilen "))
        + numbers.join(QStringLiteral(", "));
    if (rows.size() > shown)
        text += QStringLiteral(" und %1 weitere").arg(rows.size() - shown);
    return text;
}

// The note of a successful import that left rows out; empty when it left none.
inline QString rowsWithoutMemberIdNotice(const QList<qint64>& rows)
{
    if (rows.isEmpty())
        return QString();
    return describeRowsWithoutMemberId(rows)
        + (rows.size() == 1 ? QStringLiteral(" ohne Mitglieds-ID wurde nicht importiert.")
                            : QStringLiteral(" ohne Mitglieds-ID wurden nicht importiert."));
}

// The workbook import reports the same fields.
using XlsxImportResult = ImportResult;

// Group name and data date of a master-data import: from the file name or entered.
struct ImportMetadata {
    QString ogName;
    QDateTime dataDate; // local midnight of the data date

    bool operator==(const ImportMetadata&) const = default;
};

// How far a running import is. `fraction` (0 to 1) is known when the size of the
// input is; otherwise only the rows written so far are.
struct ImportProgress {
    qint64 rows = 0;
    std::optional<double> fraction;

    bool operator==(const ImportProgress&) const = default;
};

// Called on the thread that runs the import, a few hundred times at most per import;
// it must not touch the database or widgets.
using ImportProgressCallback = std::function<void(const ImportProgress&)>;

} // namespace tavrel
