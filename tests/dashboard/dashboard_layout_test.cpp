// The dashboard arrangement: completing a stored arrangement with the defaults, the
// drag-and-drop moves, the per-mode JSON text (with the old single-layout form) and the
// notifier that stores every change.

#include "core/data_mode.h"
#include "dashboard_test_support.h"
#include "data/database/tables/settings_table.h"
#include "domain/dashboard/dashboard_layout.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Tests the pure layout functions and DashboardLayoutNotifier. reordered and applyVisibleOrder
// turn a drop list's move into a new order, merged completes a stored layout with the default
// blocks and tiles, and parseForMode and encodeForMode read and write the settings text with one
// entry per mode, or with a legacy top-level layout shared by both modes. The notifier ties these
// together: it parses the stored text for its mode, merges it with the defaults, applies every
// change, re-encodes the whole text into the settings and calls its change callback. ids turns a
// space-separated literal into a list and drops empty parts, so "" yields an empty list.
QStringList ids(const char* spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The exact text of one og entry with the first two default blocks swapped and card_jubilees
// hidden. Key order, array order and the absence of spaces all have to match what encodeForMode
// writes.
const QString kExample = QStringLiteral(
    R"({"og":{"blocks":["card_jubilees","card_birthdays","section_vorstand","section_mitglieder",)"
    R"("section_kommunikation","section_bewegungen"],"tiles":{"section_vorstand":["board","auditors",)"
    R"("strike_leaders"],"section_mitglieder":["members","youth","sbv","senioren","beamte",)"
    R"("frauenvertretung"],"section_kommunikation":["group_email","phone_list","familienrs",)"
    R"("outdated_data"],"section_bewegungen":["new_entries","og_changes","exits"]},"hidden":["card_jubilees"]}})");

// --- Moves ---------------------------------------------------------------------------

struct MoveCase {
    // The list as space-separated ids. oldIndex and newIndex are the positions reported by the
    // drop list, and expected is the resulting order.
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

// newIndex is a gap in the list before removal, so 0→2 puts A before C and gives "B A C", and 1→2
// changes nothing. newIndex may equal the size, which means the end, but any index outside that
// range leaves the list unchanged.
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
    // The slots held by offered ids are refilled in the new order, while the other ids stay where
    // they are. For example, "A x B C" with "C A B" gives "C x A B", and an empty order changes
    // nothing.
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
    // Only sections listed here differ from kDefaultTiles. Every other section is expected to
    // equal its default.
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
    // Merging always yields exactly the default sections in default order, whatever sections were
    // stored.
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

// Unknown ids, tiles stored under another section and unknown sections are dropped. Stored known
// ids keep their order and missing ones follow in default order, and duplicates are not removed.
// Hidden keeps block ids and tile ids alike.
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
    // 22 is the 6 block ids plus the 16 tile ids of the four sections (3 + 6 + 4 + 3).
    EXPECT_EQ(kKnownIds.size(), 22);
    EXPECT_TRUE(isSectionBlock(QStringLiteral("section_bewegungen")));
    EXPECT_FALSE(isSectionBlock(QStringLiteral("card_birthdays")));
    EXPECT_FALSE(isSectionBlock(QStringLiteral("board")));
}

// --- Reading the stored text ---------------------------------------------------------

struct ParseCase {
    const char* name;
    std::optional<QString> stored;
    DataMode mode;
    bool found;
    const char* blocks;
    const char* hidden;
};

class ParseForMode : public ::testing::TestWithParam<ParseCase> {};

// Any text that cannot be read as a whole entry yields nullopt instead of an error, and the caller
// then falls back to the defaults.
TEST_P(ParseForMode, ReadsTheModesEntryOrTheLegacyFormAndNeverFails)
{
    const ParseCase& c = GetParam();
    const auto layout = DashboardLayout::parseForMode(c.stored, c.mode);
    ASSERT_EQ(layout.has_value(), c.found);
    if (layout) {
        EXPECT_EQ(layout->blocks, ids(c.blocks));
        EXPECT_EQ(layout->hidden, ids(c.hidden));
    }
}

// An entry is rejected whole if blocks is missing, tiles is not an object, a tile list is not an
// array or a block is not a string. A missing or null hidden reads as empty and duplicates in it
// are read once. A top-level "blocks" makes the text legacy for both modes even when a mode key is
// present.
INSTANTIATE_TEST_SUITE_P(
    StoredTexts, ParseForMode,
    ::testing::Values(
        ParseCase{"Null", std::nullopt, DataMode::localGroup, false, "", ""},
        ParseCase{"Empty", QString(""), DataMode::localGroup, false, "", ""},
        ParseCase{"NotJson", QStringLiteral("{kaputt"), DataMode::localGroup, false, "", ""},
        ParseCase{"NotAnObject", QStringLiteral("[1,2]"), DataMode::localGroup, false, "", ""},
        ParseCase{"OtherModeOnly", QStringLiteral(R"({"lf":{"blocks":["a"],"tiles":{}}})"), DataMode::localGroup, false, "", ""},
        ParseCase{"ModeEntry", QStringLiteral(R"({"lf":{"blocks":["a","b"],"tiles":{},"hidden":["b"]}})"), DataMode::electionUnit,
                  true, "a b", "b"},
        ParseCase{"HiddenMissing", QStringLiteral(R"({"og":{"blocks":["a"],"tiles":{}}})"), DataMode::localGroup, true, "a", ""},
        ParseCase{"HiddenNull", QStringLiteral(R"({"og":{"blocks":["a"],"tiles":{},"hidden":null}})"), DataMode::localGroup, true,
                  "a", ""},
        ParseCase{"HiddenTwiceReadOnce", QStringLiteral(R"({"og":{"blocks":[],"tiles":{},"hidden":["x","x"]}})"),
                  DataMode::localGroup, true, "", "x"},
        ParseCase{"BlocksMissing", QStringLiteral(R"({"og":{"tiles":{}}})"), DataMode::localGroup, false, "", ""},
        ParseCase{"TilesNotAnObject", QStringLiteral(R"({"og":{"blocks":[],"tiles":[]}})"), DataMode::localGroup, false, "", ""},
        ParseCase{"TileListNotAList", QStringLiteral(R"({"og":{"blocks":[],"tiles":{"s":"board"}}})"), DataMode::localGroup, false,
                  "", ""},
        ParseCase{"BlockNotAText", QStringLiteral(R"({"og":{"blocks":[1],"tiles":{}}})"), DataMode::localGroup, false, "", ""},
        ParseCase{"EntryNotAnObject", QStringLiteral(R"({"og":"blocks"})"), DataMode::localGroup, false, "", ""},
        ParseCase{"LegacyCountsForBoth", QStringLiteral(R"({"blocks":["a"],"tiles":{}})"), DataMode::electionUnit, true, "a", ""},
        ParseCase{"BlocksAndModeKeyIsLegacy", QStringLiteral(R"({"blocks":["a"],"tiles":{},"og":{"blocks":["b"],"tiles":{}}})"),
                  DataMode::localGroup, true, "a", ""}),
    CaseName());

// --- Writing the stored text ---------------------------------------------------------

DashboardLayout exampleLayout()
{
    // The defaults with card_birthdays and card_jubilees swapped and card_jubilees hidden, which
    // is the layout behind kExample.
    DashboardLayout layout = kDefaultLayout;
    layout.blocks.swapItemsAt(0, 1);
    layout.hidden = {QStringLiteral("card_jubilees")};
    return layout;
}

struct EncodeCase {
    const char* name;
    std::optional<QString> stored;
    DataMode mode;
    // false passes nullopt, which removes the mode's entry instead of writing one.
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
    EXPECT_EQ(DashboardLayout::encodeForMode(c.stored, c.mode, layout), c.expected);
}

const QString kX = QStringLiteral(R"({"blocks":["x"],"tiles":{},"hidden":[]})");
const QString kLegacy = QStringLiteral(R"({"blocks":["a"],"tiles":{"s":["t"]},"hidden":["t"]})");

// The existing keys keep their place and unknown keys survive, and a new mode is appended. A
// legacy text is split so that og comes first and the other mode keeps the legacy object
// unchanged. Removing the last entry, or removing from nothing, gives nullopt, and unreadable text
// is discarded.
INSTANTIATE_TEST_SUITE_P(
    StoredTexts, EncodeForMode,
    ::testing::Values(
        EncodeCase{"FirstWrite", std::nullopt, DataMode::localGroup, true, QStringLiteral(R"({"og":)") + kX + "}"},
        EncodeCase{"NewModeAppended", QStringLiteral(R"({"lf":{"keep":1}})"), DataMode::localGroup, true,
                   QStringLiteral(R"({"lf":{"keep":1},"og":)") + kX + "}"},
        EncodeCase{"ExistingModeReplacedInPlace", QStringLiteral(R"({"og":{},"lf":{"keep":true},"extra":[1]})"),
                   DataMode::localGroup, true, QStringLiteral(R"({"og":)") + kX + R"(,"lf":{"keep":true},"extra":[1]})"},
        EncodeCase{"LegacySplitOgFirst", kLegacy, DataMode::localGroup, true,
                   QStringLiteral(R"({"og":)") + kX + R"(,"lf":)" + kLegacy + "}"},
        EncodeCase{"LegacyResetInLf", kLegacy, DataMode::electionUnit, false, QStringLiteral(R"({"og":)") + kLegacy + "}"},
        EncodeCase{"LastModeRemovedGivesNull", QStringLiteral(R"({"og":{"blocks":[]}})"), DataMode::localGroup, false, std::nullopt},
        EncodeCase{"UnreadableTextDropped", QStringLiteral("kein json"), DataMode::electionUnit, true,
                   QStringLiteral(R"({"lf":)") + kX + "}"},
        EncodeCase{"RemovingFromNothingGivesNull", std::nullopt, DataMode::localGroup, false, std::nullopt}),
    CaseName());

TEST(DashboardLayoutJson, ATextReadsWholeWhenEveryArrangementInItReads)
{
    // What the dashboard writes, and the older single layout.
    for (const QString& text : {kExample, kLegacy, QStringLiteral(R"({"og":)") + kX + R"(,"lf":)" + kLegacy + "}",
                                QStringLiteral(R"({"lf":{"blocks":[],"tiles":{},"hidden":null}})"), QStringLiteral("{}")})
        EXPECT_TRUE(DashboardLayout::readsWhole(text)) << text.toStdString();
    // Texts the dashboard would read in part or not at all.
    for (const char* text : {"{kaputt", "[1,2]", R"({"og":{"blocks":[1],"tiles":{}}})",
                             R"({"og":{"blocks":[],"tiles":{"section_vorstand":"board"}}})", R"({"lf":[]})",
                             R"({"og":{"blocks":[],"tiles":{}},"lf":{"tiles":{}}})", R"({"wb":{"blocks":[],"tiles":{}}})",
                             R"({"blocks":["a"],"tiles":{},"hidden":[2]})"})
        EXPECT_FALSE(DashboardLayout::readsWhole(QString::fromUtf8(text))) << text;
}

TEST(DashboardLayoutJson, TheExampleIsWrittenByteForByte)
{
    // Encoding from nothing must reproduce kExample byte for byte, and parsing it back gives the
    // same layout. The text has no lf entry, so electionUnit finds nothing.
    EXPECT_EQ(DashboardLayout::encodeForMode(std::nullopt, DataMode::localGroup, exampleLayout()), kExample);
    const auto back = DashboardLayout::parseForMode(kExample, DataMode::localGroup);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toJson(), exampleLayout().toJson());
    EXPECT_FALSE(DashboardLayout::parseForMode(kExample, DataMode::electionUnit));
}

// --- The notifier --------------------------------------------------------------------

class LayoutNotifier : public ::testing::Test {
protected:
    TempDatabase db;

    // Reads the raw settings text, where nullopt stands for a NULL column.
    std::optional<QString> stored() { return db->getSettings().dashboardLayout; }
    void store(const std::optional<QString>& text)
    {
        // Only dashboardLayout is set, so updateSettings writes that field of the settings.
        SettingsChanges changes;
        changes.dashboardLayout = text;
        db->updateSettings(changes);
    }
};

TEST_F(LayoutNotifier, SwappingAndHidingStoresTheExampleText)
{
    DashboardLayoutNotifier og(db.database(), DataMode::localGroup);
    int changes = 0;
    og.setOnChange([&] { ++changes; });
    // Moving index 0 to gap 2 puts card_birthdays after card_jubilees. Each of the two changes
    // calls the callback once and stores the text, which ends up equal to kExample.
    og.reorderBlocks(kDefaultBlocks, 0, 2);
    og.toggleHidden(QStringLiteral("card_jubilees"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(stored(), kExample);

    // The next start of the program reads it back; the other mode keeps the default.
    EXPECT_EQ(DashboardLayoutNotifier(db.database(), DataMode::localGroup).state().toJson(),
              exampleLayout().toJson());
    EXPECT_EQ(DashboardLayoutNotifier(db.database(), DataMode::electionUnit).state().toJson(), kDefaultLayout.toJson());
}

TEST_F(LayoutNotifier, HidingInOneModeSplitsTheLegacyForm)
{
    // The legacy blocks ["a"] and hidden ["t"] hold no known ids, so merging leaves the default
    // blocks with nothing hidden.
    store(kLegacy);
    DashboardLayoutNotifier og(db.database(), DataMode::localGroup);
    EXPECT_EQ(og.state().blocks.first(), QStringLiteral("card_birthdays")) << "completed with the defaults";
    EXPECT_EQ(og.state().hidden, QStringList()) << "\"t\" is no known id";

    og.toggleHidden(QStringLiteral("youth"));
    const auto text = stored();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(QStringLiteral(R"({"og":{"blocks":["card_birthdays",)")));
    // After the change, og holds the merged layout and lf holds the old legacy object verbatim, in
    // that order.
    EXPECT_TRUE(text->endsWith(QStringLiteral(R"("hidden":["youth"]},"lf":)") + kLegacy + "}"));
}

TEST_F(LayoutNotifier, ResetRemovesOnlyTheOwnModesEntry)
{
    DashboardLayoutNotifier og(db.database(), DataMode::localGroup);
    DashboardLayoutNotifier lf(db.database(), DataMode::electionUnit);
    og.toggleHidden(QStringLiteral("board"));
    lf.toggleHidden(QStringLiteral("exits"));

    // Resetting removes only lf's entry and falls back to the defaults. og's hidden board is
    // untouched.
    lf.reset();
    EXPECT_EQ(lf.state().toJson(), kDefaultLayout.toJson());
    EXPECT_EQ(DashboardLayout::parseForMode(stored(), DataMode::localGroup)->hidden, QStringList{"board"});
    EXPECT_FALSE(DashboardLayout::parseForMode(stored(), DataMode::electionUnit));

    og.reset();
    EXPECT_EQ(stored(), std::nullopt) << "nothing left: the field becomes NULL";
}

TEST_F(LayoutNotifier, ToggleHiddenAppendsAndRemoves)
{
    DashboardLayoutNotifier og(db.database(), DataMode::localGroup);
    // An absent id is appended and a present one is removed, so hiding board again puts it after
    // sbv. The stored text follows every step.
    og.toggleHidden(QStringLiteral("board"));
    og.toggleHidden(QStringLiteral("sbv"));
    EXPECT_EQ(og.state().hidden, (QStringList{"board", "sbv"}));
    og.toggleHidden(QStringLiteral("board"));
    EXPECT_EQ(og.state().hidden, QStringList{"sbv"});
    og.toggleHidden(QStringLiteral("board"));
    EXPECT_EQ(og.state().hidden, (QStringList{"sbv", "board"}));
    EXPECT_EQ(DashboardLayout::parseForMode(stored(), DataMode::localGroup)->hidden, (QStringList{"sbv", "board"}));
}

TEST_F(LayoutNotifier, TilesMoveWithinTheirSectionAroundTilesNotOffered)
{
    DashboardLayoutNotifier og(db.database(), DataMode::localGroup);
    // In mode "lf" the dashboard offers only "board" of the three board tiles; here the
    // "og" dashboard offers board and strike leaders (auditors not offered).
    og.reorderTiles(QStringLiteral("section_vorstand"), {QStringLiteral("board"), QStringLiteral("strike_leaders")},
                    1, 0);
    EXPECT_EQ(og.state().tilesOf(QStringLiteral("section_vorstand")),
              (QStringList{"strike_leaders", "auditors", "board"}));
    EXPECT_EQ(og.state().tilesOf(QStringLiteral("section_mitglieder")), kDefaultTiles.at(1).tiles);
    EXPECT_EQ(DashboardLayout::parseForMode(stored(), DataMode::localGroup)->tilesOf(QStringLiteral("section_vorstand")),
              (QStringList{"strike_leaders", "auditors", "board"}));
}

TEST_F(LayoutNotifier, UnreadableTextShowsTheDefaultAndIsReplacedByTheNextChange)
{
    // "{{{" does not parse, so the lf notifier shows the defaults.
    store(QStringLiteral("{{{"));
    DashboardLayoutNotifier lf(db.database(), DataMode::electionUnit);
    EXPECT_EQ(lf.state().toJson(), kDefaultLayout.toJson());
    lf.toggleHidden(QStringLiteral("card_birthdays"));
    const auto text = stored();
    ASSERT_TRUE(text);
    // The next change writes a fresh text with only the lf entry. Nothing of the unreadable text
    // is kept.
    EXPECT_TRUE(text->startsWith(QStringLiteral(R"({"lf":{)")));
    EXPECT_FALSE(text->contains(QStringLiteral(R"("og")")));
}

} // namespace
