// The imports write rows straight from the file's bytes. What they store must be what
// the change sets of the row mapper store through the typed tables: the byte reader and
// cell rules must read what the text reader reads, each day must become the same
// instant, and a failure midway must leave nothing.

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "domain/import/column_mapping_service.h"
#include "domain/import/csv_import_service.h"
#include "domain/import/csv_reader.h"
#include "domain/import/import_rules.h"
#include "domain/import/member_import_writer.h"
#include "import_test_support.h"
#include "support/time_zone_scope.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <string_view>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

using namespace std::literals;

// Bytes with NUL characters among them.
QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

const QByteArray kHeader = "iD;Nachname;Vorname;Stra\xC3\x9F" "e;PLZ;Ort;Geburtsdatum_ttmmjjj;Geschlecht;FamRs;Eintritt;"
                           "MTE seit;Austritt;T\xC3\xA4tigkeit\n";

// The default master-data mapping, with the exit date as a fourth date.
ColumnMapping storageMapping()
{
    ColumnMapping mapping = ColumnMappingService::defaultStammdatenMapping();
    mapping.insert(QStringLiteral("exitDate"), QStringLiteral("Austritt"));
    return mapping;
}

class CsvImportStorage : public ImportTest {
protected:
    const ColumnMapping mapping = storageMapping();

    ImportResult import(const QByteArray& bytes)
    {
        return CsvImportService(db.database(), clock)
            .importStammdatenWithMapping(bytes, QStringLiteral("20240131_Musterstadt_all.csv"), mapping);
    }

    // The row mapper of the text reader's rows, whose first row holds the headers.
    ImportRowMapper textMapper(ImportRowMapper::Target target, const ColumnMapping& columns,
                               const QList<QStringList>& rows) const
    {
        QStringList headers;
        for (const QString& header : rows.first())
            headers << header.trimmed();
        return ImportRowMapper(target, ImportColumns(columns, headers), &readCsvDate, clock.today());
    }

    // The rows as change sets of the row mapper write them, from the decoded text, into
    // a database of their own.
    QStringList rowsThroughChangeSets(const QByteArray& bytes)
    {
        const QList<QStringList> rows = CsvReader::readAll(decodeCsvBytes(bytes));
        const ImportRowMapper mapper = textMapper(ImportRowMapper::Target::Member, mapping, rows);
        return membersThroughChangeSets(mapper, clock, rows.size(), [&](qsizetype row, int column) {
            // Rows of blank cells are not data rows: they give no values.
            return isCsvDataRow(rows[row]) ? csvCellValue(rows[row], column) : std::nullopt;
        });
    }
};

struct StorageCase {
    const char* name;
    const char* zone;
    QByteArray bytes;
};

class StoredLikeChangeSets : public CsvImportStorage, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(StoredLikeChangeSets, ColumnByColumn)
{
    const TimeZoneScope zone(GetParam().zone);
    const QByteArray& bytes = GetParam().bytes;
    const ImportResult result = import(bytes);
    ASSERT_TRUE(result.success) << result.errorMessage.value_or(QString()).toStdString();
    const QStringList stored = storedRows(*db, db->members);
    const QStringList expected = rowsThroughChangeSets(bytes);
    ASSERT_EQ(stored.size(), expected.size());
    for (qsizetype i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i], expected[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredLikeChangeSets,
    ::testing::Values(
        StorageCase{"Fixture", "Europe/Berlin", importFixture(QStringLiteral("20240131_Musterstadt_all.csv"))},
        // Quoted cells with separators, doubled marks, line feeds and text after the
        // closing mark; line ends of every kind; blanks of other scripts and NUL
        // characters at the ends of cells; a byte-order mark.
        StorageCase{"QuotingAndBlanks", "Europe/Berlin",
                    "\xEF\xBB\xBF" + kHeader
                        + bytes("1001;\"M\xC3\xBCller; Sohn\";\"sagt \"\"ja\"\"\";\"Hauptstra\xC3\x9F" "e 1\nHinterhaus\";"
                                "01067;\"K\xC3\xB6ln\"er;17.05.1980;w;ja;01.01.2000;;;\"Schlosser\r\nMeister\"\r\n"
                                "1002;\xC2\xA0Stra\xC3\x9F\xE2\x80\x83;\xE3\x80\x80J\xC3\xB6rg\xC2\xA0;"
                                " a\0b ;\0;Ort;1.1.03;m;NEIN;;;;\r"
                                "1003 ;Z;Y;;;;;;N\xC4\xB0N;;;;\"unclosed;rest\n"sv)},
        // Two-digit years (the clock stands at 15 June 2026), rolled and impossible
        // dates, seven and eight digits, ISO dates with and without time.
        StorageCase{"Dates", "Europe/Berlin",
                    kHeader
                        + "2001;A;B;;;;17.05.80;;;01.06.26;16.06.26;;\n"
                          "2002;A;B;;;;31.02.2023;;;00.00.0000;32.13.99;abc;\n"
                          "2003;A;B;;;;1705198;;;17051980;1.1.;29.02.2023;\n"
                          "2004;A;B;;;;1980-05-17;;;1980-05-17T06:30:00Z;2023-02-30;1980-05-17 08:30;\n"
                          "2005;A;B;;;;17.05.1980 10:30;;;+1980-05-17;17.5.1980;1.1.0;\n"},
        // Days whose local midnight does not exist or comes twice, in a zone that
        // changed its clocks at midnight, next to the days before and after.
        StorageCase{"DaylightSavingDays", "America/Sao_Paulo",
                    kHeader
                        + "3001;A;B;;;;04.11.2018;;;03.11.2018;05.11.2018;;\n"
                          "3002;A;B;;;;17.02.2019;;;16.02.2019;18.02.2019;;\n"
                          "3003;A;B;;;;04.11.18;;;2018-11-04;4.11.2018;;\n"},
        StorageCase{"DaylightSavingDaysBerlin", "Europe/Berlin",
                    kHeader
                        + "3101;A;B;;;;25.03.2018;;;28.10.2018;31.03.1980;;\n"
                          "3102;A;B;;;;2018-03-25T02:30;;;2018-10-28T02:30;28.09.1980;;\n"},
        // Not UTF-8: read as Latin-1, a no-break space at the ends included.
        StorageCase{"Latin1", "Europe/Berlin",
                    kHeader + "4001;M\xFCller;J\xF6rg\xA0;Stra\xDF" "e;;K\xF6ln;17.05.1980;;;;;;\n"}),
    CaseName());

// The movements import writes through the same direct path: exits, changes of group
// and entries, the active flag in its spellings, dates of each form, rows without
// member number left out.
TEST_F(CsvImportStorage, MovementsAreStoredLikeChangeSets)
{
    const TimeZoneScope zone("Europe/Berlin");
    const QByteArray bytes =
        "iD;Nachname;Vorname;Stra\xC3\x9F" "e;PLZ;Ort;Geburtsdatum;Eintritt;Austritt;Todesdatum;Austrittsgrund;Aktiv;"
        "VonOG;AnOG;Unternehmen_1\n"
        "5001;J\xC3\xA4ger;Bj\xC3\xB6rn;;;D\xC3\xBCsseldorf;17.05.80;01.02.2024;;;;1;;;\n"
        "5002;Gro\xC3\x9F;K\xC3\xA4the;Weg 1;40210;;;;31.01.2024;;Umzug;JA;;;Werk\n"
        "5003;A;B;;;;1980-05-17T08:30;;;2024-01-02;;nein;Musterstadt;Beispielhausen;\n"
        "5004;A;B;;;;;;abc;;;;Musterstadt;;\n"
        ";ohne;Nummer;;;;;;;;;1;;;\n"
        "5001;J\xC3\xA4ger;Bj\xC3\xB6rn;;;;;;;;;;;;\n";
    const ColumnMapping bewegungen = ColumnMappingService::defaultBewegungenMapping();
    const ImportResult result = CsvImportService(db.database(), clock)
                                    .importBewegungenWithMapping(bytes, QStringLiteral("b.csv"), bewegungen);
    ASSERT_TRUE(result.success) << result.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(result, ImportResult::successful(QString(QLatin1String("")), 5, {}, {6}));

    const QList<QStringList> rows = CsvReader::readAll(decodeCsvBytes(bytes));
    const ImportRowMapper mapper = textMapper(ImportRowMapper::Target::Movement, bewegungen, rows);
    TempDatabase expected;
    QList<MovementChanges> changes;
    for (qsizetype n = 1; n < rows.size(); ++n) {
        ImportRowValues values;
        for (int column : mapper.columns())
            values.push_back(csvCellValue(rows[n], column));
        if (mapper.hasMemberId(values))
            changes.append(mapper.movement(values, DataMode::localGroup, 1));
    }
    expected->insertAll(expected->movements, changes);
    EXPECT_EQ(storedRows(*db, db->movements), storedRows(*expected, expected->movements));
}

TEST_F(CsvImportStorage, DayWithoutMidnightIsStoredAsItsFirstHour)
{
    // The cache keyed by day must hold what the time zone says for that day, not
    // midnight plus the offset of another day.
    const TimeZoneScope zone("America/Sao_Paulo");
    ASSERT_TRUE(import(kHeader + "1;A;B;;;;04.11.2018;;;03.11.2018;;;\n").success);
    EXPECT_EQ(member(QStringLiteral("1")).birthDate, QDateTime(QDate(2018, 11, 4), QTime(1, 0)));
    EXPECT_EQ(member(QStringLiteral("1")).entryDate, QDateTime(QDate(2018, 11, 3), QTime(0, 0)));
}

struct FailureCase {
    const char* name;
    int members;        // the file's members before the repeated one
    QString repeated;   // member number named a second time, at the end
    QString message;
};

class FailureMidway : public CsvImportStorage, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureMidway, LeavesThePreviousMembersAndIndexes)
{
    const auto indexes = [&] {
        QStringList names;
        for (const db::SqlRow& row : db->customSelect(
                 QStringLiteral("SELECT name FROM sqlite_master WHERE tbl_name = 'members' ORDER BY name")))
            names << row.read<QString>(u"name");
        return names;
    };
    const QStringList indexesBefore = indexes();
    addMembers({QStringLiteral("alt")});
    const quint64 revision = db->revision(db->members);
    QByteArray bytes = "iD;Nachname;Vorname\n";
    for (int i = 1; i <= GetParam().members; ++i)
        bytes += QByteArray::number(i) + ";N;V\n";
    bytes += GetParam().repeated.toUtf8() + ";N;V\n";

    const ImportResult result = import(bytes);
    EXPECT_EQ(result.errorMessage, GetParam().message);
    EXPECT_EQ(memberIds(), QStringList{"alt"});
    EXPECT_EQ(indexes(), indexesBefore);
    EXPECT_EQ(db->revision(db->members), revision) << "an undone import changes no revision";
    ASSERT_EQ(importRecords().size(), 1);
    EXPECT_EQ(importRecords().first().status, QStringLiteral("failed"));

    ASSERT_TRUE(import(bytes.left(bytes.lastIndexOf(GetParam().repeated.toUtf8() + ";N;V\n"))).success);
    EXPECT_GT(db->revision(db->members), revision);
    EXPECT_EQ(indexes(), indexesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureMidway,
    ::testing::Values(
        FailureCase{"Small", 3, QStringLiteral("2"),
                    QStringLiteral("Fehler beim Importieren: Die Mitglieds-ID \"2\" kommt mehrfach vor (Zeile 5).")},
        // Past the point where the indexes are set aside to be built again at the end.
        FailureCase{"IndexesSetAside", 2600, QStringLiteral("2500"),
                    QStringLiteral(
                        "Fehler beim Importieren: Die Mitglieds-ID \"2500\" kommt mehrfach vor (Zeile 2602).")}),
    CaseName());

// --- Reading the bytes in place ---------------------------------------------------------

struct Utf8Case {
    const char* name;
    QByteArray bytes;
};

class StrictUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(StrictUtf8, AgreesWithTheDecoder)
{
    // Which files are read as Latin-1 must not change: the check decides as the
    // strict decoder does.
    for (const QByteArray& bytes : {GetParam().bytes, QByteArray("0123456789abcdef") + GetParam().bytes + "x",
                                    QByteArray("0123456") + GetParam().bytes}) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        EXPECT_EQ(isStrictUtf8(bytes), !decoder.hasError()) << bytes.toHex(' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrictUtf8,
    ::testing::Values(Utf8Case{"Ascii", "Mitglied"}, Utf8Case{"TwoBytes", "\xC3\xA4"},
                      Utf8Case{"ThreeBytes", "\xE2\x82\xAC"}, Utf8Case{"FourBytes", "\xF0\x9F\x98\x80"},
                      Utf8Case{"LastCodePoint", "\xF4\x8F\xBF\xBF"}, Utf8Case{"BeyondLast", "\xF4\x90\x80\x80"},
                      Utf8Case{"OverlongTwo", "\xC0\xAF"}, Utf8Case{"OverlongThree", "\xE0\x80\xAF"},
                      Utf8Case{"OverlongFour", "\xF0\x80\x80\xAF"}, Utf8Case{"Surrogate", "\xED\xA0\x80"},
                      Utf8Case{"NonCharacter", "\xEF\xBF\xBE"}, Utf8Case{"NonCharacterFdd0", "\xEF\xB7\x90"},
                      Utf8Case{"CutOff", "\xE2\x82"}, Utf8Case{"LoneContinuation", "\x80"},
                      Utf8Case{"Latin1", "J\xE4ger"}, Utf8Case{"FiveBytes", "\xF8\x88\x80\x80\x80"},
                      Utf8Case{"ByteFF", "\xFF"}, Utf8Case{"Nul", QByteArray("a\0b", 3)}),
    CaseName());

struct CellCase {
    const char* name;
    QString text;
};

class CellBytes : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellBytes, ValueAsTheTextReaderGivesIt)
{
    const QString& text = GetParam().text;
    const QByteArray bytes = text.toUtf8() + ";x";
    CsvByteReader reader(bytes);
    CsvByteRow row;
    ASSERT_TRUE(reader.next(row));
    CsvCellBytes cells(1);
    const std::optional<QByteArrayView> value = cells.value(row, 0, 0);
    const std::optional<QString> expected = csvCellValue({text}, 0);
    EXPECT_EQ(value.has_value(), expected.has_value());
    if (value && expected) {
        EXPECT_EQ(csvText(*value), *expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CellBytes,
    ::testing::Values(CellCase{"Plain", QStringLiteral("Anna")}, CellCase{"AsciiBlanks", QStringLiteral(" \tAnna \x0b")},
                      CellCase{"EndsInUmlaut", QStringLiteral("Strauß")},
                      CellCase{"StartsWithUmlaut", QStringLiteral("Ärger")},
                      CellCase{"NoBreakSpaces", QStringLiteral("\u00a0Anna\u00a0")},
                      CellCase{"EmSpaceAfter", QStringLiteral("Anna\u2003")},
                      CellCase{"IdeographicSpaceOnly", QStringLiteral("\u3000")},
                      CellCase{"NulInside", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
                      CellCase{"NulBeforeBlank", QChar(0) + QStringLiteral(" a")},
                      CellCase{"OnlyNul", QString(QChar(0))},
                      CellCase{"ByteOrderMarkFirst", QStringLiteral("\ufeffAnna")},
                      CellCase{"Blank", QStringLiteral("   ")}, CellCase{"Empty", QString()}),
    CaseName());

} // namespace
