// How the imports read files and values: decoding, the semicolon reader, dates of both
// file kinds, the family-legal-protection mark, movement type and active flag, and the
// master-data file name.

#include "core/clock.h"
#include "domain/import/csv_reader.h"
#include "domain/import/import_rules.h"
#include "import_test_support.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Tests the reading rules that imports apply to file content, one function per section, mostly as
// value-parameterised suites. Each case struct carries a name, handed through CaseName() to the
// instantiation, together with its input and expected output, and one TEST_P checks a function
// against it. text turns a C string into an optional QString, with nullptr standing for a missing
// cell, so cases can tell a missing value from an empty one. Dates are checked against both the
// CSV and the XLSX reader, and dateOf requires each parsed value to fall at midnight. Two-digit
// years are read against a fixed clock, so their century does not depend on the day the tests run.
std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

// --- Decoding ------------------------------------------------------------------------

struct DecodeCase {
    // Becomes the test's name, so it has to be unique in its suite and made only of letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    QByteArray bytes;
    QString expected;
};

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesTheText)
{
    // decodeCsvBytes chooses one decoding for the whole input, not for each byte.
    EXPECT_EQ(decodeCsvBytes(GetParam().bytes), GetParam().expected);
}

// A leading byte order mark is dropped only once, a second one stays as U+FEFF, a single malformed
// byte turns the whole input into Latin-1, and a mark alone gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decoding,
    ::testing::Values(
        DecodeCase{"Utf8", QByteArray("J\xc3\xa4ger"), QStringLiteral("Jäger")},
        DecodeCase{"ByteOrderMarkDropped", QByteArray("\xef\xbb\xbfJ\xc3\xa4ger"), QStringLiteral("Jäger")},
        DecodeCase{"SecondByteOrderMarkKept", QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "a"),
                   QString(QChar(0xFEFF)) + QStringLiteral("a")},
        DecodeCase{"Latin1ByteE4", QByteArray("J\xe4ger"), QStringLiteral("Jäger")},
        // One malformed byte makes the whole file Latin-1, valid UTF-8 pairs included.
        DecodeCase{"MixedIsLatin1", QByteArray("\xc3\xa4;\xe4"), QStringLiteral("Ã¤;ä")},
        DecodeCase{"OnlyByteOrderMark", QByteArray("\xef\xbb\xbf"), QString()}),
    CaseName());

// --- Rows ----------------------------------------------------------------------------

struct ReaderCase {
    const char* name;
    QString text;
    QList<QStringList> rows;
};

class Reader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Reader, SplitsRowsAndCells)
{
    // readAll returns the rows in order, each as its list of cells.
    EXPECT_EQ(CsvReader::readAll(GetParam().text), GetParam().rows);
}

// Empty text has no rows, while one line feed gives one row with one empty cell; a final line end
// starts no row, and CR, LF or CRLF each end a row. A quote opens a quoted cell only at the start
// of a cell, a doubled quote gives one quote, text after a closing quote is kept, and an unclosed
// quote runs to the end; cells are never read as numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reader,
    ::testing::Values(
        ReaderCase{"Empty", QString(), {}},
        ReaderCase{"OneLineFeed", QStringLiteral("\n"), {{QString()}}},
        ReaderCase{"FinalLineFeedStartsNoRow", QStringLiteral("a;b\nc;d\n"), {{"a", "b"}, {"c", "d"}}},
        ReaderCase{"CarriageReturnAndLineFeedEndARow", QStringLiteral("a;b\r\nc\r\n"), {{"a", "b"}, {"c"}}},
        ReaderCase{"CarriageReturnAloneEndsARow", QStringLiteral("a;b\rc\r"), {{"a", "b"}, {"c"}}},
        ReaderCase{"MixedLineEnds", QStringLiteral("a\r\nb\rc\nd"), {{"a"}, {"b"}, {"c"}, {"d"}}},
        ReaderCase{"TwoCarriageReturnsAreAnEmptyLine", QStringLiteral("a\r\rb"), {{"a"}, {QString()}, {"b"}}},
        ReaderCase{"QuotedCarriageReturn", QStringLiteral("\"a\rb\";c\rd"), {{"a\rb", "c"}, {"d"}}},
        ReaderCase{"EmptyLineIsOneEmptyCell", QStringLiteral("a\n\nb"), {{"a"}, {QString()}, {"b"}}},
        ReaderCase{"QuotedSemicolon", QStringLiteral("\"Schlosser; Meister\";x"), {{"Schlosser; Meister", "x"}}},
        ReaderCase{"QuotedLineFeed", QStringLiteral("\"a\nb\";c\nd"), {{"a\nb", "c"}, {"d"}}},
        ReaderCase{"DoubledQuote", QStringLiteral("\"sagt \"\"ja\"\"\""), {{"sagt \"ja\""}}},
        ReaderCase{"QuoteInsideIsText", QStringLiteral("a\"b;c"), {{"a\"b", "c"}}},
        ReaderCase{"TextAfterClosingQuoteKept", QStringLiteral("\"a\"b;c"), {{"ab", "c"}}},
        ReaderCase{"UnclosedQuoteRunsToEnd", QStringLiteral("\"a;b\nc"), {{"a;b\nc"}}},
        ReaderCase{"SeparatorAtEnd", QStringLiteral("a;"), {{"a", QString()}}},
        ReaderCase{"NumbersStayText", QStringLiteral("007;1,50"), {{"007", "1,50"}}}),
    CaseName());

TEST(CsvCells, ValueTrimmedWithoutNulAndNothingWhenEmptyOrShort)
{
    // The first cell ends in a CR and has blanks; the second starts with a NUL; the third is only
    // blanks.
    const QStringList row{QStringLiteral("  Anna \r"), QString(QChar(0)) + QStringLiteral("x"), QStringLiteral("   ")};
    EXPECT_EQ(csvCellValue(row, 0), QStringLiteral("Anna"));
    EXPECT_EQ(csvCellValue(row, 1), QStringLiteral("x"));
    EXPECT_EQ(csvCellValue(row, 2), std::nullopt);
    EXPECT_EQ(csvCellValue(row, 3), std::nullopt); // short row
    // A column index of -1 gives no value, as for a short row.
    EXPECT_EQ(csvCellValue(row, -1), std::nullopt); // column not in the file
    EXPECT_TRUE(isCsvDataRow(row));
    // A row counts as data only if some cell has content after trimming.
    EXPECT_FALSE(isCsvDataRow({QStringLiteral(" "), QStringLiteral("\r")}));
}

// --- Dates ---------------------------------------------------------------------------

struct DateCase {
    const char* name;
    const char* value;
    std::optional<QDate> csv;  // local midnight of this date, or no date
    // The date the XLSX reader gives at local midnight, or no date.
    std::optional<QDate> xlsx;
};

class Dates : public ::testing::TestWithParam<DateCase> {};

// A value off midnight fails the test; the date alone is then compared.
std::optional<QDate> dateOf(const std::optional<QDateTime>& value)
{
    if (!value)
        return std::nullopt;
    // The ISO text is printed so that a failure shows the time that was found.
    EXPECT_EQ(value->time(), QTime(0, 0)) << value->toString(Qt::ISODate).toStdString();
    return value->date();
}

TEST_P(Dates, ReadAsEachFileKindReadsThem)
{
    // The same text goes to both readers, so each case shows where they differ.
    EXPECT_EQ(dateOf(parseCsvDate(text(GetParam().value))), GetParam().csv) << "CSV";
    EXPECT_EQ(dateOf(parseXlsxDate(text(GetParam().value))), GetParam().xlsx) << "XLSX";
}

// Shared expected date for many cases.
const QDate may17(1980, 5, 17);

// Only the CSV reader accepts a time after a dotted date and a signed ISO year. An invalid day or
// month rolls over ("31.02.2023" gives 3 March, month 13 of 2023 gives January 2024). Seven digits
// are read as a day that lost its leading zero ("1051980" gives 1 May). Slashes, words, two parts
// and letters among digits give no date.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dates,
    ::testing::Values(
        DateCase{"None", nullptr, std::nullopt, std::nullopt},
        DateCase{"Empty", "", std::nullopt, std::nullopt},
        DateCase{"Iso", "1980-05-17", may17, may17},
        DateCase{"EightDigitsDayFirst", "17051980", may17, may17},
        // A day-first date that went through a number lost its leading zero.
        DateCase{"SevenDigitsLostLeadingZero", "1051980", QDate(1980, 5, 1), QDate(1980, 5, 1)},
        DateCase{"SevenDigitsFirstOfJanuary", "1012000", QDate(2000, 1, 1), QDate(2000, 1, 1)},
        DateCase{"Dotted", "17.05.1980", may17, may17},
        DateCase{"DottedOneDigitMonth", "17.5.1980", may17, may17},
        DateCase{"DottedWithTime", "17.05.1980 08:15", may17, std::nullopt},
        DateCase{"Slashes", "1980/05/17", std::nullopt, std::nullopt},
        DateCase{"Word", "unbekannt", std::nullopt, std::nullopt},
        DateCase{"DecimalTwoParts", "17.05", std::nullopt, std::nullopt},
        DateCase{"EightCharactersNotDigits", "17O51980", std::nullopt, std::nullopt},
        DateCase{"DayRollsOver", "31.02.2023", QDate(2023, 3, 3), QDate(2023, 3, 3)},
        DateCase{"IsoRollsOver", "2023-02-31", QDate(2023, 3, 3), QDate(2023, 3, 3)},
        DateCase{"IsoYearZero", "0000-05-17", std::nullopt, std::nullopt},
        DateCase{"IsoNotDigits", "1980-O5-17", std::nullopt, std::nullopt},
        DateCase{"IsoSignedYear", "+1980-05-17", may17, std::nullopt},
        DateCase{"MonthRollsOver", "01132023", QDate(2024, 1, 1), QDate(2024, 1, 1)}),
    CaseName());

// Two-digit years ("17.05.80") once gave the year 80. Read with a clock fixed at
// 15 June 2026: the century that does not put the date in the future.
class TwoDigitYears : public ::testing::TestWithParam<DateCase> {};

TEST_P(TwoDigitYears, LieInThePast)
{
    // The override holds while scope lives, so every reader that asks the clock sees 15 June 2026.
    FixedClock clock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    ScopedClockOverride scope(clock);
    EXPECT_EQ(dateOf(parseCsvDate(text(GetParam().value))), GetParam().csv) << "CSV";
    EXPECT_EQ(dateOf(parseXlsxDate(text(GetParam().value))), GetParam().xlsx) << "XLSX";
    // The import services hand in their own clock's date.
    EXPECT_EQ(dateOf(parseCsvDate(text(GetParam().value), clock.today())), GetParam().csv) << "CSV";
}

// A two-digit year takes the century that puts the date no later than today: "15.06.26" is today
// and stays 2026, "16.06.26" would be tomorrow and becomes 1926, and "01.01.27" becomes 1927;
// four-digit years stay even in the future.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwoDigitYears,
    ::testing::Values(
        DateCase{"BirthDateLastCentury", "17.05.80", may17, may17},
        DateCase{"OneDigitDayAndMonth", "1.1.03", QDate(2003, 1, 1), QDate(2003, 1, 1)},
        DateCase{"EarlierThisYear", "01.06.26", QDate(2026, 6, 1), QDate(2026, 6, 1)},
        DateCase{"Today", "15.06.26", QDate(2026, 6, 15), QDate(2026, 6, 15)},
        DateCase{"TomorrowIsAHundredYearsAgo", "16.06.26", QDate(1926, 6, 16), QDate(1926, 6, 16)},
        DateCase{"NextYear", "01.01.27", QDate(1927, 1, 1), QDate(1927, 1, 1)},
        DateCase{"YearZeroZero", "29.02.00", QDate(2000, 2, 29), QDate(2000, 2, 29)},
        DateCase{"LastOfTheCentury", "31.12.99", QDate(1999, 12, 31), QDate(1999, 12, 31)},
        DateCase{"WithTimeOfDay", "17.05.80 08:15", may17, std::nullopt},
        DateCase{"FourDigitYearsStay", "17.05.2080", QDate(2080, 5, 17), QDate(2080, 5, 17)}),
    CaseName());

TEST(CsvDates, IsoDateAndTimeKeepsItsTime)
{
    // An ISO date with a time keeps that time; a Z or an offset is converted to local time. The
    // expected 08:30 assumes a zone two hours ahead of UTC on that date.
    EXPECT_EQ(parseCsvDate(QStringLiteral("1980-05-17T08:30:00")), QDateTime(may17, QTime(8, 30)));
    EXPECT_EQ(parseCsvDate(QStringLiteral("1980-05-17 08:30")), QDateTime(may17, QTime(8, 30)));
    EXPECT_EQ(parseCsvDate(QStringLiteral("1980-05-17T06:30:00Z")), QDateTime(may17, QTime(8, 30))); // CEST
    EXPECT_EQ(parseCsvDate(QStringLiteral("1980-05-17T07:30:00+01:00")), QDateTime(may17, QTime(8, 30)));
    // Day-first dates with dashes are not read.
    EXPECT_EQ(parseCsvDate(QStringLiteral("17-05-1980")), std::nullopt);
}

TEST(XlsxDates, DateCellTextGivesItsCalendarDate)
{
    // The text form of a date cell is the instant in UTC; only its date counts.
    const QString cell = QStringLiteral("1980-05-17T00:00:00.000Z");
    // The XLSX reader keeps only the date part, at local midnight, while the CSV reader converts
    // the instant and so gets 02:00 in the same zone.
    EXPECT_EQ(parseXlsxDate(cell), may17.startOfDay());
    EXPECT_EQ(parseCsvDate(cell), QDateTime(may17, QTime(2, 0)));
}

// --- Family legal protection ------------------------------------------------------------

struct FamRsCase {
    const char* name;
    const char* value;
    const char* stored;
};

class FamRs : public ::testing::TestWithParam<FamRsCase> {};

TEST_P(FamRs, IsNormalised)
{
    // Blanks are trimmed and case is ignored; yes-words become "1" and no-words "0", any other
    // word is kept as written, and a missing or empty value gives nothing.
    EXPECT_EQ(normalizeFamRs(text(GetParam().value)), text(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(Cases, FamRs,
                         ::testing::Values(FamRsCase{"None", nullptr, nullptr}, FamRsCase{"Empty", "", nullptr},
                                           FamRsCase{"JaWithBlanks", " Ja ", "1"}, FamRsCase{"One", "1", "1"},
                                           FamRsCase{"True", "TRUE", "1"}, FamRsCase{"Yes", "yes", "1"},
                                           FamRsCase{"NeinCapitals", "NEIN", "0"}, FamRsCase{"Zero", "0", "0"},
                                           FamRsCase{"False", "false", "0"}, FamRsCase{"No", "No", "0"},
                                           FamRsCase{"OtherWordAsWritten", "Vielleicht", "Vielleicht"}),
                         CaseName());

// --- Movement type and active flag ------------------------------------------------------

struct MovementCase {
    const char* name;
    const char* exitDate;
    const char* fromOg;
    const char* toOg;
    const char* type;
};

class MovementType : public ::testing::TestWithParam<MovementCase> {};

TEST_P(MovementType, FollowsTheFilledColumns)
{
    const MovementCase& c = GetParam();
    // Any text in the exit column makes an exit, even if it is not a date; otherwise, both groups
    // make og_change, and anything else, nothing included, is an entry.
    EXPECT_EQ(movementTypeOf(text(c.exitDate), text(c.fromOg), text(c.toOg)), QString::fromLatin1(c.type));
}

INSTANTIATE_TEST_SUITE_P(Cases, MovementType,
                         ::testing::Values(MovementCase{"ExitDate", "31.01.2024", nullptr, nullptr, "exit"},
                                           MovementCase{"ExitWordIsStillExit", "bald", "A", "B", "exit"},
                                           MovementCase{"BothGroups", nullptr, "A", "B", "og_change"},
                                           MovementCase{"OnlyFromGroup", nullptr, "A", nullptr, "entry"},
                                           MovementCase{"OnlyToGroup", "", nullptr, "B", "entry"},
                                           MovementCase{"Nothing", nullptr, nullptr, nullptr, "entry"}),
                         CaseName());

struct ActiveCase {
    const char* name;
    const char* value;
    bool active;
};

class ActiveFlag : public ::testing::TestWithParam<ActiveCase> {};

TEST_P(ActiveFlag, OnlyOneOrJa)
{
    // Only "1" or "ja" in any case counts as active; "true" and a missing column do not.
    EXPECT_EQ(isActiveValue(text(GetParam().value)), GetParam().active);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActiveFlag,
                         ::testing::Values(ActiveCase{"One", "1", true}, ActiveCase{"Ja", "ja", true},
                                           ActiveCase{"JaCapitals", "JA", true}, ActiveCase{"True", "true", false},
                                           ActiveCase{"Zero", "0", false}, ActiveCase{"Nein", "nein", false},
                                           ActiveCase{"MissingColumn", nullptr, false}),
                         CaseName());

// --- File name -----------------------------------------------------------------------

const QString defaultPattern = QStringLiteral("^(\\d{8})_(.+)_all$");

struct FileNameCase {
    const char* name;
    const char* fileName;
    const char* pattern; // nullptr: the default
    const char* ogName;  // nullptr: no metadata
    // The expected data date; not used when ogName is nullptr.
    QDate date;
};

class FileName : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(FileName, GivesGroupAndDataDate)
{
    const FileNameCase& c = GetParam();
    const QString pattern = c.pattern ? QString::fromUtf8(c.pattern) : defaultPattern;
    const std::optional<ImportMetadata> metadata = parseFileNameWithPattern(QString::fromUtf8(c.fileName), pattern);
    // A nullptr ogName means no metadata may come back.
    if (!c.ogName) {
        EXPECT_EQ(metadata, std::nullopt);
        return;
    }
    ASSERT_TRUE(metadata.has_value());
    EXPECT_EQ(metadata->ogName, QString::fromUtf8(c.ogName));
    // The data date is the start of that day.
    EXPECT_EQ(metadata->dataDate, c.date.startOfDay());
}

// A lowercase ".csv" ending is removed before matching; ".CSV" is not removed, so the anchored
// default fails. An invalid pattern, fewer than two groups, or an unmatched group gives nothing.
// The first group's first eight characters are read as yyyymmdd ("202401311200" gives 31 January
// 2024). An unanchored pattern may match anywhere, and matching is case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileName,
    ::testing::Values(
        FileNameCase{"Default", "20240131_Musterstadt_all.csv", nullptr, "Musterstadt", QDate(2024, 1, 31)},
        FileNameCase{"WithoutEnding", "20240131_Bad Neuenahr_all", nullptr, "Bad Neuenahr", QDate(2024, 1, 31)},
        FileNameCase{"NoDate", "Musterstadt_all.csv", nullptr, nullptr, {}},
        FileNameCase{"EndingInCapitalsStays", "20240131_Musterstadt_all.CSV", nullptr, nullptr, {}},
        FileNameCase{"InvalidPattern", "20240131_Musterstadt_all.csv", "(unclosed", nullptr, {}},
        FileNameCase{"OneGroupOnly", "20240131_x", "^(\\d{8})_x$", nullptr, {}},
        FileNameCase{"GroupNotInMatch", "20240131", "^(\\d{8})(_.+)?$", nullptr, {}},
        FileNameCase{"DateNotDigits", "2024013x_M_all", "^(.{8})_(.+)_all$", nullptr, {}},
        FileNameCase{"LongerStampReadsFirstEight", "202401311200-Ort", "^(\\d+)-(.+)$", "Ort", QDate(2024, 1, 31)},
        FileNameCase{"FoundAnywhere", "Export 20240131 Nord.csv", "(\\d{8}) (\\w+)", "Nord", QDate(2024, 1, 31)},
        FileNameCase{"CaseSensitive", "20240131_M_ALL", nullptr, nullptr, {}}),
    CaseName());

} // namespace
