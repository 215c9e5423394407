// The stored column mappings, last header rows, file-name pattern and the comparison
// of a mapping with a file's header row.

#include "data/database/tables/settings_table.h"
#include "domain/import/column_mapping_service.h"
#include "import_test_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

class ColumnMappings : public ImportTest {
protected:
    ColumnMappingService service{db.database()};

    // Writes raw text straight into one settings column, chosen by pointer to member, without
    // going through the service's save methods. This lets a test plant text the save methods would
    // never produce, such as broken JSON or an empty string. Every other member of the changes is
    // left default-constructed.
    void storeRaw(db::Value<std::optional<QString>> SettingsChanges::*field, const QString& text)
    {
        SettingsChanges changes;
        changes.*field = std::optional<QString>(text);
        db->updateSettings(changes);
    }
};

// The label tables and the default mappings differ in size only by "sbv". Stammdaten has 26 labels
// and 25 defaults, and Listenführer has 24 labels and 23 defaults. The loop at the end shows that
// "sbv" is in neither default mapping. Bewegungen has 22 labels and 22 defaults, so nothing is
// left out there.
TEST(ColumnMappingTables, SizesOrderAndTheSbvField)
{
    const FieldLabels stammdaten = ColumnMappingService::stammdatenFieldLabels();
    EXPECT_EQ(stammdaten.size(), 26);
    // This relies on keys() giving the labels in table order: "sbv" must come directly after
    // "famRs".
    EXPECT_EQ(stammdaten.keys().indexOf(QStringLiteral("sbv")), stammdaten.keys().indexOf(QStringLiteral("famRs")) + 1);
    EXPECT_EQ(ColumnMappingService::defaultStammdatenMapping().size(), 25);
    EXPECT_EQ(ColumnMappingService::defaultStammdatenMapping().value(QStringLiteral("birthDate")),
              QStringLiteral("Geburtsdatum_ttmmjjj"));
    EXPECT_EQ(ColumnMappingService::bewegungenFieldLabels().size(), 22);
    EXPECT_EQ(ColumnMappingService::defaultBewegungenMapping().size(), 22);
    const FieldLabels lf = ColumnMappingService::listenfuehrerFieldLabels();
    EXPECT_EQ(lf.size(), 24);
    EXPECT_EQ(lf.value(QStringLiteral("memberId")), QStringLiteral("Adressen-ID"));
    EXPECT_EQ(ColumnMappingService::defaultListenfuehrerMapping().size(), 23);
    // The Listenführer defaults are ordered, starting at memberId and ending at salutation, so
    // first() and last() are well defined.
    EXPECT_EQ(ColumnMappingService::defaultListenfuehrerMapping().keys().first(), QStringLiteral("memberId"));
    EXPECT_EQ(ColumnMappingService::defaultListenfuehrerMapping().keys().last(), QStringLiteral("salutation"));
    for (const ColumnMapping& defaults :
         {ColumnMappingService::defaultStammdatenMapping(), ColumnMappingService::defaultListenfuehrerMapping()})
        EXPECT_FALSE(defaults.contains(QStringLiteral("sbv")));
}

// The labels name the fields on the mapping screen and in the member export: German
// with its umlauts, never spelt "ae", "oe" or "ue" (the stored keys may be).
TEST(ColumnMappingTables, LabelsAreWrittenWithUmlauts)
{
    // Flags a consonant followed by ae, oe or ue. A spelled-out umlaut such as "Taetigkeit"
    // matches at "Tae". A pair after a vowel, as in "neue", is not flagged.
    const QRegularExpression spelledOut(QStringLiteral("[b-df-hj-np-tv-zB-DF-HJ-NP-TV-Z](ae|oe|ue)"));
    for (const FieldLabels& labels : {ColumnMappingService::stammdatenFieldLabels(),
                                      ColumnMappingService::bewegungenFieldLabels(),
                                      ColumnMappingService::listenfuehrerFieldLabels()})
        for (const auto& [key, label] : labels)
            EXPECT_FALSE(spelledOut.match(label).hasMatch()) << key.toStdString() << ": " << label.toStdString();
    // Checks one label directly, so the test also proves the umlaut itself is present, not merely
    // that the spelled-out form is absent.
    EXPECT_EQ(ColumnMappingService::stammdatenFieldLabels().value(QStringLiteral("activity")), QStringLiteral("Tätigkeit"));
}

// Removing a key from the returned map must not change what later calls return. Each call
// therefore hands out its own map rather than a shared one.
TEST(ColumnMappingTables, EachCallGivesAMapOfItsOwn)
{
    ColumnMapping mine = ColumnMappingService::defaultStammdatenMapping();
    mine.remove(QStringLiteral("memberId"));
    EXPECT_TRUE(ColumnMappingService::defaultStammdatenMapping().contains(QStringLiteral("memberId")));
}

// A stored empty string reads the same as nothing stored: the getter falls back to the defaults.
TEST_F(ColumnMappings, NothingStoredGivesTheDefaults)
{
    EXPECT_EQ(service.getStammdatenMapping(), ColumnMappingService::defaultStammdatenMapping());
    EXPECT_EQ(service.getXlsxMapping(), ColumnMappingService::defaultStammdatenMapping());
    EXPECT_EQ(service.getBewegungenMapping(), ColumnMappingService::defaultBewegungenMapping());
    EXPECT_EQ(service.getLfMapping(), ColumnMappingService::defaultListenfuehrerMapping());
    storeRaw(&SettingsChanges::csvStammdatenMapping, QString());
    EXPECT_EQ(service.getStammdatenMapping(), ColumnMappingService::defaultStammdatenMapping());
}

// The same stored JSON goes into all four mapping columns. On reading, "sbv" is dropped from the
// Stammdaten, xlsx and Listenführer mappings. The Bewegungen mapping keeps it.
TEST_F(ColumnMappings, SbvIsDroppedFromMemberMappingsOnly)
{
    const QString stored = QStringLiteral(R"({"memberId":"Nr","sbv":"SBV"})");
    storeRaw(&SettingsChanges::csvStammdatenMapping, stored);
    storeRaw(&SettingsChanges::csvBewegungenMapping, stored);
    storeRaw(&SettingsChanges::xlsxMapping, stored);
    storeRaw(&SettingsChanges::xlsxLfMapping, stored);
    const ColumnMapping withoutSbv{{QStringLiteral("memberId"), QStringLiteral("Nr")}};
    EXPECT_EQ(service.getStammdatenMapping(), withoutSbv);
    EXPECT_EQ(service.getXlsxMapping(), withoutSbv);
    EXPECT_EQ(service.getLfMapping(), withoutSbv);
    EXPECT_EQ(service.getBewegungenMapping(),
              (ColumnMapping{{QStringLiteral("memberId"), QStringLiteral("Nr")}, {QStringLiteral("sbv"), QStringLiteral("SBV")}}));
}

// A non-string value, a JSON array, plain text, or a null value next to a valid entry each cause
// the whole mapping to be replaced by the default. None of them yields a partly read mapping.
TEST_F(ColumnMappings, UnreadableStoredMappingGivesTheDefault)
{
    for (const QString& stored : {QStringLiteral(R"({"memberId":1})"), QStringLiteral("[]"),
                                  QStringLiteral("kein JSON"), QStringLiteral(R"({"memberId":"iD","lastName":null})")}) {
        storeRaw(&SettingsChanges::csvBewegungenMapping, stored);
        EXPECT_EQ(service.getBewegungenMapping(), ColumnMappingService::defaultBewegungenMapping())
            << stored.toStdString();
    }
}

// Saving writes compact JSON in insertion order, with ß kept as the literal character rather than
// escaped. Reading back drops "sbv" and does not fill in missing fields from the defaults, so only
// street and memberId remain.
TEST_F(ColumnMappings, SavedMappingKeepsOrderAndUmlautsAndIsNotCompleted)
{
    const ColumnMapping mapping{{QStringLiteral("street"), QStringLiteral("Straße")},
                                {QStringLiteral("memberId"), QStringLiteral("Nummer")},
                                {QStringLiteral("sbv"), QStringLiteral("SBV")}};
    service.saveStammdatenMapping(mapping);
    EXPECT_EQ(db->getSettings().csvStammdatenMapping,
              QStringLiteral(R"({"street":"Straße","memberId":"Nummer","sbv":"SBV"})"));
    EXPECT_EQ(service.getStammdatenMapping().keys(), (QStringList{"street", "memberId"}));
}

// Resetting the xlsx mapping sets its column to nullopt, which makes the getter return the
// defaults again. The Stammdaten mapping saved alongside it is left as it was.
TEST_F(ColumnMappings, ResetTouchesOnlyItsKind)
{
    const ColumnMapping mine{{QStringLiteral("memberId"), QStringLiteral("Nr")}};
    service.saveStammdatenMapping(mine);
    service.saveXlsxMapping(mine);
    service.resetXlsxMapping();
    EXPECT_EQ(db->getSettings().xlsxMapping, std::nullopt);
    EXPECT_EQ(service.getXlsxMapping(), ColumnMappingService::defaultStammdatenMapping());
    EXPECT_EQ(service.getStammdatenMapping(), mine);
}

// Header rows are stored as a JSON array of strings. A kind that was never saved, an object, an
// array with a number in it, truncated text, and empty text all read back as an empty list.
TEST_F(ColumnMappings, LastHeadersRoundTripAndBadTextIsEmpty)
{
    const QStringList headers{QStringLiteral("Adressen_ID"), QStringLiteral("Nachname")};
    service.saveLastLfHeaders(headers);
    EXPECT_EQ(db->getSettings().lastLfHeaders, QStringLiteral(R"(["Adressen_ID","Nachname"])"));
    EXPECT_EQ(service.getLastLfHeaders(), headers);
    EXPECT_TRUE(service.getLastXlsxHeaders().isEmpty());
    for (const QString& stored : {QStringLiteral("{}"), QStringLiteral(R"(["a",2])"), QStringLiteral("["), QString()}) {
        storeRaw(&SettingsChanges::lastStammdatenHeaders, stored);
        EXPECT_TRUE(service.getLastStammdatenHeaders().isEmpty()) << stored.toStdString();
    }
}

// Saving an empty pattern stores empty text, yet the getter still returns the default pattern.
// Resetting clears the column to nullopt. Automatic filename detection is on until it is switched
// off.
TEST_F(ColumnMappings, FilenamePatternAndAutoDetection)
{
    EXPECT_EQ(service.getFilenamePattern(), QStringLiteral("^(\\d{8})_(.+)_all$"));
    service.saveFilenamePattern(QString());
    EXPECT_EQ(db->getSettings().csvFilenamePattern, QString());
    EXPECT_EQ(service.getFilenamePattern(), QStringLiteral("^(\\d{8})_(.+)_all$"));
    service.saveFilenamePattern(QStringLiteral("^(\\d{8})-(.+)$"));
    EXPECT_EQ(service.getFilenamePattern(), QStringLiteral("^(\\d{8})-(.+)$"));
    service.resetFilenamePattern();
    EXPECT_EQ(db->getSettings().csvFilenamePattern, std::nullopt);

    EXPECT_TRUE(service.isAutoDetectFilenameEnabled());
    service.setAutoDetectFilename(false);
    EXPECT_FALSE(service.isAutoDetectFilenameEnabled());
}

// Two fields map to "iD", so one header satisfies both. Matched entries keep the mapping's order,
// not the header order. The unused header "Ort" does not count as a mismatch.
TEST(CheckMapping, SplitsIntoMatchedAndMissingInMappingOrder)
{
    const ColumnMapping mapping{{QStringLiteral("memberId"), QStringLiteral("iD")},
                                {QStringLiteral("lastName"), QStringLiteral("Nachname")},
                                {QStringLiteral("city"), QStringLiteral("iD")}};
    const QStringList headers{QStringLiteral("Ort"), QStringLiteral("iD")};
    const ColumnMatchResult result = ColumnMappingService::checkMapping(mapping, headers);
    EXPECT_EQ(result.matched.keys(), (QStringList{"memberId", "city"})); // one header, two fields
    EXPECT_EQ(result.missing, (ColumnMapping{{QStringLiteral("lastName"), QStringLiteral("Nachname")}}));
    EXPECT_EQ(result.fileHeaders, headers);
    EXPECT_TRUE(result.hasMismatches());

    // The extra header "Weiteres" does not count as a mismatch either: only fields whose mapped
    // column is missing do.
    const ColumnMatchResult all = ColumnMappingService::checkMapping(
        mapping, {QStringLiteral("iD"), QStringLiteral("Nachname"), QStringLiteral("Weiteres")});
    EXPECT_FALSE(all.hasMismatches());
}

// Matching compares whole header texts exactly. A different letter case, a trailing space or a
// mere prefix each leave the field missing.
TEST(CheckMapping, ComparesWholeTextsExactly)
{
    const ColumnMapping mapping{{QStringLiteral("lastName"), QStringLiteral("Nachname")}};
    for (const QString& header : {QStringLiteral("nachname"), QStringLiteral("Nachname "), QStringLiteral("Nach")})
        EXPECT_TRUE(ColumnMappingService::checkMapping(mapping, {header}).hasMismatches()) << header.toStdString();
}

} // namespace
