// The screens drawn by the theme tests are all the screens there are: every screen the
// dashboard leads to, in either mode, is among them, so that a screen added later is
// switched between light and dark too.

#include "contrast/screen_catalogue.h"
#include "core/navigation/page.h"
#include "domain/providers/providers.h"
#include "presentation/dashboard/dashboard_navigation.h"
#include "support/fake_platform.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Each destination by name; the switch has no default, so that a destination added
// later does not build until it is named here.
std::optional<const char*> destinationName(Destination destination)
{
    switch (destination) {
    case Destination::memberList: return "memberList";
    case Destination::memberSearch: return "memberSearch";
    case Destination::sbvList: return "sbvList";
    case Destination::dataManagement: return "dataManagement";
    case Destination::board: return "board";
    case Destination::auditors: return "auditors";
    case Destination::strikeLeaders: return "strikeLeaders";
    case Destination::newEntries: return "newEntries";
    case Destination::ogChanges: return "ogChanges";
    case Destination::exits: return "exits";
    case Destination::youth: return "youth";
    case Destination::senioren: return "senioren";
    case Destination::beamte: return "beamte";
    case Destination::frauenvertretung: return "frauenvertretung";
    case Destination::groupEmail: return "groupEmail";
    case Destination::phoneList: return "phoneList";
    case Destination::familienrechtsschutz: return "familienrechtsschutz";
    case Destination::outdatedData: return "outdatedData";
    case Destination::settings: return "settings";
    case Destination::userManual: return "userManual";
    case Destination::importStammdaten: return "importStammdaten";
    case Destination::importBewegungen: return "importBewegungen";
    case Destination::xlsxImport: return "xlsxImport";
    case Destination::lfImport: return "lfImport";
    }
    return std::nullopt;
}

// The kind of page (its class) a screen opened over `db` is.
std::string pageKind(TempDatabase& db, const std::function<Page*(state::ProviderContainer&)>& open)
{
    state::ProviderContainer container;
    container.overrideWithValue(databaseProvider, db.database());
    const std::unique_ptr<Page> page(open(container));
    settle(container);
    return page->metaObject()->className();
}

TEST(ScreenCatalogue, HoldsEveryScreenTheDashboardLeadsTo)
{
    FakePlatform fakes;
    TempDatabase og;
    TempDatabase wb;
    fillForEveryScreen(og, DataMode::localGroup);
    fillForEveryScreen(wb, DataMode::electionUnit);
    const auto dbOf = [&](DataMode mode) -> TempDatabase& { return mode.isElectionUnit() ? wb : og; };

    std::set<std::string> drawn;
    for (const ScreenEntry& screen : everyScreen())
        drawn.insert(pageKind(dbOf(screen.mode), screen.open));
    int destinations = 0;
    for (int i = 0; const std::optional<const char*> name = destinationName(static_cast<Destination>(i)); ++i) {
        ++destinations;
        for (const DataMode mode : {DataMode::localGroup, DataMode::electionUnit}) {
            const std::string kind = pageKind(dbOf(mode), [i](state::ProviderContainer& c) {
                return createDestinationPage(c, static_cast<Destination>(i));
            });
            EXPECT_TRUE(drawn.contains(kind)) << *name << " in mode " << mode.storedText().toStdString() << " opens a "
                                              << kind << ", which the theme tests do not draw";
        }
    }
    EXPECT_GT(destinations, 20);
}

} // namespace
