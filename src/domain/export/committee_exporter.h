#pragma once

// The two committee lists of the local group: the cash auditors with their audit
// dates, and the strike leaders with their notes, each as PDF and as workbook. Their
// texts are for people to read and are spelled with umlauts: nothing reads these
// workbooks back. Only the file names, which the screens give, keep to plain letters.

#include "domain/export/exporter_base.h"

#include <memory>

namespace tavrel {

class AuditorService;
class StrikeLeaderService;

class CommitteeExporter : public ExporterBase {
public:
    CommitteeExporter(std::shared_ptr<AuditorService> auditors, std::shared_ptr<StrikeLeaderService> strikeLeaders,
                      const Clock& clock = defaultClock());

    // One framed box per auditor in office, in list order, then the total.
    QByteArray exportAuditorsToPdf(ExportTask& task = ExportTask::unwatched()) const;
    // Sheet "Kassenprüfer": names, election date, audit dates, phone, e-mail.
    QByteArray exportAuditorsToExcel(ExportTask& task = ExportTask::unwatched()) const;
    // A table of name, notes and contact, then the total.
    QByteArray exportStrikeLeadersToPdf(ExportTask& task = ExportTask::unwatched()) const;
    // Sheet "Streikleiter": names, notes, phone, e-mail.
    QByteArray exportStrikeLeadersToExcel(ExportTask& task = ExportTask::unwatched()) const;

private:
    std::shared_ptr<AuditorService> m_auditors;
    std::shared_ptr<StrikeLeaderService> m_strikeLeaders;
};

} // namespace tavrel
