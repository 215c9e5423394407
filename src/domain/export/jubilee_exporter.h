#pragma once

// Membership jubilees of a year as a PDF list by month or as a workbook, and the union's
// fillable application for honour pins, "Formblatt 21", for the jubilees of a period.
// Both follow the data mode they are given: the one the jubilee card shows.

#include "core/data_mode.h"
#include "domain/export/exporter_base.h"

#include <QDate>

#include <memory>

namespace tavrel {

class JubileeService;
struct JubileeMember;

// What the Formblatt 21 dialog hands over.
struct Formblatt21Request {
    QString bezirk;
    QDate from; // first day of the period
    QString ortsgruppe;
    QDate to; // last day of the period
    DataMode dataMode;
};

class JubileeExporter : public ExporterBase {
public:
    explicit JubileeExporter(std::shared_ptr<JubileeService> jubilees, const Clock& clock = defaultClock());

    // The jubilees of the year in the mode (the settings' extra year and threshold
    // applied), a table per month, then the summary.
    QByteArray exportJubileesToPdf(int year, DataMode dataMode, ExportTask& task = ExportTask::unwatched()) const;
    // Sheet "Jubilare <year>": one row per jubilee; the years are a number cell.
    QByteArray exportJubileesToExcel(int year, DataMode dataMode, ExportTask& task = ExportTask::unwatched()) const;
    // The standard jubilees of the period: twelve rows per page, every value in a field
    // that can still be corrected, then the page the district and the head office
    // complete. Fields are numbered across all pages, row by row.
    QByteArray exportFormblatt21Pdf(const Formblatt21Request& request, ExportTask& task = ExportTask::unwatched()) const;

private:
    QString contactOf(const MemberData& member) const;
    std::shared_ptr<JubileeService> m_jubilees;
};

} // namespace tavrel
