// The workbook and the PDF of a call list, checked with tools that are not ours: what
// openpyxl finds in the workbook "Anrufliste", what our reader finds in a workbook that
// openpyxl wrote (blank rows, marks, notes), and the PDF's groups and columns as
// pdftotext reads them. The checks with outside tools skip when a tool is missing.

#include "delegation_test_support.h"

#include "core/clock.h"
#include "domain/delegation/call_list_files.h"
#include "domain/delegation/delegation_export_service.h"
#include "export/export_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

using F = DelegationExportField;

// openpyxl's view: the sheet names, then per header cell "value|bold|fill", then per
// data row each cell as "type:value".
const char* const kWorkbookDump = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print('|'.join(wb.sheetnames))
ws = wb.active
print(ws.max_column)
for c in ws[1]:
    print('%s|%s|%s' % (c.value, c.font.b, c.fill.fgColor.rgb))
for row in ws.iter_rows(min_row=2):
    print(repr(['%s:%s' % (c.data_type, c.value) for c in row if c.value is not None]))
)";

// Both the interpreter must exist and importing openpyxl must exit with code 0. Otherwise the
// workbook check skips.
bool openpyxlInstalled()
{
    return toolInstalled(kSystemPython)
           && runTool(kSystemPython, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}).exitCode == 0;
}

// The PDF's pages as pdftotext lays them out.
QStringList pdfPages(const QByteArray& pdf)
{
    // The PDF is written to a temporary file, and pdftotext prints the text to standard output
    // ("-") with the page layout kept.
    QTemporaryDir dir;
    const QString path = writeTemp(dir, QStringLiteral("liste.pdf"), pdf);
    const ToolRun run = runTool(kPdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                             path, QStringLiteral("-")});
    // EXPECT rather than ASSERT, because this function returns a value.
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Ligatures ("ﬂ" in "Anrufliste") as their letters.
    QStringList pages = QString::fromUtf8(run.output).normalized(QString::NormalizationForm_KC).split(QLatin1Char('\f'));
    // A blank piece after the last form feed is dropped, so the list holds one entry per page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Numbers are zero-padded to two digits, so member 7 is "Nachname07" with member number "1007".
// Because of the padding, "Nachname01" does not also match inside "Nachname010" and similar.
QList<MemberData> numberedMembers(int count)
{
    QList<MemberData> members;
    for (int i = 1; i <= count; ++i)
        members << member(QStringLiteral("Nachname%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Vorname"),
                          QString::number(1000 + i));
    return members;
}

} // namespace

TEST(DelegationWorkbook, OpenpyxlFindsSixteenTextColumns)
{
    if (!openpyxlInstalled())
        GTEST_SKIP() << "openpyxl not installed";
    const DelegationExportService service(kExportClock);
    QTemporaryDir dir;
    const QString path = writeTemp(dir, QStringLiteral("liste.xlsx"),
                                   service.exportAsExcel(callListRecords(), callListDelegate(), callListMembers()));
    const ToolRun run = runTool(kSystemPython, {QStringLiteral("-c"), QString::fromLatin1(kWorkbookDump), path});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = QString::fromUtf8(run.output).trimmed().split(QLatin1Char('\n'));
    // The first two lines are the sheet names and the column count, then 16 header lines, then one
    // line per data row for the three members.
    ASSERT_EQ(lines.size(), 2 + 16 + 3) << run.output.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Anrufliste")) << "one sheet, no default sheet left";
    EXPECT_EQ(lines[1], QStringLiteral("16"));
    const QStringList headers = DelegationExportService::workbookHeaders();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lines[2 + i], headers[i] + QStringLiteral("|True|FF00796B"));
    // The dump skips empty cells, so each row lists only its filled cells in column order. The
    // "\\n" is repr's escape of the note's line break.
    EXPECT_EQ(lines[18], QStringLiteral("['s:100', 's:Adler', 's:Anna', 's:0170 1', 's:Hauptstr. 1', 's:34117', "
                                        "'s:Kassel', 's:anna@example.de', 's:OG Kassel', 's:DB Regio', 's:Team Süd', "
                                        "'s:04.03.2025 18:05: Rückruf; abends\\nab 18 Uhr; 01.02.2025 10:15: erster']"))
        << "the notes joined by \"; \", as the election unit's program reads them";
    EXPECT_EQ(lines[19], QStringLiteral("['s:200', 's:Bauer', 's:Bernd', 's:34119', 's:Kassel', 's:Werk Nord', "
                                        "'s:Team Süd']"))
        << "calls without notes leave the notes empty";
    EXPECT_EQ(lines[20], QStringLiteral("['s:300', 's:Çelik', 's:Zeynep', 's:Team Süd']"));
}

TEST(DelegationWorkbook, EmptyListGivesTheHeaderRowOnly)
{
    const DelegationExportService service(kExportClock);
    // An export with no records and no members.
    const QByteArray bytes = service.exportAsExcel({}, callListDelegate(), {});
    EXPECT_EQ(refusalOf([&] { readCallListWorkbook(bytes); }), QStringLiteral("Keine Daten in der Excel-Datei gefunden."));
}

TEST(DelegationWorkbook, ReadsAWorkbookOfAnotherWriter)
{
    // The upper-case ".XLSX" extension is still read as a workbook.
    const CallList list = readCallListFile(QStringLiteral("Anrufliste.XLSX"),
                                           readFixture(QStringLiteral("../delegation/call_list_openpyxl.xlsx")));
    EXPECT_EQ(list.delegateName, QStringLiteral("Team Süd"));
    // A workbook carries neither who exported it nor when, so both stay empty.
    EXPECT_EQ(list.exportedBy, std::nullopt);
    EXPECT_EQ(list.exportDate, std::nullopt);
    ASSERT_EQ(list.members.size(), 3) << "the blank row is skipped";
    const CallListMember& anna = list.members[0];
    EXPECT_EQ(anna.memberId, QStringLiteral("100")) << "a member number stored as a number";
    EXPECT_TRUE(anna.reached);
    EXPECT_FALSE(anna.notReached);
    EXPECT_EQ(anna.address, QStringLiteral("Hauptstr. 1, 34117 Kassel"));
    EXPECT_EQ(anna.company, QStringLiteral("DB Regio"));
    EXPECT_EQ(anna.callNotes, QStringList({QStringLiteral("04.03.2025 18:05: ") + kTrickyNote,
                                           QStringLiteral("01.02.2025 10:15: erster")}))
        << "a cell of an earlier version, one note a line";
    const CallListMember& bernd = list.members[1];
    EXPECT_FALSE(bernd.reached) << "a cell of blanks is no mark";
    EXPECT_TRUE(bernd.notReached);
    EXPECT_EQ(bernd.address, QStringLiteral("34119 Kassel"));
    EXPECT_EQ(bernd.company, QStringLiteral("Werk Nord"));
    EXPECT_EQ(bernd.callNotes, QStringList({QStringLiteral("03.03.2025 10:00: a"), QStringLiteral("02.03.2025 09:00: b")}));
    const CallListMember& zeynep = list.members[2];
    EXPECT_EQ(zeynep.displayName(), QStringLiteral("Çelik, Zeynep"));
    EXPECT_FALSE(zeynep.hasMark());
    EXPECT_EQ(zeynep.address, std::nullopt);
    EXPECT_EQ(zeynep.company, std::nullopt);
}

TEST(DelegationWorkbook, DamagedAndForeignWorkbooks)
{
    const DelegationExportService service(kExportClock);
    const QByteArray good = service.exportAsExcel(callListRecords(), callListDelegate(), callListMembers());
    // The first half of a valid zip archive is refused as damaged, like bytes that are no archive
    // at all.
    const QString cut = failureOf([&] { readCallListWorkbook(good.left(good.size() / 2)); });
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Die Datei ist beschädigt"))) << cut.toStdString();
    const QString noZip = failureOf([] { readCallListWorkbook("kein Arbeitsblatt"); });
    EXPECT_TRUE(noZip.startsWith(QStringLiteral("Die Datei ist beschädigt"))) << noZip.toStdString();
    // A JSON file named .xlsx is read as a workbook, and a workbook named .json as JSON.
    EXPECT_EQ(refusalOf([&] { readCallListFile(QStringLiteral("liste.json"), good); }), invalidDelegationFileText());

    // Another table is not taken for a call list; the headers in other letter case are.
    const auto workbookWith = [](const QStringList& headers) {
        // A one-row workbook whose row fills only the member number and last name. This isolates
        // the header check from the content.
        return ExporterBase::writeWorkbook(QStringLiteral("Anrufliste"), headers, QColor(Qt::white), 1,
                                           [](qsizetype) -> QList<WorkbookValue> {
                                               return {QStringLiteral("100"), QStringLiteral("Adler")};
                                           });
    };
    QStringList lower;
    for (const QString& header : callListWorkbookHeaders())
        lower << header.toLower();
    // Lower-cased headers still make a call list, and its one row is read.
    EXPECT_EQ(readCallListWorkbook(workbookWith(lower)).members.size(), 1);
    const QStringList memberList{QStringLiteral("Mitgliedsnummer"), QStringLiteral("Nachname"), QStringLiteral("Vorname")};
    // The first 15 headers, everything up to the notes column, are refused just as a plain member
    // list is.
    const QStringList withoutNotes = callListWorkbookHeaders().mid(0, 15);
    for (const QStringList& headers : {memberList, withoutNotes}) {
        const QString refusal = refusalOf([&] { readCallListWorkbook(workbookWith(headers)); });
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("Die Tabelle hat nicht die Spalten einer Anrufliste (MitgliedsID, "
                                                      "Nachname, Vorname, Handy")))
            << refusal.toStdString();
    }
}

TEST(DelegationPdf, GroupsOfThirtyEachFromANewPage)
{
    SKIP_WITHOUT_TOOL(kPdftotext);
    const DelegationExportService service(kExportClock);
    // 31 members with two columns, one more than a group of thirty.
    const QStringList pages = pdfPages(service.exportAsPdf({}, callListDelegate(), QStringLiteral("OG Kassel"),
                                                           {F::name, F::mobile}, numberedMembers(31)));
    ASSERT_GE(pages.size(), 2);
    for (const QString& layout : pages) {
        // simplified collapses the layout's column gaps, so phrases spanning several gaps still
        // match.
        const QString page = layout.simplified();
        EXPECT_TRUE(page.contains(QStringLiteral("Anrufliste für: Team Süd"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Erstellt von: OG Kassel | Datum: 05.03.2025 | 31 Mitglieder")))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Name"))) << "the table's header on every page";
    }
    // The 31st member starts the second group on a page of its own.
    const QString last = pages.last();
    EXPECT_TRUE(last.contains(QStringLiteral("Nachname31, Vorname")));
    // The only "Nachname" on the last page is the 31st member's, so it stands alone on that page.
    EXPECT_EQ(last.count(QStringLiteral("Nachname")), 1);
    EXPECT_TRUE(pages[pages.size() - 2].contains(QStringLiteral("Nachname30, Vorname")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Nachname01, Vorname")));
}

TEST(DelegationPdf, ColumnsFollowTheFieldsOrderAndCellsTheirRules)
{
    SKIP_WITHOUT_TOOL(kPdftotext);
    const DelegationExportService service(kExportClock);
    // The fields are passed in the order notes, OG, address, name. The columns must still come out
    // name, address, OG, notes.
    const QStringList pages = pdfPages(service.exportAsPdf(callListRecords(), callListDelegate(), QStringLiteral("Tavrel"),
                                                           {F::callNotes, F::ogName, F::address, F::name},
                                                           callListMembers()));
    ASSERT_EQ(pages.size(), 1);
    const QString page = pages.first().simplified();
    const qsizetype name = page.indexOf(QStringLiteral("Name"));
    const qsizetype address = page.indexOf(QStringLiteral("Adresse"));
    // Only an "OG " after the address header counts, so an earlier occurrence in the page's text
    // cannot satisfy the order check.
    const qsizetype og = page.indexOf(QStringLiteral("OG "), address);
    const qsizetype notes = page.indexOf(QStringLiteral("Notizen"));
    EXPECT_TRUE(name < address && address < og && og < notes) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("34119 Kassel"))) << "postal code and city without a street";
    // In the PDF, notes keep the day and lose the time of day, so "18:05" must not appear
    // anywhere.
    EXPECT_TRUE(page.contains(QStringLiteral("04.03.2025: Rückruf; abends"))) << "the PDF's notes carry the day only";
    EXPECT_FALSE(page.contains(QStringLiteral("18:05")));
}

TEST(DelegationPdf, EmptyListIsOnePageThatSaysSo)
{
    SKIP_WITHOUT_TOOL(kPdftotext);
    const DelegationExportService service(kExportClock);
    const QStringList pages =
        pdfPages(service.exportAsPdf({}, callListDelegate(), QStringLiteral("OG Kassel"), {F::name}, {}));
    // Even with no members, the PDF has one page, stating that none are assigned and a count of 0.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Keine Mitglieder zugewiesen")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("0 Mitglieder")));
}
