// The dashboard arrangement: completing a stored arrangement with the defaults, the
// drag-and-drop moves, the per-mode JSON text (with the old single-layout form) and the
// notifier that stores every change.

#include "dashboard_test_support.h"
#include "presentation/dashboard/dashboard_layout.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

QStringList ids(const char* spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const QString kExample = QStringLiteral(
    R"({"og":{"blocks":["card_jubilees","card_birthdays","section_vorstand","section_mitglieder",)"
    R"("section_kommunikation","section_bewegungen"],"tiles":{"section_vorstand":["board","auditors",)"
    R"("strike_leaders"],"section_mitglieder":["members","youth","sbv","senioren","beamte",)"
    R"("frauenvertretung"],"section_kommunikation":["group_email","phone_list","familienrs",)"
    R"("outdated_data"],"section_bewegungen":["new_entries","og_changes","exits"]},"hidden":["card_jubilees"]}})");

// --- Moves ---------------------------------------------------------------------------

struct MoveCase {
    const char* list;
    int oldIndex;
    int newIndex;
    const char* expected;
};

class Reordered : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Reordered, MovesOneElementAsTheDropListReportsIt)
{
    const MoveCase& c = GetParam();
    EXPECT_EQ(DashboardLayout::reordered(ids(c.list), c.oldIndex, c.newIndex), ids(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Moves, Reordered,
                         ::testing::Values(MoveCase{"A B C", 0, 2, "B A C"}, MoveCase{"A B C", 0, 3, "B C A"},
                                           MoveCase{"A B C", 2, 0, "C A B"}, MoveCase{"A B C", 1, 1, "A B C"},
                                           MoveCase{"A B C", 1, 2, "A B C"},
                                           // Indices outside the list leave it alone.
                                           MoveCase{"A B C", 3, 0, "A B C"}, MoveCase{"A B C", 0, 4, "A B C"},
                                           MoveCase{"A B C", -1, 0, "A B C"}));

struct VisibleOrderCase {
    const char* full;
    const char* reordered;
    const char* expected;
};

class ApplyVisibleOrder : public ::testing::TestWithParam<VisibleOrderCase> {};

TEST_P(ApplyVisibleOrder, OfferedIdsTakeTheirNewOrderOthersStay)
{
    const VisibleOrderCase& c = GetParam();
    EXPECT_EQ(DashboardLayout::applyVisibleOrder(ids(c.full), ids(c.reordered)), ids(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Orders, ApplyVisibleOrder,
                         ::testing::Values(VisibleOrderCase{"A x B C", "C A B", "C x A B"},
                                           VisibleOrderCase{"x A y B", "B A", "x B y A"},
                                           VisibleOrderCase{"A B C", "A B C", "A B C"},
                                           VisibleOrderCase{"x y", "", "x y"}));

// --- Completing with the defaults ----------------------------------------------------

struct MergeCase {
    const char* name;
    const char* blocks;
    QList<std::pair<const char*, const char*>> tiles;
    const char* hidden;
    const char* expectedBlocks;
    QList<std::pair<const char*, const char*>> expectedTiles; // sections that differ from the default
    const char* expectedHidden;
};

class Merged : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merged, KeepsKnownIdsInStoredOrderAndAppendsMissingOnes)
{
    const MergeCase& c = GetParam();
    DashboardLayout stored;
    stored.blocks = ids(c.blocks);
    for (const auto& [section, tiles] : c.tiles)
        stored.tiles.append({QString::fromLatin1(section), ids(tiles)});
    stored.hidden = ids(c.hidden);

    const DashboardLayout merged = DashboardLayout::merged(stored);
    EXPECT_EQ(merged.blocks, ids(c.expectedBlocks));
    ASSERT_EQ(merged.tiles.size(), kDefaultTiles.size());
    for (int i = 0; i < kDefaultTiles.size(); ++i) {
        const SectionTiles& section = merged.tiles.at(i);
        EXPECT_EQ(section.section, kDefaultTiles.at(i).section) << "sections come in default order";
        QStringList expected = kDefaultTiles.at(i).tiles;
        for (const auto& [name, tiles] : c.expectedTiles)
            if (section.section == QLatin1String(name))
                expected = ids(tiles);
        EXPECT_EQ(section.tiles, expected) << section.section.toStdString();
    }
    EXPECT_EQ(merged.hidden, ids(c.expectedHidden));
}

INSTANTIATE_TEST_SUITE_P(
    StoredLayouts, Merged,
    ::testing::Values(
        MergeCase{"UnknownBlockDroppedMissingAppended",
                  "unbekannt card_jubilees",
                  {},
                  "",
                  "card_jubilees card_birthdays section_vorstand section_mitglieder section_kommunikation "
                  "section_bewegungen",
                  {},
                  ""},
        MergeCase{"TileOfAnotherSectionDroppedMissingSectionFilled",
                  "",
                  {{"section_vorstand", "exits board"}},
                  "",
                  "card_birthdays card_jubilees section_vorstand section_mitglieder section_kommunikation "
                  "section_bewegungen",
                  {{"section_vorstand", "board auditors strike_leaders"},
                   {"section_bewegungen", "new_entries og_changes exits"}},
                  ""},
        MergeCase{"StoredTileOrderKeptUnknownSectionDropped",
                  "section_bewegungen",
                  {{"section_kommunikation", "outdated_data group_email"}, {"section_neu", "board"}},
                  "",
                  "section_bewegungen card_birthdays card_jubilees section_vorstand section_mitglieder "
                  "section_kommunikation",
                  {{"section_kommunikation", "outdated_data group_email phone_list familienrs"}},
                  ""},
        MergeCase{"HiddenKeepsOnlyKnownIds",
                  "",
                  {},
                  "irgendwas auditors card_birthdays",
                  "card_birthdays card_jubilees section_vorstand section_mitglieder section_kommunikation "
                  "section_bewegungen",
                  {},
                  "auditors card_birthdays"},
        MergeCase{"AnIdStoredTwiceStaysTwice",
                  "card_jubilees card_jubilees",
                  {},
                  "",
                  "card_jubilees card_jubilees card_birthdays section_vorstand section_mitglieder "
                  "section_kommunikation section_bewegungen",
                  {},
                  ""}),
    CaseName());

TEST(DashboardLayoutDefaults, NothingStoredGivesTheDefaultLayout)
{
    const DashboardLayout layout = DashboardLayout::merged(std::nullopt);
    EXPECT_EQ(layout.blocks, kDefaultBlocks);
    EXPECT_EQ(layout.toJson(), kDefaultLayout.toJson());
    EXPECT_TRUE(layout.hidden.isEmpty());
    EXPECT_EQ(kKnownIds.size(), 22);
    EXPECT_TRUE(isSectionBlock(QStringLiteral("section_bewegungen")));
    EXPECT_FALSE(isSectionBlock(QStringLiteral("card_birthdays")));
    EXPECT_FALSE(isSectionBlock(QStringLiteral("board")));
}

// --- Reading the stored text ---------------------------------------------------------

struct ParseCase {
    const char* name;
    std::optional<QString> stored;
    const char* mode;
    bool found;
    const char* blocks;
    const char* hidden;
};

class ParseForMode : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseForMode, ReadsTheModesEntryOrTheLegacyFormAndNeverFails)
{
    const ParseCase& c = GetParam();
    const auto layout = DashboardLayout::parseForMode(c.stored, QString::fromLatin1(c.mode));
    ASSERT_EQ(layout.has_value(), c.found);
    if (layout) {
        EXPECT_EQ(layout->blocks, ids(c.blocks));
        EXPECT_EQ(layout->hidden, ids(c.hidden));
    }
}

INSTANTIATE_TEST_SUITE_P(
    StoredTexts, ParseForMode,
    ::testing::Values(
        ParseCase{"Null", std::nullopt, "og", false, "", ""},
        ParseCase{"Empty", QString(""), "og", false, "", ""},
        ParseCase{"NotJson", QStringLiteral("{kaputt"), "og", false, "", ""},
        ParseCase{"NotAnObject", QStringLiteral("[1,2]"), "og", false, "", ""},
        ParseCase{"OtherModeOnly", QStringLiteral(R"({"lf":{"blocks":["a"],"tiles":{}}})"), "og", false, "", ""},
        ParseCase{"ModeEntry", QStringLiteral(R"({"lf":{"blocks":["a","b"],"tiles":{},"hidden":["b"]}})"), "lf",
                  true, "a b", "b"},
        ParseCase{"HiddenMissing", QStringLiteral(R"({"og":{"blocks":["a"],"tiles":{}}})"), "og", true, "a", ""},
        ParseCase{"HiddenNull", QStringLiteral(R"({"og":{"blocks":["a"],"tiles":{},"hidden":null}})"), "og", true,
                  "a", ""},
        ParseCase{"HiddenTwiceReadOnce", QStringLiteral(R"({"og":{"blocks":[],"tiles":{},"hidden":["x","x"]}})"),
                  "og", true, "", "x"},
        ParseCase{"BlocksMissing", QStringLiteral(R"({"og":{"tiles":{}}})"), "og", false, "", ""},
        ParseCase{"TilesNotAnObject", QStringLiteral(R"({"og":{"blocks":[],"tiles":[]}})"), "og", false, "", ""},
        ParseCase{"TileListNotAList", QStringLiteral(R"({"og":{"blocks":[],"tiles":{"s":"board"}}})"), "og", false,
                  "", ""},
        ParseCase{"BlockNotAText", QStringLiteral(R"({"og":{"blocks":[1],"tiles":{}}})"), "og", false, "", ""},
        ParseCase{"EntryNotAnObject", QStringLiteral(R"({"og":"blocks"})"), "og", false, "", ""},
        ParseCase{"LegacyCountsForBoth", QStringLiteral(R"({"blocks":["a"],"tiles":{}})"), "lf", true, "a", ""},
        ParseCase{"BlocksAndModeKeyIsLegacy", QStringLiteral(R"({"blocks":["a"],"tiles":{},"og":{"blocks":["b"],"tiles":{}}})"),
                  "og", true, "a", ""}),
    CaseName());

// --- Writing the stored text ---------------------------------------------------------

DashboardLayout exampleLayout()
{
    DashboardLayout layout = kDefaultLayout;
    layout.blocks.swapItemsAt(0, 1);
    layout.hidden = {QStringLiteral("card_jubilees")};
    return layout;
}

struct EncodeCase {
    const char* name;
    std::optional<QString> stored;
    const char* mode;
    bool withLayout; // the layout {"blocks":["x"],"tiles":{},"hidden":[]}
    std::optional<QString> expected;
};

class EncodeForMode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeForMode, WritesThePerModeFormKeepingTheOtherMode)
{
    const EncodeCase& c = GetParam();
    std::optional<DashboardLayout> layout;
    if (c.withLayout)
        layout = DashboardLayout{{QStringLiteral("x")}, {}, {}};
    EXPECT_EQ(DashboardLayout::encodeForMode(c.stored, QString::fromLatin1(c.mode), layout), c.expected);
}

const QString kX = QStringLiteral(R"({"blocks":["x"],"tiles":{},"hidden":[]})");
const QString kLegacy = QStringLiteral(R"({"blocks":["a"],"tiles":{"s":["t"]},"hidden":["t"]})");

INSTANTIATE_TEST_SUITE_P(
    StoredTexts, EncodeForMode,
    ::testing::Values(
        EncodeCase{"FirstWrite", std::nullopt, "og", true, QStringLiteral(R"({"og":)") + kX + "}"},
        EncodeCase{"NewModeAppended", QStringLiteral(R"({"lf":{"keep":1}})"), "og", true,
                   QStringLiteral(R"({"lf":{"keep":1},"og":)") + kX + "}"},
        EncodeCase{"ExistingModeReplacedInPlace", QStringLiteral(R"({"og":{},"lf":{"keep":true},"extra":[1]})"),
                   "og", true, QStringLiteral(R"({"og":)") + kX + R"(,"lf":{"keep":true},"extra":[1]})"},
        EncodeCase{"LegacySplitOgFirst", kLegacy, "og", true,
                   QStringLiteral(R"({"og":)") + kX + R"(,"lf":)" + kLegacy + "}"},
        EncodeCase{"LegacyResetInLf", kLegacy, "lf", false, QStringLiteral(R"({"og":)") + kLegacy + "}"},
        EncodeCase{"LastModeRemovedGivesNull", QStringLiteral(R"({"og":{"blocks":[]}})"), "og", false, std::nullopt},
        EncodeCase{"UnreadableTextDropped", QStringLiteral("kein json"), "lf", true,
                   QStringLiteral(R"({"lf":)") + kX + "}"},
        EncodeCase{"RemovingFromNothingGivesNull", std::nullopt, "og", false, std::nullopt}),
    CaseName());

TEST(DashboardLayoutJson, TheExampleIsWrittenByteForByte)
{
    EXPECT_EQ(DashboardLayout::encodeForMode(std::nullopt, QStringLiteral("og"), exampleLayout()), kExample);
    const auto back = DashboardLayout::parseForMode(kExample, QStringLiteral("og"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toJson(), exampleLayout().toJson());
    EXPECT_FALSE(DashboardLayout::parseForMode(kExample, QStringLiteral("lf")));
}

// --- The notifier --------------------------------------------------------------------

class LayoutNotifier : public ::testing::Test {
protected:
    TempDatabase db;

    std::optional<QString> stored() { return db->getSettings().dashboardLayout; }
    void store(const std::optional<QString>& text)
    {
        SettingsChanges changes;
        changes.dashboardLayout = text;
        db->updateSettings(changes);
    }
};

TEST_F(LayoutNotifier, SwappingAndHidingStoresTheExampleText)
{
    DashboardLayoutNotifier og(db.database(), QStringLiteral("og"));
    int changes = 0;
    og.setOnChange([&] { ++changes; });
    og.reorderBlocks(kDefaultBlocks, 0, 2);
    og.toggleHidden(QStringLiteral("card_jubilees"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(stored(), kExample);

    // The next start of the program reads it back; the other mode keeps the default.
    EXPECT_EQ(DashboardLayoutNotifier(db.database(), QStringLiteral("og")).state().toJson(),
              exampleLayout().toJson());
    EXPECT_EQ(DashboardLayoutNotifier(db.database(), QStringLiteral("lf")).state().toJson(), kDefaultLayout.toJson());
}

TEST_F(LayoutNotifier, HidingInOneModeSplitsTheLegacyForm)
{
    store(kLegacy);
    DashboardLayoutNotifier og(db.database(), QStringLiteral("og"));
    EXPECT_EQ(og.state().blocks.first(), QStringLiteral("card_birthdays")) << "completed with the defaults";
    EXPECT_EQ(og.state().hidden, QStringList()) << "\"t\" is no known id";

    og.toggleHidden(QStringLiteral("youth"));
    const auto text = stored();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(QStringLiteral(R"({"og":{"blocks":["card_birthdays",)")));
    EXPECT_TRUE(text->endsWith(QStringLiteral(R"("hidden":["youth"]},"lf":)") + kLegacy + "}"));
}

TEST_F(LayoutNotifier, ResetRemovesOnlyTheOwnModesEntry)
{
    DashboardLayoutNotifier og(db.database(), QStringLiteral("og"));
    DashboardLayoutNotifier lf(db.database(), QStringLiteral("lf"));
    og.toggleHidden(QStringLiteral("board"));
    lf.toggleHidden(QStringLiteral("exits"));

    lf.reset();
    EXPECT_EQ(lf.state().toJson(), kDefaultLayout.toJson());
    EXPECT_EQ(DashboardLayout::parseForMode(stored(), QStringLiteral("og"))->hidden, QStringList{"board"});
    EXPECT_FALSE(DashboardLayout::parseForMode(stored(), QStringLiteral("lf")));

    og.reset();
    EXPECT_EQ(stored(), std::nullopt) << "nothing left: the field becomes NULL";
}

TEST_F(LayoutNotifier, ToggleHiddenAppendsAndRemoves)
{
    DashboardLayoutNotifier og(db.database(), QStringLiteral("og"));
    og.toggleHidden(QStringLiteral("board"));
    og.toggleHidden(QStringLiteral("sbv"));
    EXPECT_EQ(og.state().hidden, (QStringList{"board", "sbv"}));
    og.toggleHidden(QStringLiteral("board"));
    EXPECT_EQ(og.state().hidden, QStringList{"sbv"});
    og.toggleHidden(QStringLiteral("board"));
    EXPECT_EQ(og.state().hidden, (QStringList{"sbv", "board"}));
    EXPECT_EQ(DashboardLayout::parseForMode(stored(), QStringLiteral("og"))->hidden, (QStringList{"sbv", "board"}));
}

TEST_F(LayoutNotifier, TilesMoveWithinTheirSectionAroundTilesNotOffered)
{
    DashboardLayoutNotifier og(db.database(), QStringLiteral("og"));
    // In mode "lf" the dashboard offers only "board" of the three board tiles; here the
    // "og" dashboard offers board and strike leaders (auditors not offered).
    og.reorderTiles(QStringLiteral("section_vorstand"), {QStringLiteral("board"), QStringLiteral("strike_leaders")},
                    1, 0);
    EXPECT_EQ(og.state().tilesOf(QStringLiteral("section_vorstand")),
              (QStringList{"strike_leaders", "auditors", "board"}));
    EXPECT_EQ(og.state().tilesOf(QStringLiteral("section_mitglieder")), kDefaultTiles.at(1).tiles);
    EXPECT_EQ(DashboardLayout::parseForMode(stored(), QStringLiteral("og"))->tilesOf(QStringLiteral("section_vorstand")),
              (QStringList{"strike_leaders", "auditors", "board"}));
}

TEST_F(LayoutNotifier, UnreadableTextShowsTheDefaultAndIsReplacedByTheNextChange)
{
    store(QStringLiteral("{{{"));
    DashboardLayoutNotifier lf(db.database(), QStringLiteral("lf"));
    EXPECT_EQ(lf.state().toJson(), kDefaultLayout.toJson());
    lf.toggleHidden(QStringLiteral("card_birthdays"));
    const auto text = stored();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(QStringLiteral(R"({"lf":{)")));
    EXPECT_FALSE(text->contains(QStringLiteral(R"("og")")));
}

} // namespace
