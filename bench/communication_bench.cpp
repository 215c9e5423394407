// The communication lists with 20,000 members of the active mode, every column filled
// as an export of the central member system fills it: for each list (group e-mail,
// youth, seniors, civil servants, women's representation, out-of-date data, family
// legal protection) the time to open the screen, shown and painted, with its members
// not yet read ("cold": a fresh provider scope, with the stored settings read as the
// program reads them before its first screen) and already read ("warm"), and the time
// to change one filter on it (one keystroke of "Mitglied suchen", and one choice of
// "Unternehmen" where the list offers it). The lists take turns within each round, so
// that no list profits from a warm cache of its own. Prints median and minimum.
//
// Usage: bench_communication_bench [members] [rounds]

#include "bench_support.h"
#include "core/clock.h"
#include "core/navigation/navigator.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_providers.h"
#include "domain/providers/providers.h"
#include "presentation/communication/data_check_screen.h"
#include "presentation/communication/group_email_screen.h"
#include "presentation/communication/jugend_screen.h"
#include "presentation/communication/member_category_screen.h"
#include "presentation/communication/providers/communication_providers.h"
#include "support/fake_platform.h"
#include "support/temp_database.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace tavrel;

namespace {

const char* const kLast[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker",
                             "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf",
                             "Schröder", "Neumann", "Schwarz", "Zimmermann", "Braun", "Krüger", "Hofmann",
                             "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier", "Özdemir",
                             "Yılmaz", "Lehmann", "Schmid", "Schulze", "Maier", "Köhler", "Herrmann", "König"};
const char* const kFirst[] = {"Anna", "Bernd", "Claudia", "Dieter", "Elke", "Frank", "Gabriele", "Hans",
                              "Ingrid", "Jürgen", "Katrin", "Lukas", "Monika", "Norbert", "Olga", "Peter",
                              "Renate", "Stefan", "Tanja", "Uwe", "Vanessa", "Wolfgang", "Yvonne", "Zeynep"};
const char* const kCities[] = {"Kassel", "Frankfurt am Main", "Fulda", "Göttingen", "Marburg", "Gießen",
                               "Bad Hersfeld", "Eschwege", "Hann. Münden", "Baunatal"};
const char* const kActivities[] = {"Lokführer/in", "Zugbegleiter/in", "Fahrdienstleiter/in", "Elektroniker/in",
                                   "Kaufmann/-frau", "Busfahrer/in", "Disponent/in", "Instandhalter/in",
                                   "Wagenmeister/in", "Bürokraft", "Ingenieur/in", "Auszubildende/r"};
const char* const kGroups[] = {"Vollzahler", "Vollzahler", "Vollzahler", "Teilzeit", "Auszubildende",
                               "Rentner", "Pensionär", "Beamte", "Beamtin", "Elternzeit", "Mindestbeitrag",
                               "Hinterbliebene"};
const char* const kGenders[] = {"männlich", "weiblich", "männlich", "weiblich", "divers"};
const char* const kFamRs[] = {"ja", "nein", "", "1", "0"};

QString pick(const char* const* list, std::size_t size, int i)
{
    return QString::fromUtf8(list[static_cast<std::size_t>(i) % size]);
}
#define PICK(list, i) pick(list, std::size(list), (i))

void fill(AppDatabase& db, int members)
{
    const QDateTime importedAt = QDateTime::currentDateTime();
    QList<MemberChanges> rows;
    rows.reserve(members);
    for (int i = 0; i < members; ++i) {
        const QString first = PICK(kFirst, i * 7);
        const QString last = PICK(kLast, i);
        MemberChanges row = MemberChanges::insert(QString::number(40000000 + i * 13), last, first, importedAt);
        row.street = QStringLiteral("Bahnhofstraße %1").arg(1 + i % 120);
        row.postalCode = QString::number(34000 + i % 900);
        row.city = PICK(kCities, i / 3);
        row.state = QStringLiteral("Hessen");
        row.birthDate = QDateTime(QDate(1945 + i % 63, 1 + i % 12, 1 + (i * 5) % 28), QTime(0, 0));
        row.gender = PICK(kGenders, i / 2);
        row.famRs = PICK(kFamRs, i / 5);
        row.sbv = i % 40 == 0 ? QStringLiteral("1") : QStringLiteral("0");
        row.qlvAppId = QStringLiteral("Q%1").arg(i);
        row.emailPrivate = first.toLower() + QLatin1Char('.') + QString::number(i) + QStringLiteral("@web.de");
        row.emailAih = i % 3 == 0 ? std::optional<QString>(QStringLiteral("m%1@aih.example").arg(i)) : std::nullopt;
        row.phonePrivate = QStringLiteral("0561 %1").arg(100000 + i);
        row.mobilePrivate = QStringLiteral("0170 %1").arg(2000000 + i);
        row.company1 = QStringLiteral("DB %1 GmbH").arg(PICK(kCities, i / 7));
        row.location1 = QStringLiteral("Betrieb %1").arg(i % 150);
        row.preferredLocation = QStringLiteral("Wahlbetrieb %1").arg(i % 35);
        row.workLocation = QStringLiteral("Halle %1").arg(i % 12);
        row.activity = PICK(kActivities, i / 11);
        row.entryDate = QDateTime(QDate(1970 + i % 56, 1 + i % 12, 1 + i % 27), QTime(0, 0));
        row.mteSince = QDateTime(QDate(2014 + i % 12, 1 + (i / 3) % 12, 1 + i % 28), QTime(0, 0));
        row.recruiterLastName = PICK(kLast, i / 13);
        row.recruiterFirstName = PICK(kFirst, i / 17);
        row.contributionGroup = PICK(kGroups, i / 4);
        row.ogName = QStringLiteral("OG %1").arg(PICK(kCities, i / 29));
        row.salutation = row.gender == QLatin1String("weiblich") ? QStringLiteral("Frau") : QStringLiteral("Herr");
        rows.append(row);
    }
    db.insertAll(db.members, rows);
}

struct Figures {
    std::vector<double> cold, warm, keystroke, choice;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double minimum(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Milliseconds that `work` takes until the values it asked the workers for have arrived
// and the events they cause (rebuild, layout, painting) are handled.
double timed(state::ProviderContainer& container, const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    bench::settleProviders(container);
    settle();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// A fresh provider scope as the program has it when a list can be opened: the stored
// settings that choose the mode are read before the first screen shows.
void settleStartSettings(state::ProviderContainer& container)
{
    bench::runUntil([&] { return !container.read(startSettingsProvider).isLoading(); });
}

// Milliseconds until the value of `provider` has arrived.
template <typename P>
double timedRead(state::ProviderContainer& container, const P& provider)
{
    QElapsedTimer timer;
    timer.start();
    bench::runUntil([&] { return !container.read(provider).isLoading(); });
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

std::string cell(const std::vector<double>& values)
{
    char text[32];
    if (values.empty())
        std::snprintf(text, sizeof text, "%15s", "-");
    else
        std::snprintf(text, sizeof text, "%7.1f / %5.1f", median(values), minimum(values));
    return text;
}

using Factory = std::function<CommunicationListScreen*(state::ProviderContainer&)>;

} // namespace

int main(int argc, char** argv)
{
    bench::WindowBench bench(argc, argv);
    const int members = bench.argument(1, 20000);
    const int rounds = bench.argument(2, 7);
    tavrel::testing::TempDatabase db;
    fill(*db, members);

    const std::vector<std::pair<std::string, Factory>> lists = {
        {"Gruppen-Email", [](state::ProviderContainer& c) { return new GroupEmailScreen(c); }},
        {"Jugend", [](state::ProviderContainer& c) { return new JugendScreen(c); }},
        {"Senioren", [](state::ProviderContainer& c) { return new MemberCategoryScreen(c, MemberCategory::senioren); }},
        {"Beamte", [](state::ProviderContainer& c) { return new MemberCategoryScreen(c, MemberCategory::beamte); }},
        {"Frauenvertretung",
         [](state::ProviderContainer& c) { return new MemberCategoryScreen(c, MemberCategory::frauenvertretung); }},
        {"Veraltete Daten", [](state::ProviderContainer& c) { return new OutdatedDataScreen(c); }},
        {"Familienrechtsschutz", [](state::ProviderContainer& c) { return new FamilienrechtsschutzScreen(c); }},
    };
    std::map<std::string, Figures> figures;
    std::map<std::string, int> sizes;

    Navigator navigator;
    navigator.resize(1000, 800);
    navigator.show();
    navigator.push(new Page);
    settle();
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [name, makeList] : lists) {
            // clang 14 cannot capture a structured binding in a lambda.
            const auto& make = makeList;
            Figures& f = figures[name];
            {
                // Cold: a fresh provider scope reads the members first.
                state::ProviderContainer container;
                container.overrideWithValue(databaseProvider, db.database());
                settleStartSettings(container);
                CommunicationListScreen* screen = nullptr;
                f.cold.push_back(timed(container, [&] {
                    screen = make(container);
                    navigator.push(screen);
                }));
                navigator.pop();
                settle();

                // Warm: the members are loaded; the list opens, with the panel or the
                // list in view as it starts.
                f.warm.push_back(timed(container, [&] {
                    screen = make(container);
                    navigator.push(screen);
                }));
                sizes[name] = static_cast<int>(screen->filteredMembers().size());
                screen->setListInView(true);
                settle();
                f.keystroke.push_back(timed(container, [&] { QTest::keyClick(screen->searchField(), Qt::Key_M); }));
                if (QComboBox* company = screen->choiceBox(FilterField::company); company && company->count() > 1)
                    f.choice.push_back(timed(container, [&] { company->setCurrentIndex(1); }));
                navigator.pop();
                settle();
            }
        }
    }

    // What the cold opening spends before any screen work: reading the members, and
    // lower-casing their search and sort texts once.
    std::vector<double> reads, keys;
    for (int round = 0; round < rounds; ++round) {
        state::ProviderContainer fresh;
        fresh.overrideWithValue(databaseProvider, db.database());
        settleStartSettings(fresh);
        reads.push_back(timedRead(fresh, memberListRowsProvider));
        keys.push_back(timedRead(fresh, keyedAllMembersProvider));
    }

    std::printf("communication lists, %d members, %d rounds (median / minimum, ms):\n", members, rounds);
    std::printf("  of a cold opening: reading the members %s, their search and sort texts %s\n",
                cell(reads).c_str(), cell(keys).c_str());
    std::printf("  %-22s %7s  %15s  %15s  %15s  %15s\n", "list", "members", "open cold", "open warm",
                "search key", "Unternehmen");
    for (const auto& [name, make] : lists) {
        const Figures& f = figures[name];
        std::printf("  %-22s %7d  %s  %s  %s  %s\n", name.c_str(), sizes[name], cell(f.cold).c_str(),
                    cell(f.warm).c_str(), cell(f.keystroke).c_str(), cell(f.choice).c_str());
    }
    return 0;
}
