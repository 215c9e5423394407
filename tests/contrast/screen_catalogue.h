#pragma once

// A database with something on every screen (members of both modes, committees with
// notes and audits, movements of every kind), and the screens of the program opened
// over it by name, for the tests that draw every screen.

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "support/temp_database.h"

#include <functional>
#include <string>
#include <vector>

namespace tavrel {
class Page;
}

namespace tavrel::testing {

// Fills `db` and sets its active mode.
void fillForEveryScreen(TempDatabase& db, DataMode activeMode);

struct ScreenEntry {
    std::string name;
    DataMode mode;
    std::function<Page*(state::ProviderContainer&)> open;
    // Brings up what the screen shows besides its first view, once it has loaded (open
    // filters with a box ticked, open sections); nothing for the first view alone.
    std::function<void(Page*)> prepare = {};
};

// Every screen of the program, in both modes where the mode changes what it shows.
const std::vector<ScreenEntry>& everyScreen();

} // namespace tavrel::testing
