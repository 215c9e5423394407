/*
 * Forwards each export call unchanged to the exporter that owns it and returns that exporter's
 * bytes; ExportService adds no logic of its own. The constructor gives each exporter the services
 * it reads, and both the auditor and the strike-leader services go to the committee exporter. The
 * member list exporter gets no service: it works only on the members and columns the caller passes
 * in.
 */
#include "domain/export/export_service.h"

namespace tavrel {

// The initializer list follows the order in which the exporters are declared, which is the order
// C++ builds them in. The board and committee exporters are left with their default clock.
ExportService::ExportService(std::shared_ptr<AuditorService> auditors, std::shared_ptr<BoardService> board,
                             std::shared_ptr<JubileeService> jubilees,
                             std::shared_ptr<StrikeLeaderService> strikeLeaders)
    : jubileeExporter(std::move(jubilees)),
      boardExporter(std::move(board)),
      committeeExporter(std::move(auditors), std::move(strikeLeaders))
{
}

// Each method passes its arguments and the task through as given, so the task reaches the exporter
// unchanged.
QByteArray ExportService::exportJubileesToPdf(int year, DataMode dataMode, ExportTask& task) const
{
    return jubileeExporter.exportJubileesToPdf(year, dataMode, task);
}

QByteArray ExportService::exportJubileesToExcel(int year, DataMode dataMode, ExportTask& task) const
{
    return jubileeExporter.exportJubileesToExcel(year, dataMode, task);
}

QByteArray ExportService::exportFormblatt21Pdf(const Formblatt21Request& request, ExportTask& task) const
{
    return jubileeExporter.exportFormblatt21Pdf(request, task);
}

QByteArray ExportService::exportBoardToPdf(const BoardColumns& columns, DataMode dataMode, ExportTask& task) const
{
    return boardExporter.exportBoardToPdf(columns, dataMode, task);
}

QByteArray ExportService::exportBoardToExcel(const BoardColumns& columns, DataMode dataMode, ExportTask& task) const
{
    return boardExporter.exportBoardToExcel(columns, dataMode, task);
}

QByteArray ExportService::exportBoardFormblattPdf(const Formblatt20Head& head, ExportTask& task) const
{
    return boardExporter.exportBoardFormblattPdf(head, task);
}

QByteArray ExportService::exportAuditorsToPdf(ExportTask& task) const
{
    return committeeExporter.exportAuditorsToPdf(task);
}

QByteArray ExportService::exportAuditorsToExcel(ExportTask& task) const
{
    return committeeExporter.exportAuditorsToExcel(task);
}

QByteArray ExportService::exportStrikeLeadersToPdf(ExportTask& task) const
{
    return committeeExporter.exportStrikeLeadersToPdf(task);
}

QByteArray ExportService::exportStrikeLeadersToExcel(ExportTask& task) const
{
    return committeeExporter.exportStrikeLeadersToExcel(task);
}

// The member exports take their rows from the caller instead of reading a service, so the caller
// chooses the members and the column keys.
QByteArray ExportService::exportMembersToPdf(const QList<MemberData>& members, const QStringList& keys,
                                             const FieldLabels& labels, ExportTask& task) const
{
    return memberListExporter.exportMembersToPdf(members, keys, labels, task);
}

QByteArray ExportService::exportMembersToExcel(const QList<MemberData>& members, const QStringList& keys,
                                               const ColumnMapping& headers, ExportTask& task) const
{
    return memberListExporter.exportMembersToExcel(members, keys, headers, task);
}

} // namespace tavrel
