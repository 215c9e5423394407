// The master-data and movement imports from semicolon-separated files: what they
// write, what they keep, and that a failure anywhere leaves the previous data.

#include "core/data_mode.h"
#include "core/jobs/job_runner.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/custom_field_values_table.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/import/column_mapping_service.h"
#include "domain/import/csv_import_service.h"
#include "import_test_support.h"
#include "support/german_text.h"
#include "support/line_breaks.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Joins the lines with line feeds and encodes them as UTF-8, with no line end after the last line:
// csv({"a;b", "1;2"}) gives "a;b\n1;2", so every file built here ends in an unterminated row.
QByteArray csv(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// Header and one data row per member number, "Nachname" and "Vorname" filled.
QByteArray membersCsv(const QStringList& ids)
{
    // The first name repeats the number, so membersCsv({"7"}) gives
    // "iD;Nachname;Vorname\n7;Neu;7".
    QStringList lines{QStringLiteral("iD;Nachname;Vorname")};
    for (const QString& id : ids)
        lines << id + QStringLiteral(";Neu;") + id;
    return csv(lines);
}

// Fixture for the service tests: the base ImportTest supplies db and clock, and the service and
// both default mappings are built from them once per test.
class CsvImport : public ImportTest {
protected:
    // Base classes are constructed before members, so db and clock already exist when the service
    // is built from them.
    CsvImportService service{db.database(), clock};
    const ColumnMapping stammdaten = ColumnMappingService::defaultStammdatenMapping();
    const ColumnMapping bewegungen = ColumnMappingService::defaultBewegungenMapping();

    // The file name is parsed for group name and date unless both are given by hand. fixtureName
    // parses to the group "Musterstadt", which the expected results below rely on. A name without
    // a leading date is refused, as the FileNameWithoutDate case shows.
    ImportResult importMembers(const QByteArray& bytes, const QString& fileName = fixtureName)
    {
        return service.importStammdatenWithMapping(bytes, fileName, stammdaten);
    }

    // The first call creates one field definition named "Notiz" and keeps its id. Every value
    // added in a test therefore belongs to that one definition and differs only by member, mode
    // and text.
    void addCustomValue(const QString& memberId, const QString& mode, const QString& value)
    {
        if (!m_definition)
            m_definition = db->insert(db->customFieldDefinitions,
                                      CustomFieldDefinitionChanges::insert(QStringLiteral("Notiz")));
        CustomFieldValueChanges row = CustomFieldValueChanges::insert(memberId, *m_definition);
        row.dataMode = mode;
        row.value = std::optional<QString>(value);
        db->insert(db->customFieldValues, row);
    }
    // Lists the values still present as "member/mode" in id order, i.e. the order they were added,
    // so a test can see which ones an import removed.
    QStringList customValueOwners() const
    {
        QStringList owners;
        for (const CustomFieldValueData& row :
             db->select(db->customFieldValues).orderBy({db->customFieldValues.id.asc()}).get())
            owners << row.memberId + QLatin1Char('/') + row.dataMode;
        return owners;
    }
    // Empty until addCustomValue first runs.
    std::optional<qint64> m_definition;

    // Makes the database refuse the insert of one member number, as a full disk would.
    void failInsertOf(const QString& table, const QString& memberId)
    {
        // The trigger aborts the insert with the given text, which the service passes on after
        // "Fehler beim Importieren: ". It is always named refuse, so a test can install only one,
        // and dropping it by that name lets the import run again.
        db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.member_id = '%2' "
                                           "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END")
                                .arg(table, memberId));
    }
};

TEST_F(CsvImport, MasterDataFixtureWritesMembersRecordAndSettings)
{
    const ImportResult result = importMembers(importFixture(fixtureName));
    ASSERT_TRUE(result.success) << result.errorMessage.value_or(QString()).toStdString();
    // The whole result is compared. The group name from the file name and the count of four rows
    // must match, and every other field must equal what successful() sets.
    EXPECT_EQ(result, ImportResult::successful(QStringLiteral("Musterstadt"), 4));

    const QList<ImportRecordData> records = importRecords();
    ASSERT_EQ(records.size(), 1);
    const ImportRecordData& record = records.first();
    EXPECT_EQ(record.importType, QStringLiteral("stammdaten"));
    EXPECT_EQ(record.fileName, fixtureName);
    EXPECT_EQ(record.ogName, QStringLiteral("Musterstadt"));
    // The import date comes from the file name's leading 20240131, not from the clock.
    EXPECT_EQ(record.importDate, day(2024, 1, 31));
    EXPECT_EQ(record.recordCount, 4);
    EXPECT_EQ(record.status, QStringLiteral("success"));
    EXPECT_EQ(record.errorMessage, std::nullopt);
    // A master-data import writes its record under the og mode.
    EXPECT_EQ(record.dataMode, og);

    // The blank line is neither imported nor counted.
    EXPECT_EQ(memberIds(), (QStringList{"1001", "1002", "1003", "1004"}));
    const MemberData mueller = member(QStringLiteral("1001"));
    EXPECT_EQ(mueller.lastName, QStringLiteral("Müller")); // byte-order mark and UTF-8
    EXPECT_EQ(mueller.street, QStringLiteral("Hauptstraße 1"));
    EXPECT_EQ(mueller.activity, QStringLiteral("Schlosser; Meister"));
    EXPECT_EQ(mueller.contributionGroup, QStringLiteral("Vollzeit")); // last column: no carriage return
    EXPECT_EQ(mueller.famRs, QStringLiteral("1"));
    EXPECT_EQ(mueller.birthDate, day(1980, 5, 17));
    EXPECT_EQ(mueller.entryDate, day(2001, 3, 1));
    EXPECT_EQ(mueller.mteSince, day(2023, 1, 15));
    EXPECT_EQ(mueller.emailAih, std::nullopt);
    EXPECT_EQ(mueller.sbv, std::nullopt);
    EXPECT_TRUE(mueller.isActive);
    EXPECT_FALSE(mueller.isInExitProcess);
    // Every imported member carries the clock's current instant and the id of this run's record.
    EXPECT_EQ(mueller.importedAt, clock.now());
    EXPECT_EQ(mueller.importRecordId, record.id);

    const MemberData schmidt = member(QStringLiteral("1002"));
    EXPECT_EQ(schmidt.birthDate, day(1980, 5, 1)); // seven digits
    EXPECT_EQ(schmidt.famRs, QStringLiteral("0"));
    EXPECT_EQ(schmidt.entryDate, day(2010, 2, 1));
    EXPECT_EQ(schmidt.emailAih, QStringLiteral("erika@aih.example.org"));
    EXPECT_EQ(member(QStringLiteral("1003")).famRs, QStringLiteral("vielleicht"));
    EXPECT_EQ(member(QStringLiteral("1003")).entryDate, day(1999, 5, 17));
    const MemberData oeztuerk = member(QStringLiteral("1004"));
    EXPECT_EQ(oeztuerk.firstName, QStringLiteral("Ayşe"));
    EXPECT_EQ(oeztuerk.birthDate, std::nullopt); // a word: no date, row still imported

    EXPECT_EQ(db->getSettings().ogName, QStringLiteral("Musterstadt"));
}

TEST_F(CsvImport, ReimportKeepsSbvMarksAndRemovesWhatVanished)
{
    addMembers({QStringLiteral("1001"), QStringLiteral("9999")});
    // Both members get an SBV mark. 1001 is in the file, so its mark must survive the replacement.
    // 9999 is not, so its mark leaves with it and is not reported as a conflict.
    db->updateMemberSbv(QStringLiteral("1001"), DataMode::localGroup, QStringLiteral("1"));
    db->updateMemberSbv(QStringLiteral("9999"), DataMode::localGroup, QStringLiteral("1"));
    // A second 9999 under lf, with a value of its own below. The import replaces only og data, so
    // both must survive.
    addMembers({QStringLiteral("9999")}, lf);
    addCustomValue(QStringLiteral("1001"), og, QStringLiteral("bleibt"));
    addCustomValue(QStringLiteral("9999"), og, QStringLiteral("geht"));
    addCustomValue(QStringLiteral("9999"), lf, QStringLiteral("anderer Modus"));
    SettingsChanges named;
    named.ogName = std::optional<QString>(QStringLiteral("Altstadt"));
    db->updateSettings(named);

    const ImportResult result = importMembers(importFixture(fixtureName));
    ASSERT_TRUE(result.success);
    EXPECT_TRUE(result.sbvConflicts.isEmpty());
    EXPECT_EQ(member(QStringLiteral("1001")).sbv, QStringLiteral("1"));
    EXPECT_EQ(member(QStringLiteral("1002")).sbv, std::nullopt);
    EXPECT_EQ(memberIds(), (QStringList{"1001", "1002", "1003", "1004"}));
    EXPECT_EQ(memberIds(lf), QStringList{"9999"});
    // Values follow their member: 9999's og value is gone with the member, its lf value stays, and
    // 1001's value outlives the replacement of its row.
    EXPECT_EQ(customValueOwners(), (QStringList{"1001/og", "9999/lf"}));
    // A stored group name is never replaced by a master-data import.
    EXPECT_EQ(db->getSettings().ogName, QStringLiteral("Altstadt"));
}

TEST_F(CsvImport, ManualNameAndDateReplaceTheFileName)
{
    // "export.csv" has no leading date. The given date and name are used instead and written to
    // the import record.
    const ImportResult result = service.importStammdatenWithMapping(membersCsv({QStringLiteral("1")}),
                                                                    QStringLiteral("export.csv"), stammdaten,
                                                                    day(2025, 3, 1), QStringLiteral("Handname"));
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.ogName, QStringLiteral("Handname"));
    EXPECT_EQ(importRecords().first().ogName, QStringLiteral("Handname"));
    EXPECT_EQ(importRecords().first().importDate, day(2025, 3, 1));
}

TEST_F(CsvImport, FileNameByTheStoredPattern)
{
    // Group 1 is read as the date and group 2 as the name. The expected "Nord" shows the extension
    // is dropped before matching; otherwise "(.+)$" would keep ".csv".
    ColumnMappingService(db.database()).saveFilenamePattern(QStringLiteral("^Mitglieder-(\\d{8})-(.+)$"));
    const std::optional<ImportMetadata> metadata = service.parseFileName(QStringLiteral("Mitglieder-20250102-Nord.csv"));
    ASSERT_TRUE(metadata.has_value());
    EXPECT_EQ(*metadata, (ImportMetadata{QStringLiteral("Nord"), day(2025, 1, 2)}));
    // The fixture's name does not match the stored pattern, so a saved pattern replaces the
    // default one rather than adding to it.
    EXPECT_EQ(service.parseFileName(fixtureName), std::nullopt);
}

TEST_F(CsvImport, OnlyMappedColumnsAreReadAndSbvNever)
{
    // "Ort fehlt" is a header the file lacks, so city stays empty although the file has an "Ort"
    // column. "SBV" is present and mapped, yet the mark is never written.
    const ColumnMapping mapping{{QStringLiteral("memberId"), QStringLiteral("Nr")},
                                {QStringLiteral("lastName"), QStringLiteral("Name")},
                                {QStringLiteral("firstName"), QStringLiteral("Vorname")},
                                {QStringLiteral("salutation"), QStringLiteral("Anrede")},
                                {QStringLiteral("exitDate"), QStringLiteral("Austritt")},
                                {QStringLiteral("city"), QStringLiteral("Ort fehlt")},
                                {QStringLiteral("sbv"), QStringLiteral("SBV")}};
    const QByteArray bytes = csv({QStringLiteral("Nr;Name;Vorname;Anrede;Austritt;SBV;Ort"),
                                  QStringLiteral("7;Klein;Eva;Liebe Eva;30.06.2024;1;Bonn"),
                                  QStringLiteral("8;Kurz")});
    const ImportResult result = service.importStammdatenWithMapping(bytes, fixtureName, mapping);
    ASSERT_TRUE(result.success);
    // Both rows count, the short one included.
    EXPECT_EQ(result.recordCount, 2);
    const MemberData eva = member(QStringLiteral("7"));
    EXPECT_EQ(eva.salutation, QStringLiteral("Liebe Eva"));
    EXPECT_EQ(eva.exitDate, day(2024, 6, 30));
    EXPECT_EQ(eva.city, std::nullopt);
    EXPECT_EQ(eva.sbv, std::nullopt);
    // Row "8;Kurz" stops after the last name, so the first name, a mapped cell past the row's end,
    // comes out empty.
    EXPECT_EQ(member(QStringLiteral("8")).firstName, QString()); // short row
}

// One way a file is refused before anything is written: bytes and file name go in, and message is
// the exact UTF-8 text expected.
struct RefusedCase {
    const char* name;
    QByteArray bytes;
    const char* fileName;
    const char* message;
};

class CsvRefused : public CsvImport, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CsvRefused, ReportsAndWritesNothing)
{
    // An existing member shows whether a refusal touched the table.
    addMembers({QStringLiteral("alt")});
    const ImportResult result = importMembers(GetParam().bytes, QString::fromUtf8(GetParam().fileName));
    EXPECT_EQ(result, ImportResult::error(QString::fromUtf8(GetParam().message)));
    EXPECT_TRUE(endsAsSentence(result.errorMessage.value_or(QString())));
    EXPECT_EQ(memberIds(), QStringList{"alt"});
    // Unlike a failure during writing, a refusal leaves no import record.
    EXPECT_TRUE(importRecords().isEmpty());
}

// Shared by the three header cases below.
const char* const kBadHeaders =
    "Ungültige CSV-Kopfzeilen. Stellen Sie sicher, dass alle erforderlichen Felder vorhanden sind.";

// FirstLineEmpty shows that headers are read only from the first line, even when it is blank.
// HeaderInOtherCase shows "iD" is matched with its case. A file that is only a byte-order mark
// counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvRefused,
    ::testing::Values(
        RefusedCase{"FileNameWithoutDate", membersCsv({"1"}), "Musterstadt_all.csv",
                    "Ungültiges Dateiformat. Erwartet: yyyymmdd_ogname_all.csv."},
        RefusedCase{"EmptyFile", QByteArray(), "20240131_Musterstadt_all.csv", "CSV-Datei ist leer."},
        RefusedCase{"OnlyByteOrderMark", QByteArray("\xef\xbb\xbf"), "20240131_Musterstadt_all.csv",
                    "CSV-Datei ist leer."},
        RefusedCase{"FirstLineEmpty", QByteArray("\niD;Nachname;Vorname\n1;A;B"), "20240131_Musterstadt_all.csv",
                    kBadHeaders},
        RefusedCase{"FirstNameMissing", QByteArray("iD;Nachname\n1;A"), "20240131_Musterstadt_all.csv", kBadHeaders},
        RefusedCase{"HeaderInOtherCase", QByteArray("ID;Nachname;Vorname\n1;A;B"), "20240131_Musterstadt_all.csv",
                    kBadHeaders}),
    CaseName());

TEST_F(CsvImport, DuplicateMemberNumberFailsAndKeepsThePreviousMembers)
{
    addMembers({QStringLiteral("alt1"), QStringLiteral("alt2")});
    const ImportResult result =
        importMembers(membersCsv({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1001")}));
    const QString message = QStringLiteral("Fehler beim Importieren: Die Mitglieds-ID \"1001\" kommt mehrfach vor "
                                           "(Zeile 4).");
    EXPECT_EQ(result, ImportResult::error(message));
    EXPECT_EQ(memberIds(), (QStringList{"alt1", "alt2"}));
    // The failure is on record, so that nothing takes it for the current data.
    const QList<ImportRecordData> records = importRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().status, QStringLiteral("failed"));
    EXPECT_EQ(records.first().errorMessage, message);
    // The record keeps the name from the file name, but a failed run gives the settings no group
    // name.
    EXPECT_EQ(records.first().ogName, QStringLiteral("Musterstadt"));
    EXPECT_EQ(db->getSettings().ogName, std::nullopt);
}

// A member number and the group's name are one line wherever they are stored: the
// phone list, the committees and the configuration file carry them so. A file whose
// member number holds a line break (a quoted field may hold one), or whose name does
// (a file name may hold one, a typed name a pasted separator), is refused naming where
// it stands, and nothing is written.
class CsvLineBreak : public CsvImport, public ::testing::WithParamInterface<LineBreak> {};

TEST_P(CsvLineBreak, IsRefusedOnEveryWayInAndWritesNothing)
{
    const LineBreak& kind = GetParam();
    addMembers({QStringLiteral("alt")});
    // An existing member and movement, for both imports to leave alone.
    addMovement(QStringLiteral("alt"));
    // A pattern the configuration import takes whose name reads any character; the
    // screen's pattern (".+") reads all but a line feed.
    ColumnMappingService(db.database()).saveFilenamePattern(QStringLiteral("^(\\d{8})_([\\s\\S]+)_all$"));
    // The whole database file is kept so it can be compared byte for byte at the end. Nothing at
    // all may change, not only the member rows.
    const QByteArray before = db.fileBytes();
    const QString nothingChanged = QStringLiteral(" Es wurde nichts geändert.");

    const QByteArray quoted =
        (QStringLiteral("iD;Nachname;Vorname\n1000;A;Anna\n\"") + numberWith(kind) + QStringLiteral("\";Neu;Nina\n"))
            .toUtf8();
    const ImportResult numberRefused =
        ImportResult::error(QStringLiteral("Zeile 3, Spalte „iD“: ") + memberNumberReason(kind) + nothingChanged);
    EXPECT_EQ(importMembers(quoted), numberRefused);
    // The movement import refuses the same cell with the same message.
    EXPECT_EQ(service.importBewegungenWithMapping(quoted, fixtureName, bewegungen), numberRefused);

    const QString name = QStringLiteral("Muster") + kind.text + QStringLiteral("stadt");
    const QString shownName = QStringLiteral("Der Ortsgruppen-Name „Muster") + kind.shown + QStringLiteral("stadt“");
    const QString breakRefused = QStringLiteral(" darf keinen Zeilenumbruch enthalten.") + nothingChanged;
    // The name reaches the import twice: once through the file name, matched by the saved pattern,
    // and once typed by hand. Only the first message says where the name came from.
    const QString fileName = QStringLiteral("20240131_") + name + QStringLiteral("_all.csv");
    EXPECT_EQ(importMembers(membersCsv({QStringLiteral("1")}), fileName),
              ImportResult::error(shownName + QStringLiteral(" aus dem Dateinamen") + breakRefused));
    EXPECT_EQ(service.importStammdatenWithMapping(membersCsv({QStringLiteral("1")}), QStringLiteral("export.csv"),
                                                  stammdaten, day(2025, 3, 1), name),
              ImportResult::error(shownName + breakRefused));

    EXPECT_EQ(db.fileBytes(), before);
    EXPECT_EQ(memberIds(), QStringList{"alt"});
    EXPECT_TRUE(importRecords().isEmpty());
}

// One run for each kind of break in lineBreaks(), named by LineBreakName.
INSTANTIATE_TEST_SUITE_P(Kinds, CsvLineBreak, ::testing::ValuesIn(lineBreaks()), LineBreakName());

TEST_F(CsvImport, RowsWithoutMemberNumberAreLeftOutAndReported)
{
    addMembers({QStringLiteral("alt")});
    // A row of NUL characters is a blank row: neither imported nor reported.
    const QString nuls(5, QChar(0));
    const ImportResult result = importMembers(csv({QStringLiteral("iD;Nachname;Vorname"), QStringLiteral(";A;B"),
                                                   QStringLiteral("1001;Neu;Nina"), nuls + QLatin1Char(';') + nuls,
                                                   QString(QChar(0)) + QStringLiteral(";C;D")}));
    EXPECT_EQ(result, ImportResult::successful(QStringLiteral("Musterstadt"), 1, {}, {2, 5}));
    EXPECT_EQ(memberIds(), QStringList{"1001"});
    EXPECT_EQ(rowsWithoutMemberIdNotice(result.rowsWithoutMemberId),
              QStringLiteral("Zeilen 2, 5 ohne Mitglieds-ID wurden nicht importiert."));
}

// Files from which nothing can be imported; before, each reported success with 0 rows
// and emptied the member list.
struct EmptyFileCase {
    const char* name;
    QByteArray bytes;
    const char* message;
};

class CsvFileWithoutMembers : public CsvImport, public ::testing::WithParamInterface<EmptyFileCase> {};

TEST_P(CsvFileWithoutMembers, ChangesNothing)
{
    QStringList before;
    // Names M00000 to M09999, zero-padded to five digits: a large table that a file without
    // members must not clear.
    for (int i = 0; i < 10000; ++i)
        before << QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'));
    addMembers(before);
    addMovement(QStringLiteral("M00001"));
    const ImportResult result = importMembers(GetParam().bytes);
    EXPECT_EQ(result, ImportResult::error(QString::fromUtf8(GetParam().message)));
    EXPECT_EQ(members().size(), 10000);
    // The movement import refuses the same files with the same words, with "Bewegungen" in place
    // of "Mitglieder".
    EXPECT_EQ(service.importBewegungenWithMapping(GetParam().bytes, fixtureName, bewegungen),
              ImportResult::error(QString::fromUtf8(GetParam().message).replace(QStringLiteral("Mitglieder"),
                                                                                  QStringLiteral("Bewegungen"))));
    EXPECT_EQ(movements().size(), 1);
    // Neither refusal leaves an import record.
    EXPECT_TRUE(importRecords().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvFileWithoutMembers,
    ::testing::Values(
        EmptyFileCase{"OnlyTheHeader", "iD;Nachname;Vorname\r\n", "Die Datei enthält keine Mitglieder. Es wurde nichts geändert."},
        EmptyFileCase{"HeaderAndOneHugeBlankLine",
                      QByteArray("iD;Nachname;Vorname\n") + QByteArray(1 << 20, ';') + QByteArray(1 << 20, ' '),
                      "Die Datei enthält keine Mitglieder. Es wurde nichts geändert."},
        EmptyFileCase{"OnlyRowsWithoutMemberNumber", "iD;Nachname;Vorname\n;A;B\n ;C;D\n",
                      "Die Datei enthält keine Mitglieder (Zeilen 2, 3 ohne Mitglieds-ID). Es wurde nichts geändert."}),
    CaseName());

TEST_F(CsvImport, EveryKindOfLineEndEndsARow)
{
    // Old Mac files end lines with a carriage return alone; mixed ends must not merge
    // a row into the one before.
    for (const char* bytes : {"iD;Nachname;Vorname\r1001;A;Anna\r1002;B;Ben\r",
                              "iD;Nachname;Vorname\r\n1001;A;Anna\r1002;B;Ben\n",
                              "iD;Nachname;Vorname\n1001;A;Anna\r\n1002;B;Ben"}) {
        // Each pass replaces the members of the pass before, so the checks see only this file's
        // two rows. Checking "Ben" shows the last cell keeps no carriage return.
        const ImportResult result = importMembers(bytes);
        EXPECT_EQ(result, ImportResult::successful(QStringLiteral("Musterstadt"), 2)) << bytes;
        EXPECT_EQ(memberIds(), (QStringList{"1001", "1002"}));
        EXPECT_EQ(member(QStringLiteral("1002")).firstName, QStringLiteral("Ben"));
    }
}

TEST_F(CsvImport, TwoDigitYearsLieInThePast)
{
    // The clock stands at 15 June 2026.
    const ImportResult result = importMembers(csv({QStringLiteral("iD;Nachname;Vorname;Geburtsdatum_ttmmjjj;Eintritt"),
                                                   QStringLiteral("1;A;B;17.05.80;01.06.26"),
                                                   QStringLiteral("2;C;D;1.1.03;16.06.26")}));
    ASSERT_TRUE(result.success);
    // With today at 15 June 2026, each two-digit year takes the century that puts the date on or
    // before today. 80 gives 1980 and 03 gives 2003. 01.06.26 lies two weeks back, so it stays
    // 2026, while 16.06.26 would be tomorrow, so it becomes 1926.
    EXPECT_EQ(member(QStringLiteral("1")).birthDate, day(1980, 5, 17));
    EXPECT_EQ(member(QStringLiteral("1")).entryDate, day(2026, 6, 1));
    EXPECT_EQ(member(QStringLiteral("2")).birthDate, day(2003, 1, 1));
    EXPECT_EQ(member(QStringLiteral("2")).entryDate, day(1926, 6, 16));
}

TEST_F(CsvImport, DatabaseFailureAfterSomeBatchesUndoesTheWholeImport)
{
    addMembers({QStringLiteral("alt")});
    db->updateMemberSbv(QStringLiteral("alt"), DataMode::localGroup, QStringLiteral("1"));
    QStringList ids;
    // Numbers 1001 to 1250, so 1220 is the 220th data row.
    for (int i = 1; i <= 250; ++i)
        ids << QString::number(1000 + i);
    failInsertOf(QStringLiteral("members"), QStringLiteral("1220")); // in the third batch
    const ImportResult result = importMembers(membersCsv(ids));
    // The trigger's text reaches the result after the service's prefix.
    EXPECT_EQ(result.errorMessage, QStringLiteral("Fehler beim Importieren: Datenträger voll"));
    EXPECT_EQ(memberIds(), QStringList{"alt"});
    // The old member and its SBV mark are intact, although earlier batches had already been
    // written.
    EXPECT_EQ(member(QStringLiteral("alt")).sbv, QStringLiteral("1"));
    ASSERT_EQ(importRecords().size(), 1);
    EXPECT_EQ(importRecords().first().status, QStringLiteral("failed"));

    // Without the trigger the same file goes through, and the failed run's record stays ahead of
    // the successful one.
    db->customStatement(QStringLiteral("DROP TRIGGER refuse"));
    const ImportResult again = importMembers(membersCsv(ids));
    EXPECT_EQ(again.recordCount, 250);
    EXPECT_EQ(members().size(), 250);
    EXPECT_EQ(importRecords().last().status, QStringLiteral("success"));
    EXPECT_EQ(importRecords().last().recordCount, 250);
}

TEST_F(CsvImport, LargeImportRebuildsTheMemberIndexesAlsoWhenItFails)
{
    // Names of the indexes on the members table, in name order, to compare before and after each
    // import.
    const auto indexes = [&] {
        QStringList names;
        for (const db::SqlRow& row : db->customSelect(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'members' ORDER BY name")))
            names << row.read<QString>(u"name");
        return names;
    };
    const QStringList before = indexes();
    // At least two indexes, so the comparison has something to lose.
    ASSERT_GE(before.size(), 2);
    addMembers({QStringLiteral("wb")}, lf);
    QStringList ids;
    for (int i = 1; i <= 2600; ++i)
        ids << QString::number(i);

    // 2600 rows is past the size at which the import sets the indexes aside (see the
    // IndexesSetAside case), yet the same names must be back afterwards.
    ASSERT_TRUE(importMembers(membersCsv(ids)).success);
    EXPECT_EQ(indexes(), before);
    EXPECT_EQ(members().size(), 2600);

    ids << QStringLiteral("2500");
    EXPECT_FALSE(importMembers(membersCsv(ids)).success);
    EXPECT_EQ(indexes(), before);
    EXPECT_EQ(members().size(), 2600);
    // The lf member is outside the replaced set and must survive both runs.
    EXPECT_EQ(memberIds(lf), QStringList{"wb"});
}

TEST_F(CsvImport, ProgressReachesTheEnd)
{
    QList<ImportProgress> steps;
    // Every progress report is collected. Only the last is checked, and it must equal
    // ImportProgress{2, 1.0} once both rows are in.
    const ImportResult result = service.importStammdatenWithMapping(
        membersCsv({QStringLiteral("1"), QStringLiteral("2")}), fixtureName, stammdaten, std::nullopt, std::nullopt,
        [&](const ImportProgress& step) { steps.append(step); });
    ASSERT_TRUE(result.success);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.last(), (ImportProgress{2, 1.0}));
}

TEST_F(CsvImport, AStopRequestUndoesTheImportAndRecordsNothing)
{
    // A first import gives a member and a record count to compare against.
    ASSERT_TRUE(importMembers(membersCsv({QStringLiteral("1")})).success);
    const qint64 records = db->select(db->importRecords).count();
    // The job's progress callback answers a stop request (the program closing) so.
    EXPECT_THROW(service.importStammdatenWithMapping(membersCsv({QStringLiteral("2"), QStringLiteral("3")}), fixtureName,
                                                     stammdaten, std::nullopt, std::nullopt,
                                                     [](const ImportProgress&) { throw jobs::JobCancelled(); }),
                 jobs::JobCancelled);
    // The cancellation leaves the service as an exception, not as an error result, and the member
    // of the first import remains.
    EXPECT_EQ(memberIds(), QStringList{"1"});
    EXPECT_EQ(db->select(db->importRecords).count(), records) << "no failed record for a stop";
}

// --- Movements -------------------------------------------------------------------------

TEST_F(CsvImport, MovementFixtureReplacesTheLocalGroupsMovements)
{
    // One og movement to be replaced and one lf movement that must stay.
    addMovement(QStringLiteral("alt"));
    addMovement(QStringLiteral("wb"), lf);
    const ImportResult result = service.importBewegungenWithMapping(
        importFixture(QStringLiteral("bewegungen_latin1.csv")), QStringLiteral("bewegungen.csv"), bewegungen);
    // Movements carry no group name: the result holds an empty name and the record none.
    EXPECT_EQ(result, ImportResult::successful(QString(QLatin1String("")), 3));

    const QList<MovementData> rows = movements();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].lastName, QStringLiteral("Jäger")); // Latin-1 byte E4
    EXPECT_EQ(rows[0].movementType, QStringLiteral("entry"));
    EXPECT_EQ(rows[0].entryDate, day(2024, 2, 1));
    EXPECT_EQ(rows[0].isActive, true);
    EXPECT_EQ(rows[1].movementType, QStringLiteral("exit"));
    EXPECT_EQ(rows[1].exitDate, day(2024, 1, 31));
    EXPECT_EQ(rows[1].exitReason, QStringLiteral("Umzug"));
    EXPECT_EQ(rows[1].isActive, false);
    EXPECT_EQ(rows[2].movementType, QStringLiteral("og_change"));
    EXPECT_EQ(rows[2].fromOg, QStringLiteral("Musterstadt"));
    EXPECT_EQ(rows[2].toOg, QStringLiteral("Beispielhausen"));
    EXPECT_EQ(rows[2].isActive, true);
    EXPECT_EQ(rows[2].memberTableId, std::nullopt);
    EXPECT_EQ(movements(lf).size(), 1);

    const ImportRecordData record = importRecords().first();
    EXPECT_EQ(record.importType, QStringLiteral("bewegungen"));
    // The import date is the clock's now, as "bewegungen.csv" carries no date.
    EXPECT_EQ(record.importDate, clock.now());
    EXPECT_EQ(record.ogName, std::nullopt);
    EXPECT_EQ(record.recordCount, 3);
    EXPECT_EQ(record.status, QStringLiteral("success"));
    EXPECT_EQ(rows[0].importRecordId, record.id);
}

TEST_F(CsvImport, MovementFailureKeepsThePreviousMovements)
{
    addMovement(QStringLiteral("alt"));
    QStringList lines{QStringLiteral("iD;Nachname;Vorname;Austritt")};
    // 150 rows with an empty exit date; the trigger refuses the row for member 120.
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("%1;N;V;").arg(i);
    failInsertOf(QStringLiteral("movements"), QStringLiteral("120"));
    const ImportResult result =
        service.importBewegungenWithMapping(csv(lines), QStringLiteral("bewegungen.csv"), bewegungen);
    EXPECT_EQ(result.errorMessage, QStringLiteral("Fehler beim Importieren: Datenträger voll"));
    // Only the movement from before remains.
    ASSERT_EQ(movements().size(), 1);
    EXPECT_EQ(movements().first().memberId, QStringLiteral("alt"));
    EXPECT_EQ(importRecords().first().status, QStringLiteral("failed"));
}

TEST_F(CsvImport, MovementHeadersAndEmptyFileAreRefused)
{
    addMovement(QStringLiteral("alt"));
    // Movement headers are checked by their own rule and give their own message; an empty file
    // gives the same message as for master data.
    EXPECT_EQ(service.importBewegungenWithMapping(QByteArray("iD;Nachname\n1;A"), QStringLiteral("b.csv"), bewegungen),
              ImportResult::error(QStringLiteral("Ungültige CSV-Kopfzeilen für Bewegungen.")));
    EXPECT_EQ(service.importBewegungenWithMapping(QByteArray(), QStringLiteral("b.csv"), bewegungen),
              ImportResult::error(QStringLiteral("CSV-Datei ist leer.")));
    EXPECT_EQ(movements().size(), 1);
    EXPECT_TRUE(importRecords().isEmpty());
}

TEST(CsvHeaders, TrimmedRowOneOrEmptyFileException)
{
    // Only the first line is read: cells are trimmed (" iD " gives "iD") and CRLF ends the line.
    // An empty file throws, and importFailure returns the thrown message.
    EXPECT_EQ(CsvImportService::extractStammdatenHeaders(QByteArray(" iD ;Nachname\r\n1;2")),
              (QStringList{"iD", "Nachname"}));
    EXPECT_EQ(importFailure([] { CsvImportService::extractStammdatenHeaders(QByteArray()); }),
              QStringLiteral("CSV-Datei ist leer."));
}

} // namespace
