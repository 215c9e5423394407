#pragma once

// Where the local group's member data came from last: the master-data text export or a
// member workbook. A workbook carries no movements, so the movement screens are offered
// only after a text import. The settings keep it as "csv" or "xlsx"; code passes
// ImportMode and turns it into that text only where it reads or writes the row.

#include <QString>
#include <QStringView>

namespace tavrel {

enum class ImportMode { csv, workbook };

// "xlsx" is the workbook; any other text the text export, which a new database starts with.
inline ImportMode importModeFromStored(QStringView text)
{
    return text == QLatin1String("xlsx") ? ImportMode::workbook : ImportMode::csv;
}

inline QString storedText(ImportMode kind)
{
    return kind == ImportMode::workbook ? QStringLiteral("xlsx") : QStringLiteral("csv");
}

} // namespace tavrel
