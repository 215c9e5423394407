#pragma once

// The export documents over a database of the test's own: the services and the
// export service with a fixed day, stored members and committees, and readers of what
// came out (the writer's report of a PDF, the rows of a workbook, qpdf's fields).

#include "core/clock.h"
#include "data/database/tables/audit_records_table.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/committees/auditor_service.h"
#include "domain/committees/board_service.h"
#include "domain/committees/strike_leader_service.h"
#include "domain/export/export_service.h"
#include "domain/occasions/jubilee_service.h"
#include "export/export_test_support.h"
#include "formats/pdf/pdf_writer.h"
#include "formats/xlsx_reader.h"
#include "support/member_fixture.h"
#include "support/temp_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

namespace tavrel::testing {

// A task that keeps the writer's report of the PDF it builds.
class ReportingTask final : public ExportTask {
public:
    pdf::LayoutReport* layoutReport() override { return &report; }
    // Every text of every page, in order.
    QStringList allTexts() const
    {
        QStringList texts;
        for (const QStringList& page : report.pageTexts)
            texts << page;
        return texts;
    }
    QStringList fieldNames() const
    {
        QStringList names;
        for (const pdf::PlacedField& field : report.fields)
            names << field.field.name;
        return names;
    }
    const pdf::TextField* field(const QString& name) const
    {
        for (const pdf::PlacedField& placed : report.fields)
            if (placed.field.name == name)
                return &placed.field;
        return nullptr;
    }
    pdf::LayoutReport report;
};

// The first sheet's rows, each cell as text (absent cells empty), and its name.
struct SheetRows {
    QString name;
    QList<QStringList> rows;
    QList<QList<XlsxValueType>> types;
};

inline SheetRows readFirstSheet(const QByteArray& bytes, QStringList* sheetNames = nullptr)
{
    XlsxReader reader(bytes);
    SheetRows sheet;
    if (sheetNames)
        *sheetNames = reader.sheetNames();
    sheet.name = reader.sheetNames().value(0);
    reader.readRows(0, [&](const XlsxRowView& row) {
        while (sheet.rows.size() < row.index) {
            sheet.rows.append(QStringList());
            sheet.types.append(QList<XlsxValueType>());
        }
        QStringList cells;
        QList<XlsxValueType> types;
        for (const XlsxCellView& cell : row.cells) {
            while (cells.size() < cell.column) {
                cells << QString();
                types << XlsxValueType::None;
            }
            cells << cell.toText();
            types << cell.type;
        }
        sheet.rows.append(cells);
        sheet.types.append(types);
        return true;
    });
    return sheet;
}

// qpdf's view of the form fields: full name -> field object.
inline QMap<QString, QJsonObject> qpdfFields(const QString& path)
{
    const ToolRun run = runTool(kQpdf, {QStringLiteral("--json"), QStringLiteral("--json-key=acroform"), path});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    QMap<QString, QJsonObject> byName;
    const QJsonObject form = QJsonDocument::fromJson(run.output).object().value(QStringLiteral("acroform")).toObject();
    for (const QJsonValue& field : form.value(QStringLiteral("fields")).toArray())
        byName.insert(field.toObject().value(QStringLiteral("fullname")).toString(), field.toObject());
    return byName;
}

inline QString pdfText(const QString& path)
{
    const ToolRun run = runTool(kPdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    return QString::fromUtf8(run.output);
}

// Services and the export service over a fresh database; the day is Friday, 14 March
// 2025 for everything that reads it.
class ExportDocumentsTest : public ::testing::Test {
public:
    FixedClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 0))};
    ScopedClockOverride clockOverride{clock}; // before the exporters, which take the default clock
    TempDatabase db;
    std::shared_ptr<AuditorService> auditors = std::make_shared<AuditorService>(db.database(), clock);
    std::shared_ptr<BoardService> board = std::make_shared<BoardService>(db.database(), clock);
    std::shared_ptr<JubileeService> jubilees = std::make_shared<JubileeService>(db.database(), clock);
    std::shared_ptr<StrikeLeaderService> strikeLeaders = std::make_shared<StrikeLeaderService>(db.database(), clock);
    ExportService service{auditors, board, jubilees, strikeLeaders};

    // Stores a member and returns its row as stored.
    MemberData addMember(const QString& number, const QString& last, const QString& first,
                         const std::function<void(MemberChanges&)>& fill = {}, const QString& mode = QStringLiteral("og"))
    {
        MemberChanges row = memberRow(number, last, first, mode);
        if (fill)
            fill(row);
        db->insert(db->members, row);
        return db->select(db->members)
            .where(db->members.memberId.equals(number) && db->members.dataMode.equals(mode))
            .get()
            .value(0);
    }
    void addBoardMember(const QString& number, const QString& position, const QString& mode = QStringLiteral("og"))
    {
        board->addBoardMember(DataMode::fromStored(mode), number, position, localDate(2021, 5, 4));
    }
};

} // namespace tavrel::testing
