// The rules behind what the dashboard shows: titles, which tiles and blocks a mode
// offers, and the member-group filter's texts.

#include "core/data_mode.h"
#include "data/database/tables/settings_table.h"
#include "presentation/dashboard/dashboard_rules.h"
#include "presentation/dashboard/group_filter_button.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace tavrel;

namespace {

// One row of the title table: the data mode, whether settings have been read at all, the stored
// group name and establishment, and the title expected; name becomes the suffix of the generated
// test name.
struct TitleCase {
    std::string name;
    DataMode mode;
    bool loaded;
    std::optional<QString> ogName;
    std::optional<QString> wahlbetrieb;
    QString title;
};

class DashboardTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(DashboardTitle, FollowsModeAndSettings)
{
    const TitleCase& c = GetParam();
    // Settings stay empty when the case is not loaded, so dashboardTitle sees no settings at all
    // rather than settings whose fields are unset.
    std::optional<SettingsData> settings;
    if (c.loaded) {
        settings = SettingsData{};
        settings->ogName = c.ogName;
        settings->lfWahlbetrieb = c.wahlbetrieb;
    }
    EXPECT_EQ(dashboardTitle(c.mode, settings), c.title);
}

// Traced from the rows: in local-group mode a present name gives "Ortsgruppe " plus the name, an
// empty one still keeps the prefix, and a missing name or no settings falls back to "Tavrel"
// whatever the establishment; in election-unit mode the group name plays no part, an establishment
// gives "Pellix: " plus it, and without one the title is a bare "Pellix".
INSTANTIATE_TEST_SUITE_P(
    Cases, DashboardTitle,
    ::testing::Values(
        TitleCase{"ogWithName", DataMode::localGroup, true, QStringLiteral("Musterstadt/Süd"), std::nullopt,
                  QStringLiteral("Ortsgruppe Musterstadt/Süd")},
        TitleCase{"ogWithoutName", DataMode::localGroup, true, std::nullopt, QStringLiteral("Werk"), QStringLiteral("Tavrel")},
        TitleCase{"ogEmptyNameKeepsPrefix", DataMode::localGroup, true, QString(QLatin1String("")), std::nullopt,
                  QStringLiteral("Ortsgruppe ")},
        TitleCase{"ogNotLoaded", DataMode::localGroup, false, std::nullopt, std::nullopt, QStringLiteral("Tavrel")},
        TitleCase{"lfWithEstablishment", DataMode::electionUnit, true, QStringLiteral("Musterstadt"), QStringLiteral("Werk Nord"),
                  QStringLiteral("Pellix: Werk Nord")},
        TitleCase{"lfWithoutEstablishment", DataMode::electionUnit, true, QStringLiteral("Musterstadt"), std::nullopt,
                  QStringLiteral("Pellix")},
        TitleCase{"lfNotLoaded", DataMode::electionUnit, false, std::nullopt, std::nullopt, QStringLiteral("Pellix")}),
    [](const auto& info) { return info.param.name; });

// One row of the block table: mode, import kind and the ids hidden on top of the default layout,
// then the three lists expected from them.
struct BlocksCase {
    std::string name;
    DataMode mode;
    ImportMode importMode;
    QStringList hidden;
    QStringList shown;     // blocks of the normal view
    QStringList available; // blocks of the customisation list
    QStringList kommunikation; // shown tiles of that section
};

class DashboardBlocks : public ::testing::TestWithParam<BlocksCase> {};

TEST_P(DashboardBlocks, ShownAndOffered)
{
    const BlocksCase& c = GetParam();
    // Only the hidden list differs from the default layout, so each row tests the effect of hiding
    // alone.
    const DashboardLayout layout = kDefaultLayout.copyWith(std::nullopt, std::nullopt, c.hidden);
    EXPECT_EQ(shownBlocks(layout, c.mode, c.importMode), c.shown);
    EXPECT_EQ(availableBlocks(layout, c.mode, c.importMode), c.available);
    EXPECT_EQ(sectionTiles(layout, QStringLiteral("section_kommunikation"), c.mode, c.importMode, false),
              c.kommunikation);
}

// The rows slice this list by position, so its order is part of what they check: hiding
// card_jubilees expects kAll[1] gone, and hiding all four communication tiles expects kAll[4] gone
// from the shown blocks.
const QStringList kAll = kDefaultBlocks;
const QStringList kAllTiles = {QStringLiteral("group_email"), QStringLiteral("phone_list"),
                               QStringLiteral("familienrs"), QStringLiteral("outdated_data")};

// Reading the rows: a workbook import in local-group mode keeps only the first five blocks while
// election-unit mode keeps all six; a hidden block leaves the normal view but stays in the
// customisation list; a section leaves the view only when every tile of it is hidden, and hiding
// the section's own id changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DashboardBlocks,
    ::testing::Values(
        BlocksCase{"defaults", DataMode::localGroup, ImportMode::csv, {}, kAll, kAll, kAllTiles},
        BlocksCase{"xlsxDropsMovements", DataMode::localGroup, ImportMode::workbook, {}, kAll.mid(0, 5), kAll.mid(0, 5), kAllTiles},
        BlocksCase{"lfKeepsExitsWithXlsx", DataMode::electionUnit, ImportMode::workbook, {}, kAll, kAll, kAllTiles},
        BlocksCase{"hiddenCardStaysOffered",
                   DataMode::localGroup,
                   ImportMode::csv,
                   {QStringLiteral("card_jubilees")},
                   QStringList{kAll[0]} + kAll.mid(2),
                   kAll,
                   kAllTiles},
        BlocksCase{"sectionWithAllTilesHidden", DataMode::localGroup, ImportMode::csv, kAllTiles,
                   QStringList(kAll.mid(0, 4)) << kAll[5], kAll, {}},
        BlocksCase{"hiddenSectionIdHasNoEffect", DataMode::localGroup, ImportMode::csv, {QStringLiteral("section_vorstand")}, kAll, kAll,
                   kAllTiles}),
    [](const auto& info) { return info.param.name; });

TEST(DashboardTiles, LocalGroupOnlyTilesAndMovementTiles)
{
    struct Row {
        const char* tile;
        bool og;
        bool ogXlsx;
        bool lf;
    };
    // Columns are local group with CSV, local group with workbook, and election unit with CSV;
    // exits, for example, shows for CSV imports in both modes but not for a workbook import in
    // local-group mode.
    const Row rows[] = {
        {"auditors", true, true, false},   {"strike_leaders", true, true, false}, {"senioren", true, true, false},
        {"beamte", true, true, false},     {"new_entries", true, false, false},   {"og_changes", true, false, false},
        {"exits", true, false, true},      {"board", true, true, true},           {"frauenvertretung", true, true, true},
    };
    for (const Row& row : rows) {
        const QString tile = QLatin1String(row.tile);
        EXPECT_EQ(isTileVisible(tile, DataMode::localGroup, ImportMode::csv), row.og) << row.tile;
        EXPECT_EQ(isTileVisible(tile, DataMode::localGroup, ImportMode::workbook), row.ogXlsx) << row.tile;
        EXPECT_EQ(isTileVisible(tile, DataMode::electionUnit, ImportMode::csv), row.lf) << row.tile;
    }
    EXPECT_EQ(sectionTitle(QStringLiteral("section_bewegungen"), DataMode::electionUnit), QStringLiteral("Austritte"));
    EXPECT_EQ(sectionTitle(QStringLiteral("section_vorstand"), DataMode::electionUnit), QStringLiteral("Fraktion"));
}

TEST(DashboardTexts, MenuHeaderAndModeChoice)
{
    // A zero-width space follows each slash, so a long group name can wrap after a slash.
    EXPECT_EQ(breakableGroupName(QStringLiteral("Nord/Süd/West")), QStringLiteral("Nord/\u200BSüd/\u200BWest"));
    // Only month and year survive, each as two digits: 9 March 2026 at noon becomes "03/26".
    EXPECT_EQ(dataStatusDate(QDateTime(QDate(2026, 3, 9), QTime(12, 0))), QStringLiteral("Stand: 03/26"));
    EXPECT_EQ(enabledModesLabel(QStringLiteral("og_only")), QStringLiteral("Nur Ortsgruppe"));
    EXPECT_EQ(enabledModesLabel(QStringLiteral("lf_only")), QStringLiteral("Nur Wahlbetrieb"));
    EXPECT_EQ(enabledModesLabel(QStringLiteral("both")), QStringLiteral("OG und WB"));
}

TEST(GroupFilter, KeysLabelsAndModeCoercion)
{
    // With true the filter offers four keys instead of six; coercion keeps a key that this shorter
    // list still has and turns any other into "alle", as senioren does with true, while beamte
    // stays with false.
    EXPECT_EQ(groupFilterKeys(false).size(), 6);
    EXPECT_EQ(groupFilterKeys(true), (QStringList{QStringLiteral("alle"), QStringLiteral("jugend"),
                                                  QStringLiteral("frauenvertretung"), QStringLiteral("sbv")}));
    EXPECT_EQ(coerceGroupFilterForMode(QStringLiteral("senioren"), true), QStringLiteral("alle"));
    EXPECT_EQ(coerceGroupFilterForMode(QStringLiteral("beamte"), false), QStringLiteral("beamte"));
    EXPECT_EQ(coerceGroupFilterForMode(QStringLiteral("jugend"), true), QStringLiteral("jugend"));
    // An unknown key falls back to the all-members label.
    EXPECT_EQ(groupFilterLabel(QStringLiteral("unbekannt")), QStringLiteral("Alle Mitglieder"));
    EXPECT_EQ(groupFilterLabel(QStringLiteral("sbv")), QStringLiteral("SBV"));
}

} // namespace
