#pragma once

// One delegate's call list as a file: the JSON file that the delegate opens in an
// installation of this program, a PDF to print or forward, and the workbook
// "Anrufliste". The writers hold no state; the screen runs them off the window's
// thread, one file at a time.

#include "core/clock.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "domain/export/exporter_base.h"
#include "domain/phone_list/phone_list_rules.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace tavrel {

// The groups of member fields a call list can carry; the order is that of the export
// screen's rows and of the PDF's columns.
enum class DelegationExportField { name, mobile, landline, address, email, ogName, company, callNotes };

struct DelegationFieldInfo {
    DelegationExportField field;
    QString label;      // on the export screen
    QString pdfHeader;  // the PDF's column header
    double pdfWeight;   // the PDF column's share of the width
    const char* jsonName; // in the JSON file's "fields"
};

// Every field, in the enumeration's order.
const QList<DelegationFieldInfo>& delegationExportFields();
const DelegationFieldInfo& delegationFieldInfo(DelegationExportField field);

class DelegationExportService : public ExporterBase {
public:
    explicit DelegationExportService(const Clock& clock = defaultClock());

    // The JSON call list of version 1: the export time, who exported, the delegate, the
    // chosen fields in the given order and one object per member holding the keys of
    // those fields.
    nlohmann::ordered_json buildExportJson(const CallRecordsByMember& records, const DelegateData& delegate,
                                           const QString& exportedBy, const QList<DelegationExportField>& fields,
                                           const QList<MemberData>& members) const;
    // That object as compact UTF-8 JSON. Each writer tells `task` how far it got and
    // stops when it is cancelled.
    QByteArray exportAsJson(const CallRecordsByMember& records, const DelegateData& delegate,
                            const QString& exportedBy, const QList<DelegationExportField>& fields,
                            const QList<MemberData>& members, ExportTask& task = ExportTask::unwatched()) const;
    // A4 portrait, the members in groups of 30, each group from a new page under the
    // header naming the delegate; the columns of the chosen fields in the
    // enumeration's order. Throws ExportException when the writer fails.
    QByteArray exportAsPdf(const CallRecordsByMember& records, const DelegateData& delegate,
                           const QString& exportedBy, const QList<DelegationExportField>& fields,
                           const QList<MemberData>& members, ExportTask& task = ExportTask::unwatched()) const;
    // The worksheet "Anrufliste" with its 16 columns, whatever fields are chosen.
    QByteArray exportAsExcel(const CallRecordsByMember& records, const DelegateData& delegate,
                             const QList<MemberData>& members, ExportTask& task = ExportTask::unwatched()) const;

    // The JSON text decoded when it is a delegation file of version 1; nothing else.
    static std::optional<nlohmann::json> parseDelegationJson(const QString& text);

    // The headers of the workbook's columns.
    static const QStringList& workbookHeaders();
    // The PDF's columns for the chosen fields: in the enumeration's order, whatever
    // the order of `fields`.
    static QList<DelegationExportField> pdfColumns(const QList<DelegationExportField>& fields);
    static std::vector<double> columnWidths(const QList<DelegationExportField>& fields);
    // How many members one PDF group holds.
    static constexpr int kMembersPerPdfGroup = 30;

private:
    // The member's call notes, newest first: the call's time in `pattern`, ": " and
    // the notes; calls without notes are left out.
    static QStringList callNotes(const CallRecordsByMember& records, const QString& memberId, const QString& pattern);

    const Clock& m_clock;
};

} // namespace tavrel
