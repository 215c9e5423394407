// Reading configuration files from outside: what a file holds, and every kind of bad
// file refused with a German message before anything is written.

#include "domain/config/config_file.h"
#include "support/german_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

QString refusal(const QByteArray& bytes)
{
    try {
        readConfigFile(bytes);
    } catch (const ConfigFileError& e) {
        return e.message();
    }
    return QStringLiteral("(gelesen)");
}

const QByteArray kValid = R"({
  "version": "2.5.0",
  "exportDate": "2025-03-14T09:05:07.123",
  "settings": {
    "ogName": "Düsseldorf",
    "ogPersonName": "Maria",
    "whatsappBirthdayTemplate": null,
    "birthdayNotificationTime": "07:05"
  },
  "boardMembers": [
    {"memberId": "1", "position": "Vorsitz", "startDate": "2024-01-15T00:00:00.000", "sortOrder": 2, "dataMode": "lf"},
    {"memberId": "2"}
  ],
  "auditors": [],
  "strikeLeaders": null,
  "phoneList": [{"memberId": "5", "callRecords": [{"callDate": "2025-01-01"}]}],
  "customFields": [{"fieldName": "Größe"}]
})";

// `count` copies of `element`, separated by commas, between `head` and `tail`.
QByteArray repeated(const QByteArray& head, const QByteArray& element, qsizetype count, const QByteArray& tail)
{
    QByteArray text = head;
    text.reserve(head.size() + count * (element.size() + 1) + tail.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += element;
    }
    return text + tail;
}

} // namespace

TEST(ConfigFileTest, ReadsWhatTheFileHolds)
{
    const ConfigFile file = readConfigFile(kValid);
    EXPECT_EQ(file.version, QStringLiteral("2.5.0"));
    EXPECT_EQ(file.exportDate, QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7, 123)));
    // Null values are not carried: they never clear a stored value.
    ASSERT_EQ(file.settings.size(), 3);
    EXPECT_EQ(std::get<QString>(file.settings.at(0).second), QStringLiteral("Düsseldorf"));
    ASSERT_EQ(file.boardMembers.size(), 2);
    EXPECT_EQ(file.boardMembers.at(0).dataMode, QStringLiteral("lf"));
    EXPECT_EQ(file.boardMembers.at(0).sortOrder, 2);
    EXPECT_EQ(file.boardMembers.at(1).dataMode, QStringLiteral("og"));
    EXPECT_FALSE(file.boardMembers.at(1).position);
    ASSERT_TRUE(file.phoneList);
    EXPECT_EQ(file.phoneList->at(0).dataMode, QStringLiteral("lf"));
    EXPECT_TRUE(file.phoneList->at(0).callRecords.at(0).reached);
    EXPECT_EQ(file.phoneList->at(0).callRecords.at(0).callDate, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(file.delegates);

    const ConfigPreview preview = file.preview();
    EXPECT_TRUE(preview.offers(ConfigOption::personalInfo));
    EXPECT_FALSE(preview.offers(ConfigOption::birthdayTemplate)) << "only the template itself counts";
    // The import skips the board element without position: the preview does not count it.
    EXPECT_EQ(preview.count(ConfigOption::boardMembers), 1);
    EXPECT_FALSE(preview.offers(ConfigOption::auditors));
    EXPECT_EQ(preview.count(ConfigOption::customFields), 1);
    EXPECT_FALSE(preview.isEmpty());
}

TEST(ConfigFileTest, PreviewOfAFileWithoutData)
{
    // Person name and website alone do not make the personal group importable; elements
    // the import would skip make no list importable.
    const ConfigFile file = readConfigFile(R"({"version": "0.1", "settings": {"ogPersonName": "M", "ogWebsite": "w"},
        "boardMembers": [{"memberId": "1", "startDate": "2024-01-01"}], "auditors": [{"electedDate": "2024-01-01"}],
        "strikeLeaders": [{"notes": "x"}], "customFields": [{"fieldType": "text"}]})");
    EXPECT_TRUE(file.preview().isEmpty());
    EXPECT_FALSE(file.exportDate);
}

TEST(ConfigFileTest, BadFilesAreRefusedWithAGermanMessage)
{
    QByteArray deep(100000, '[');
    deep += QByteArray(100000, ']');
    const QByteArray truncated = kValid.left(kValid.size() / 2);
    const auto withSetting = [](const char* json) {
        return QByteArray(R"({"version": "2.5.0", "settings": {)") + json + "}}";
    };
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"not JSON", "Dies ist keine Konfiguration", QStringLiteral("kein gültiges JSON")},
        {"empty", "", QStringLiteral("unvollständig")},
        {"truncated", truncated, QStringLiteral("unvollständig")},
        {"not UTF-8", "{\"version\": \"2.5.0\", \"settings\": {\"ogName\": \"D\xfc\"}}", QStringLiteral("UTF-8")},
        {"nested 100,000 deep", deep, QStringLiteral("verschachtelt")},
        {"array", "[1, 2]", QStringLiteral("kein JSON-Objekt")},
        {"another kind", R"({"type": "delegation", "members": []})", QStringLiteral("keine Tavrel-Konfigurationsdatei")},
        {"version of the wrong type", R"({"version": 2, "settings": {}})", QStringLiteral("„version“: ein Text erwartet")},
        {"newer version", R"({"version": "3.0.0", "settings": {}})", QStringLiteral("neueren Programmversion")},
        {"no version", R"({"settings": {"ogName": "x"}})", QStringLiteral("Version fehlt")},
        {"settings of the wrong type", R"({"version": "2.5.0", "settings": []})", QStringLiteral("„settings“: ein Objekt erwartet")},
        {"list of the wrong type", R"({"version": "2.5.0", "auditors": {}})", QStringLiteral("„auditors“: eine Liste erwartet")},
        {"element no object", R"({"version": "2.5.0", "boardMembers": [1]})", QStringLiteral("Eintrag 1: ein Objekt erwartet")},
        {"integer as text", R"({"version": "2.5.0", "boardMembers": [{"memberId": "1", "sortOrder": "eins"}]})",
         QStringLiteral("„boardMembers“, Eintrag 1, „sortOrder“: eine ganze Zahl erwartet")},
        {"fraction", R"({"version": "2.5.0", "strikeLeaders": [{"memberId": "1", "sortOrder": 1.5}]})",
         QStringLiteral("ganze Zahl")},
        {"member number as number", R"({"version": "2.5.0", "auditors": [{"memberId": 7}]})", QStringLiteral("ein Text erwartet")},
        {"no date", R"({"version": "2.5.0", "boardMembers": [{"memberId": "1", "startDate": "gestern"}]})",
         QStringLiteral("„gestern“ ist kein Datum")},
        {"call record date", R"({"version": "2.5.0", "phoneList": [{"memberId": "1", "callRecords": [{"callDate": 5}]}]})",
         QStringLiteral("„callRecords“, Eintrag 1, „callDate“")},
        {"unknown data mode", R"({"version": "2.5.0", "delegates": [{"name": "A", "dataMode": "xx"}]})",
         QStringLiteral("kein Datenmodus")},
        {"colour out of range", R"({"version": "2.5.0", "delegates": [{"name": "A", "color": -1}]})", QStringLiteral("keine Farbe")},
        {"phone entry twice", R"({"version": "2.5.0", "phoneList": [{"memberId": "1"}, {"memberId": "1", "dataMode": "lf"}]})",
         QStringLiteral("zweimal")},
        {"switch as text", withSetting(R"("birthdayNotificationsEnabled": "ja")"), QStringLiteral("true oder false erwartet")},
        {"active view", withSetting(R"("activeView": "wb")"), QStringLiteral("„activeView“ = „wb“")},
        {"enabled modes", withSetting(R"("enabledModes": "alle")"), QStringLiteral("„enabledModes“")},
        {"time of day", withSetting(R"("birthdayNotificationTime": "25:00")"), QStringLiteral("keine Uhrzeit")},
        {"file-name pattern", withSetting(R"("csvFilenamePattern": "^(\\d{8}_(.+$")"), QStringLiteral("„csvFilenamePattern“")},
        {"threshold", withSetting(R"("outdatedDataThresholdDays": 0)"), QStringLiteral("„outdatedDataThresholdDays“")},
        {"jubilee year", withSetting(R"("jubileeCustomYear": 250)"), QStringLiteral("zwischen 1 und 99")},
        {"mapping", withSetting(R"("xlsxMapping": "[1, 2]")"), QStringLiteral("keine gültige Spaltenzuordnung")},
        {"mapping not JSON", withSetting(R"("csvStammdatenMapping": "{")"), QStringLiteral("keine gültige Spaltenzuordnung")},
        {"visible fields", withSetting(R"("memberCardFieldsOg": "{\"a\": 1}")"), QStringLiteral("keine Liste von Feldnamen")},
        {"layout", withSetting(R"("dashboardLayout": "\"Kacheln\"")"), QStringLiteral("kein gültiges Layout")},
        {"import mode", withSetting(R"("importMode": "pdf")"), QStringLiteral("„importMode“")},
        {"data date", withSetting(R"("xlsxDataDate": "01.02.2024")"), QStringLiteral("ist kein Datum")},
        // Values of the right type that no program writes, named in the message.
        {"version of letters", R"({"version": "x.y", "settings": {}})",
         QStringLiteral("„version“ = „x.y“ ist keine Versionsnummer")},
        {"negative version", R"({"version": "-5.0.0", "settings": {}})",
         QStringLiteral("„version“ = „-5.0.0“ ist keine Versionsnummer")},
        {"export date", R"({"version": "2.5.0", "exportDate": "gestern", "settings": {}})",
         QStringLiteral("„exportDate“: „gestern“ ist kein Datum")},
        {"threshold of 2^63-1 days", withSetting(R"("outdatedDataThresholdDays": 9223372036854775807)"),
         QStringLiteral("„outdatedDataThresholdDays“ = „9223372036854775807“ liegt nicht zwischen 1 und 36500")},
        {"unknown member-card field", withSetting(R"("memberCardFieldsOg": "[\"street\", \"fax\"]")"),
         QStringLiteral("„fax“, kein Feld der Mitgliederkarte")},
        {"member-card field twice", withSetting(R"("memberCardFieldsLf": "[\"street\", \"street\"]")"),
         QStringLiteral("„memberCardFieldsLf“ = „[\"street\", \"street\"]“ nennt „street“ zweimal")},
        {"phone entry without member number", R"({"version": "2.5.0", "phoneList": [{"memberId": "1"}, {"hasDocuments": true}]})",
         QStringLiteral("„phoneList“, Eintrag 2: Die Mitgliedsnummer („memberId“) fehlt")},
        {"phone entry of a blank member number", R"({"version": "2.5.0", "phoneList": [{"memberId": " "}]})",
         QStringLiteral("„phoneList“, Eintrag 1: Die Mitgliedsnummer („memberId“) fehlt")},
    };
    for (const auto& c : cases) {
        const QString message = refusal(c.bytes);
        EXPECT_TRUE(message.contains(c.message)) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(endsAsSentence(message)) << c.what << ": " << message.toStdString();
    }
}

TEST(ConfigFileTest, CraftedFilesAreRefusedWhileTheyAreRead)
{
    // Small copies of files that asked for memory and time without bound: lists beyond
    // what an export of the largest group holds, and a mass of empty objects inside the
    // lists' bounds, which the memory bound refuses.
    const QByteArray head = R"({"version": "2.5.0", ")";
    // A strike leader as the export writes it.
    const QByteArray strikeLeader = "\n    {\n      \"memberId\": \"300\",\n      \"notes\": null,\n      \"sortOrder\": 0\n    }";
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"empty phone entries", repeated(head + R"(phoneList": [)", "{}", 200'001, "]}"),
         QStringLiteral("Ungültiges Dateiformat: Die Datei enthält ungewöhnlich viele kleine Werte")},
        {"phone entries without member number",
         repeated(head + R"(phoneList": [)", "\n    {\n      \"hasDocuments\": false\n    }", 200'001, "]}"),
         QStringLiteral("Ungültiges Dateiformat: Die Liste „phoneList“ enthält mehr als 200.000 Einträge.")},
        {"strike leaders", repeated(head + R"(strikeLeaders": [)", strikeLeader, 100'001, "]}"),
         QStringLiteral("„strikeLeaders“ enthält mehr als 100.000 Einträge")},
        {"custom fields", repeated(head + R"(customFields": [)", "{}", 1'001, "]}"),
         QStringLiteral("„customFields“ enthält mehr als 1.000 Einträge")},
        {"a list the format does not know", repeated(head + R"(extra": [)", "0", 1'001, "]}"),
         QStringLiteral("„extra“ enthält mehr als 1.000 Einträge")},
        {"empty objects within the lists' bounds",
         repeated(head + R"(auditors": [)", repeated(R"({"auditRecords": [)", "{}", 1'000, "]}"), 300, "]}"),
         QStringLiteral("ungewöhnlich viele kleine Werte")},
        {"a key twice", R"({"version": "2.5.0", "settings": {"ogName": "A", "ogName": "B"}})",
         QStringLiteral("Der Schlüssel „ogName“ steht mehrfach im selben Objekt.")},
        {"a key twice in a setting's own JSON",
         R"({"version": "2.5.0", "settings": {"csvStammdatenMapping": "{\"memberId\": \"Nr\", \"memberId\": \"Nummer\"}"}})",
         QStringLiteral("„csvStammdatenMapping“ = „{\"memberId\": \"Nr\", \"memberId\": \"Nummer\"}“ ist keine "
                        "gültige Spaltenzuordnung: Der Schlüssel „memberId“ steht mehrfach im selben Objekt.")},
    };
    for (const auto& c : cases) {
        const QString message = refusal(c.bytes);
        EXPECT_TRUE(message.contains(c.message)) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(endsAsSentence(message)) << c.what << ": " << message.toStdString();
    }

    // The largest lists a real export holds are read. A member's calls and an auditor's
    // audits gather over the years without a limit of their own: a long history is read.
    const ConfigFile largest = readConfigFile(repeated(head + R"(strikeLeaders": [)", strikeLeader, 100'000, "]}"));
    EXPECT_EQ(largest.preview().count(ConfigOption::strikeLeaders), 100'000);
    const ConfigFile calls = readConfigFile(repeated(head + R"(phoneList": [{"memberId": "1", "callRecords": [)",
                                                     R"({"callDate": "2025-01-01", "notes": "erreicht"})", 5'000, "]}]}"));
    EXPECT_EQ(calls.phoneList->first().callRecords.size(), 5'000);
    const ConfigFile audits = readConfigFile(repeated(
        head + R"(auditors": [{"memberId": "1", "auditRecords": [)", R"({"auditDate": "2025-01-01"})", 5'000, "]}]}"));
    EXPECT_EQ(audits.auditors.first().auditRecords.size(), 5'000);
}

// Every part of a message that quotes the file shows its control characters as symbols,
// whichever check wrote it, so that a NUL never cuts the message where it is shown. A NUL
// written as "\u0000" inside the JSON that a setting carries is refused as a NUL in any
// other text: in a column or tile name and in a key.
TEST(ConfigFileTest, MessagesShowWhatTheFileHoldsAndRefuseANulInEmbeddedJson)
{
    const auto withSetting = [](const QByteArray& json) {
        return QByteArray(R"({"version": "2.5.0", "settings": {)") + json + "}}";
    };
    const QString value = QStringLiteral("Ungültiger Wert in der Konfigurationsdatei: ");
    const QString format = QStringLiteral("Ungültiges Dateiformat: ");
    const QString nul = QStringLiteral(": Der Text darf kein Nullzeichen (NUL) enthalten, auch nicht als „\\u0000“.");
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"NUL in a column name of a mapping", withSetting(R"("csvStammdatenMapping": "{\"memberId\": \"Nr\\u0000\"}")"),
         value + QStringLiteral(R"(„csvStammdatenMapping“ = „{"memberId": "Nr\u0000"}“)") + nul},
        {"NUL in a field key of a mapping", withSetting(R"("xlsxMapping": "{\"member\\u0000Id\": \"Nr\"}")"),
         value + QStringLiteral(R"(„xlsxMapping“ = „{"member\u0000Id": "Nr"}“)") + nul},
        {"NUL in the other mappings", withSetting(R"("xlsxLfMapping": "{\"a\": \"\\u0000\"}")"),
         value + QStringLiteral(R"(„xlsxLfMapping“ = „{"a": "\u0000"}“)") + nul},
        {"NUL in a tile name of the layout",
         withSetting(R"("dashboardLayout": "{\"og\": {\"blocks\": [], \"tiles\": {\"s\": [\"t\\u0000\"]}}}")"),
         value + QStringLiteral(R"(„dashboardLayout“ = „{"og": {"blocks": [], "tiles": {"s": ["t\u0000"]}}}“)") + nul},
        {"NUL in a key of the layout", withSetting(R"("dashboardLayout": "{\"\\u0000\": 1}")"),
         value + QStringLiteral(R"(„dashboardLayout“ = „{"\u0000": 1}“)") + nul},
        {"NUL in a member-card field", withSetting(R"("memberCardFieldsOg": "[\"str\\u0000eet\"]")"),
         value + QStringLiteral(R"(„memberCardFieldsOg“ = „["str\u0000eet"]“)") + nul},
        // Reasons that quote the file's text show its control characters.
        {"tab in a member-card field", withSetting(R"("memberCardFieldsLf": "[\"str\\teet\"]")"),
         value + QStringLiteral(R"(„memberCardFieldsLf“ = „["str\teet"]“ nennt „str␉eet“, kein Feld der )"
                                "Mitgliederkarte.")},
        {"line break in a member-card field named twice", withSetting(R"("memberCardFieldsOg": "[\"a\\nb\", \"a\\nb\"]")"),
         value + QStringLiteral(R"(„memberCardFieldsOg“ = „["a\nb", "a\nb"]“ nennt „a␊b“, kein Feld der )"
                                "Mitgliederkarte.")},
        {"control character in a key given twice in a mapping",
         withSetting(R"("csvBewegungenMapping": "{\"a\\u0001\": \"x\", \"a\\u0001\": \"y\"}")"),
         value + QStringLiteral(R"(„csvBewegungenMapping“ = „{"a\u0001": "x", "a\u0001": "y"}“ ist keine gültige )"
                                "Spaltenzuordnung: Der Schlüssel „a␁“ steht mehrfach im selben Objekt.")},
        {"control character in a key given twice", R"({"version": "2.5.0", "settings": {"\u0007": 1, "\u0007": 2}})",
         format + QStringLiteral("Der Schlüssel „␇“ steht mehrfach im selben Objekt.")},
        {"phone entry twice with a tab", R"({"version": "2.5.0", "phoneList": [{"memberId": "1\t2"}, {"memberId": "1\t2"}]})",
         format + QStringLiteral("Die Telefonliste enthält das Mitglied „1␉2“ zweimal.")},
        {"a date with a NUL", R"({"version": "2.5.0", "boardMembers": [{"memberId": "1", "startDate": "2024\u0000"}]})",
         format + QStringLiteral("„boardMembers“, Eintrag 1, „startDate“: „2024␀“ ist kein Datum.")},
        {"a data mode with a line break", R"({"version": "2.5.0", "delegates": [{"name": "A", "dataMode": "og\n"}]})",
         format + QStringLiteral("„delegates“, Eintrag 1, „dataMode“: „og␊“ ist kein Datenmodus (erlaubt: og, lf).")},
        {"a file-name pattern with a line break", withSetting(R"("csvFilenamePattern": "(\n")"),
         QStringLiteral("„csvFilenamePattern“ = „(␊“ ist kein gültiges Dateinamen-Muster: ")},
    };
    for (const auto& c : cases) {
        const QString message = refusal(c.bytes);
        if (c.message.startsWith(value) || c.message.startsWith(format))
            EXPECT_EQ(message.toStdString(), c.message.toStdString()) << c.what;
        else
            EXPECT_TRUE(message.contains(c.message)) << c.what << ": " << message.toStdString();
        EXPECT_FALSE(message.contains(QChar(u'\0'))) << c.what;
        EXPECT_TRUE(endsAsSentence(message)) << c.what << ": " << message.toStdString();
    }

    // Names with umlauts and line breaks inside the embedded JSON are taken, as the
    // screens store them.
    const ConfigFile file = readConfigFile(withSetting(
        R"("csvStammdatenMapping": "{\"memberId\": \"Mitglieds-\\nNummer\", \"lastName\": \"Straße\"}")"));
    ASSERT_EQ(file.settings.size(), 1);
}

TEST(ConfigFileTest, AReadingStopsWhenAsked)
{
    const QByteArray large = repeated(R"({"version": "2.5.0", "strikeLeaders": [)", R"({"memberId": "1"})", 50'000, "]}");
    int checkpoints = 0;
    EXPECT_THROW(readConfigFile(large,
                                [&checkpoints] {
                                    if (++checkpoints == 3)
                                        throw std::runtime_error("abgebrochen");
                                }),
                 std::runtime_error);
    EXPECT_EQ(checkpoints, 3);
}

TEST(ConfigFileTest, VersionsAndDatesThatProgramsWrite)
{
    // A version with a build mark and an export date with microseconds are read.
    for (const char* version : {"0.1", "2.5.0", "2.5.0+12", "2.6.0-beta.1"}) {
        const QByteArray bytes = QByteArray(R"({"version": ")") + version
                                 + R"(", "exportDate": "2025-03-14T09:05:07.123456", "settings": {}})";
        EXPECT_EQ(refusal(bytes), QStringLiteral("(gelesen)")) << version;
        EXPECT_EQ(readConfigFile(bytes).exportDate, QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7, 123))) << version;
    }
}

TEST(ConfigFileTest, AHugeFileIsRefusedWithoutReadingIt)
{
    QTemporaryDir dir;
    QFile huge(dir.filePath(QStringLiteral("riesig.json")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(1) << 30)); // sparse: costs no disk
    huge.close();
    try {
        readConfigFileAt(huge.fileName());
        FAIL() << "read";
    } catch (const ConfigFileError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zu groß"))) << e.message().toStdString();
    }
}

TEST(ConfigFileTest, SuggestedFileName)
{
    EXPECT_EQ(configFileName(QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7, 450))),
              QStringLiteral("og_config_2025-03-14T09-05-07.json"));
}
