// The master-data file name as the officer edits it: the ending after the group's name
// goes into the stored regular expression escaped and comes back as typed, whatever it
// holds, and the stored expression then reads exactly such file names.

#include "domain/import/column_mapping_service.h"
#include "domain/import/import_rules.h"
#include "domain/settings/filename_pattern.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include "support/german_text.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

struct SuffixCase {
    const char* suffix;
    // A file name that differs from the ending only where a character would mean
    // something to a regular expression; it must not be taken for the ending.
    const char* nearMiss;
};

const SuffixCase suffixCases[] = {
    {"_all", "_alll"},
    {"_stammdaten", nullptr},
    {"", nullptr},
    {"_v1.2", "_v1x2"},
    {"_export (1)", "_export 1"},
    {"-[alt]", "-a"},
    {"_a+b", "_aab"},
    {"_$x", "_x"},
    {"_^neu", "_neu"},
    {"_a|b", "_a"},
    {"_?*", "_"},
    {"_{2}", "__"},
    {"_back\\slash", "_backslash"},
    {"_ä ß/Ö", nullptr},
    {"_😀", nullptr},
    {"_\\d", "_1"},
    {".csv", "xcsv"},
};

} // namespace

TEST(FilenamePattern, EndingsComeBackAsTypedAndMatchOnlyThemselves)
{
    for (const SuffixCase& c : suffixCases) {
        const QString suffix = s(c.suffix);
        SCOPED_TRACE(c.suffix);
        const QString pattern = filenamePatternForSuffix(suffix);
        EXPECT_TRUE(pattern.startsWith(QLatin1String("^(\\d{8})_(.+)")));
        EXPECT_EQ(filenamePatternProblem(pattern), std::nullopt) << pattern.toStdString();
        EXPECT_EQ(filenameSuffixOfPattern(pattern), suffix) << pattern.toStdString();

        const auto read = parseFileNameWithPattern(s("20240131_Musterstadt") + suffix + s(".csv"), pattern);
        ASSERT_TRUE(read.has_value()) << pattern.toStdString();
        EXPECT_EQ(read->ogName, s("Musterstadt"));
        EXPECT_EQ(read->dataDate.date(), QDate(2024, 1, 31));
        if (c.nearMiss) {
            const auto miss = parseFileNameWithPattern(s("20240131_Musterstadt") + s(c.nearMiss) + s(".csv"), pattern);
            EXPECT_FALSE(miss.has_value()) << c.nearMiss;
        }
    }
}

TEST(FilenamePattern, EmptyEndingMeansAnyNameAndShowsAsEmpty)
{
    EXPECT_EQ(filenamePatternForSuffix(QString()), s("^(\\d{8})_(.+)$"));
    EXPECT_EQ(filenameSuffixOfPattern(s("^(\\d{8})_(.+)$")), QString());
    const auto read = parseFileNameWithPattern(s("20250207_Köln_stammdaten_2.csv"), s("^(\\d{8})_(.+)$"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->ogName, s("Köln_stammdaten_2"));
}

TEST(FilenamePattern, StoredPatternsShowTheirEnding)
{
    struct StoredCase {
        const char* pattern;
        const char* suffix;
    };
    const StoredCase cases[] = {
        {"^(\\d{8})_(.+)_all$", "_all"},
        {"^(\\d{8})_(.+)_stammdaten$", "_stammdaten"},
        {"^(\\d{8})_(.+)_export\\-neu$", "_export-neu"},
        {"^(\\d{8})_(.+)_v1\\.2$", "_v1.2"},
        // An ending with pattern syntax of its own shows as stored, backslashes and all.
        {"^(\\d{8})_(.+)_v\\d+$", "_v\\d+"},
        {"^(\\d{8})_(.+)_[0-9]{2}$", "_[0-9]{2}"},
        {"^(\\d{8})_(.+)_(all|neu)$", "_(all|neu)"},
        {"^(\\d{8})_(.+)\\.bak.*$", "\\.bak.*"},
        // Without "_(.+)" or without an end anchor nothing can be read: the default shows.
        {"^(\\d{8})-(.+)_x$", "_all"},
        {"^(\\d{8})_(.+)_x", "_all"},
        {"", "_all"},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(filenameSuffixOfPattern(s(c.pattern)), s(c.suffix));
    }
    EXPECT_EQ(filenameSuffixOfPattern(ColumnMappingService::defaultFilenamePattern()), s("_all"));
    EXPECT_EQ(expectedFileName(s("^(\\d{8})_(.+)_v\\d+$")), s("yyyymmdd_ogname_v\\d+.csv"));
}

TEST(FilenamePattern, PatternsThatCannotReadANameAreNamedInGerman)
{
    EXPECT_EQ(filenamePatternProblem(ColumnMappingService::defaultFilenamePattern()), std::nullopt);
    const std::optional<QString> broken = filenamePatternProblem(s("^(\\d{8}_(.+)$"));
    ASSERT_TRUE(broken.has_value());
    EXPECT_TRUE(broken->startsWith(s("Das Dateinamen-Format „^(\\d{8}_(.+)$“ ist kein gültiger regulärer Ausdruck")))
        << broken->toStdString();
    const std::optional<QString> oneGroup = filenamePatternProblem(s("^(\\d{8})_.+$"));
    ASSERT_TRUE(oneGroup.has_value());
    EXPECT_TRUE(oneGroup->contains(s("braucht zwei Gruppen"))) << oneGroup->toStdString();
}
