// The member workbook imports of both data modes, plain and password-protected, and
// their refusals.

#include "core/data_mode.h"
#include "core/jobs/job_runner.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/import/column_mapping_service.h"
#include "domain/import/import_rules.h"
#include "domain/import/member_import_writer.h"
#include "domain/import/xlsx_import_service.h"
#include "fileformats/workbook_builder.h"
#include "formats/workbook_source.h"
#include "formats/xlsx_reader.h"
#include "import_test_support.h"
#include "support/line_breaks.h"

#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// The password all protected fixtures here were saved with; the old .xls test passes it as well,
// and the message there is unchanged by it.
const QString password = QStringLiteral("Geheim123");
// The message for a protected file opened without a password. extractHeaders throws it as it
// stands, while the import's errorMessage carries it behind "Fehler beim Importieren: ".
const QString needsPassword = QStringLiteral(
    "Die Datei ist passwortgeschützt. Bitte \"Passwortgeschützt\" aktivieren und das Passwort eingeben.");
// The message for a wrong password. Like needsPassword, it is bare from extractHeaders and
// prefixed in an import result.
const QString wrongPassword = QStringLiteral("Falsches Passwort. Bitte überprüfen Sie das Passwort.");
const QString legacyXls = QStringLiteral(
    "Die Datei ist im alten Excel-Format (.xls) gespeichert, das nicht gelesen werden kann. Bitte die Datei in "
    "Excel als .xlsx speichern (Datei > Speichern unter > Excel-Arbeitsmappe) und erneut importieren.");
const QString missingFields = QStringLiteral("Fehlende Pflichtfelder: iD, Nachname, Vorname.");

// A workbook of one sheet written by libxlsxwriter: texts, numbers and dates; an
// invalid QVariant leaves the cell out. A QByteArray is written as its bytes, which
// need not be well-formed UTF-8.
QByteArray workbook(const QList<QVariantList>& rows)
{
    // The directory and the file in it are removed when `dir` goes out of scope, so the bytes are
    // read before the function returns.
    QTemporaryDir dir;
    // libxlsxwriter takes a char path, so the Qt path is handed over as UTF-8 bytes.
    const QByteArray path = dir.filePath(QStringLiteral("w.xlsx")).toUtf8();
    lxw_workbook* book = workbook_new(path.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Blatt");
    // Excel stores a date as a serial number, and only a date number format makes the cell a date
    // cell. This format applies to QDate values only.
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& value = rows[r][c];
            const auto row = lxw_row_t(r);
            const auto column = lxw_col_t(c);
            // libxlsxwriter expects UTF-8, so a QString is converted. A cell holding only blanks
            // or `_x0000_` escapes is still written as text.
            if (value.typeId() == QMetaType::QString) {
                worksheet_write_string(sheet, row, column, value.toString().toUtf8().constData(), nullptr);
            } else if (value.typeId() == QMetaType::QByteArray) {
                worksheet_write_string(sheet, row, column, value.toByteArray().constData(), nullptr);
            } else if (value.typeId() == QMetaType::QDate) {
                const QDate d = value.toDate();
                // lxw_datetime's fields are year, month, day, hour, minute and second. The time is
                // midnight, so the cell holds a whole-day serial number.
                lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, row, column, &when, dateFormat);
            } else if (value.isValid()) {
                worksheet_write_number(sheet, row, column, value.toDouble(), nullptr);
            }
        }
    }
    // Writes the package to `path` and frees `book`, `sheet` and `dateFormat`, so none of them may
    // be used after this call.
    workbook_close(book);
    QFile file(QString::fromUtf8(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

const QVariantList lfHeader{QStringLiteral("Adressen_ID"), QStringLiteral("Nachname"), QStringLiteral("Vorname"),
                            QStringLiteral("Austritt")};

// Adds to ImportTest the workbook service and the two default column mappings, with helpers that
// call the service with fixed names and dates for each data mode.
class XlsxImport : public ImportTest {
protected:
    // Base-class members are built first, so the database and the fixed clock exist when the
    // service takes them.
    XlsxImportService service{db.database(), clock};
    const ColumnMapping stammdaten = ColumnMappingService::defaultStammdatenMapping();
    const ColumnMapping listenfuehrer = ColumnMappingService::defaultListenfuehrerMapping();

    // An election-unit import under the unit name "R.9.3" with data date 1 April 2024. An empty
    // `pw` means the workbook is opened without a password.
    XlsxImportResult importLf(const QByteArray& bytes, const QString& pw = {})
    {
        return service.importXlsxWithMapping(bytes, QStringLiteral("wb.xlsx"), QStringLiteral("R.9.3"),
                                             day(2024, 4, 1), DataMode::electionUnit, listenfuehrer, pw);
    }
    // A local-group import under the group name "Musterstadt" with data date 1 February 2024,
    // using the stammdaten mapping.
    XlsxImportResult importOg(const QByteArray& bytes, const QString& pw = {})
    {
        return service.importXlsxWithMapping(bytes, QStringLiteral("og.xlsx"), QStringLiteral("Musterstadt"),
                                             day(2024, 2, 1), DataMode::localGroup, stammdaten, pw);
    }
    // Only the header row is read, nothing is written, and the thrown ImportException's text is
    // returned unprefixed. "(no ImportException)" means the headers were read.
    QString headersFailure(const QByteArray& bytes, const QString& pw = {})
    {
        return importFailure([&] { service.extractHeaders(bytes, pw); });
    }
    // The lf data of an earlier import: two members and a movement.
    void addEarlierLfData()
    {
        // Two lf members and one lf movement. Refused imports must leave exactly these behind,
        // which expectEarlierLfDataKept checks.
        addMembers({QStringLiteral("alt-1"), QStringLiteral("alt-2")}, lf);
        addMovement(QStringLiteral("alt-1"), lf);
    }
    void expectEarlierLfDataKept()
    {
        EXPECT_EQ(memberIds(lf), (QStringList{"alt-1", "alt-2"}));
        // This is an ASSERT and not an EXPECT, so that first() on the next line is never called on
        // an empty list.
        ASSERT_EQ(movements(lf).size(), 1);
        EXPECT_EQ(movements(lf).first().memberId, QStringLiteral("alt-1"));
    }
};

// The database already holds an og member and movement, an lf member, and the group name
// "Altstadt" in the settings. This shows which of them an og workbook import replaces and which it
// keeps.
TEST_F(XlsxImport, LocalGroupWorkbookFixture)
{
    addMembers({QStringLiteral("alt")});
    addMovement(QStringLiteral("alt"));
    addMembers({QStringLiteral("wb")}, lf);
    // Only ogName is set in this change set, so the update touches no other setting.
    SettingsChanges named;
    named.ogName = std::optional<QString>(QStringLiteral("Altstadt"));
    db->updateSettings(named);

    const XlsxImportResult result = importOg(importFixture(QStringLiteral("og_mitglieder.xlsx")));
    // On failure the service's message is printed with the assertion.
    ASSERT_TRUE(result.success) << result.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(result, XlsxImportResult::successful(QStringLiteral("Musterstadt"), 3));

    EXPECT_EQ(memberIds(), (QStringList{"3001", "3002", "3003"})); // the row of blanks is skipped
    const MemberData krause = member(QStringLiteral("3001"));
    EXPECT_EQ(krause.birthDate, day(1975, 3, 9));      // a date cell
    EXPECT_EQ(krause.famRs, QStringLiteral("1"));      // the number 1
    EXPECT_EQ(krause.entryDate, day(1990, 5, 17));     // the text 17.5.1990
    // The number is read as day, month and year whose leading zero was lost: 1052021 becomes
    // 01052021, which is 1 May 2021.
    EXPECT_EQ(krause.mteSince, day(2021, 5, 1));       // the number 1052021: day 1 lost its zero
    EXPECT_EQ(krause.contributionGroup, QStringLiteral("Vollzeit"));
    const MemberData lehmann = member(QStringLiteral("3002"));
    // The eight digits 17051980 read as ddmmyyyy give 17 May 1980.
    EXPECT_EQ(lehmann.birthDate, day(1980, 5, 17));    // the number 17051980
    EXPECT_EQ(lehmann.city, QStringLiteral("Bonn"));   // without its SUB character
    EXPECT_EQ(lehmann.famRs, QStringLiteral("0"));
    // A decimal such as 17.05 is no date in any form the import reads, so the birth date stays
    // NULL.
    EXPECT_EQ(member(QStringLiteral("3003")).birthDate, std::nullopt); // the decimal 17.05

    // A workbook import replaces the local group's movements too and writes none.
    EXPECT_TRUE(movements().isEmpty());
    // The og import leaves the election unit's member "wb" in place.
    EXPECT_EQ(memberIds(lf), QStringList{"wb"});

    const ImportRecordData record = importRecords().first();
    EXPECT_EQ(record.importType, QStringLiteral("xlsx"));
    EXPECT_EQ(record.fileName, QStringLiteral("og.xlsx"));
    EXPECT_EQ(record.ogName, QStringLiteral("Musterstadt"));
    EXPECT_EQ(record.importDate, day(2024, 2, 1));
    // The blank row counts here but not among the 3 imported members.
    EXPECT_EQ(record.recordCount, 4); // rows after the header, the blank one included
    EXPECT_EQ(record.status, QStringLiteral("success"));
    // Each imported member points at the record of the import that wrote it.
    EXPECT_EQ(krause.importRecordId, record.id);

    const SettingsData settings = db->getSettings();
    EXPECT_EQ(settings.ogName, QStringLiteral("Musterstadt")); // replaced
    EXPECT_EQ(settings.importMode, QStringLiteral("xlsx"));
    EXPECT_EQ(settings.xlsxOgName, QStringLiteral("Musterstadt"));
    EXPECT_EQ(settings.xlsxDataDate, day(2024, 2, 1));
    // An og import does not set the election-unit name.
    EXPECT_EQ(settings.lfWahlbetrieb, std::nullopt);
}

// The og member and og movement added below must survive an lf import, and the earlier lf data
// must be replaced.
TEST_F(XlsxImport, ElectionUnitWorkbookWritesOneExitMovement)
{
    addMembers({QStringLiteral("alt")});
    // This movement belongs to the og mode, although its member number matches no member.
    addMovement(QStringLiteral("og-bewegung"));
    addEarlierLfData();

    const XlsxImportResult result = importLf(importFixture(QStringLiteral("wb_mitglieder.xlsx")));
    EXPECT_EQ(result, XlsxImportResult::successful(QStringLiteral("R.9.3"), 3));
    EXPECT_EQ(memberIds(lf), (QStringList{"A-1", "A-2", "A-3"}));
    EXPECT_EQ(member(QStringLiteral("A-1"), lf).salutation, QStringLiteral("Liebe Ida"));
    EXPECT_EQ(member(QStringLiteral("A-1"), lf).ogName, QStringLiteral("Musterstadt"));
    EXPECT_EQ(member(QStringLiteral("A-2"), lf).famRs, QStringLiteral("1"));

    // Of the three members in the fixture, only A-1 has an exit date, so exactly one exit movement
    // is written.
    const QList<MovementData> exits = movements(lf);
    ASSERT_EQ(exits.size(), 1);
    const MemberData ida = member(QStringLiteral("A-1"), lf);
    EXPECT_EQ(exits[0].memberId, QStringLiteral("A-1"));
    // The movement links to the new member row's id, so it is written after the members.
    EXPECT_EQ(exits[0].memberTableId, ida.id);
    EXPECT_EQ(exits[0].movementType, QStringLiteral("exit"));
    EXPECT_EQ(exits[0].exitDate, day(2024, 3, 31));
    EXPECT_EQ(exits[0].birthDate, day(1990, 7, 1));
    EXPECT_EQ(exits[0].emailPrivate, QStringLiteral("ida@example.org"));
    EXPECT_EQ(exits[0].isActive, false);
    // Unlike the members, the exit movement is not tied to the import record.
    EXPECT_EQ(exits[0].importRecordId, std::nullopt);

    // The local group's data stay as they were.
    EXPECT_EQ(memberIds(), QStringList{"alt"});
    EXPECT_EQ(movements().size(), 1);
    // The lf import records its own type and data mode.
    EXPECT_EQ(importRecords().first().importType, QStringLiteral("lf_xlsx"));
    EXPECT_EQ(importRecords().first().dataMode, lf);
    EXPECT_EQ(db->getSettings().lfWahlbetrieb, QStringLiteral("R.9.3"));
    // The lf import sets only the election-unit name. ogName stays unset and importMode is not
    // switched to xlsx, so it still reads "csv".
    EXPECT_EQ(db->getSettings().ogName, std::nullopt);
    EXPECT_EQ(db->getSettings().importMode, QStringLiteral("csv"));
}

TEST_F(XlsxImport, PasswordProtectedWorkbookImportsWithItsPassword)
{
    const QByteArray encrypted = importFixture(QStringLiteral("wb_mitglieder_verschluesselt.xlsx"));
    // With the right password, the header row of the decrypted workbook is read.
    EXPECT_EQ(service.extractHeaders(encrypted, password).first(), QStringLiteral("Adressen_ID"));
    EXPECT_EQ(headersFailure(encrypted), needsPassword);
    EXPECT_EQ(headersFailure(encrypted, QStringLiteral("falsch")), wrongPassword);

    EXPECT_EQ(importLf(encrypted, QStringLiteral("falsch")).errorMessage,
              QStringLiteral("Fehler beim Importieren: ") + wrongPassword);
    EXPECT_EQ(importLf(encrypted).errorMessage, QStringLiteral("Fehler beim Importieren: ") + needsPassword);
    // Both refused imports above fail before any import record is written.
    EXPECT_TRUE(importRecords().isEmpty());

    // The same bytes import with the right password, including the one exit movement.
    const XlsxImportResult result = importLf(encrypted, password);
    EXPECT_EQ(result, XlsxImportResult::successful(QStringLiteral("R.9.3"), 3));
    EXPECT_EQ(movements(lf).size(), 1);
}

TEST_F(XlsxImport, PasswordForAnUnprotectedWorkbookDoesNoHarm)
{
    // An unencrypted package is read as it is, and the given password is ignored.
    const XlsxImportResult result =
        importLf(importFixture(QStringLiteral("wb_mitglieder.xlsx")), QStringLiteral("unnötig"));
    EXPECT_TRUE(result.success) << result.errorMessage.value_or(QString()).toStdString();
}

// The file-format fixtures: packages of other programs whose first worksheet has no
// header row, so that a decrypted one ends at the header check.
struct ProtectedCase {
    // The test's name suffix, through CaseName. It must be a valid gtest name.
    const char* name;
    // A path below tests/fixtures, not below its import folder.
    const char* file;
    // An empty text means no password.
    const char* password;
    // The exact errorMessage expected from importOg. Decrypted cases end at the missing-fields
    // message without prefix, and password failures carry the prefix.
    const char* importMessage;
};

// Each case is imported as a local-group workbook into a fresh database.
class ProtectedFixtures : public XlsxImport, public ::testing::WithParamInterface<ProtectedCase> {};

TEST_P(ProtectedFixtures, AreReadOrRefusedWithTheMessageToShow)
{
    const QByteArray bytes = fixtureBytes(QString::fromUtf8(GetParam().file));
    const XlsxImportResult result = importOg(bytes, QString::fromUtf8(GetParam().password));
    EXPECT_EQ(result.errorMessage, QString::fromUtf8(GetParam().importMessage));
    // Whether the file was decrypted or refused, the import fails before writing a record.
    EXPECT_TRUE(importRecords().isEmpty());
}

// The cases cover two compound-file encryptions, traditional ZIP encryption and ZIP AES in two key
// lengths, each with a good password and some with a wrong or missing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProtectedFixtures,
    ::testing::Values(
        ProtectedCase{"AgileDecrypted", "fileformats/agile_sha512_aes256.bin", "Geheim123",
                      "Fehlende Pflichtfelder: iD, Nachname, Vorname."},
        ProtectedCase{"StandardDecrypted", "fileformats/standard_aes128_v4.bin", "Geheim123",
                      "Fehlende Pflichtfelder: iD, Nachname, Vorname."},
        ProtectedCase{"ZipPasswordDecrypted", "fileformats/zip_traditional.xlsx", "Geheim123",
                      "Fehlende Pflichtfelder: iD, Nachname, Vorname."},
        ProtectedCase{"ZipWrongPassword", "fileformats/zip_traditional.xlsx", "falsch",
                      "Fehler beim Importieren: Falsches Passwort. Bitte überprüfen Sie das Passwort."},
        ProtectedCase{"AgileWithoutPassword", "fileformats/agile_sha512_aes256.bin", "",
                      "Fehler beim Importieren: Die Datei ist passwortgeschützt. Bitte \"Passwortgeschützt\" "
                      "aktivieren und das Passwort eingeben."},
        ProtectedCase{"ZipAes256By7Zip", "fileformats/zip_7z_aes256.xlsx", "Geheim123",
                      "Fehlende Pflichtfelder: iD, Nachname, Vorname."},
        ProtectedCase{"ZipAes128By7Zip", "fileformats/zip_7z_aes128.xlsx", "Geheim123",
                      "Fehlende Pflichtfelder: iD, Nachname, Vorname."},
        ProtectedCase{"ZipAesBy7ZipWrongPassword", "fileformats/zip_7z_aes256.xlsx", "falsch",
                      "Fehler beim Importieren: Falsches Passwort. Bitte überprüfen Sie das Passwort."},
        // Neither a ZIP package nor a compound file: the password is not the problem.
        ProtectedCase{"NotAWorkbook", "import/bewegungen_latin1.csv", "",
                      "Die Datei ist beschädigt oder keine Excel-Arbeitsmappe (.xlsx)."}),
    CaseName());

// A workbook whose shared texts were left open (libxlsxwriter wrote it; the end of its
// last text is cut by hand) is damaged, not protected: the column check and the import
// name the damage, and the mode's data stay.
TEST_F(XlsxImport, DamagedWorkbookIsNamedAsSuch)
{
    // Earlier lf data that the refused import must leave alone.
    addEarlierLfData();
    // The package is taken apart into named entries so that one entry can be edited and the
    // package zipped again.
    QList<std::pair<QString, QByteArray>> parts =
        unzippedParts(workbook({lfHeader, {QStringLiteral("A-1"), QStringLiteral("Berg"), QStringLiteral("Ida")}}));
    for (auto& [name, content] : parts)
        if (name == QStringLiteral("xl/sharedStrings.xml"))
            content.replace("Ida</t></si>", "Ida");
    const QByteArray damaged = zipParts(parts);
    const QString message = QStringLiteral("Die Excel-Arbeitsmappe ist beschädigt (xl/sharedStrings.xml: End-Tag passt "
                                           "nicht zum Start-Tag).");
    // The damage message is the same from the header check and from the import, with no prefix in
    // either.
    EXPECT_EQ(headersFailure(damaged), message);
    EXPECT_EQ(importLf(damaged), XlsxImportResult::error(message));
    expectEarlierLfDataKept();
    EXPECT_TRUE(importRecords().isEmpty());
}

TEST_F(XlsxImport, OldXlsFileIsNamedAsSuch)
{
    // The old binary format is recognised before any password handling.
    const QByteArray xls = importFixture(QStringLiteral("alt_format.xls"));
    EXPECT_EQ(headersFailure(xls), legacyXls);
    EXPECT_EQ(headersFailure(xls, password), legacyXls);
    EXPECT_EQ(importOg(xls).errorMessage, QStringLiteral("Fehler beim Importieren: ") + legacyXls);
}

TEST_F(XlsxImport, HeaderRowOnlyChangesNothing)
{
    addEarlierLfData();
    // A sheet holding only the header row.
    const QByteArray onlyHeader = workbook({lfHeader});
    // No data row means no import at all: no record, and the earlier lf data stay.
    EXPECT_EQ(importLf(onlyHeader), XlsxImportResult::error(QStringLiteral("XLSX-Datei enthält keine Daten.")));
    expectEarlierLfDataKept();
    EXPECT_TRUE(importRecords().isEmpty());
    // The header check alone still succeeds and returns the four headers in order.
    EXPECT_EQ(service.extractHeaders(onlyHeader), (QStringList{"Adressen_ID", "Nachname", "Vorname", "Austritt"}));
    // A sheet with no rows at all already fails the header check.
    EXPECT_EQ(headersFailure(workbook({})), QStringLiteral("XLSX-Datei enthält keine Daten."));
}

TEST_F(XlsxImport, WorksheetWithoutMembersChangesNothing)
{
    // Blank rows, rows of NUL characters and rows without member number: before, the
    // import succeeded with 0 members and emptied the mode.
    addEarlierLfData();
    // The QVariant() leaves the middle cell out entirely.
    const QVariantList blanks{QStringLiteral("  "), QVariant(), QStringLiteral(" ")};
    // A workbook escapes characters that XML cannot carry: _x0000_ is a NUL.
    const QVariantList nuls{QStringLiteral("_x0000__x0000_"), QStringLiteral("_x0000_ ")};
    // A null QString is written as an empty text cell, not left out.
    const QVariantList noNumber{QString(), QStringLiteral("Ohne"), QStringLiteral("Nummer")};
    // Every row is blank or NUL-only, so the message names no row.
    EXPECT_EQ(importLf(workbook({lfHeader, blanks, nuls, blanks})),
              XlsxImportResult::error(QStringLiteral("Die Datei enthält keine Mitglieder. Es wurde nichts geändert.")));
    // Counting the header as row 1, the blank row is 2 and the row without number is 3. Only the
    // latter is named.
    EXPECT_EQ(importLf(workbook({lfHeader, blanks, noNumber})),
              XlsxImportResult::error(QStringLiteral(
                  "Die Datei enthält keine Mitglieder (Zeile 3 ohne Mitglieds-ID). Es wurde nichts geändert.")));
    expectEarlierLfDataKept();
    EXPECT_TRUE(importRecords().isEmpty());
}

TEST_F(XlsxImport, RowsWithoutMemberNumberAreLeftOutAndReported)
{
    // A number cell holding only a NUL counts as having no member number.
    const QVariantList noNumber{QStringLiteral("_x0000_"), QStringLiteral("Ohne"), QStringLiteral("Nummer")};
    const XlsxImportResult result = importLf(
        workbook({lfHeader, noNumber, {QStringLiteral("A-1"), QStringLiteral("Berg"), QStringLiteral("Ida")}}));
    // The count is 1, and the fourth argument lists the rows left out for lacking a number: row 2,
    // counting the header as 1.
    EXPECT_EQ(result, XlsxImportResult::successful(QStringLiteral("R.9.3"), 1, {}, {2}));
    EXPECT_EQ(memberIds(lf), QStringList{"A-1"});
}

TEST_F(XlsxImport, WrongMemberNumberHeaderIsRefused)
{
    // Earlier lf data that the refused import must leave alone.
    addEarlierLfData();
    const QByteArray bytes = workbook({{QStringLiteral("iD"), QStringLiteral("Nachname"), QStringLiteral("Vorname")},
                                       {QStringLiteral("A-9"), QStringLiteral("Neu"), QStringLiteral("Nina")}});
    EXPECT_EQ(importLf(bytes), XlsxImportResult::error(missingFields));
    expectEarlierLfDataKept();
    EXPECT_TRUE(importRecords().isEmpty());
}

namespace {

// A row of texts as a workbook holds them inline, each as written (character
// references stay references).
QByteArray inlineRow(int row, const QList<QByteArray>& texts)
{
    // Each text is pasted into the XML unescaped. A character reference such as "&#10;" therefore
    // reaches the reader as a reference, which it decodes into the character.
    QByteArray cells;
    for (const QByteArray& text : texts)
        cells += "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    // `r` is the row's number in the sheet, starting at 1.
    return "<row r=\"" + QByteArray::number(row) + "\">" + cells + "</row>";
}

} // namespace

// A member number and the name of the group or election unit are one line wherever
// they are stored: the phone list, the committees, the settings and the configuration
// file carry them so. A workbook whose member number holds a line break (a cell with
// "&#10;"), or a typed name holding one, is refused on either import, naming where it
// stands, and nothing is written.
class XlsxLineBreak : public XlsxImport, public ::testing::WithParamInterface<LineBreak> {};

TEST_P(XlsxLineBreak, IsRefusedOnEveryWayInAndWritesNothing)
{
    // Each parameter supplies a line break as text, as character references and as it is shown in
    // messages.
    const LineBreak& kind = GetParam();
    addMembers({QStringLiteral("alt")});
    addEarlierLfData();
    const QByteArray before = db.fileBytes();
    const QString nothingChanged = QStringLiteral(" Es wurde nichts geändert.");

    // Builds a three-row sheet whose number header is `numberHeader`. Row 3's member number has
    // the line break between "1001" and "04".
    const auto withNumber = [&kind](const QByteArray& numberHeader) {
        WorkbookParts parts;
        parts.sheets = {{QStringLiteral("Mitglieder"),
                         inlineRow(1, {numberHeader, "Nachname", "Vorname"}) + inlineRow(2, {"1000", "A", "Anna"})
                             + inlineRow(3, {"1001" + characterReferences(kind) + "04", "Neu", "Nina"})}};
        return parts.build();
    };
    // The message names row 3 and the number column under the header the sheet uses.
    EXPECT_EQ(importOg(withNumber("iD")),
              XlsxImportResult::error(QStringLiteral("Zeile 3, Spalte „iD“: ") + memberNumberReason(kind)
                                      + nothingChanged));
    EXPECT_EQ(importLf(withNumber("Adressen_ID")),
              XlsxImportResult::error(QStringLiteral("Zeile 3, Spalte „Adressen_ID“: ") + memberNumberReason(kind)
                                      + nothingChanged));

    // The line break is typed into the name itself, and the message shows it in its visible form,
    // `kind.shown`.
    const QString groupName = QStringLiteral("Muster") + kind.text + QStringLiteral("stadt");
    const QByteArray groupBook = workbook({{QStringLiteral("iD"), QStringLiteral("Nachname"), QStringLiteral("Vorname")},
                                           {QStringLiteral("1000"), QStringLiteral("A"), QStringLiteral("Anna")}});
    // This workbook is valid, so only the typed name can cause the refusal.
    EXPECT_EQ(service.importXlsxWithMapping(groupBook, QStringLiteral("og.xlsx"), groupName, day(2024, 2, 1),
                                            DataMode::localGroup, stammdaten),
              XlsxImportResult::error(QStringLiteral("Der Ortsgruppen-Name „Muster") + kind.shown
                                      + QStringLiteral("stadt“ darf keinen Zeilenumbruch enthalten.") + nothingChanged));
    const QString unitName = QStringLiteral("R.9") + kind.text + QStringLiteral("3");
    const QByteArray unitBook =
        workbook({lfHeader, {QStringLiteral("A-1"), QStringLiteral("Berg"), QStringLiteral("Ida")}});
    EXPECT_EQ(service.importXlsxWithMapping(unitBook, QStringLiteral("wb.xlsx"), unitName, day(2024, 4, 1),
                                            DataMode::electionUnit, listenfuehrer),
              XlsxImportResult::error(QStringLiteral("Der Name des Wahlbetriebs „R.9") + kind.shown
                                      + QStringLiteral("3“ darf keinen Zeilenumbruch enthalten.") + nothingChanged));

    // Nothing was written, not even a failed import record.
    EXPECT_EQ(db.fileBytes(), before);
    EXPECT_EQ(memberIds(), QStringList{"alt"});
    expectEarlierLfDataKept();
    EXPECT_TRUE(importRecords().isEmpty());
}

// One instance per kind of line break, named by LineBreakName.
INSTANTIATE_TEST_SUITE_P(Kinds, XlsxLineBreak, ::testing::ValuesIn(lineBreaks()), LineBreakName());

// The group's name becomes the settings' "Ortsgruppen-Name", which holds 500
// characters; the election unit's name has no bound of its own.
TEST_F(XlsxImport, TypedNamesAreHeldToTheSettingsLength)
{
    // A minimal valid og workbook, so only the typed name decides each outcome.
    const QByteArray book = workbook({{QStringLiteral("iD"), QStringLiteral("Nachname"), QStringLiteral("Vorname")},
                                      {QStringLiteral("1000"), QStringLiteral("A"), QStringLiteral("Anna")}});
    // The stammdaten mapping is used for both modes. The workbook's "iD" header suits it.
    const auto importNamed = [&](const QString& name, DataMode mode) {
        return service.importXlsxWithMapping(book, QStringLiteral("og.xlsx"), name, day(2024, 2, 1), mode, stammdaten);
    };
    // 501 characters are refused. The message quotes the first 60, followed by an ellipsis.
    EXPECT_EQ(importNamed(QString(501, QLatin1Char('x')), DataMode::localGroup),
              XlsxImportResult::error(QStringLiteral("Der Ortsgruppen-Name „") + QString(60, QLatin1Char('x'))
                                      + QStringLiteral("…“ darf höchstens 500 Zeichen lang sein. Es wurde nichts "
                                                       "geändert.")));
    EXPECT_TRUE(importRecords().isEmpty());
    // Exactly 500 characters pass and are stored in full.
    EXPECT_TRUE(importNamed(QString(500, QLatin1Char('x')), DataMode::localGroup).success);
    EXPECT_EQ(db->getSettings().ogName, QString(500, QLatin1Char('x')));
    // 501 characters pass for an election unit, whose name has no such bound.
    EXPECT_TRUE(importNamed(QString(501, QLatin1Char('y')), DataMode::electionUnit).success);
    EXPECT_EQ(db->getSettings().lfWahlbetrieb, QString(501, QLatin1Char('y')));
}

// The import writes the cells' values straight into the rows. What it stores must be
// what the row mapper's change sets store from the cells' texts: plain texts, texts
// with blanks of any kind around them or umlauts, numbers, date cells and dates as
// text, the family legal protection marks, a blank row and a row without number.
TEST_F(XlsxImport, CellsAreStoredLikeChangeSets)
{
    const QString nbsp = QString(QChar(0x00A0));
    // Row 1 is the header. Among the rows after it, the blank row 4 and the row 5 without number
    // must not be stored.
    const QList<QVariantList> rows{
        {QStringLiteral("iD"), QStringLiteral("Nachname"), QStringLiteral("Vorname"), QStringLiteral("Stra\u00DFe"),
         QStringLiteral("PLZ"), QStringLiteral("Geburtsdatum_ttmmjjj"), QStringLiteral("FamRs"),
         QStringLiteral("Eintritt"), QStringLiteral("MTE seit"), QStringLiteral("T\u00E4tigkeit")},
        {1001, QStringLiteral("M\u00FCller"), QStringLiteral(" Anna "), QStringLiteral("Weg 1\t"), 1067,
         QDate(1980, 5, 17), QStringLiteral("JA"), QStringLiteral("01.06.26"), QStringLiteral("16.06.26"),
         nbsp + QStringLiteral("Schlosser") + nbsp},
        {QStringLiteral("1002"), QStringLiteral("Berg"), QStringLiteral("Ida"), QStringLiteral(" "), QVariant(),
         QStringLiteral("17.05.80"), QStringLiteral("nein"), QStringLiteral("1980-05-17"), QStringLiteral("1705198"),
         QStringLiteral("Dreher")},
        {QStringLiteral(" "), QVariant(), QStringLiteral("\t")},
        {QVariant(), QStringLiteral("Ohne"), QStringLiteral("Nummer")},
        {QStringLiteral("1003"), QStringLiteral("\u00D6z"), QStringLiteral("Y"), QVariant(), QVariant(),
         QDate(2018, 3, 25), QStringLiteral("vielleicht"), QDate(2018, 10, 28), QStringLiteral("abc"), 2.5},
        // Blanks beyond ASCII at either end, a NUL amid umlauts, a leading byte-order
        // mark, a noncharacter; numbers of every text form.
        {QStringLiteral("1004"), QByteArray("\xEF\xBB\xBF" "B\xC3\xB6m"), nbsp + QStringLiteral("\u00DCmit\u3000"),
         QStringLiteral("\u2003Weg\u00E4_x0000_\u00FC\u2029"), -3, QStringLiteral("\u00A017.05.80"),
         QStringLiteral("\u00A0ja"), 1e20, 0.1, QByteArray("a\xEF\xBF\xBE" "b")},
    };
    const QByteArray bytes = workbook(rows);
    const XlsxImportResult result = importOg(bytes);
    ASSERT_TRUE(result.success) << result.errorMessage.value_or(QString()).toStdString();
    // Counting the header as row 1: 1001 is row 2, 1002 row 3, the blank row 4 and the unnumbered
    // row 5. Only row 5 is reported, and the blank row is skipped silently.
    EXPECT_EQ(result.rowsWithoutMemberId, QList<qint64>{5});

    // The reference reads the same bytes with the plain reader, independent of the service's own
    // reading.
    const XlsxSheet sheet = XlsxReader(bytes).readSheet(0);
    QStringList headers;
    for (const auto& cell : sheet.row(0))
        headers << (cell ? cell->toText().trimmed() : QString());
    // The mapper is built from the same default mapping, the read headers, the workbook date
    // reader and the clock's fixed day.
    const ImportRowMapper mapper(ImportRowMapper::Target::Member, ImportColumns(stammdaten, headers), &readXlsxDate,
                                 clock.today());
    const QStringList expected =
        membersThroughChangeSets(mapper, clock, sheet.rowCount(), [&](qsizetype row, int column) {
            const auto cells = sheet.row(int(row));
            // A cell beyond the end of a short row counts as absent, like a cell left out.
            return column < int(cells.size()) ? importCellText(cells[size_t(column)]) : std::nullopt;
        });
    // The full rows are compared, including the hex of any stored text whose bytes differ from its
    // UTF-8. A byte-order mark or NUL that the import kept or dropped differently from the
    // reference would show here.
    EXPECT_EQ(storedRows(*db, db->members), expected);
}

// Bytes that are no UTF-8 (a Latin-1 umlaut, a character cut short, an overlong form, a
// surrogate, beyond U+10FFFF, a NUL that would join two halves of a character) are not
// read as replacement characters: the workbook is refused as the JSON readers refuse
// such a file, and nothing is written.
TEST_F(XlsxImport, BytesThatAreNoUtf8RefuseTheWorkbook)
{
    // Earlier lf data and a file snapshot that every refused workbook must leave untouched.
    addEarlierLfData();
    const QByteArray before = db.fileBytes();
    const QString message = QStringLiteral("Die Datei enthält ungültige Zeichen (kein gültiges UTF-8).");
    for (const QByteArray& text : {QByteArray("No\xFF" "ak"), QByteArray("M\xFCller"), QByteArray("Z\xC3"),
                                   QByteArray("\xE0\x80\x80x"), QByteArray("\xED\xA0\x80"), QByteArray("\xF4\x90\x80\x80"),
                                   QByteArray(" \xC3_x0000_\xBC "), QByteArray("\xC0\xAF")}) {
        // The bad bytes go into the Nachname cell through the QByteArray path of `workbook`.
        const QByteArray bytes = workbook({lfHeader, {QStringLiteral("1005"), text, QStringLiteral("Anna")}});
        // The hex of the text names the failing case in the output.
        EXPECT_EQ(headersFailure(bytes), message) << text.toHex().toStdString();
        EXPECT_EQ(importLf(bytes), XlsxImportResult::error(message)) << text.toHex().toStdString();
        EXPECT_EQ(db.fileBytes(), before) << text.toHex().toStdString();
    }
}

TEST_F(XlsxImport, DuplicateMemberNumberKeepsTheModesData)
{
    addEarlierLfData();
    // More rows after the duplicate than the reading runs ahead: it stops while waiting.
    QList<QVariantList> rows{lfHeader,
                             {QStringLiteral("A-1"), QStringLiteral("Berg"), QStringLiteral("Ida")},
                             {QStringLiteral("A-1"), QStringLiteral("Berg"), QStringLiteral("Ida")}};
    // Rows after the duplicate. The duplicate must still be reported while many of them are
    // unread.
    for (int n = 0; n < 1500; ++n)
        rows.append({QStringLiteral("B-%1").arg(n), QStringLiteral("Stein"), QStringLiteral("Max")});
    const QByteArray bytes = workbook(rows);
    const QString message =
        QStringLiteral("Fehler beim Importieren: Die Mitglieds-ID \"A-1\" kommt mehrfach vor (Zeile 3).");
    // A duplicate fails during writing, after validation, so the message carries the import
    // prefix.
    EXPECT_EQ(importLf(bytes), XlsxImportResult::error(message));
    expectEarlierLfDataKept();
    // Unlike the refusals before any write, this failure leaves one import record marked "failed"
    // with the message.
    ASSERT_EQ(importRecords().size(), 1);
    EXPECT_EQ(importRecords().first().status, QStringLiteral("failed"));
    EXPECT_EQ(importRecords().first().errorMessage, message);
    // The election-unit name is not set by a failed import.
    EXPECT_EQ(db->getSettings().lfWahlbetrieb, std::nullopt);
}

TEST_F(XlsxImport, CancelledImportChangesNothing)
{
    addEarlierLfData();
    QList<QVariantList> rows{lfHeader};
    // 1500 rows are enough to make the service report progress at least once.
    for (int n = 0; n < 1500; ++n)
        rows.append({QStringLiteral("B-%1").arg(n), QStringLiteral("Stein"), QStringLiteral("Max")});
    // The job's progress callback answers a stop request (the program closing) so.
    EXPECT_THROW(service.importXlsxWithMapping(workbook(rows), QStringLiteral("wb.xlsx"), QStringLiteral("R.9.3"),
                                               day(2024, 4, 1), DataMode::electionUnit, listenfuehrer, {},
                                               [](const ImportProgress&) { throw jobs::JobCancelled(); }),
                 jobs::JobCancelled);
    expectEarlierLfDataKept();
    // Everything is rolled back and not even a failed record is kept.
    EXPECT_TRUE(importRecords().isEmpty());
}

TEST_F(XlsxImport, FailingExitMovementUndoesTheWholeImport)
{
    addEarlierLfData();
    // The trigger aborts any movement insert for A-2, and SQLite's RAISE message becomes the
    // import's error text.
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON movements WHEN NEW.member_id = 'A-2' "
                                       "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"));
    // Both rows carry an exit date, so the import tries to write a movement for each. The second
    // one fails.
    const QByteArray bytes =
        workbook({lfHeader,
                  {QStringLiteral("A-1"), QStringLiteral("Berg"), QStringLiteral("Ida"), QDate(2024, 3, 31)},
                  {QStringLiteral("A-2"), QStringLiteral("Stein"), QStringLiteral("Max"), QDate(2024, 4, 30)}});
    // Members, A-1's movement and the settings are undone together, as the following checks show.
    EXPECT_EQ(importLf(bytes).errorMessage, QStringLiteral("Fehler beim Importieren: Datenträger voll"));
    expectEarlierLfDataKept();
    EXPECT_EQ(db->getSettings().lfWahlbetrieb, std::nullopt);
    // The failed record is written apart from the undone import, so it survives.
    EXPECT_EQ(importRecords().first().status, QStringLiteral("failed"));
}

TEST_F(XlsxImport, ExitMovementsOfMembersWithAnExitDate)
{
    // An lf member with an exit date and one (Y) without, inserted directly rather than through an
    // import.
    MemberChanges leaving = MemberChanges::insert(QStringLiteral("X"), QStringLiteral("Weg"),
                                                        QStringLiteral("Willi"), clock.now());
    leaving.dataMode = lf;
    leaving.exitDate = std::optional<QDateTime>(day(2024, 1, 31));
    db->insert(db->members, leaving);
    addMembers({QStringLiteral("Y")}, lf);
    // Only X gets a movement: the count is 1 for lf and 0 for og, which has no members.
    EXPECT_EQ(service.createExitMovementsFromMembers(DataMode::electionUnit), 1);
    EXPECT_EQ(service.createExitMovementsFromMembers(DataMode::localGroup), 0);
    EXPECT_EQ(movements(lf).size(), 1);
}

} // namespace
