// The export documents checked by tools that are not ours: qpdf lists exactly the
// fields of both forms with their types, flags and preset values and finds no fault,
// pdftotext gives back names and headers, pdffonts shows the fonts embedded, openpyxl
// reads the jubilee workbook, and a protected export opens with msoffcrypto-tool.

#include "export/export_documents_support.h"
#include "domain/import/column_mapping_service.h"
#include "formats/office_crypto.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Fixture for the checks made by outside tools: two members whose names and street use letters
// outside ASCII, both on the board, so every list and form carries text that a wrong font or
// encoding would garble.
class ExportOutsideChecks : public ExportDocumentsTest {
protected:
    void SetUp() override
    {
        // Entry on 1 April 1985 makes this member a 40-year jubilee in 2025 (2025 − 1985), and the
        // street carries ß for the text checks.
        addMember(QStringLiteral("1"), QStringLiteral("Żółkiewski"), QStringLiteral("Łukasz"), [](MemberChanges& m) {
            m.entryDate = localDate(1985, 4, 1);
            m.street = QStringLiteral("Große Straße 5");
            m.mobilePrivate = QStringLiteral("0170 1");
        });
        // Entry on 15 June 2000 gives the second jubilee, 25 years, so the jubilee exports hold
        // two rows.
        addMember(QStringLiteral("2"), QStringLiteral("Çağlar"), QStringLiteral("Şükrü"),
                  [](MemberChanges& m) { m.entryDate = localDate(2000, 6, 15); });
        // Both members join the board with the same start date through addBoardMember, so the
        // board list and Formblatt 20 each have two filled holders.
        addBoardMember(QStringLiteral("1"), QStringLiteral("Vorsitzender"));
        addBoardMember(QStringLiteral("2"), QStringLiteral("Schriftführer"));
    }
    // The outside tools read files, not bytes, so each export is written into the fixture's
    // temporary folder under the given name and its path is returned.
    QString save(const QString& name, const QByteArray& bytes) { return writeTemp(dir, name, bytes); }
    // Removed with the fixture, so no test sees another test's files.
    QTemporaryDir dir;
};

} // namespace

TEST_F(ExportOutsideChecks, QpdfListsExactlyTheFieldsOfFormblatt20)
{
    // Skips the whole test when qpdf cannot be run.
    SKIP_WITHOUT_TOOL(kQpdf);
    // The three arguments come back below as the bezirk, datum and ortsgruppe fields, in that
    // order of the arguments.
    const QString path = save(QStringLiteral("f20.pdf"), service.exportBoardFormblattPdf({QStringLiteral("Vekland"),
                                                                                         QStringLiteral("14.03.2025"),
                                                                                         QStringLiteral("Düsseldorf")}));
    // qpdf --check exits non-zero on errors and also on warnings, so 0 means the file passed with
    // neither.
    const ToolRun check = runTool(kQpdf, {QStringLiteral("--check"), path});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();

    const QMap<QString, QJsonObject> fields = qpdfFields(path);
    // The empty cells of the two holders, then eight empty rows.
    QStringList expected{QStringLiteral("ortsgruppe"), QStringLiteral("bezirk"), QStringLiteral("datum"),
                         QStringLiteral("plzort_0"), QStringLiteral("telefon_1"), QStringLiteral("email_2"),
                         QStringLiteral("strasse_3"), QStringLiteral("plzort_4"), QStringLiteral("telefon_5"),
                         QStringLiteral("handy_6"), QStringLiteral("email_7")};
    // Each of the eight empty rows has seven fields, numbered on from 8: n = 8 gives amt_8, n = 14
    // email_14, n = 15 amt_15, and the last, n = 63, email_63, for 11 + 56 = 67 names in all.
    static const char* const prefixes[] = {"amt", "name", "strasse", "plzort", "telefon", "handy", "email"};
    for (int n = 8; n < 8 + 8 * 7; ++n)
        expected << QString::fromLatin1(prefixes[(n - 8) % 7]) + QLatin1Char('_') + QString::number(n);
    // QMap keys come out sorted, so sorting the expected list makes the comparison independent of
    // the order the form writes its fields in.
    QStringList names = fields.keys();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // Every field, filled or not, must be a plain text field with no flag set.
    for (const QJsonObject& field : fields) {
        EXPECT_EQ(field.value(QStringLiteral("fieldtype")).toString(), QStringLiteral("/Tx"));
        EXPECT_EQ(field.value(QStringLiteral("fieldflags")).toInt(), 0);
    }
    // qpdf marks text strings with a "u:" prefix, so the preset values are compared with it.
    EXPECT_EQ(fields.value(QStringLiteral("ortsgruppe")).value(QStringLiteral("value")).toString(),
              QStringLiteral("u:Düsseldorf"));
    EXPECT_EQ(fields.value(QStringLiteral("bezirk")).value(QStringLiteral("value")).toString(), QStringLiteral("u:Vekland"));
    EXPECT_EQ(fields.value(QStringLiteral("datum")).value(QStringLiteral("value")).toString(), QStringLiteral("u:14.03.2025"));
    // An empty row's field carries no preset value: qpdf gives JSON null here, not an empty
    // string.
    EXPECT_TRUE(fields.value(QStringLiteral("amt_8")).value(QStringLiteral("value")).isNull());

    // Skipping only here keeps the qpdf checks above, already run, in the result when pdftotext is
    // missing.
    SKIP_WITHOUT_TOOL(kPdftotext);
    const QString text = pdfText(path);
    for (const char* expectedText : {"Żółkiewski, Łukasz", "Çağlar, Şükrü", "Große Straße 5", "Amtsbezeichnung*",
                                     "Stand: März 2025", "F.7 - Formblatt 20", "*Nichtzutreffendes streichen!"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expectedText))) << expectedText;
}

// The heading's second part is underlined where it stands: under the centred words,
// not at the left margin. Checked on the drawn page.
TEST_F(ExportOutsideChecks, Formblatt20UnderlinesTheCentredHeadingWhereItStands)
{
    SKIP_WITHOUT_TOOL(kPdftoppm);
    const QString path = save(QStringLiteral("f20.pdf"), service.exportBoardFormblattPdf({QStringLiteral("Vekland"),
                                                                                         QStringLiteral("14.03.2025"),
                                                                                         QStringLiteral("Düsseldorf")}));
    // At 144 dpi each point of the page is two pixels, the scale the thresholds below are written
    // in.
    const QImage page = renderFirstPage(path, 144);
    ASSERT_FALSE(page.isNull());
    // A pixel counts as ink when its grey is below 160 of 255, which keeps light anti-aliased
    // edges out.
    const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 160; };

    // The underline: the first rows of the page's top fifth with a dark run longer than
    // any letter (50 points; two pixels a point).
    int lineTop = -1;
    int lineLeft = 0;
    int lineRight = 0;
    // Rows are scanned from the top and the scan stops after the first row holding a run of 100
    // dark pixels; within that row the same run keeps moving lineRight, while a later run starting
    // elsewhere is ignored. Example: dark from x = 300 to 520 sets lineLeft 300 at x = 399 and
    // ends with lineRight 520.
    for (int y = 0; y < page.height() / 5 && lineTop < 0; ++y) {
        int length = 0;
        for (int x = 0; x < page.width(); ++x) {
            length = dark(x, y) ? length + 1 : 0;
            if (length >= 100 && (lineTop < 0 || x - length + 1 == lineLeft)) {
                lineTop = y;
                lineLeft = x - length + 1;
                lineRight = x;
            }
        }
    }
    ASSERT_GE(lineTop, 0) << "no underline drawn";
    // The heading: the ink of the ten points above the line (its letters, not the
    // title above them).
    int inkLeft = page.width();
    int inkRight = -1;
    // Twenty pixel rows, ten points, directly above the line: the bounding box of the ink there is
    // the heading's own extent.
    for (int y = std::max(0, lineTop - 20); y < lineTop; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (dark(x, y)) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    ASSERT_GT(inkRight, inkLeft) << "no heading above the line";
    // Its midpoint must lie within 8 pixels (4 points) of the page's centre.
    EXPECT_NEAR((inkLeft + inkRight) / 2.0, page.width() / 2.0, 8) << "the heading is centred";
    // "Zusammensetzung des " stands before the underlined part, which ends the heading.
    EXPECT_GT(lineLeft, inkLeft + 100) << lineLeft << " " << inkLeft;
    // The line's right end must meet the heading's right edge within 8 pixels, and the next check
    // rules out that it reaches further than that.
    EXPECT_NEAR(lineRight, inkRight, 8);
    EXPECT_LE(lineRight, inkRight + 8);
}

TEST_F(ExportOutsideChecks, QpdfListsExactlyTheFieldsOfFormblatt21WithTheirFlags)
{
    SKIP_WITHOUT_TOOL(kQpdf);
    // Both members' jubilees fall between the two dates given, 1 January and 31 December 2025, so
    // the form has two filled rows.
    const QString path = save(QStringLiteral("f21.pdf"),
                              service.exportFormblatt21Pdf({QStringLiteral("Vekland"), QDate(2025, 1, 1),
                                                            QStringLiteral("Düsseldorf"), QDate(2025, 12, 31),
                                                            DataMode::localGroup}));
    const ToolRun check = runTool(kQpdf, {QStringLiteral("--check"), path});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    const QMap<QString, QJsonObject> fields = qpdfFields(path);
    // The count is kept as the sum of its groups, 13 + 2 + 10 + 40 + 11 = 76 fields.
    EXPECT_EQ(fields.size(), 13 + 2 + 2 * 5 + 10 * 4 + 11);
    const auto value = [&](const char* name) { return fields.value(QString::fromLatin1(name)).value(QStringLiteral("value")).toString(); };
    // Row 1: 1 April 1985, 40 years; row 2: 25 years.
    EXPECT_EQ(value("vorname_0"), QStringLiteral("u:Łukasz"));
    EXPECT_EQ(value("name_1"), QStringLiteral("u:Żółkiewski"));
    // The entry date is split into a day-and-month field and a year field, so 1 April 1985 becomes
    // 01.04. and 1985.
    EXPECT_EQ(value("eintritt_2_dm"), QStringLiteral("u:01.04."));
    EXPECT_EQ(value("eintritt_2_y"), QStringLiteral("u:1985"));
    EXPECT_EQ(value("grund_3"), QStringLiteral("u:QLV-Mitgliedschaft 40 Jahre"));
    // The second member's last name sits in name_5, four above the first row's name_1.
    EXPECT_EQ(value("name_5"), QStringLiteral("u:Çağlar"));
    EXPECT_EQ(value("ortsgruppe"), QStringLiteral("u:Düsseldorf"));
    // Fields past the filled rows must exist too, as far as grund_47.
    EXPECT_TRUE(fields.contains(QStringLiteral("eintritt_10")));
    EXPECT_TRUE(fields.contains(QStringLiteral("grund_47")));
    // 4096 is the multiline bit of a PDF field's flags; comparing with equality also demands that
    // no other flag is set on these three large fields.
    for (const char* large : {"erlaeuterungen", "anschrift", "anmerkungen"})
        EXPECT_EQ(fields.value(QString::fromLatin1(large)).value(QStringLiteral("fieldflags")).toInt(), 4096) << large;
    EXPECT_EQ(fields.value(QStringLiteral("anschrift")).value(QStringLiteral("fieldtype")).toString(), QStringLiteral("/Tx"));
    // The checkbox carries no flags at all.
    EXPECT_EQ(fields.value(QStringLiteral("cb_hvausscheid")).value(QStringLiteral("fieldflags")).toInt(), 0);

    // Text extraction is optional; the form checks above stand when pdftotext is missing.
    SKIP_WITHOUT_TOOL(kPdftotext);
    const QString text = pdfText(path);
    for (const char* expectedText : {"Antrag auf QLV-Ehrennadeln/Urkunden/Plaketten", "Grund der Verleihung*",
                                     "Stand: Dezember 2018", "Stellungnahme des Bezirkes:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expectedText))) << expectedText;
}

// A viewer that does not make appearances anew shows the preset values: each field
// with a value has an appearance with ink in it.
TEST_F(ExportOutsideChecks, PresetValuesAreVisibleWithoutNewAppearances)
{
    SKIP_WITHOUT_TOOL(kPdftoppm);
    // Keeps the writer's report, whose field rectangles tell where each preset value should appear
    // on the drawn page.
    ReportingTask task;
    QByteArray bytes = service.exportFormblatt21Pdf({QStringLiteral("Vekland"), QDate(2025, 1, 1),
                                                     QStringLiteral("Düsseldorf"), QDate(2025, 12, 31),
                                                     DataMode::localGroup},
                                                    task);
    // With NeedAppearances false the renderer must draw the appearance streams stored in the file
    // instead of building its own from the values, so a missing appearance shows as an empty box.
    bytes.replace("/NeedAppearances true", "/NeedAppearances false");
    // At 72 dpi one pixel is one point, which lets the report's rectangles be used as pixel areas
    // directly.
    const QImage page = renderFirstPage(save(QStringLiteral("ohne.pdf"), bytes), 72);
    ASSERT_FALSE(page.isNull());
    int checked = 0;
    for (const pdf::PlacedField& placed : task.report.fields) {
        // Only first-page fields with a preset value are checked, as only the first page is drawn.
        if (placed.page != 0 || placed.field.value.isEmpty())
            continue;
        int ink = 0;
        // Shrinking by a pixel on each side leaves the box's border out of the count, and
        // intersecting keeps the loops on the image.
        const QRect area = placed.rect.toAlignedRect().adjusted(1, 1, -1, -1).intersected(page.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += qGray(page.pixel(x, y)) < 128;
        // More than five pixels darker than 128 means some text was drawn in the field.
        EXPECT_GT(ink, 5) << placed.field.name.toStdString();
        ++checked;
    }
    // The count, 2 + 2 × 5 = 12, matches the preset values the export fills, so a field skipped by
    // the filter above would show here.
    EXPECT_EQ(checked, 2 + 2 * 5);
}

TEST_F(ExportOutsideChecks, ListsCarryTheirNamesAndEmbeddedFonts)
{
    SKIP_WITHOUT_TOOL(kPdftotext);
    // Default options for the board list; the member list gets four columns with the local group's
    // labels; the jubilee list covers 2025.
    const QString board = save(QStringLiteral("vorstand.pdf"), service.exportBoardToPdf({}));
    const QString members = save(QStringLiteral("mitglieder.pdf"),
                                 service.exportMembersToPdf(db->select(db->members).get(),
                                                            {QStringLiteral("memberId"), QStringLiteral("firstName"),
                                                             QStringLiteral("lastName"), QStringLiteral("street")},
                                                            MemberListExporter::labelsFor(DataMode::localGroup)));
    const QString jubilees = save(QStringLiteral("jubilare.pdf"), service.exportJubileesToPdf(2025, DataMode::localGroup));
    // Every list must come back from pdftotext with both members' last names.
    for (const QString& path : {board, members, jubilees}) {
        const QString text = pdfText(path);
        EXPECT_TRUE(text.contains(QStringLiteral("Łukasz Żółkiewski")) || text.contains(QStringLiteral("Żółkiewski")))
            << path.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Çağlar"))) << path.toStdString();
        // Without pdffonts the font part is skipped for this file only; its text checks have
        // already run.
        if (!toolInstalled(kPdffonts))
            continue;
        const ToolRun fonts = runTool(kPdffonts, {path});
        ASSERT_EQ(fonts.exitCode, 0);
        int embedded = 0;
        // mid(2) drops pdffonts' two header lines, the column titles and the dashes under them;
        // each other non-blank line is one font, and each must be Roboto.
        for (const QByteArray& line : fonts.output.split('\n').mid(2)) {
            if (line.trimmed().isEmpty())
                continue;
            EXPECT_TRUE(line.contains("Roboto")) << line.toStdString();
            // A font line counts once when any of its columns reads yes, the bool adding 0 or 1;
            // at least one line must count.
            embedded += line.simplified().split(' ').contains("yes");
        }
        EXPECT_GE(embedded, 1) << fonts.output.toStdString();
    }
    // Umlauts, ß and the Polish and Turkish letters come back exact, not decomposed or
    // replaced.
    const QString memberText = pdfText(members);
    for (const QString& exact : {QStringLiteral("Łukasz"), QStringLiteral("Żółkiewski"), QStringLiteral("Şükrü"),
                                 QStringLiteral("Çağlar"), QStringLiteral("Große Straße 5")})
        EXPECT_TRUE(memberText.contains(exact)) << exact.toStdString() << "\n" << memberText.toStdString();
    EXPECT_TRUE(pdfText(board).contains(QStringLiteral("Schriftführer")));
    EXPECT_TRUE(pdfText(board).contains(QStringLiteral("Im Amt seit")));
    // Two jubilees in 2025 come from the fixture's 40- and 25-year members.
    EXPECT_TRUE(pdfText(jubilees).contains(QStringLiteral("Zusammenfassung: 2 Jubilare in 2025")));
}

// The auditor list is read by people: its texts carry their umlauts, as a reader of
// the file finds them.
TEST_F(ExportOutsideChecks, AuditorListReadsWithItsUmlauts)
{
    SKIP_WITHOUT_TOOL(kPdftotext);
    // The auditor is member "1", elected 1 June 2023; the returned id is what the audit record and
    // the later removal use.
    const qint64 auditor = auditors->addAuditor(localDate(2023, 6, 1), QStringLiteral("1"));
    auditors->addAuditRecord(localDate(2025, 2, 9), auditor, QStringLiteral("ohne Beanstandung"));
    const QString path = save(QStringLiteral("kassenpruefer.pdf"), service.exportAuditorsToPdf());
    // The structural check runs only where qpdf is installed; pdftotext is required by the skip
    // above.
    if (toolInstalled(kQpdf)) {
        const ToolRun check = runTool(kQpdf, {QStringLiteral("--check"), path});
        EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    }
    const QString text = pdfText(path);
    // The trailing newline after the title demands that it stand alone on its line.
    for (const char* expected : {"Kassenprüfer\n", "Gewählt am: 01.06.2023", "Prüfungsdaten:",
                                 "- 09.02.2025: ohne Beanstandung", "Gesamt: 1 Kassenprüfer"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // ASCII fallbacks, with umlauts dropped or spelled out, must not appear anywhere in the text.
    for (const char* plain : {"Kassenprufer", "Gewaehlt", "Pruefungsdaten"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(plain))) << plain;

    // With its only auditor removed, the list still exports and prints its empty-state sentence.
    auditors->removeAuditor(auditor);
    EXPECT_TRUE(pdfText(save(QStringLiteral("leer.pdf"), service.exportAuditorsToPdf()))
                    .contains(QStringLiteral("Keine Kassenprüfer vorhanden.")));
}

TEST_F(ExportOutsideChecks, OpenpyxlReadsTheJubileeWorkbookAndMsoffcryptoOpensItProtected)
{
    // Both the interpreter and the openpyxl module must be present, the latter checked by
    // importing it.
    if (!toolInstalled(kSystemPython)
        || runTool(kSystemPython, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}).exitCode != 0)
        GTEST_SKIP() << "openpyxl not installed";
    const QByteArray workbook = service.exportJubileesToExcel(2025, DataMode::localGroup);
    // A spin count of 1000 keeps the password's key derivation short enough for a test.
    OfficeEncryptionOptions cheap;
    cheap.spinCount = 1000;
    const QString locked = save(QStringLiteral("geschuetzt.xlsx"), encryptOfficeFile(workbook, QStringLiteral("Jubel"), cheap));
    QString path = save(QStringLiteral("jubilare.xlsx"), workbook);
    // With msoffcrypto-tool present, openpyxl reads the copy it decrypted, which checks encryption
    // and workbook in one run; without it, the unprotected file is read.
    if (toolInstalled(kMsoffcryptoTool)) {
        path = dir.filePath(QStringLiteral("entschluesselt.xlsx"));
        const ToolRun opened = runTool(kMsoffcryptoTool, {QStringLiteral("-p"), QStringLiteral("Jubel"), locked, path});
        ASSERT_EQ(opened.exitCode, 0) << opened.output.toStdString();
    }
    // The script prints one JSON object: sheet names, the header row, column D of every data row
    // as stored, and A1's bold flag and fill colour.
    const ToolRun run = runTool(kSystemPython, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print(json.dumps({'sheets': wb.sheetnames, 'header': [c.value for c in ws[1]],
                  'years': [r[3] for r in ws.iter_rows(min_row=2, values_only=True)],
                  'bold': ws['A1'].font.b, 'fill': ws['A1'].fill.fgColor.rgb}))
)"), path});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QJsonObject dump = QJsonDocument::fromJson(run.output).object();
    EXPECT_EQ(dump.value(QStringLiteral("sheets")).toArray(), QJsonArray{QStringLiteral("Jubilare 2025")});
    EXPECT_EQ(dump.value(QStringLiteral("header")).toArray().at(3).toString(), QStringLiteral("Jahre"));
    EXPECT_EQ(dump.value(QStringLiteral("header")).toArray().at(4).toString(), QStringLiteral("Jubiläum am"));
    // Column D must hold the numbers 40 and 25 in that order; cells written as text would come
    // back as strings.
    EXPECT_EQ(dump.value(QStringLiteral("years")).toArray(), (QJsonArray{40, 25})) << "numbers, not texts";
    EXPECT_TRUE(dump.value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(dump.value(QStringLiteral("fill")).toString(), QStringLiteral("FF4CAF50"));
}

TEST_F(ExportOutsideChecks, OpenpyxlFindsEachWorkbooksSheetAndHeaderFill)
{
    if (!toolInstalled(kSystemPython)
        || runTool(kSystemPython, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}).exitCode != 0)
        GTEST_SKIP() << "openpyxl not installed";
    // Each entry holds the expected "title|A1 value|A1 fill" line, the workbook's bytes and the
    // name of its file.
    const QList<std::tuple<QString, QByteArray, QString>> workbooks{
        {QStringLiteral("Mitglieder|iD|FF4CAF50"),
         service.exportMembersToExcel(db->select(db->members).get(), MemberListExporter::fieldKeys(),
                                      ColumnMappingService::defaultStammdatenMapping()),
         QStringLiteral("mitglieder")},
        {QStringLiteral("Vorstand|Vorname|FF4CAF50"), service.exportBoardToExcel({}), QStringLiteral("vorstand")},
        {QStringLiteral("Kassenprüfer|Vorname|FF009688"), service.exportAuditorsToExcel(), QStringLiteral("kp")},
        {QStringLiteral("Streikleiter|Vorname|FFFF5722"), service.exportStrikeLeadersToExcel(), QStringLiteral("sl")},
        {QStringLiteral("Jubilare 2025|Monat|FF4CAF50"), service.exportJubileesToExcel(2025, DataMode::localGroup),
         QStringLiteral("jubilare")},
    };
    for (const auto& [expected, bytes, name] : workbooks) {
        // The script's assert makes it exit non-zero when the workbook has more than one sheet or
        // A1 is not bold; otherwise it prints the three values joined with |.
        const ToolRun run = runTool(kSystemPython, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
assert wb.sheetnames == [ws.title] and ws['A1'].font.b
print('%s|%s|%s' % (ws.title, ws['A1'].value, ws['A1'].fill.fgColor.rgb))
)"), save(name + QStringLiteral(".xlsx"), bytes)});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // trimmed drops the newline that print adds.
        EXPECT_EQ(QString::fromUtf8(run.output).trimmed(), expected);
    }
}
