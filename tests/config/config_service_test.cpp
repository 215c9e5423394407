// The configuration file written byte for byte, the import with its strategies, the
// comparison of the committees, all-or-nothing imports, and the reset to a fresh
// database.

#include "config_fixture.h"

#include "domain/committees/board_service.h"
#include "domain/config/config_file.h"
#include "domain/config/config_rules.h"
#include "support/german_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <limits>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Parses JSON text straight into a ConfigFile without writing it to disk. No value checks run on
// reading, so only the import that receives the file judges its values. A format error is thrown
// out of the calling test.
ConfigFile fileOf(const char* json)
{
    return readConfigFile(QByteArray(json));
}

} // namespace

// Rows of each exported kind are inserted directly, not through the services. The whole export
// text is then demanded: key order, indentation, escaping and the fixed exportDate, which can only
// come from the fixture's clock.
TEST_F(ConfigTest, ExportTextByteForByte)
{
    SettingsChanges settings;
    // The line break and the quotes must come out escaped as \n and \" inside the JSON string.
    settings.emailSignature = std::optional<QString>(QStringLiteral("Grüße\nMaria \"M\""));
    // Set but not exported: the options below do not choose personal info, so settings holds only
    // emailSignature.
    settings.ogName = std::optional<QString>(QStringLiteral("nicht gewählt"));
    db->updateSettings(settings);
    // The insert leaves dataMode at "og", as the expected element shows. A sortOrder of 1 tells
    // the stored value apart from the 0 seen elsewhere.
    BoardMemberChanges board = BoardMemberChanges::insert(QStringLiteral("100"), QStringLiteral("Vorsitzende"), at(2024, 1, 15));
    board.sortOrder = 1;
    db->insert(db->boardMembers, board);
    // The expected text has no element for 101, so board rows that have ended stay out of the
    // export.
    addBoard(QStringLiteral("101"), QStringLiteral("og"), QStringLiteral("Kassierer"), at(2024, 6, 1)); // ended
    // Only the member and the audit date are passed. The electedDate 2023-05-01 and sortOrder 0 in
    // the expected text therefore come from the fixture helper. An audit without notes is written
    // as "notes": null.
    addAuditor(QStringLiteral("200"), {at(2024, 2, 1, 10, 30)});
    StrikeLeaderChanges leader = StrikeLeaderChanges::insert(QStringLiteral("300"));
    leader.notes = std::optional<QString>(QStringLiteral("Halle 2"));
    db->insert(db->strikeLeaders, leader);
    DelegateChanges delegate = DelegateChanges::insert(QStringLiteral("Jörg"));
    // The colour is written back as the same plain whole number, with no sign or hex form.
    delegate.color = std::optional<qint64>(4278221163LL);
    const qint64 delegateId = db->insert(db->delegates, delegate);
    // This entry is stored as "lf" by default and points at the delegate just inserted. That
    // delegate's id 1 appears both as delegateId here and as id under delegates.
    PhoneListEntryChanges entry = PhoneListEntryChanges::insert(QStringLiteral("400"));
    entry.hasDocuments = true;
    entry.delegateId = std::optional<qint64>(delegateId);
    db->insert(db->phoneListEntries, entry);
    // Two calls for 400, inserted oldest first. The expected text lists them newest first:
    // 2025-02-02 before 2025-01-01.
    db->insert(db->phoneCallRecords, PhoneCallRecordChanges::insert(QStringLiteral("400"), at(2025, 1, 1, 9)));
    PhoneCallRecordChanges missed = PhoneCallRecordChanges::insert(QStringLiteral("400"), at(2025, 2, 2, 12));
    missed.reached = false;
    missed.notes = std::optional<QString>(QStringLiteral("AB"));
    db->insert(db->phoneCallRecords, missed);
    // A call for 401, which has no phone list entry. The export still gives 401 an element, taking
    // its dataMode from the call, with hasDocuments false and delegateId null.
    PhoneCallRecordChanges callOnly = PhoneCallRecordChanges::insert(QStringLiteral("401"), at(2025, 3, 1, 8));
    callOnly.dataMode = QStringLiteral("og");
    db->insert(db->phoneCallRecords, callOnly);
    // A definition with only a name. Its element shows what the insert stores: type text, mode
    // both, sortOrder 0, visible, no import column.
    db->insert(db->customFieldDefinitions, CustomFieldDefinitionChanges::insert(QStringLiteral("T-Shirt")));

    // Of the settings groups only the signature is chosen, so the group name set above never
    // reaches the file.
    const ConfigExportOptions options{ConfigOption::signature,     ConfigOption::boardMembers, ConfigOption::auditors,
                                      ConfigOption::strikeLeaders, ConfigOption::phoneList,    ConfigOption::customFields};
    // Top-level keys come in this fixed order, indented by two spaces, with no line break after
    // the closing brace. Dates are written with milliseconds and no time zone.
    const QString expected = QStringLiteral(R"({
  "version": "2.5.0",
  "exportDate": "2025-03-14T09:05:07.123",
  "settings": {
    "emailSignature": "Grüße\nMaria \"M\""
  },
  "boardMembers": [
    {
      "memberId": "100",
      "position": "Vorsitzende",
      "startDate": "2024-01-15T00:00:00.000",
      "sortOrder": 1,
      "dataMode": "og"
    }
  ],
  "auditors": [
    {
      "memberId": "200",
      "electedDate": "2023-05-01T00:00:00.000",
      "sortOrder": 0,
      "auditRecords": [
        {
          "auditDate": "2024-02-01T10:30:00.000",
          "notes": null
        }
      ]
    }
  ],
  "strikeLeaders": [
    {
      "memberId": "300",
      "notes": "Halle 2",
      "sortOrder": 0
    }
  ],
  "phoneList": [
    {
      "memberId": "400",
      "dataMode": "lf",
      "hasDocuments": true,
      "delegateId": 1,
      "callRecords": [
        {
          "callDate": "2025-02-02T12:00:00.000",
          "reached": false,
          "notes": "AB"
        },
        {
          "callDate": "2025-01-01T09:00:00.000",
          "reached": true,
          "notes": null
        }
      ]
    },
    {
      "memberId": "401",
      "dataMode": "og",
      "hasDocuments": false,
      "delegateId": null,
      "callRecords": [
        {
          "callDate": "2025-03-01T08:00:00.000",
          "reached": true,
          "notes": null
        }
      ]
    }
  ],
  "delegates": [
    {
      "id": 1,
      "name": "Jörg",
      "notes": null,
      "color": 4278221163,
      "dataMode": "lf"
    }
  ],
  "customFields": [
    {
      "fieldName": "T-Shirt",
      "fieldType": "text",
      "mode": "both",
      "sortOrder": 0,
      "isVisible": true,
      "importColumnName": null
    }
  ]
})");
    // Compared as std::string so that on a mismatch gtest prints both texts in full.
    EXPECT_EQ(service.exportConfig(options).toStdString(), expected.toStdString());
}

// With no group chosen, every key is still written: settings as null and each list empty.
TEST_F(ConfigTest, ExportWithoutChoicesOrSettingsRow)
{
    const QString empty = QStringLiteral(R"({
  "version": "2.5.0",
  "exportDate": "2025-03-14T09:05:07.123",
  "settings": null,
  "boardMembers": [],
  "auditors": [],
  "strikeLeaders": [],
  "phoneList": [],
  "delegates": [],
  "customFields": []
})");
    EXPECT_EQ(service.exportConfig({}), empty);
    // Without a settings row (after a factory reset) chosen groups still give null.
    db->customStatement(QStringLiteral("DELETE FROM settings"));
    // The signature is chosen, yet settings stays null because there is no row. The phone list is
    // empty because nothing was inserted. The text must therefore equal the one above exactly.
    EXPECT_EQ(service.exportConfig({ConfigOption::signature, ConfigOption::phoneList}).toStdString(), empty.toStdString());
}

// Each strategy starts from the same local state: board A and B, auditor X with an audit of
// 2024-04-04, and group name Lokal-OG. The file brings board B and C, X with an audit of
// 2025-01-10, and Datei-OG. With union_ that gives 4 board rows (A, the ended local B, the file's
// B, C) and 2 audits. With useFile only the file's 2 rows and 1 audit remain, and keepLocal
// changes nothing.
TEST_F(ConfigTest, StrategiesDecideWhatHappensToTheLocalCommittees)
{
    const char* file = R"({"version": "2.5.0",
        "settings": {"ogName": "Datei-OG"},
        "boardMembers": [{"memberId": "B", "position": "Vorsitz", "startDate": "2024-02-01"},
                         {"memberId": "C", "position": "Kasse", "startDate": "2024-02-01"}],
        "auditors": [{"memberId": "X", "electedDate": "2024-03-01",
                      "auditRecords": [{"auditDate": "2025-01-10", "notes": "Datei"}]}]})";
    // activeBoard lists "memberId|dataMode" for rows without an end. boardRows counts ended rows
    // as well, which is how a replaced row is told apart from a deleted one.
    const struct {
        SyncStrategy strategy;
        QStringList activeBoard;
        qint64 boardRows;
        qint64 auditRecords;
        QString ogName;
        bool keptLocal;
    } cases[] = {
        // The file's B replaces the local B (ended, kept); A stays; X keeps its audit.
        {SyncStrategy::union_, {"A|og", "B|og", "C|og"}, 4, 2, QStringLiteral("Datei-OG"), false},
        // The local active members go first, with the local auditor's audits.
        {SyncStrategy::useFile, {"B|og", "C|og"}, 2, 1, QStringLiteral("Datei-OG"), false},
        {SyncStrategy::keepLocal, {"A|og", "B|og"}, 2, 1, QStringLiteral("Lokal-OG"), true},
    };
    // Cases run in turn on one database, so each must rebuild the same local state first.
    for (const auto& c : cases) {
        // The settings row is cleared as well, so the group name checked later comes only from
        // this case's setup or from the file.
        for (const char* table : {"board_members", "auditors", "audit_records", "settings"})
            db->customStatement(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        SettingsChanges local;
        local.ogName = std::optional<QString>(QStringLiteral("Lokal-OG"));
        db->updateSettings(local);
        // addBoard with just a number gives an active "og" row, as the expected "A|og" shows.
        addBoard(QStringLiteral("A"));
        addBoard(QStringLiteral("B"));
        addAuditor(QStringLiteral("X"), {at(2024, 4, 4)});

        // Personal info carries the file's ogName, and settingsImported counts that settings
        // object as 1.
        const ConfigImportOptions options{ConfigOption::personalInfo, ConfigOption::boardMembers, ConfigOption::auditors};
        const ConfigImportResult result = service.importWithStrategy(fileOf(file), c.strategy, options);
        // Cast to int so failure lines name the strategy by its number.
        const int strategy = int(c.strategy);
        ASSERT_TRUE(result.success) << strategy << " " << result.message.toStdString();
        // Only keepLocal reports keptLocal. It imports neither the two board elements nor the
        // settings, as the next two checks expect.
        EXPECT_EQ(result.keptLocal, c.keptLocal) << strategy;
        EXPECT_EQ(result.boardMembersImported, c.keptLocal ? 0 : 2) << strategy;
        EXPECT_EQ(result.settingsImported, c.keptLocal ? 0 : 1) << strategy;
        EXPECT_EQ(activeBoard(), c.activeBoard) << strategy;
        EXPECT_EQ(rows(QStringLiteral("board_members")), c.boardRows) << strategy;
        EXPECT_EQ(rows(QStringLiteral("audit_records")), c.auditRecords) << strategy;
        EXPECT_EQ(db->getSettings().ogName, c.ogName) << strategy;
    }
}

// The local X has audits of 2024-04-04 and 2025-01-10, and the file's X brings only 2025-01-10.
// After the import the new active row holds 2 audits (the file's and the moved 2024-04-04) and the
// local row keeps 1: three in all.
TEST_F(ConfigTest, MatchedAuditorKeepsTheAuditsRecordedHere)
{
    const qint64 local = addAuditor(QStringLiteral("X"), {at(2024, 4, 4), at(2025, 1, 10)});
    // importConfig takes no strategy, yet a matched auditor is still replaced by a new row rather
    // than updated in place.
    const ConfigImportResult result = service.importConfig(
        fileOf(R"({"version": "2.5.0", "auditors": [{"memberId": "X", "electedDate": "2024-03-01",
                    "auditRecords": [{"auditDate": "2025-01-10T00:00:00.000"}]}]})"),
        {ConfigOption::auditors});
    ASSERT_TRUE(result.success) << result.message.toStdString();
    // Rows with no endDate are the active auditors; exactly one must remain.
    const QList<AuditorData> active = db->select(db->auditors).where(db->auditors.endDate.isNull()).get();
    ASSERT_EQ(active.size(), 1);
    // The active auditor is a new row, not the local one carried on.
    EXPECT_NE(active.first().id, local);
    // The file's audit and the one only known here; the duplicate stays with the ended row.
    EXPECT_EQ(db->select(db->auditRecords).where(db->auditRecords.auditorId.equals(active.first().id)).count(), 2);
    // Only the local 2025-01-10 remains here, because 2024-04-04 moved to the new row.
    EXPECT_EQ(db->select(db->auditRecords).where(db->auditRecords.auditorId.equals(local)).count(), 1);
}

// Local 7 is "og". The file's 7 is "lf", and elements without dataMode count as "og". Member 8 has
// two offices in the file, and 9 has no position.
TEST_F(ConfigTest, BoardMembersAreMatchedByNumberAndDataMode)
{
    // The local og row that the file's lf 7 must leave active.
    addBoard(QStringLiteral("7"), QStringLiteral("og"));
    const ConfigImportResult result = service.importConfig(
        fileOf(R"({"version": "2.5.0", "boardMembers": [
            {"memberId": "7", "position": "Vorsitz", "startDate": "2024-02-01", "dataMode": "lf"},
            {"memberId": "8", "position": "Vorsitz", "startDate": "2024-02-01"},
            {"memberId": "8", "position": "Kasse", "startDate": "2024-02-02"},
            {"memberId": "9", "startDate": "2024-02-01"}]})"),
        {ConfigOption::boardMembers});
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.boardMembersImported, 3) << "the element without position is skipped";
    // The WB row does not end the OG row; the file's two offices of 8 are both held.
    EXPECT_EQ(activeBoard(), (QStringList{"7|lf", "7|og", "8|og", "8|og"}));
    // Four rows and four active ones: no row was ended, since the og 7 found no match in the file.
    EXPECT_EQ(rows(QStringLiteral("board_members")), 4);
}

// Known members are named "Last, First". B has no member row, so it is named by its number, with "
// (WB)" added for its lf element. The local og B matches the file's B without dataMode.
TEST_F(ConfigTest, ConflictsNameWhoIsOnlyOnOneSide)
{
    addMember(QStringLiteral("A"), QStringLiteral("Arendt"), QStringLiteral("Anna"));
    addMember(QStringLiteral("C"), QStringLiteral("Cremer"), QStringLiteral("Carl"), QStringLiteral("lf"));
    addBoard(QStringLiteral("A"));
    addBoard(QStringLiteral("B"));
    addAuditor(QStringLiteral("X"));
    // The elements carry only memberId and, once, dataMode. Position and dates are not needed for
    // the comparison.
    const std::optional<SyncConflict> conflict = service.detectSyncConflicts(fileOf(R"({"version": "2.5.0",
        "boardMembers": [{"memberId": "B"}, {"memberId": "C"}, {"memberId": "B", "dataMode": "lf"}],
        "auditors": [{"memberId": "X"}], "strikeLeaders": [{"memberId": "Q"}]})"));
    ASSERT_TRUE(conflict);
    EXPECT_TRUE(conflict->hasConflicts());
    // Only A is missing from the file. Local B is matched, so it is not named.
    EXPECT_EQ(conflict->boardOnlyLocal, QStringList{QStringLiteral("Arendt, Anna")});
    EXPECT_EQ(conflict->boardOnlyInFile, (QStringList{QStringLiteral("Cremer, Carl"), QStringLiteral("B (WB)")}));
    EXPECT_TRUE(conflict->auditorsOnlyLocal.isEmpty());
    EXPECT_TRUE(conflict->auditorsOnlyInFile.isEmpty());
    // No strike leader exists here, so the file's Q is the one difference in that list, shown by
    // its number.
    EXPECT_EQ(conflict->strikeLeadersOnlyInFile, QStringList{QStringLiteral("Q")});

    // The same committees on both sides: nothing to ask.
    EXPECT_FALSE(service.detectSyncConflicts(fileOf(
        R"({"version": "2.5.0", "boardMembers": [{"memberId": "A"}, {"memberId": "B"}], "auditors": [{"memberId": "X"}]})")));
}

// The local delegate and entry are dropped. The file's delegate 7 gets a new id, and entry 2,
// pointing at the undefined 99, keeps no delegate.
TEST_F(ConfigTest, PhoneListAndDelegatesAreReplacedWithNewDelegateNumbers)
{
    // A local delegate and entry that the import must remove: afterwards only the file's rows
    // exist.
    db->insert(db->delegates, DelegateChanges::insert(QStringLiteral("Alt")));
    db->insert(db->phoneListEntries, PhoneListEntryChanges::insert(QStringLiteral("old")));
    const ConfigImportResult result = service.importConfig(fileOf(R"({"version": "2.5.0",
        "phoneList": [{"memberId": "1", "delegateId": 7, "callRecords": [{"callDate": "2025-01-01", "reached": null}]},
                      {"memberId": "2", "dataMode": "og", "delegateId": 99}],
        "delegates": [{"id": 7, "name": "Neu", "color": 4278221163}]})"),
                                                           {ConfigOption::phoneList});
    ASSERT_TRUE(result.success) << result.message.toStdString();
    // The one entry whose delegateId (99) names no delegate in the file.
    EXPECT_EQ(result.unmappedPhoneEntries, 1);
    const QList<DelegateData> delegates = db->select(db->delegates).get();
    ASSERT_EQ(delegates.size(), 1);
    EXPECT_EQ(delegates.first().name, QStringLiteral("Neu"));
    // Ordered by memberId, so "1" comes before "2".
    const QList<PhoneListEntryData> entries = db->select(db->phoneListEntries).orderBy({db->phoneListEntries.memberId.asc()}).get();
    ASSERT_EQ(entries.size(), 2);
    // Mapped to the id the new delegate received, not to the file's 7.
    EXPECT_EQ(entries.at(0).delegateId, delegates.first().id);
    // An entry without dataMode is stored as "lf".
    EXPECT_EQ(entries.at(0).dataMode, QStringLiteral("lf"));
    EXPECT_FALSE(entries.at(1).delegateId);
    // A call with reached null is stored as reached.
    EXPECT_TRUE(db->select(db->phoneCallRecords).getSingle().reached);
}

// The trigger makes the last step fail inside SQLite after the settings and board steps of the
// same import have run. The checks show both undone.
TEST_F(ConfigTest, AFailingImportLeavesTheDatabaseAsItWas)
{
    addBoard(QStringLiteral("A"));
    SettingsChanges local;
    local.ogName = std::optional<QString>(QStringLiteral("Lokal"));
    db->updateSettings(local);
    // The last step fails in the database itself.
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse_fields BEFORE INSERT ON custom_field_definitions "
                                       "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END"));
    const ConfigFile file = fileOf(R"({"version": "2.5.0", "settings": {"ogName": "Datei"},
        "boardMembers": [{"memberId": "B", "position": "Vorsitz", "startDate": "2024-02-01"}],
        "customFields": [{"fieldName": "Neu"}]})");
    const QByteArray before = db.fileBytes();
    // useFile would otherwise replace local A with the file's B and set the name to Datei.
    const ConfigImportResult result = service.importWithStrategy(file, SyncStrategy::useFile, ConfigImportOptions::all());
    EXPECT_FALSE(result.success);
    // SQLite's message reaches the result after the German prefix.
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Fehler beim Import: "))) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("Platte voll")));
    // The count reports nothing imported, although the board step ran before the failure.
    EXPECT_EQ(result.boardMembersImported, 0);
    // A is still the only active member, and no ended row or extra row was added.
    EXPECT_EQ(activeBoard(), QStringList{QStringLiteral("A|og")});
    EXPECT_EQ(rows(QStringLiteral("board_members")), 1);
    EXPECT_EQ(db->getSettings().ogName, QStringLiteral("Lokal"));
}

// Covers many kinds of setting: texts, a template with a placeholder, a time, mapping JSON, a
// regular expression, view switches, card fields, a layout and a data date. The file exported
// before the factory reset must, once imported, export to the same text.
TEST_F(ConfigTest, RoundTripThroughAFactoryReset)
{
    SettingsChanges settings;
    settings.ogName = std::optional<QString>(QStringLiteral("Düsseldorf"));
    settings.emailSignature = std::optional<QString>(QStringLiteral("Viele Grüße"));
    settings.jubileeCustomYear = std::optional<qint64>(10);
    settings.whatsappBirthdayTemplate = std::optional<QString>(QStringLiteral("Alles Gute {{firstName}}!"));
    settings.birthdayNotificationTime = QStringLiteral("07:05");
    settings.csvStammdatenMapping = std::optional<QString>(QStringLiteral(R"({"memberId":"Mitgliedsnummer"})"));
    // The backslashes of the pattern must survive JSON escaping in both directions.
    settings.csvFilenamePattern = std::optional<QString>(QStringLiteral(R"(^(\d{8})_(.+)_all\.csv$)"));
    settings.activeView = QStringLiteral("lf");
    settings.enabledModes = QStringLiteral("both");
    settings.memberCardFieldsOg = std::optional<QString>(QStringLiteral(R"(["mobilePrivate","emailPrivate"])"));
    settings.dashboardLayout = std::optional<QString>(QStringLiteral(R"({"og":{"blocks":[],"tiles":{}}})"));
    settings.xlsxDataDate = std::optional<QDateTime>(at(2024, 12, 31));
    db->updateSettings(settings);
    // An lf board member with a position, so dataMode and position pass through the reset.
    addBoard(QStringLiteral("100"), QStringLiteral("lf"), QStringLiteral("Vorsitz"));
    addAuditor(QStringLiteral("200"), {at(2024, 2, 1)});
    db->insert(db->strikeLeaders, StrikeLeaderChanges::insert(QStringLiteral("300")));
    const qint64 delegate = db->insert(db->delegates, DelegateChanges::insert(QStringLiteral("Jörg")));
    PhoneListEntryChanges entry = PhoneListEntryChanges::insert(QStringLiteral("400"));
    entry.delegateId = std::optional<qint64>(delegate);
    db->insert(db->phoneListEntries, entry);
    db->insert(db->phoneCallRecords, PhoneCallRecordChanges::insert(QStringLiteral("400"), at(2025, 1, 1, 9)));
    CustomFieldDefinitionChanges field = CustomFieldDefinitionChanges::insert(QStringLiteral("Größe"));
    field.mode = QStringLiteral("og");
    field.importColumnName = std::optional<QString>(QStringLiteral("Konfektion"));
    db->insert(db->customFieldDefinitions, field);

    const QString exported = service.exportConfig(ConfigExportOptions::all());
    // The reset empties the database this service works on. The exported text is then read back
    // through readConfigFile and imported.
    service.factoryReset();
    const ConfigImportResult result = service.importConfig(readConfigFile(exported.toUtf8()), ConfigImportOptions::all());
    ASSERT_TRUE(result.success) << result.message.toStdString();
    // Compared as QString, byte for byte.
    EXPECT_EQ(service.exportConfig(ConfigExportOptions::all()), exported);
}

// After a reset the database must match one built new. The comparison covers the row count of each
// table, the count of sqlite_sequence rows and the SQL of every schema object.
TEST_F(ConfigTest, FactoryResetLeavesAFreshDatabase)
{
    addMember(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("B"));
    addBoard(QStringLiteral("1"));
    addAuditor(QStringLiteral("1"), {at(2024, 1, 1)});
    db->insert(db->strikeLeaders, StrikeLeaderChanges::insert(QStringLiteral("1")));
    db->insert(db->delegates, DelegateChanges::insert(QStringLiteral("D")));
    db->insert(db->phoneListEntries, PhoneListEntryChanges::insert(QStringLiteral("1")));
    db->insert(db->customFieldDefinitions, CustomFieldDefinitionChanges::insert(QStringLiteral("F")));
    (void)db->getSettings();
    // Revisions are taken before the reset, and each must rise after it.
    const quint64 membersBefore = db->revision(db->members);
    const quint64 settingsBefore = db->revision(db->settings);

    service.factoryReset();

    // A database built the normal way, used as the reference.
    TempDatabase fresh;
    // Builds one line "table=count" per schema table, then the number of sqlite_sequence rows,
    // then each schema object's SQL ordered by name. Two databases compare equal only if all of
    // these agree.
    const auto state = [](AppDatabase& database) {
        QStringList lines;
        for (const db::TableBase* table : database.allSchemaEntities()) {
            const QString name = QString::fromUtf8(table->actualTableName());
            lines << name + QLatin1Char('=')
                         + QString::number(database.customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(name))
                                               .first()
                                               .read<qint64>(u"n"));
        }
        // sqlite_sequence keeps one row per AUTOINCREMENT table that has handed out an id. An
        // equal count shows those counters were cleared too.
        lines << QStringLiteral("sequences=")
                     + QString::number(database.customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_sequence"))
                                           .first()
                                           .read<qint64>(u"n"));
        // sqlite_master holds NULL SQL for automatic indexes. ifnull turns these into empty lines
        // so every row reads as a text.
        for (const db::SqlRow& row : database.customSelect(QStringLiteral("SELECT ifnull(sql, '') AS sql FROM sqlite_master ORDER BY name")))
            lines << row.read<QString>(u"sql");
        return lines;
    };
    // Joined into one std::string so a mismatch shows the differing table or statement.
    EXPECT_EQ(state(*db).join(QLatin1Char('\n')).toStdString(), state(*fresh).join(QLatin1Char('\n')).toStdString());
    // Every screen reads its tables again.
    EXPECT_GT(db->revision(db->members), membersBefore);
    EXPECT_GT(db->revision(db->settings), settingsBefore);
    // A new row numbers from 1 again, as in a new database.
    EXPECT_EQ(db->insert(db->delegates, DelegateChanges::insert(QStringLiteral("E"))), 1);
}

// A local state of each kind is stored first. Each case must then be refused by the value check,
// by both strategies and by importConfig, and the database file must stay identical.
TEST_F(ConfigTest, ValuesNoScreenWouldStoreAreRefusedBeforeAnythingIsWritten)
{
    addBoard(QStringLiteral("A"));
    addAuditor(QStringLiteral("X"), {at(2024, 4, 4)});
    db->insert(db->delegates, DelegateChanges::insert(QStringLiteral("Alt")));
    db->insert(db->phoneListEntries, PhoneListEntryChanges::insert(QStringLiteral("old")));
    SettingsChanges local;
    local.ogName = std::optional<QString>(QStringLiteral("Lokal"));
    db->updateSettings(local);
    // Taken after the setup, so any write by a refused import shows as a difference.
    const QByteArray before = db.fileBytes();

    // Valid settings, an auditor Y and a phone entry come before the list under test. Had the
    // check run after writing began, those earlier parts would change the file bytes.
    const auto withList = [](const char* key, const QByteArray& element) {
        return QByteArray(R"({"version": "2.5.0", "settings": {"ogName": "Datei"},
            "auditors": [{"memberId": "Y", "electedDate": "2024-02-01"}],
            "phoneList": [{"memberId": "1", "delegateId": 1}], ")")
               + key + R"(": [)" + element + "]}";
    };
    // Appends one more key after ogName inside the settings object.
    const auto withSetting = [](const QByteArray& json) {
        return QByteArray(R"({"version": "2.5.0", "settings": {"ogName": "Datei", )") + json + "}}";
    };
    // 101 characters, one over the limit of 100 the messages state.
    const QByteArray longName(101, 'n');
    // Messages are matched with contains, so a case may give only the start or the end of the
    // text. Long values are quoted cut short with "…", as the signature case shows.
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"empty delegate name", withList("delegates", R"({"id": 1, "name": ""})"),
         QStringLiteral("„delegates“, Eintrag 1, „name“ = „“: Bitte einen Namen für den Delegierten eingeben.")},
        {"blank delegate name", withList("delegates", R"({"id": 1, "name": "   "})"),
         QStringLiteral("„delegates“, Eintrag 1, „name“ = „   “: Bitte einen Namen")},
        {"delegate name longer than the name field", withList("delegates", R"({"id": 1, "name": ")" + longName + "\"}"),
         QStringLiteral("höchstens 100 Zeichen")},
        {"custom field type", withList("customFields", R"({"fieldName": "Schicht", "fieldType": "<script>"})"),
         QStringLiteral("„customFields“, Eintrag 1, „fieldType“ = „<script>“ ist kein Datentyp (erlaubt: text, number, "
                        "date, boolean).")},
        {"custom field view", withList("customFields", R"({"fieldName": "Schicht", "mode": "alle"})"),
         QStringLiteral("„mode“ = „alle“ ist keine Ansicht (erlaubt: both, og, lf).")},
        {"blank custom field name", withList("customFields", R"({"fieldName": " "})"),
         QStringLiteral("„fieldName“ = „ “: Bitte einen Feldnamen eingeben.")},
        {"custom field name longer than the name field", withList("customFields", R"({"fieldName": ")" + longName + "\"}"),
         QStringLiteral("Der Feldname darf höchstens 100 Zeichen lang sein.")},
        {"board position longer than the position field",
         withList("boardMembers", R"({"memberId": "B", "startDate": "2024-02-01", "position": ")" + QByteArray(201, 'p') + "\"}"),
         QStringLiteral("„boardMembers“, Eintrag 1, „position“ = „ppp")},
        {"dashboard blocks of numbers", withSetting(R"("dashboardLayout": "{\"og\": {\"blocks\": [1], \"tiles\": {}}}")"),
         QStringLiteral("„dashboardLayout“ = „{\"og\": {\"blocks\": [1], \"tiles\": {}}}“ ist kein Layout")},
        {"dashboard tiles of a text", withSetting(R"("dashboardLayout": "{\"og\": {\"blocks\": [], \"tiles\": {\"section_vorstand\": \"board\"}}}")"),
         QStringLiteral("ist kein Layout")},
        {"dashboard mode no layout", withSetting(R"("dashboardLayout": "{\"lf\": []}")"), QStringLiteral("ist kein Layout")},
        {"dashboard of an unknown mode", withSetting(R"("dashboardLayout": "{\"wb\": {\"blocks\": [], \"tiles\": {}}}")"),
         QStringLiteral("ist kein Layout")},
        {"signature longer than the settings screen takes",
         withSetting(R"("emailSignature": ")" + QByteArray(2001, 's') + "\""),
         QStringLiteral("…“: Die Signatur ist zu lang: 2.001 Zeichen, erlaubt sind höchstens 2.000.")},
    };
    for (const auto& c : cases) {
        // The file's format is sound; the value is what no screen would store.
        const ConfigFile file = readConfigFile(c.bytes);
        try {
            // Takes the parsed file and throws ConfigFileError at its first bad value.
            checkConfigValues(file);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ConfigFileError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << c.what << ": " << e.message().toStdString();
        }
        for (const SyncStrategy strategy : {SyncStrategy::useFile, SyncStrategy::union_}) {
            // Both strategies must refuse, and the result must carry the check's message.
            const ConfigImportResult result = service.importWithStrategy(file, strategy, ConfigImportOptions::all());
            EXPECT_FALSE(result.success) << c.what;
            EXPECT_TRUE(result.message.contains(c.message)) << c.what << ": " << result.message.toStdString();
        }
        // The plain import must refuse as well; its message is not compared here.
        EXPECT_FALSE(service.importConfig(file, ConfigImportOptions::all()).success) << c.what;
        EXPECT_EQ(db.fileBytes(), before) << c.what;
    }
}

TEST_F(ConfigTest, NamesAreStoredAsTheirScreensStoreThem)
{
    // An existing "Größe". The file's " Größe " matches it once trimmed, so no second row is made.
    db->insert(db->customFieldDefinitions, CustomFieldDefinitionChanges::insert(QStringLiteral("Größe")));
    const ConfigImportResult result = service.importConfig(fileOf(R"({"version": "2.5.0",
        "phoneList": [{"memberId": "1", "delegateId": 3}],
        "delegates": [{"id": 3, "name": "  Anna Beispiel "}],
        "customFields": [{"fieldName": " Größe "}, {"fieldName": " Schicht ", "importColumnName": "  "},
                         {"fieldName": "Ausweis", "importColumnName": " Spalte X "}]})"),
                                                           {ConfigOption::phoneList, ConfigOption::customFields});
    ASSERT_TRUE(result.success) << result.message.toStdString();
    // The delegate's name is stored trimmed.
    EXPECT_EQ(db->select(db->delegates).getSingle().name, QStringLiteral("Anna Beispiel"));
    const QList<CustomFieldDefinitionData> fields =
        db->select(db->customFieldDefinitions).orderBy({db->customFieldDefinitions.id.asc()}).get();
    ASSERT_EQ(fields.size(), 3) << "„ Größe “ is the field that exists";
    // Ordered by id, the existing field is first and the file's fields follow in file order.
    EXPECT_EQ(fields.at(1).fieldName, QStringLiteral("Schicht"));
    // An import column of blanks is stored as null.
    EXPECT_FALSE(fields.at(1).importColumnName);
    // A non-blank import column is stored trimmed.
    EXPECT_EQ(fields.at(2).importColumnName, QStringLiteral("Spalte X"));
}

// A merge never leaves more custom fields than the field service lets exist: the next
// backup would not import. Up to the bound it takes the file's new fields.
TEST_F(ConfigTest, AMergeKeepsToTheMostCustomFields)
{
    // Inserts one short of kMaxCustomFields in a single transaction.
    db->transaction([&] {
        for (int i = 0; i < kMaxCustomFields - 1; ++i)
            db->insert(db->customFieldDefinitions, CustomFieldDefinitionChanges::insert(QStringLiteral("Feld %1").arg(i)));
    });
    const QByteArray before = db.fileBytes();
    // Feld 1 exists and is matched. Neu 1 and Neu 2 are two new fields where room is left for one,
    // so the whole import is refused, settings included.
    const ConfigImportResult refused = service.importConfig(
        fileOf(R"({"version": "2.5.0", "settings": {"ogName": "Datei"},
                   "customFields": [{"fieldName": "Feld 1"}, {"fieldName": "Neu 1"}, {"fieldName": "Neu 2"}]})"),
        ConfigImportOptions::all());
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, QStringLiteral("Fehler beim Import: Es gibt bereits 1.000 eigene Felder, mehr können "
                                              "nicht angelegt werden. Bitte zuerst ein Feld löschen."));
    // Even the ogName of the refused file was not written.
    EXPECT_EQ(db.fileBytes(), before);

    // One new field fills the last place, so exactly kMaxCustomFields rows exist.
    const ConfigImportResult taken = service.importConfig(
        fileOf(R"({"version": "2.5.0", "customFields": [{"fieldName": "Feld 1"}, {"fieldName": "Neu 1"}]})"),
        ConfigImportOptions::all());
    ASSERT_TRUE(taken.success) << taken.message.toStdString();
    EXPECT_EQ(rows(QStringLiteral("custom_field_definitions")), kMaxCustomFields);
}

// Files crafted at and just over what a screen stores: a NUL in a text, a line break in
// a name of one line, sort orders no list can hold, whole numbers beyond 64 bits. Each
// is refused as a whole with its German message when it is loaded, every import path
// refuses it too, and the database stays as it was, byte for byte.
TEST_F(ConfigTest, CraftedFilesAreRefusedWithTheirMessageAndChangeNothing)
{
    addBoard(QStringLiteral("A"));
    db->insert(db->customFieldDefinitions, CustomFieldDefinitionChanges::insert(QStringLiteral("Alt")));
    SettingsChanges local;
    local.ogName = std::optional<QString>(QStringLiteral("Lokal"));
    db->updateSettings(local);
    const QByteArray before = db.fileBytes();

    // Puts a body after the version key so that each case is a whole file.
    const auto file = [](const QByteArray& body) { return QByteArray(R"({"version": "2.5.0", )") + body + "}"; };
    // The prefix for files that parse but hold a value no screen would store.
    const QString value = QStringLiteral("Ungültiger Wert in der Konfigurationsdatei: ");
    // The prefix for files whose JSON types or numbers do not fit; these fail already on reading.
    const QString format = QStringLiteral("Ungültiges Dateiformat: ");
    // Control characters are shown as ␀, ␊ and ␍. A long value is cut to 80 characters and "…":
    // the 501 p's of the position case show 80. Settings messages end with "Es wurde nichts
    // gespeichert.", list messages do not. -9223372036854775808 fits in qint64 and is refused as a
    // value, whereas 9223372036854775808, one past the largest qint64, is a format error.
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        // A reason that is a sentence of its own stands after a colon; the value shows its
        // control characters as symbols.
        {"NUL in the group's name", file(R"("settings": {"ogName": "OG Muster\u0000stadt"})"),
         value + QStringLiteral("„ogName“ = „OG Muster␀stadt“: Der Ortsgruppen-Name darf kein Nullzeichen (NUL) "
                                "enthalten. Es wurde nichts gespeichert.")},
        {"NUL in the sender's name", file(R"("settings": {"ogPersonName": "Maria\u0000"})"),
         value + QStringLiteral("„ogPersonName“ = „Maria␀“: Das Feld „Ihr Name“ darf kein Nullzeichen (NUL) enthalten. "
                                "Es wurde nichts gespeichert.")},
        {"NUL in a template", file(R"("settings": {"jugendEmailTemplate": "Hallo\u0000"})"),
         value + QStringLiteral("„jugendEmailTemplate“ = „Hallo␀“: Die Vorlage „Email Jugend“ darf kein Nullzeichen "
                                "(NUL) enthalten. Es wurde nichts gespeichert.")},
        {"position longer than its field", file(R"("settings": {"ogPosition": ")" + QByteArray(501, 'p') + R"("})"),
         value + QStringLiteral("„ogPosition“ = „") + QString(80, QLatin1Char('p'))
             + QStringLiteral("…“: Das Amt ist zu lang: 501 Zeichen, erlaubt sind höchstens 500. Es wurde nichts "
                              "gespeichert.")},
        {"line break in the election unit's name", file(R"("settings": {"lfWahlbetrieb": "R.9\n3"})"),
         value + QStringLiteral("„lfWahlbetrieb“ = „R.9␊3“: Der Text darf keinen Zeilenumbruch enthalten.")},
        {"NUL in a delegate's name", file(R"("delegates": [{"id": 1, "name": "Team\u0000Nul"}])"),
         value + QStringLiteral("„delegates“, Eintrag 1, „name“ = „Team␀Nul“: Der Name des Delegierten darf kein "
                                "Nullzeichen (NUL) enthalten.")},
        {"NUL in a delegate's notes", file(R"("delegates": [{"id": 1, "name": "Team", "notes": "a\u0000b"}])"),
         value + QStringLiteral("„delegates“, Eintrag 1, „notes“ = „a␀b“: Die Notiz darf kein Nullzeichen (NUL) "
                                "enthalten.")},
        {"NUL in a custom field's name", file(R"("customFields": [{"fieldName": "F\u0000eld"}])"),
         value + QStringLiteral("„customFields“, Eintrag 1, „fieldName“ = „F␀eld“: Der Feldname darf kein Nullzeichen "
                                "(NUL) enthalten.")},
        {"NUL in a custom field's import column",
         file(R"("customFields": [{"fieldName": "Feld", "importColumnName": "Spalte\u0000"}])"),
         value + QStringLiteral("„customFields“, Eintrag 1, „importColumnName“ = „Spalte␀“: Der Import-Spaltenname darf "
                                "kein Nullzeichen (NUL) enthalten.")},
        {"NUL in a strike leader's member number", file(R"("strikeLeaders": [{"memberId": "100101\u0000x"}])"),
         value + QStringLiteral("„strikeLeaders“, Eintrag 1, „memberId“ = „100101␀x“: Die Mitgliedsnummer darf kein "
                                "Nullzeichen (NUL) enthalten.")},
        {"NUL in a call's note",
         file(R"("phoneList": [{"memberId": "1", "callRecords": [{"callDate": "2025-01-01", "notes": "a\u0000b"}]}])"),
         value + QStringLiteral("„phoneList“, Eintrag 1, „callRecords“, Eintrag 1, „notes“ = „a␀b“: Die Notiz darf kein "
                                "Nullzeichen (NUL) enthalten.")},
        {"NUL in an audit's note",
         file(R"("auditors": [{"memberId": "7", "auditRecords": [{"auditDate": "2025-01-01", "notes": "\u0000"}]}])"),
         value + QStringLiteral("„auditors“, Eintrag 1, „auditRecords“, Eintrag 1, „notes“ = „␀“: Die Notiz darf kein "
                                "Nullzeichen (NUL) enthalten.")},
        {"line break in a delegate's name", file(R"("delegates": [{"id": 1, "name": "Team\nSüd"}])"),
         value + QStringLiteral("„delegates“, Eintrag 1, „name“ = „Team␊Süd“: Der Name des Delegierten darf keinen "
                                "Zeilenumbruch enthalten.")},
        {"line break in a position",
         file(R"("boardMembers": [{"memberId": "B", "position": "Vor\nsitz", "startDate": "2024-02-01"}])"),
         value + QStringLiteral("„boardMembers“, Eintrag 1, „position“ = „Vor␊sitz“: Die Position darf keinen "
                                "Zeilenumbruch enthalten.")},
        {"line break in a custom field's name", file(R"("customFields": [{"fieldName": "Erste\nHilfe"}])"),
         value + QStringLiteral("„customFields“, Eintrag 1, „fieldName“ = „Erste␊Hilfe“: Der Feldname darf keinen "
                                "Zeilenumbruch enthalten.")},
        {"line break in the group's name", file(R"("settings": {"ogName": "OG Muster\nstadt"})"),
         value + QStringLiteral("„ogName“ = „OG Muster␊stadt“: Der Ortsgruppen-Name darf keinen Zeilenumbruch "
                                "enthalten. Es wurde nichts gespeichert.")},
        {"carriage return in an auditor's member number",
         file(R"("auditors": [{"memberId": "7\r", "electedDate": "2024-02-01"}])"),
         value + QStringLiteral("„auditors“, Eintrag 1, „memberId“ = „7␍“: Die Mitgliedsnummer darf keinen "
                                "Zeilenumbruch enthalten.")},
        // A reason that reads on after the value keeps to one sentence. Only a negative
        // sort order is none that the program writes, in every list that carries one.
        {"negative sort order of a board member",
         file(R"("boardMembers": [{"memberId": "B", "position": "Vorsitz", "startDate": "2024-02-01",
                                   "sortOrder": -1}])"),
         value + QStringLiteral("„boardMembers“, Eintrag 1, „sortOrder“ = „-1“ ist kleiner als 0.")},
        {"negative sort order of an auditor", file(R"("auditors": [{"memberId": "7", "sortOrder": -200001}])"),
         value + QStringLiteral("„auditors“, Eintrag 1, „sortOrder“ = „-200001“ ist kleiner als 0.")},
        {"negative sort order of a strike leader",
         file(R"("strikeLeaders": [{"memberId": "7"}, {"memberId": "8", "sortOrder": -9223372036854775808}])"),
         value + QStringLiteral("„strikeLeaders“, Eintrag 2, „sortOrder“ = „-9223372036854775808“ ist kleiner als 0.")},
        {"negative sort order of a custom field", file(R"("customFields": [{"fieldName": "Schicht", "sortOrder": -1}])"),
         value + QStringLiteral("„customFields“, Eintrag 1, „sortOrder“ = „-1“ ist kleiner als 0.")},
        {"custom field type", file(R"("customFields": [{"fieldName": "Schicht", "fieldType": "Text\u0000"}])"),
         value + QStringLiteral("„customFields“, Eintrag 1, „fieldType“ = „Text␀“ ist kein Datentyp (erlaubt: text, "
                                "number, date, boolean).")},
        {"sort order of 30 digits", file(R"("strikeLeaders": [{"memberId": "7", "sortOrder": 100000000000000000000000000000}])"),
         format + QStringLiteral("„strikeLeaders“, Eintrag 1, „sortOrder“: Die Zahl ist zu groß.")},
        {"sort order of 2^63", file(R"("strikeLeaders": [{"memberId": "7", "sortOrder": 9223372036854775808}])"),
         format + QStringLiteral("„strikeLeaders“, Eintrag 1, „sortOrder“: Die Zahl ist zu groß.")},
        {"negative number of 30 digits", file(R"("delegates": [{"name": "A", "color": -100000000000000000000000000000}])"),
         format + QStringLiteral("„delegates“, Eintrag 1, „color“: Die Zahl ist zu klein.")},
        // Places name the list first: the top of the file has no name of its own.
        {"a flag of the wrong type", file(R"("customFields": [{"fieldName": "A"}, {"fieldName": "B", "isVisible": "ja"}])"),
         format + QStringLiteral("„customFields“, Eintrag 2, „isVisible“: true oder false erwartet.")},
        {"an element that is no object", file(R"("boardMembers": [1])"),
         format + QStringLiteral("„boardMembers“, Eintrag 1: ein Objekt erwartet.")},
        {"a list of the wrong type", file(R"("auditors": {})"), format + QStringLiteral("„auditors“: eine Liste erwartet.")},
        {"a setting of the wrong type", file(R"("settings": {"jubileeCustomYear": "10"})"),
         format + QStringLiteral("„settings“, „jubileeCustomYear“: eine ganze Zahl erwartet.")},
    };
    QTemporaryDir dir;
    // One directory holds the file that every case overwrites.
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("crafted.json"));
        QFile out(path);
        // Truncate makes each case's bytes replace the previous file whole.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        // As the settings screen loads it.
        try {
            (void)loadConfigFile(path);
            // Reached only when the load did not throw.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ConfigFileError& e) {
            // The whole message must match, prefix included.
            EXPECT_EQ(e.message().toStdString(), c.message.toStdString()) << c.what;
            // Every message must close as a sentence, whichever reason it ends with.
            EXPECT_TRUE(endsAsSentence(e.message())) << c.what;
        }
        // A file whose format is sound and whose values no screen would store is refused
        // by every import as well.
        std::optional<ConfigFile> read;
        // Format cases throw here and leave read empty. They cannot reach the imports, which take
        // a parsed file.
        try {
            read = readConfigFile(c.bytes);
        } catch (const ConfigFileError&) {
        }
        if (read) {
            for (const SyncStrategy strategy : {SyncStrategy::useFile, SyncStrategy::union_}) {
                const ConfigImportResult result = service.importWithStrategy(*read, strategy, ConfigImportOptions::all());
                EXPECT_FALSE(result.success) << c.what;
                // The imports give the same message as the load, prefix included.
                EXPECT_EQ(result.message.toStdString(), c.message.toStdString()) << c.what;
            }
            // The import without strategy refuses too; only its success flag is checked.
            EXPECT_FALSE(service.importConfig(*read, ConfigImportOptions::all()).success) << c.what;
        }
        // Checked for every case, including those that never reached an import.
        EXPECT_EQ(db.fileBytes(), before) << c.what;
    }
}

// What a screen stores is taken: sort orders of any size that is not negative (a list
// kept long enough reaches them), notes and templates of several lines. A board member
// added after the largest number still comes last.
TEST_F(ConfigTest, ValuesAtTheBoundsAreImported)
{
    // Sort orders past 200,000, 100,000 and 1,000 are accepted, along with the largest qint64 for
    // the lf board member Z, and texts of several lines.
    const ConfigImportResult result = service.importConfig(fileOf(R"({"version": "2.5.0",
        "settings": {"emailSignature": "Viele Grüße\nMaria", "ogName": "OG Musterstadt"},
        "boardMembers": [{"memberId": "B", "position": "Vorsitz", "startDate": "2024-02-01", "sortOrder": 200001},
                         {"memberId": "Z", "position": "Kasse", "startDate": "2024-02-01",
                          "sortOrder": 9223372036854775807, "dataMode": "lf"}],
        "auditors": [{"memberId": "A", "electedDate": "2024-02-01", "sortOrder": 100001}],
        "strikeLeaders": [{"memberId": "S", "notes": "Zeile 1\nZeile 2", "sortOrder": 0}],
        "customFields": [{"fieldName": "Schicht", "sortOrder": 1001}]})"),
                                                           ConfigImportOptions::all());
    ASSERT_TRUE(result.success) << result.message.toStdString();
    EXPECT_EQ(db->getSettings().emailSignature, QStringLiteral("Viele Grüße\nMaria"));
    EXPECT_EQ(db->select(db->strikeLeaders).getSingle().notes, QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_EQ(db->select(db->customFieldDefinitions).getSingle().sortOrder, 1001);
    EXPECT_EQ(db->select(db->auditors).getSingle().sortOrder, 100001);

    BoardService board(db.database(), clock);
    // A new og member after B's 200001 is given 200002, one past the largest in its list.
    board.addBoardMember(DataMode::localGroup, QStringLiteral("C"), QStringLiteral("Beisitz"), at(2025, 1, 1));
    // A new lf member after Z, which holds the largest qint64. One more cannot be stored, and the
    // check below expects the same value.
    board.addBoardMember(DataMode::electionUnit, QStringLiteral("Y"), QStringLiteral("Beisitz"), at(2025, 1, 1));
    const QList<BoardMemberWithDetails> og = board.getActiveBoardMembersWithDetails(DataMode::localGroup);
    ASSERT_EQ(og.size(), 2);
    // B comes first, since C's 200002 is larger.
    EXPECT_EQ(og.at(0).boardMember.memberId, QStringLiteral("B"));
    EXPECT_EQ(og.at(1).boardMember.sortOrder, 200002);
    // At the largest number the next one shares it and still comes last.
    const QList<BoardMemberWithDetails> lf = board.getActiveBoardMembersWithDetails(DataMode::electionUnit);
    ASSERT_EQ(lf.size(), 2);
    // Y is listed after Z although both hold the same sort order.
    EXPECT_EQ(lf.at(1).boardMember.memberId, QStringLiteral("Y"));
    EXPECT_EQ(lf.at(1).boardMember.sortOrder, std::numeric_limits<qint64>::max());
}
