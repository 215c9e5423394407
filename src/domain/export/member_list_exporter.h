#pragma once

// Member lists with a chosen set of columns: a PDF table for printing, or a workbook
// whose headers are the member import's column names, so that it imports again.

#include "core/data_mode.h"
#include "domain/common/ordered_text_map.h"
#include "domain/export/exporter_base.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrel {

class ColumnMappingService;

class MemberListExporter : public ExporterBase {
public:
    using ExporterBase::ExporterBase;

    // The 29 field keys in the order of the columns.
    static QStringList fieldKeys();

    // One column per key, titled by `labels` (the key itself where it has none): title,
    // date and count on every page, the table, the total.
    QByteArray exportMembersToPdf(const QList<MemberData>& members, const QStringList& keys,
                                  const FieldLabels& labels, ExportTask& task = ExportTask::unwatched()) const;
    // Sheet "Mitglieder": one header row of `headers` (the key where it has none), one
    // row of text cells per member.
    QByteArray exportMembersToExcel(const QList<MemberData>& members, const QStringList& keys,
                                    const ColumnMapping& headers, ExportTask& task = ExportTask::unwatched()) const;

    // The text of one cell: the member's value as stored, dates as dd.MM.yyyy, the empty
    // text for an unset value or an unknown key.
    QString memberFieldValue(const MemberData& member, const QString& key) const;

    // The labels of the screen and the PDF columns in the mode: those of the mode's
    // member import.
    static FieldLabels labelsFor(DataMode mode);
    // The workbook headers in the mode: the stored mapping of the mode's workbook
    // import (its default when none is stored), so that the file imports again with
    // the user's mapping. Reads the settings.
    static ColumnMapping headersFor(DataMode mode, const ColumnMappingService& mappings);
};

} // namespace tavrel
