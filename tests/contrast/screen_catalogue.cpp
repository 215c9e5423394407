/*
 * Fills a temporary database with something for each screen to show (six members, committee rows,
 * four movements, two delegates and settings) and lists the screens the drawing tests open, each
 * by name, with its mode, a factory and an optional preparation. A test fills the database with
 * fillForEveryScreen, points its container at it, calls an entry's `open` and, once the page has
 * loaded, its `prepare`. Some factories write more data before they build their page, and always
 * inside a window_thread::TestCodeScope. Preparations open filters, sections or a tab, or wait
 * until the delegation import has finished reading.
 */
#include "contrast/screen_catalogue.h"

#include "core/clock.h"
#include "core/window_thread.h"
#include "data/database/tables/audit_records_table.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/settings_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/delegation/delegation_import_service.h"
#include "domain/providers/providers.h"
#include "domain/phone_list/delegate_service.h"
#include "presentation/auditor/add_auditor_screen.h"
#include "presentation/auditor/auditor_screen.h"
#include "presentation/board/add_board_member_screen.h"
#include "presentation/board/board_screen.h"
#include "presentation/communication/data_check_screen.h"
#include "presentation/communication/group_email_screen.h"
#include "presentation/communication/jugend_screen.h"
#include "presentation/communication/member_category_screen.h"
#include "presentation/dashboard/dashboard_screen.h"
#include "presentation/dashboard/data_management_screen.h"
#include "presentation/delegation/delegation_export_screen.h"
#include "presentation/delegation/delegation_import_screen.h"
#include "presentation/export/member_export_screen.h"
#include "presentation/import/import_screen.h"
#include "presentation/import/xlsx_import_screen.h"
#include "presentation/member/member_card_screen.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/movements/movements_screen.h"
#include "presentation/phone_list/delegates_management_screen.h"
#include "presentation/phone_list/phone_list_screen.h"
#include "presentation/settings/column_mapping_screen.h"
#include "presentation/settings/member_card_config_screen.h"
#include "presentation/settings/settings_screen.h"
#include "presentation/settings/settings_section.h"
#include "presentation/settings/user_manual_screen.h"
#include "presentation/strike_leader/add_strike_leader_screen.h"
#include "presentation/strike_leader/strike_leader_screen.h"
#include "support/member_fixture.h"
#include "support/screen_test.h"

#include <QAction>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrel::testing {

namespace {

// Fills the private mobile, the private e-mail and the activity, so that the card has those values
// to show besides the name and the number "100".
MemberData cardMember(DataMode mode)
{
    MemberData m = member(QStringLiteral("Bäcker"), QStringLiteral("Eva"), QStringLiteral("100"), mode.storedText());
    m.mobilePrivate = QStringLiteral("0170 1");
    m.emailPrivate = QStringLiteral("eva@example.org");
    m.activity = QStringLiteral("Beruf");
    // Out of date, so that the card shows its warning.
    m.mteSince = QDateTime(QDate(2015, 1, 1), QTime(0, 0));
    return m;
}

// A delegate's call list as the delegation import keeps it: one member reached, one
// not, one still open.
CallList keptCallList()
{
    CallList list;
    list.delegateName = QStringLiteral("Team Süd");
    list.exportedBy = QStringLiteral("OG Musterstadt");
    list.exportDate = QStringLiteral("15.03.2025 09:30");
    list.dataMode = DataMode::localGroup;
    for (const char* name : {"Adler", "Bäcker", "Czerny"}) {
        CallListMember member;
        // The number grows with each member added, so Adler, Bäcker and Czerny get 100, 101 and
        // 102.
        member.memberId = QString::number(100 + list.members.size());
        member.lastName = QString::fromUtf8(name);
        member.firstName = QStringLiteral("Eva");
        member.mobile = QStringLiteral("0170 1");
        member.ogName = QStringLiteral("Musterstadt");
        list.members << member;
    }
    // Adler is marked reached and Bäcker not reached; Czerny keeps neither mark and stays open.
    list.members[0].reached = true;
    list.members[1].notReached = true;
    return list;
}

// The delegation import has read the list it keeps (or found none).
void untilListRead(Page* page)
{
    auto* screen = static_cast<DelegationImportScreen*>(page);
    // Waits at most kWaitLimitMs; a timeout is reported as a failure, but the caller goes on and
    // the page is measured anyway.
    EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->isBusy(); }, kWaitLimitMs));
}

// Every section of the settings open, the page scrolled to its start or its end.
void openEverySection(Page* page, bool toEnd)
{
    // Every section is expanded before any scrolling, because only then do all of them count
    // towards the scroll range.
    for (SettingsSection* section : page->findChildren<SettingsSection*>())
        section->setExpanded(true);
    if (auto* scroll = page->findChild<QScrollArea*>()) {
        // The scrolled widget is resized to fit the opened sections, so that maximum() already
        // counts them when the bar is set to its start or its end.
        scroll->widget()->adjustSize();
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(toEnd ? bar->maximum() : 0);
    }
}

} // namespace

// `i` grows only in the outer loop, so each name is stored once per mode under the same number:
// Bäcker is "100" in both modes, Öztürk "101" and Zander "102". Company and activity carry `i`
// too, for example "Firma 1" for Öztürk.
void fillForEveryScreen(TempDatabase& db, DataMode activeMode)
{
    const QDateTime now = defaultClock().now();
    int i = 0;
    for (const char* name : {"Bäcker", "Öztürk", "Zander"}) {
        for (const DataMode mode : {DataMode::localGroup, DataMode::electionUnit}) {
            MemberChanges m = memberRow(QString::number(100 + i), QString::fromUtf8(name), QStringLiteral("Eva"),
                                        mode.storedText());
            m.company1 = QStringLiteral("Firma %1").arg(i);
            m.activity = QStringLiteral("Beruf %1").arg(i);
            m.gender = QStringLiteral("weiblich");
            m.contributionGroup = QStringLiteral("Voll");
            m.mobilePrivate = QStringLiteral("0170 1");
            m.emailPrivate = QStringLiteral("eva@example.org");
            // The same old date as cardMember's, which the member card treats as out of date.
            m.mteSince = QDateTime(QDate(2015, 1, 1), QTime(0, 0));
            // Born on the first of the current month in 2005, so each member's birthday falls in
            // whichever month the test runs.
            m.birthDate = QDateTime(QDate(2005, now.date().month(), 1), QTime(0, 0));
            m.sbv = QStringLiteral("1");
            db->insert(db->members, m);
        }
        ++i;
    }
    // The second member is a board member with phone buttons, the third one without.
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("100"), QStringLiteral("Vorsitz"), now));
    // "999" matches none of the members inserted above.
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("999"), QStringLiteral("Kasse"), now));
    // The same member "100" again, this time stored with the mode text "lf" rather than the
    // default, so that a second board row exists apart from the first two.
    BoardMemberChanges faction = BoardMemberChanges::insert(QStringLiteral("100"), QStringLiteral("Sprecherin"), now);
    faction.dataMode = QStringLiteral("lf");
    db->insert(db->boardMembers, faction);
    // The auditor's row id is needed for its audit record, so the auditor is inserted first.
    const qint64 auditor = db->insert(db->auditors, AuditorChanges::insert(QStringLiteral("101"), now));
    db->insert(db->auditRecords, AuditRecordChanges::insert(auditor, now));
    StrikeLeaderChanges leader = StrikeLeaderChanges::insert(QStringLiteral("102"));
    leader.notes = QStringLiteral("Schicht B");
    db->insert(db->strikeLeaders, leader);

    // Entries and exits are dated five days before `now`.
    const QDateTime recent = now.addDays(-5);
    // Builds a movement whose first name is also passed as its last argument, sets the fields
    // every movement shares, lets `more` add the fields of its type, then inserts the row. Three
    // movements go to "og" (an entry, an exit, a change of group) and one exit goes to "lf".
    const auto movement = [&](const QString& first, const QString& type, const QString& mode,
                              const std::function<void(MovementChanges&)>& more) {
        MovementChanges row = MovementChanges::insert(first, QStringLiteral("Muster"), first, type);
        row.dataMode = mode;
        row.company1 = QStringLiteral("Firma");
        row.mobilePrivate = QStringLiteral("0170 2");
        more(row);
        db->insert(db->movements, row);
    };
    movement(QStringLiteral("Neu"), QStringLiteral("entry"), QStringLiteral("og"),
             [&](MovementChanges& m) { m.entryDate = recent; });
    movement(QStringLiteral("Weg"), QStringLiteral("exit"), QStringLiteral("og"), [&](MovementChanges& m) {
        m.exitDate = recent;
        m.exitReason = QStringLiteral("Umzug");
    });
    movement(QStringLiteral("Zu"), QStringLiteral("og_change"), QStringLiteral("og"), [&](MovementChanges& m) {
        m.fromOg = QStringLiteral("Nachbarort");
        m.toOg = QStringLiteral("Musterstadt");
    });
    movement(QStringLiteral("Wb"), QStringLiteral("exit"), QStringLiteral("lf"),
             [&](MovementChanges& m) { m.exitDate = recent; });

    // A delegate in each mode, for the phone list and the delegation's screens.
    {
        // The block keeps the TestCodeScope to the delegate service's calls alone.
        const window_thread::TestCodeScope testCode;
        const DelegateService delegates(db.database());
        for (const DataMode mode : {DataMode::localGroup, DataMode::electionUnit}) {
            // One delegate per mode, each with the id it was created with, and member "100" is
            // assigned to it in that same mode.
            const qint64 id = delegates.createDelegate(QStringLiteral("Team Süd"), mode, 0xFF8E24AA).id;
            delegates.assignDelegate(QStringLiteral("100"), id, mode);
        }
    }

    SettingsChanges settings;
    settings.ogName = QStringLiteral("Musterstadt");
    // Only this setting depends on `activeMode`; everything else is written the same way,
    // whichever mode is asked for.
    settings.activeView = activeMode.storedText();
    db->updateSettings(settings);
}

// The vector is built on the first call and kept as a function-local static, so every test gets
// the same entries by reference. `og` and `wb` are copied into the entries while they are built,
// and the lambdas capture nothing, so nothing the entries hold outlives its source.
const std::vector<ScreenEntry>& everyScreen()
{
    using Container = state::ProviderContainer;
    const DataMode og = DataMode::localGroup;
    const DataMode wb = DataMode::electionUnit;
    static const std::vector<ScreenEntry> screens{
        {"dashboard", og, [](Container& c) { return new DashboardScreen(c); }},
        {"dashboardWb", wb, [](Container& c) { return new DashboardScreen(c); }},
        {"memberList", og, [](Container& c) { return new MemberListScreen(c); }},
        {"memberListWb", wb, [](Container& c) { return new MemberListScreen(c); }},
        {"sbvList", og, [](Container& c) { return new MemberListScreen(c, {.sbvOnly = true}); }},
        {"memberCard", og, [](Container& c) { return new MemberCardScreen(c, cardMember(DataMode::localGroup)); }},
        {"memberCardWb", wb,
         [](Container& c) { return new MemberCardScreen(c, cardMember(DataMode::electionUnit)); }},
        {"dataManagement", og, [](Container& c) { return new DataManagementScreen(c); }},
        {"board", og, [](Container& c) { return new BoardScreen(c); }},
        {"faction", wb, [](Container& c) { return new BoardScreen(c); }},
        {"addBoardMember", og, [](Container& c) { return new AddBoardMemberScreen(c, false); }},
        {"auditors", og,
         [](Container& c) {
             // Edit mode is switched on before the page is returned, so the editing controls are
             // drawn as well.
             auto* screen = new AuditorScreen(c);
             screen->toggleEditMode();
             return screen;
         }},
        {"addAuditor", og, [](Container& c) { return new AddAuditorScreen(c); }},
        {"strikeLeaders", og, [](Container& c) { return new StrikeLeaderScreen(c); }},
        {"addStrikeLeader", og, [](Container& c) { return new AddStrikeLeaderScreen(c); }},
        {"entries", og, [](Container& c) { return new MovementsScreen(c, 0); }},
        {"ogChanges", og, [](Container& c) { return new MovementsScreen(c, 1); }},
        {"exits", og, [](Container& c) { return new MovementsScreen(c, 2); }},
        {"exitsWb", wb, [](Container& c) { return new MovementsScreen(c, 0); }},
        {"youth", og, [](Container& c) { return new JugendScreen(c); }},
        {"groupEmail", og, [](Container& c) { return new GroupEmailScreen(c); }},
        {"seniors", og, [](Container& c) { return new MemberCategoryScreen(c, MemberCategory::senioren); }},
        {"outdatedData", og, [](Container& c) { return new OutdatedDataScreen(c); }},
        {"familyLegalProtection", og, [](Container& c) { return new FamilienrechtsschutzScreen(c); }},
        {"csvImport", og, [](Container& c) { return new ImportScreen(c, QStringLiteral("stammdaten")); }},
        {"workbookImport", og, [](Container& c) { return new XlsxImportScreen(c); }},
        {"workbookImportWb", wb, [](Container& c) { return new LfImportScreen(c); }},
        // The filters open, one box ticked (the members without delegate still shown).
        {"phoneList", og, [](Container& c) { return new PhoneListScreen(c); },
         [](Page* page) {
             // The filter panel is opened first, then the unassigned box is clicked, which ticks
             // it.
             auto* screen = static_cast<PhoneListScreen*>(page);
             screen->filterAction()->trigger();
             screen->filterBox(PhoneListFilterBox::unassigned)->click();
         }},
        {"phoneListWb", wb, [](Container& c) { return new PhoneListScreen(c); }},
        {"delegates", wb, [](Container& c) { return new DelegatesManagementScreen(c); }},
        {"delegationExport", og, [](Container& c) { return new DelegationExportScreen(c); }},
        {"delegationImport", og, [](Container& c) { return new DelegationImportScreen(c); }, untilListRead},
        // The list kept from the last time, shown with its header and cards.
        {"delegationImportList", og,
         [](Container& c) {
             {
                 const window_thread::TestCodeScope testCode;
                 // The kept list is saved before the screen is built, so the screen finds it when
                 // it reads its state.
                 DelegationImportService(c.read(databaseProvider)).saveState(keptCallList());
             }
             return new DelegationImportScreen(c);
         },
         untilListRead},
        {"memberExport", og, [](Container& c) { return new MemberExportScreen(c, {}); }},
        {"memberExportWb", wb, [](Container& c) { return new MemberExportScreen(c, {}); }},
        {"settings", og, [](Container& c) { return new SettingsScreen(c); },
         [](Page* page) { openEverySection(page, false); }},
        {"settingsWb", wb, [](Container& c) { return new SettingsScreen(c); },
         [](Page* page) { openEverySection(page, true); }},
        {"columnMapping", og, [](Container& c) { return new ColumnMappingScreen(c, QStringLiteral("stammdaten")); }},
        {"memberCardConfig", og, [](Container& c) { return new MemberCardConfigScreen(c); }},
        // The tab of the own fields, with two of them.
        {"memberCardOwnFields", og,
         [](Container& c) {
             {
                 const window_thread::TestCodeScope testCode;
                 const std::shared_ptr<AppDatabase> db = c.read(databaseProvider);
                 // The factory runs each time a test opens this entry over the same database, so
                 // the two fields are added only while the table is still empty and never twice.
                 if (db->select(db->customFieldDefinitions).get().isEmpty())
                     for (const char* name : {"T-Shirt-Größe", "Schicht"})
                         db->insert(db->customFieldDefinitions,
                                    CustomFieldDefinitionChanges::insert(QString::fromUtf8(name)));
             }
             return new MemberCardConfigScreen(c);
         },
         [](Page* page) { static_cast<MemberCardConfigScreen*>(page)->tabs()->setCurrentIndex(1); }},
        {"userManual", og, [](Container& c) { return new UserManualScreen(c); }},
    };
    // Returned by reference to the static vector, which lives until the program ends.
    return screens;
}

} // namespace tavrel::testing
