// The program's own backup always imports: a database built through the services that
// the screens, the member imports and the transfer use, at their bounds (sort orders
// past 1,000 and 200,000, texts of the longest length, notes of several lines, umlauts,
// one member in two offices, two fields of one name, delegates with gaps in their ids),
// is exported, imported into a fresh database and into the same one with every
// strategy, and exported again the same. The texts that the import refuses are refused
// by the services that store them, with the same message.

#include "config_fixture.h"

#include "domain/committees/auditor_service.h"
#include "domain/committees/board_service.h"
#include "domain/committees/strike_leader_service.h"
#include "domain/config/config_file.h"
#include "domain/config/config_rules.h"
#include "domain/dashboard/dashboard_layout.h"
#include "domain/delegation/delegation_import_service.h"
#include "domain/import/column_mapping_service.h"
#include "domain/import/xlsx_import_service.h"
#include "domain/members/custom_field_service.h"
#include "domain/members/visible_fields.h"
#include "domain/phone_list/delegate_service.h"
#include "domain/phone_list/phone_list_service.h"
#include "domain/settings/column_mapping_draft.h"
#include "domain/settings/filename_pattern.h"
#include "domain/settings/settings_form.h"
#include "domain/settings/settings_service.h"
#include "support/member_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

QByteArray bytesOfFixture(const QString& relativePath)
{
    QFile file(QStringLiteral(TAVREL_FIXTURES_DIR "/") + relativePath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    return file.readAll();
}

// A text of one line with umlauts: "Äöü ßÄöü ß…".
QString umlautLine(int length)
{
    return QStringLiteral("Äöü ß").repeated(length).left(length);
}

// A text over several lines (LF and CRLF) with umlauts and a placeholder.
QString umlautLines(int length)
{
    return QStringLiteral("Liebe {{firstName}},\r\nGrüße aus Köln\n").repeated(length).left(length);
}

class ConfigRoundTrip : public ConfigTest {
protected:
    // Everything a backup carries, written as the screens, the imports and the transfer
    // write it.
    void buildThroughTheServices()
    {
        importMembers();
        fillSettings();
        fillCommittees();
        fillCustomFields();
        fillPhoneList();
    }

    // A local-group and an election-unit workbook (the group's name is stored in the
    // settings at its longest), and a delegate's result file transferred.
    void importMembers()
    {
        XlsxImportService workbooks(db.database(), clock);
        const ImportResult og = workbooks.importXlsxWithMapping(
            bytesOfFixture(QStringLiteral("import/og_mitglieder.xlsx")), QStringLiteral("og.xlsx"), umlautLine(500),
            at(2024, 2, 1), DataMode::localGroup, ColumnMappingService::defaultStammdatenMapping(), QString());
        ASSERT_TRUE(og.success) << og.errorMessage.value_or(QString()).toStdString();
        const ImportResult lf = workbooks.importXlsxWithMapping(
            bytesOfFixture(QStringLiteral("import/wb_mitglieder.xlsx")), QStringLiteral("wb.xlsx"),
            QStringLiteral("R.9.3 – Süd"), at(2024, 4, 1), DataMode::electionUnit,
            ColumnMappingService::defaultListenfuehrerMapping(), QString());
        ASSERT_TRUE(lf.success) << lf.errorMessage.value_or(QString()).toStdString();

        // The members of the delegate's result file.
        db->insert(db->members, memberRow(QStringLiteral("100"), QStringLiteral("Adler"), QStringLiteral("Anna")));
        db->insert(db->members, memberRow(QStringLiteral("300"), QStringLiteral("Çelik"), QStringLiteral("Zeynep")));
        DelegationImportService transfers(db.database(), clock);
        const CallList list = DelegationImportService::openCallListFile(
            QStringLiteral(TAVREL_FIXTURES_DIR "/delegation/result.json"));
        const TransferCounts counts = transfers.transfer(transfers.planTransfer(list, DataMode::localGroup), {});
        EXPECT_TRUE(counts.delegateCreated);
        EXPECT_GT(counts.calls, 0);
    }

    void fillSettings()
    {
        // "Speichern" of the settings screen with every text at its longest.
        SettingsService settingsService(db.database());
        SettingsForm form = SettingsForm::fromRow(db->getSettings());
        for (const PersonalFieldInfo& info : personalFields())
            if (info.field != PersonalField::ogName) // the workbook import's name stays
                form.text(info.field) = umlautLine(info.maxLength);
        for (const TemplateFieldInfo& info : templateFields())
            form.text(info.field) = umlautLines(info.maxLength);
        form.jubileeCustomYear = 99;
        form.jubileeShowAllFromYear = 0;
        form.messenger = QStringLiteral("signal");
        form.emailApp = QStringLiteral("thunderbird");
        ASSERT_EQ(form.problem(), std::nullopt);
        settingsService.saveForm(form);
        settingsService.saveVisibleFields(withFieldVisible(std::nullopt, QStringLiteral("street"), false),
                                          QStringList{QStringLiteral("mobilePrivate")});

        // The switches and choices the screens write on their own.
        SettingsChanges choices;
        choices.birthdayNotificationsEnabled = true;
        choices.birthdayNotificationTime = QStringLiteral("23:59");
        choices.birthdayNotificationsEnabledWb = true;
        choices.birthdayNotificationTimeWb = QStringLiteral("00:00");
        choices.birthdayFilter = QStringLiteral("senioren");
        choices.jubileeGroupFilter = QStringLiteral("jugend");
        choices.enabledModes = QStringLiteral("both");
        choices.activeView = QStringLiteral("lf");
        db->updateSettings(choices);

        DashboardLayoutNotifier ogLayout(db.database(), DataMode::localGroup);
        ogLayout.toggleHidden(QStringLiteral("card_jubilees"));
        ogLayout.reorderBlocks(ogLayout.state().blocks, 5, 0);
        DashboardLayoutNotifier lfLayout(db.database(), DataMode::electionUnit);
        lfLayout.toggleHidden(QStringLiteral("strike_leaders"));

        // The column mapping screen: headers with umlauts and a line break, an ending
        // of its own, detection switched off.
        ColumnMappingService mappings(db.database());
        ColumnMappingDraft draft = ColumnMappingDraft::load(mappings);
        draft.mappings[0].insert(QStringLiteral("memberId"), QStringLiteral("Mitglieds-\nNummer"));
        draft.mappings[2].insert(QStringLiteral("lastName"), umlautLine(100));
        draft.filenamePattern = filenamePatternForSuffix(QStringLiteral("_alle (Köln)"));
        ASSERT_EQ(draft.problem(), std::nullopt);
        draft.save(mappings);
        mappings.setAutoDetectFilename(false);
    }

    void fillCommittees()
    {
        // A board kept long enough: a row at 200,000 left from years of changes, one
        // added after it, the old one ended. One member holds two offices; an office
        // may be empty, or as long as its field.
        BoardMemberChanges seed = BoardMemberChanges::insert(QStringLiteral("1"), QStringLiteral("Alt"), at(2000, 1, 1));
        seed.sortOrder = 200000;
        const qint64 old = db->insert(db->boardMembers, seed);
        BoardService board(db.database(), clock);
        board.addBoardMember(DataMode::localGroup, QStringLiteral("100"), umlautLine(200), at(2024, 1, 15, 18, 30));
        board.removeBoardMember(old);
        board.addBoardMember(DataMode::localGroup, QStringLiteral("100"), QStringLiteral("Kassiererin"), at(2024, 2, 1));
        board.addBoardMember(DataMode::electionUnit, QStringLiteral("300"), QString(), at(2023, 12, 31, 23, 59));

        AuditorChanges auditorSeed = AuditorChanges::insert(QStringLiteral("2"), at(2000, 1, 1));
        auditorSeed.sortOrder = 100000;
        db->insert(db->auditors, auditorSeed);
        AuditorService auditors(db.database(), clock);
        const qint64 auditor = auditors.addAuditor(at(2023, 5, 1), QStringLiteral("300"));
        auditors.addAuditRecord(at(2024, 4, 12, 10, 30), auditor, QStringLiteral("Kasse geprüft:\nalles in Ordnung ✓"));
        auditors.addAuditRecord(at(2025, 1, 10), auditor, std::nullopt);

        StrikeLeaderService strikeLeaders(db.database(), clock);
        strikeLeaders.addStrikeLeader(QStringLiteral("100"), QStringLiteral("Halle 2\r\nTor Süd"));
        const qint64 leader = strikeLeaders.addStrikeLeader(QStringLiteral("300"), std::nullopt);
        strikeLeaders.updateNotes(leader, umlautLines(3000));
    }

    void fillCustomFields()
    {
        // Created and deleted in turn until the numbers pass 1,000: the list is moved
        // to 1,000 and one more is added after it.
        CustomFieldService fields(db.database(), clock);
        const qint64 first = fields.createFieldDefinition(QStringLiteral("Größe"), QStringLiteral("text"), std::nullopt,
                                                          QStringLiteral("both"))
                                 .id;
        fields.updateFieldDefinition(first, {.sortOrder = 1000});
        fields.createFieldDefinition(umlautLine(100), QStringLiteral("number"), umlautLine(100), QStringLiteral("og"));
        fields.deleteFieldDefinition(first);
        // Two fields of one name, as the dialog allows.
        fields.createFieldDefinition(QStringLiteral("Schicht"), QStringLiteral("date"), QStringLiteral("Schicht ab"),
                                     QStringLiteral("lf"));
        const qint64 hidden = fields.createFieldDefinition(QStringLiteral("Schicht"), QStringLiteral("boolean"),
                                                           std::nullopt, QStringLiteral("both"))
                                  .id;
        fields.updateFieldDefinition(hidden, {.isVisible = false});
    }

    void fillPhoneList()
    {
        DelegateService delegates(db.database(), clock);
        const qint64 gone = delegates.createDelegate(QStringLiteral("Weg"), DataMode::localGroup, std::nullopt).id;
        const qint64 longName = delegates
                                    .createDelegate(umlautLine(DelegateService::kMaxNameLength), DataMode::localGroup,
                                                    0xFFFFFFFFLL, QStringLiteral("Zeile 1\nZeile 2"))
                                    .id;
        delegates.deleteDelegate(gone);
        const qint64 wb = delegates.createDelegate(QStringLiteral("Jörg"), DataMode::electionUnit, 0).id;
        delegates.assignDelegates({QStringLiteral("100"), QStringLiteral("101")}, longName, DataMode::localGroup);
        delegates.assignDelegate(QStringLiteral("W1"), wb, DataMode::electionUnit);

        PhoneListService phoneList(db.database(), clock);
        phoneList.addCallRecord(QStringLiteral("101"), DataMode::localGroup, umlautLines(500), false);
        phoneList.addCallRecord(QStringLiteral("W1"), DataMode::electionUnit, std::nullopt, true);
        phoneList.setDocuments(QStringLiteral("W2"), DataMode::electionUnit, true);
    }

    // The file as the settings screen loads it: read from disk and checked.
    ConfigFile loaded(const QString& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("backup.json"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
        out.close();
        return loadConfigFile(path);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ConfigRoundTrip, TheBackupOfEveryWritingPathImportsIntoAFreshAndTheSameDatabase)
{
    ASSERT_NO_FATAL_FAILURE(buildThroughTheServices());
    const QString exported = service.exportConfig(ConfigExportOptions::all());
    // The numbers that a list kept for years reaches are in the file.
    EXPECT_TRUE(exported.contains(QStringLiteral("\"sortOrder\": 200001"))) << "board";
    EXPECT_TRUE(exported.contains(QStringLiteral("\"sortOrder\": 1001"))) << "custom field";
    EXPECT_TRUE(exported.contains(QStringLiteral("\"sortOrder\": 100001"))) << "auditor";

    // Into a fresh installation, with either strategy the dialog offers.
    for (const SyncStrategy strategy : {SyncStrategy::union_, SyncStrategy::useFile}) {
        TempDatabase fresh;
        ConfigService freshService(fresh.database(), clock);
        const ConfigImportResult result =
            freshService.importWithStrategy(loaded(exported), strategy, ConfigImportOptions::all());
        ASSERT_TRUE(result.success) << int(strategy) << ": " << result.message.toStdString();
        EXPECT_EQ(freshService.exportConfig(ConfigExportOptions::all()).toStdString(), exported.toStdString())
            << int(strategy);
    }

    // Into the same one, again and again: nothing lost, nothing doubled.
    for (const SyncStrategy strategy : {SyncStrategy::union_, SyncStrategy::useFile, SyncStrategy::union_}) {
        const ConfigImportResult result = service.importWithStrategy(loaded(exported), strategy, ConfigImportOptions::all());
        ASSERT_TRUE(result.success) << int(strategy) << ": " << result.message.toStdString();
        EXPECT_EQ(service.exportConfig(ConfigExportOptions::all()).toStdString(), exported.toStdString())
            << int(strategy);
    }
}

// Notes with a NUL, which the import refuses, are refused by every service that stores
// notes, with the import's words, and nothing is stored.
TEST_F(ConfigRoundTrip, NotesWithANulAreRefusedByEveryServiceThatStoresThem)
{
    const QString nul = QStringLiteral("Rückruf") + QChar(u'\0') + QStringLiteral("abends");
    AuditorService auditors(db.database(), clock);
    StrikeLeaderService strikeLeaders(db.database(), clock);
    DelegateService delegates(db.database(), clock);
    PhoneListService phoneList(db.database(), clock);
    const qint64 auditor = auditors.addAuditor(at(2023, 5, 1), QStringLiteral("7"));
    const qint64 leader = strikeLeaders.addStrikeLeader(QStringLiteral("7"), QStringLiteral("Halle 2"));
    const qint64 delegate = delegates.createDelegate(QStringLiteral("Anna"), DataMode::localGroup, std::nullopt).id;
    const QByteArray before = db.fileBytes();
    const struct {
        const char* what;
        std::function<void()> write;
    } writers[] = {
        {"audit", [&] { auditors.addAuditRecord(at(2024, 1, 1), auditor, nul); }},
        {"new strike leader", [&] { strikeLeaders.addStrikeLeader(QStringLiteral("8"), nul); }},
        {"strike leader's notes", [&] { strikeLeaders.updateNotes(leader, nul); }},
        {"new delegate", [&] { delegates.createDelegate(QStringLiteral("Bert"), DataMode::localGroup, std::nullopt, nul); }},
        {"delegate's notes", [&] { delegates.updateDelegate(delegate, QStringLiteral("Anna"), nul, std::nullopt); }},
        {"call", [&] { phoneList.addCallRecord(QStringLiteral("7"), DataMode::localGroup, nul, true); }},
    };
    for (const auto& writer : writers) {
        try {
            writer.write();
            ADD_FAILURE() << writer.what << ": stored";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Die Notiz darf kein Nullzeichen (NUL) enthalten.")) << writer.what;
        }
        EXPECT_EQ(db.fileBytes(), before) << writer.what;
    }
}
