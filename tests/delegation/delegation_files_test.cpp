// The delegation exchange files without a database: the JSON call list byte for byte,
// the reader's version rules and its refusals of damaged, hostile and oversized files,
// call notes joined by "; " in a workbook cell that keep their own "; " and line
// breaks, the saved state and the result file read back as a call list, a result file
// that opens for every list that opened, merging a list opened again, the members a
// transfer takes, and the files' names.

#include "delegation_test_support.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "domain/delegation/call_list.h"
#include "domain/delegation/call_list_files.h"
#include "domain/delegation/delegation_export_service.h"
#include "domain/export/exporter_base.h"
#include "fileformats/file_format_support.h"
#include "support/line_breaks.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

using F = DelegationExportField;
const QList<F> kAllFields{F::name, F::mobile, F::landline, F::address, F::email, F::ogName, F::company, F::callNotes};

QByteArray exportJson(const QList<F>& fields, std::optional<qint64> color = 0xFF00796B)
{
    const DelegationExportService service(kExportClock);
    return service.exportAsJson(callListRecords(), callListDelegate(color), QStringLiteral("OG Kassel"), fields,
                                callListMembers());
}

const QString kResultTooLarge = QStringLiteral("Die Anrufliste enthält zu viel Text: Ihre Ergebnisdatei könnte mit den "
                                               "Markierungen größer als 16 MB werden und dann nicht wieder geöffnet "
                                               "werden.");

CallListMember listMember(const QString& id, bool reached = false, bool notReached = false)
{
    CallListMember m;
    m.memberId = id;
    m.lastName = QStringLiteral("Name ") + id;
    m.reached = reached;
    m.notReached = notReached;
    return m;
}

} // namespace

TEST(DelegationJson, CallListIsWrittenByteForByte)
{
    const QByteArray expected = QStringLiteral(
        R"({"version":1,"exportDate":"2025-03-05T14:30:00.000","exportedBy":"OG Kassel",)"
        R"("delegate":{"name":"Team Süd","color":4278221163},)"
        R"("fields":["name","mobile","landline","address","email","ogName","company","callNotes"],"members":[)"
        R"({"memberId":"100","lastName":"Adler","firstName":"Anna","mobile":"0170 1","landline":null,)"
        R"("street":"Hauptstr. 1","postalCode":"34117","city":"Kassel","email":"anna@example.de","ogName":"OG Kassel",)"
        R"("company":"DB Regio","location":null,)"
        R"("callNotes":["04.03.2025 18:05: Rückruf; abends\nab 18 Uhr","01.02.2025 10:15: erster"]},)"
        R"({"memberId":"200","lastName":"Bauer","firstName":"Bernd","mobile":null,"landline":null,)"
        R"("street":null,"postalCode":"34119","city":"Kassel","email":null,"ogName":null,)"
        R"("company":null,"location":"Werk Nord","callNotes":[]},)"
        R"({"memberId":"300","lastName":"Çelik","firstName":"Zeynep","mobile":null,"landline":null,)"
        R"("street":null,"postalCode":null,"city":null,"email":null,"ogName":null,)"
        R"("company":null,"location":null,"callNotes":null}]})")
                                   .toUtf8();
    EXPECT_EQ(QString::fromUtf8(exportJson(kAllFields)), QString::fromUtf8(expected));
}

TEST(DelegationJson, FieldsKeepTheCallersOrderAndMembersTheFixedOne)
{
    const QByteArray bytes = exportJson({F::name, F::ogName, F::address}, std::nullopt);
    const auto json = nlohmann::ordered_json::parse(bytes.toStdString());
    EXPECT_EQ(json["fields"].dump(), R"(["name","ogName","address"])");
    EXPECT_EQ(json["delegate"].dump(), R"({"name":"Team Süd","color":null})");
    std::vector<std::string> keys;
    for (const auto& [key, value] : json["members"][0].items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"memberId", "lastName", "firstName", "street", "postalCode", "city",
                                              "ogName"}));
    EXPECT_EQ(DelegationExportService::columnWidths({F::name, F::ogName, F::address}),
              (std::vector<double>{3.0, 2.5, 1.5}));
}

TEST(DelegationJson, VersionRules)
{
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {R"({"version":1})", true},
        {R"({"version":1.0,"members":[]})", true},
        {R"({"version":2})", false},
        {R"({"version":"1"})", false},
        {R"({"version":true})", false},
        {R"({"members":[]})", false},
        {R"([{"version":1}])", false},
        {R"({"version":1)", false},
        {"", false},
        {"\xEF\xBB\xBF{\"version\":1}", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DelegationExportService::parseDelegationJson(QString::fromUtf8(c.text)).has_value(), c.accepted)
            << c.text;
}

TEST(DelegationJson, ReaderTakesWhatTheWriterWrote)
{
    const CallList list = readCallListJson(exportJson(kAllFields));
    EXPECT_EQ(list.delegateName, QStringLiteral("Team Süd"));
    EXPECT_EQ(list.delegateColor, 0xFF00796B);
    EXPECT_EQ(list.exportedBy, QStringLiteral("OG Kassel"));
    EXPECT_EQ(list.exportDate, QStringLiteral("05.03.2025 14:30"));
    EXPECT_FALSE(list.dataMode.has_value());
    ASSERT_EQ(list.members.size(), 3);
    const CallListMember& anna = list.members[0];
    EXPECT_EQ(anna.displayName(), QStringLiteral("Adler, Anna"));
    EXPECT_EQ(anna.address, QStringLiteral("Hauptstr. 1, 34117 Kassel"));
    EXPECT_EQ(anna.company, QStringLiteral("DB Regio"));
    EXPECT_EQ(anna.email, QStringLiteral("anna@example.de"));
    EXPECT_EQ(anna.callNotes, QStringList({QStringLiteral("04.03.2025 18:05: ") + kTrickyNote,
                                           QStringLiteral("01.02.2025 10:15: erster")}));
    EXPECT_EQ(list.members[1].address, QStringLiteral("34119 Kassel"));
    EXPECT_EQ(list.members[1].company, QStringLiteral("Werk Nord"));
    EXPECT_EQ(list.members[2].address, std::nullopt);
    EXPECT_EQ(list.members[2].company, std::nullopt);
    EXPECT_TRUE(list.members[2].callNotes.isEmpty());
}

TEST(DelegationJson, DamagedFilesFailWithGermanMessages)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"version":1,"delegate":{"name":"A"}})", "Die Mitgliederliste („members“) fehlt."},
        {R"({"version":1,"members":[]})", "Der Delegierte („delegate“) fehlt."},
        {R"({"version":1,"delegate":{},"members":[{"lastName":5}]})", "Mitglied 1: „lastName“ ist kein Text."},
        {R"({"version":1,"delegate":{},"members":[{"memberId":"1"},{"memberId":"2","reached":"ja"}]})",
         "Mitglied 2: „reached“ ist kein Wahrheitswert."},
        {R"({"version":1,"delegate":{},"members":[7]})", "Mitglied 1 ist kein Objekt."},
        {R"({"version":1,"delegate":{"color":"rot"},"members":[]})", "Farbe"},
        // Every member has a member number: a list without would reach no phone list.
        {R"({"version":1,"delegate":{},"members":[{"memberId":"1"},{}]})", "Mitglied 2 hat keine Mitgliedsnummer."},
        {R"({"version":1,"delegate":{},"members":[{"memberId":null,"lastName":"A"}]})", "Mitglied 1 hat keine Mitgliedsnummer."},
        {R"({"version":1,"delegate":{},"members":[{"memberId":"  "}]})", "Mitglied 1 hat keine Mitgliedsnummer."},
        // A NUL would be stored whole and shown cut.
        {R"({"version":1,"delegate":{},"members":[{"memberId":"1\u0000 2"}]})",
         "Mitglied 1: „Mitgliedsnummer“ enthält ein Nullzeichen (NUL)."},
        {R"({"version":1,"delegate":{},"members":[{"memberId":"1","lastName":"Ad\u0000ler"}]})",
         "Mitglied 1: „Nachname“ enthält ein Nullzeichen (NUL)."},
        {R"({"version":1,"delegate":{},"members":[{"memberId":"1","callNotes":["a\u0000"]}]})",
         "Mitglied 1: Eine Anruf-Notiz enthält ein Nullzeichen (NUL)."},
        {R"({"version":1,"delegate":{"name":"Team\u0000"},"members":[]})",
         "Der Name des Delegierten enthält ein Nullzeichen (NUL)."},
        // A key twice would keep one of the two values in silence.
        {R"({"version":1,"delegate":{},"members":[{"memberId":"1","memberId":"2"}]})",
         "Der Schlüssel „memberId“ steht mehrfach im selben Objekt."},
        {R"({"version":1,"delegate":{},"delegate":{},"members":[]})", "Der Schlüssel „delegate“ steht mehrfach"},
        {R"({"version":1,"delegate":{},"members":[],"dataMode":"xx"})",
         "Der Datenbestand („dataMode“) ist weder „og“ noch „lf“."},
        {R"({"version":1,"delegate":{},"members":[],"dataMode":5})", "„dataMode“ ist kein Text."},
        // Not UTF-8: a reason, not "no delegation file".
        {"{\"version\":1,\"delegate\":{\"name\":\"M\xFCller\"},\"members\":[]}", "ungültige Zeichen (kein gültiges UTF-8"},
        {R"({"version":1,"delegate":{"name":"\ud800"},"members":[]})", "kein gültiges UTF-8"},
    };
    for (const auto& c : cases) {
        const QString message = failureOf([&] { readCallListJson(QByteArray(c.text)); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.text << " -> " << message.toStdString();
        EXPECT_FALSE(message.startsWith(QStringLiteral("refused"))) << c.text;
    }
}

// A member number with a line break would reach the phone list through the transfer and
// make its backup one that no installation imports. Every way a list reaches the
// delegate's screen refuses it, naming the member and the number as shown: the
// officer's call list (JSON and workbook), the result file, the kept list.
class MemberNumberWithALineBreak : public ::testing::TestWithParam<LineBreak> {};

TEST_P(MemberNumberWithALineBreak, IsRefusedByEveryReader)
{
    const LineBreak& kind = GetParam();
    const QString reason = memberNumberReason(kind);
    const QString damaged = QStringLiteral("Die Datei ist keine gültige Anrufliste: ");
    QList<MemberData> members = callListMembers();
    members[1].memberId = numberWith(kind);
    const DelegationExportService exporter(kExportClock);

    const QByteArray json =
        exporter.exportAsJson(callListRecords(), callListDelegate(), QStringLiteral("OG Kassel"), kAllFields, members);
    EXPECT_EQ(failureOf([&] { readCallListFile(QStringLiteral("delegation_og_Team_20250305.json"), json); }),
              damaged + QStringLiteral("Mitglied 2: ") + reason);

    const QByteArray workbook = exporter.exportAsExcel(callListRecords(), callListDelegate(), members);
    EXPECT_EQ(failureOf([&] { readCallListFile(QStringLiteral("delegation_og_Team_20250305.xlsx"), workbook); }),
              damaged + QStringLiteral("Zeile 3: ") + reason);

    CallList list;
    list.delegateName = QStringLiteral("Team");
    list.dataMode = DataMode::localGroup;
    list.members = {listMember(QStringLiteral("1000"), true), listMember(QStringLiteral("1002")),
                    listMember(numberWith(kind), false, true)};
    const QByteArray result = resultFileBytes(list, QDateTime(QDate(2025, 3, 9), QTime(20, 15)));
    EXPECT_EQ(failureOf([&] { readCallListFile(QStringLiteral("ergebnis_Team_20250309.json"), result); }),
              damaged + QStringLiteral("Mitglied 3: ") + reason);

    QString kept;
    try {
        readCallListState(callListStateJson(list));
    } catch (const CallListStateUnreadable& e) {
        kept = e.message();
    }
    EXPECT_EQ(kept, QStringLiteral("Die gespeicherte Anrufliste kann nicht gelesen werden: Mitglied 3: ") + reason);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemberNumberWithALineBreak, ::testing::ValuesIn(lineBreaks()), LineBreakName());

TEST(DelegationJson, HostileFilesAreRefusedWithinBounds)
{
    // 100,000 levels of nesting, inside the members and at the top.
    const int depth = 100000;
    const QByteArray nestedMembers = "{\"version\":1,\"delegate\":{},\"members\":" + QByteArray(depth, '[')
                                     + QByteArray(depth, ']') + "}";
    const QByteArray nestedTop = QByteArray(depth, '[') + QByteArray(depth, ']');
    for (const QByteArray& bytes : {nestedMembers, nestedTop})
        EXPECT_EQ(refusalOf([&] { readCallListFile(QStringLiteral("liste.json"), bytes); }), invalidDelegationFileText());

    EXPECT_EQ(refusalOf([] { readCallListFile(QStringLiteral("leer.json"), QByteArray()); }),
              QStringLiteral("Die Datei ist leer."));
    const auto listOf = [](const QByteArray& member, int count) {
        QByteArray text = R"({"version":1,"delegate":{},"members":[)";
        text.reserve(text.size() + (member.size() + 1) * count + 2);
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? "," : "") + member;
        return text + "]}";
    };
    const auto notes = [](int count) {
        QByteArray member = R"({"memberId":"1","callNotes":[)";
        for (int i = 0; i < count; ++i)
            member += i > 0 ? ",\"\"" : "\"\"";
        return member + "]}";
    };
    const struct {
        const char* name;
        QByteArray text;
        const char* refusal;
    } cases[] = {
        // Longer than any delegate's share; empty objects refused alike.
        {"members", listOf(R"({"memberId":"1"})", kMaxCallListMembers + 1), "50.000"},
        {"empty members", listOf("{}", kMaxCallListMembers + 1), "50.000"},
        {"notes of one member", listOf(notes(kMaxCallNotesPerMember + 1), 1), "„callNotes“ enthält mehr als 1.000 Einträge"},
        {"notes in all", listOf(notes(kMaxCallNotesPerMember), kMaxCallListNotes / kMaxCallNotesPerMember + 1),
         "mehr als 250.000 Anruf-Notizen"},
        // Texts longer than any of a real list: they would only cost the screens.
        {"long name", listOf(R"({"memberId":"1","lastName":")" + QByteArray(kMaxCallListTextLength + 1, 'x') + "\"}", 1),
         "Mitglied 1: „Nachname“ ist länger als 1.000 Zeichen"},
        {"long note",
         listOf(R"({"memberId":"1","callNotes":[")" + QByteArray(kMaxCallNoteLength + 1, 'x') + "\"]}", 1),
         "Mitglied 1: Eine Anruf-Notiz ist länger als 32.767 Zeichen"},
        {"long exporter",
         R"({"version":1,"exportedBy":")" + QByteArray(kMaxCallListTextLength + 1, 'x') + R"(","delegate":{},"members":[]})",
         "„exportedBy“) ist länger als 1.000 Zeichen"},
    };
    for (const auto& c : cases) {
        const QString refusal = refusalOf([&] { readCallListFile(QStringLiteral("lang.json"), c.text); });
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << c.name << ": " << refusal.toStdString();
    }
}

TEST(DelegationJson, GigabyteFileIsRefusedBeforeItIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("riesig.json"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(1) << 30)); // sparse: costs no disk
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const QString message = refusalOf([&] { readDelegationFile(path); });
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(message, QStringLiteral("Die Datei ist zu groß für eine Anrufliste (höchstens 16 MB)."));
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
    // The same bytes handed over in memory are refused as well.
    EXPECT_EQ(refusalOf([] { readCallListFile(QStringLiteral("x.xlsx"), QByteArray(kMaxDelegationFileBytes + 1, 'x')); }),
              message);
}

// Column P joins the notes by "; " as the election unit's program reads them; reading
// cuts only where "; " stands before a note's time, so that notes holding "; ", line
// breaks and texts like a date come back whole.
TEST(DelegationFiles, CallNotesCellJoinsBySemicolonAndCutsBeforeATime)
{
    const QString stamp1 = QStringLiteral("04.03.2025 18:05: ");
    const QString stamp2 = QStringLiteral("01.02.2025 10:15: ");
    EXPECT_EQ(callNotesCell({stamp1 + QStringLiteral("a"), stamp2 + QStringLiteral("b")}),
              stamp1 + QStringLiteral("a; ") + stamp2 + QStringLiteral("b"));
    const QList<QStringList> lists{
        {},
        {stamp1 + QStringLiteral("kurz")},
        {stamp1 + kTrickyNote, stamp2 + QStringLiteral("erster")},
        {stamp1 + QStringLiteral("endet mit Umbruch\n"), stamp2 + QStringLiteral("a; b; c")},
        {stamp1 + QStringLiteral("Zeile\n\nnach Leerzeile")},
        {stamp1 + QStringLiteral("Termin am 06.03.2025 10:00: passt; 07.03.2025 geht auch")},
        {stamp1 + QStringLiteral("a;01.02.2025 10:15: ohne Blank"), stamp2 + QStringLiteral("b")},
        {stamp1 + QStringLiteral("Zeile\n01.02.2025 10:15: wie eine Zeit"), stamp2 + QStringLiteral("b")},
    };
    for (const QStringList& notes : lists)
        EXPECT_EQ(splitCallNotesCell(callNotesCell(notes)), notes) << callNotesCell(notes).toStdString();
    // A cell of an earlier version of the program, one note a line.
    EXPECT_EQ(splitCallNotesCell(stamp1 + QStringLiteral("a; b\nweiter\n") + stamp2 + QStringLiteral("c")),
              QStringList({stamp1 + QStringLiteral("a; b\nweiter"), stamp2 + QStringLiteral("c")}));
    // Typed by hand: without times nothing is cut; blank notes go.
    EXPECT_EQ(splitCallNotesCell(QStringLiteral("a; b\nweiter")), QStringList{QStringLiteral("a; b\nweiter")});
    EXPECT_EQ(splitCallNotesCell(QStringLiteral(" ; ") + stamp2 + QStringLiteral("b")), QStringList{stamp2 + QStringLiteral("b")});
}

TEST(DelegationFiles, SavedStateComesBackAsItWas)
{
    CallList list;
    list.delegateName = QStringLiteral("Team Süd");
    list.delegateColor = 0xFF1E88E5;
    list.exportedBy = QStringLiteral("OG Kassel");
    list.exportDate = QStringLiteral("05.03.2025 14:30");
    list.dataMode = DataMode::electionUnit;
    list.members = readCallListJson(exportJson(kAllFields)).members;
    list.members[0].reached = true;
    list.members[1].notReached = true;
    CallListMember bare; // nothing known but the member number
    bare.memberId = QStringLiteral("400");
    list.members.append(bare);
    const QString state = callListStateJson(list);
    EXPECT_FALSE(state.contains(QLatin1Char('\n'))) << "compact, the note's line break escaped";
    EXPECT_EQ(readCallListState(state), list);

    // The form without the colour and mode of the list.
    const CallList older = readCallListState(QStringLiteral(
        R"({"delegateName":null,"exportedBy":null,"exportDate":null,"members":[{"memberId":"1","address":"Weg 1",)"
        R"("company":"","callNotes":[],"reached":true,"notReached":false}]})"));
    EXPECT_EQ(older.members.value(0).address, QStringLiteral("Weg 1"));
    EXPECT_TRUE(older.members.value(0).reached);

    // What is not a state says why, in words for a kept list rather than a file.
    const struct {
        const char* text;
        const char* reason;
    } broken[] = {
        {"", "Der gespeicherte Text ist kein JSON-Objekt."},
        {"kein JSON", "Der gespeicherte Text ist kein JSON-Objekt."},
        {"[]", "Der gespeicherte Text ist kein JSON-Objekt."},
        {"{\"members\":5}", "Die Mitgliederliste („members“) fehlt."},
        {"{\"members\":[{\"memberId\":1}]}", "Mitglied 1: „memberId“ ist kein Text."},
        // An earlier version kept members without number.
        {"{\"members\":[{\"lastName\":\"ohne Nummer\"}]}", "Mitglied 1 hat keine Mitgliedsnummer."},
        {"{\"dataMode\":\"xx\",\"members\":[]}", "Der Datenbestand („dataMode“) ist weder „og“ noch „lf“."},
    };
    for (const auto& c : broken) {
        QString reason;
        try {
            readCallListState(QString::fromUtf8(c.text));
        } catch (const CallListStateUnreadable& e) {
            reason = e.message();
        }
        EXPECT_EQ(reason, QStringLiteral("Die gespeicherte Anrufliste kann nicht gelesen werden: ") + QString::fromUtf8(c.reason))
            << c.text;
    }
}

TEST(DelegationFiles, ResultFileIsReadBackAsACallList)
{
    CallList list = readCallListJson(exportJson(kAllFields));
    list.dataMode = DataMode::localGroup;
    list.members[0].notReached = true;
    list.members[2].reached = true;
    const QByteArray result = resultFileBytes(list, QDateTime(QDate(2025, 3, 9), QTime(20, 15, 7)));
    EXPECT_TRUE(result.startsWith(QStringLiteral(R"({"version":1,"delegate":{"name":"Team Süd"},"exportedBy":"OG Kassel",)"
                                                 R"("exportDate":"05.03.2025 14:30","resultDate":"2025-03-09T20:15:07.000",)"
                                                 R"("dataMode":"og","members":[{"memberId":"100",)")
                                      .toUtf8()))
        << result.left(240).toStdString();

    const CallList back = readCallListFile(QStringLiteral("ergebnis_Team_S_d_20250309.json"), result);
    EXPECT_EQ(back.delegateName, list.delegateName);
    EXPECT_EQ(back.exportedBy, list.exportedBy);
    EXPECT_EQ(back.exportDate, list.exportDate);
    EXPECT_EQ(back.dataMode, DataMode::localGroup);
    EXPECT_EQ(back.members, list.members);
}

// A call list names only what it has; the result file names every field of every
// member. A list whose result file would be larger than a delegation file may be is
// refused when it is opened, so that every result file of an opened list opens on the
// officer's side.
TEST(DelegationFiles, EveryOpenedListGivesAResultFileThatOpens)
{
    // Names that fill the result file to the byte.
    CallList list = listWithResultFileOf(kMaxDelegationFileBytes);
    ASSERT_EQ(resultFileSize(list), kMaxDelegationFileBytes);
    const auto callListJson = [](const CallList& of) {
        QByteArray json = R"({"version":1,"delegate":{"name":"Team"},"members":[)";
        for (const CallListMember& member : of.members)
            json += QByteArray(member.memberId == of.members.first().memberId ? "{" : ",{") + R"("memberId":")"
                    + member.memberId->toUtf8() + R"(","lastName":")" + member.lastName->toUtf8() + "\"}";
        return json + "]}";
    };

    // A list whose result file is of exactly the largest size opens, on either side.
    const QByteArray result = resultFileBytes(list, QDateTime(QDate(2025, 3, 9), QTime(20, 15)));
    ASSERT_EQ(result.size(), kMaxDelegationFileBytes);
    EXPECT_EQ(readCallListFile(QStringLiteral("ergebnis_Team_20250309.json"), result).members, list.members);

    // One character more: the call list itself is far from 16 MB, but is refused.
    list.members.last().lastName->append(QLatin1Char('n'));
    const QByteArray tooMuch = callListJson(list);
    ASSERT_LT(tooMuch.size(), kMaxDelegationFileBytes * 3 / 4);
    EXPECT_EQ(refusalOf([&] { readCallListFile(QStringLiteral("liste.json"), tooMuch); }), kResultTooLarge);
}

// A mark changes a member's entry in the result file: "true" is a letter shorter than
// "false", so a member that came with both marks (from a workbook or a result file)
// grows by one letter when it is marked "Erreicht" or "Nicht erreicht". Such a list
// at the bound once opened, was kept, and after one mark was gone, silently, from the
// next opening of the screen on.
TEST(DelegationFiles, ResultFileFitsHoweverTheListIsMarked)
{
    const QDateTime written(QDate(2025, 3, 9), QTime(20, 15));
    const QString name = QStringLiteral("ergebnis_Team_20250309.json");
    CallList list = listWithResultFileOf(kMaxDelegationFileBytes, kFewMembers);
    CallListMember& last = list.members.last();
    last.reached = true;
    last.notReached = true;

    // The crafted file: its result file is exactly 16 MiB, as it stands.
    last.lastName->append(QStringLiteral("nn"));
    QByteArray crafted = resultFileBytes(list, written);
    ASSERT_EQ(crafted.size(), kMaxDelegationFileBytes);
    EXPECT_EQ(refusalOf([&] { readCallListFile(name, crafted); }), kResultTooLarge);
    crafted.clear();

    // A letter less: it opens, and marked "Erreicht" its result file is 16 MiB.
    last.lastName->chop(1);
    CallList opened = readCallListFile(name, resultFileBytes(list, written));
    opened.members.last().notReached = false;
    EXPECT_EQ(resultFileSize(opened), kMaxDelegationFileBytes);

    // A kept list of an earlier version, marked beyond the bound, is read back all the
    // same; its result file is refused when it is written, and says so.
    opened.members.last().lastName->append(QLatin1Char('n'));
    EXPECT_EQ(readCallListState(callListStateJson(opened)), opened);
    EXPECT_EQ(refusalOf([&] { resultFileBytes(opened, written); }),
              QStringLiteral("Die Ergebnisdatei wäre größer als 16 MB und könnte nicht wieder geöffnet werden; es "
                             "wurde nichts gespeichert."));
}

// A workbook names a text once and uses it in every row: a small file that asks for
// gigabytes is refused while its rows are read.
TEST(DelegationFiles, WorkbookOfOneLongTextInEveryRowIsRefused)
{
    const QString longNote(30000, QLatin1Char('x'));
    const QByteArray workbook = ExporterBase::writeWorkbook(
        QStringLiteral("Anrufliste"), callListWorkbookHeaders(), QColor(Qt::white), 1000, [&longNote](qsizetype row) {
            QList<WorkbookValue> cells(16, QString());
            cells[0] = QString::number(row + 1);
            cells[15] = longNote;
            return cells;
        });
    ASSERT_LT(workbook.size(), 2 << 20);
    const QString refusal = refusalOf([&] { readCallListFile(QStringLiteral("liste.xlsx"), workbook); });
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Die Anrufliste enthält zu viel Text"))) << refusal.toStdString();

    // A data row without member number is damage.
    const auto rowsOf = [](QList<QList<WorkbookValue>> rows) {
        return ExporterBase::writeWorkbook(QStringLiteral("Anrufliste"), callListWorkbookHeaders(), QColor(Qt::white),
                                           rows.size(), [rows](qsizetype row) { return rows[row]; });
    };
    const QString withoutNumber = failureOf([&] {
        readCallListWorkbook(rowsOf({{QStringLiteral("1"), QStringLiteral("A")}, {QString(), QStringLiteral("B")}}));
    });
    EXPECT_EQ(withoutNumber, QStringLiteral("Die Datei ist keine gültige Anrufliste: Zeile 3 hat keine Mitgliedsnummer."));
}

TEST(DelegationFiles, OpeningAgainKeepsMarksAndTellsWhatChanged)
{
    const QList<CallListMember> before{listMember(QStringLiteral("1"), true), listMember(QStringLiteral("2"), false, true),
                                       listMember(QStringLiteral("3")), listMember(QStringLiteral("4"), true)};
    const auto reopened = [](QList<CallListMember> members, const QList<CallListMember>& previous) {
        const MergeSummary summary = mergeCallLists(previous, members);
        return std::make_pair(summary.text(), members);
    };
    QList<CallListMember> same = before;
    for (CallListMember& m : same)
        m.reached = m.notReached = false;
    const auto [sameText, sameMembers] = reopened(same, before);
    EXPECT_EQ(sameText, QStringLiteral("3 Markierungen übernommen"));
    EXPECT_EQ(sameMembers, before);

    EXPECT_EQ(reopened(same, same).first, QStringLiteral("4 Einträge geladen"));
    EXPECT_EQ(reopened({listMember(QStringLiteral("1"))}, {listMember(QStringLiteral("1"))}).first,
              QStringLiteral("1 Eintrag geladen"));
    EXPECT_EQ(reopened({listMember(QStringLiteral("1"))}, {listMember(QStringLiteral("1"), true)}).first,
              QStringLiteral("1 Markierung übernommen"));
    // Member 4 (marked) is gone, 5 is new.
    const auto [changedText, changed] = reopened(
        {listMember(QStringLiteral("1")), listMember(QStringLiteral("2")), listMember(QStringLiteral("3")),
         listMember(QStringLiteral("5"))},
        before);
    EXPECT_EQ(changedText, QStringLiteral("2 Markierungen übernommen · 1 neu · 1 entfernt"));
    // The newer file's own marks win over those of the list before.
    const auto [newerText, newer] = reopened({listMember(QStringLiteral("1"), false, true)}, before);
    EXPECT_FALSE(newer[0].reached);
    EXPECT_TRUE(newer[0].notReached);
    EXPECT_EQ(newerText, QStringLiteral("3 entfernt"));
    // Members without number are new every time and take no marks.
    CallListMember nameless = listMember(QString());
    nameless.memberId.reset();
    CallListMember markedNameless = nameless;
    markedNameless.reached = true;
    const auto [namelessText, nameless2] = reopened({nameless}, {markedNameless});
    EXPECT_EQ(namelessText, QStringLiteral("1 neu"));
    EXPECT_FALSE(nameless2[0].hasMark());
}

TEST(DelegationFiles, TransferTakesEachMemberNumberOnce)
{
    CallListMember blank = listMember(QStringLiteral("  "), true);
    const QList<CallListMember> members{listMember(QStringLiteral("1")), listMember(QStringLiteral("2"), true),
                                        listMember(QStringLiteral("1"), false, true), blank,
                                        listMember(QStringLiteral("1")), listMember(QStringLiteral("2"))};
    const QList<CallListMember> candidates = transferCandidates(members);
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(candidates[0], members[2]) << "the marked occurrence, at the place of the first";
    EXPECT_EQ(candidates[1], members[1]);
}

TEST(DelegationFiles, Names)
{
    const QDate day(2025, 3, 5);
    EXPECT_EQ(delegationFileName(DataMode::localGroup, QStringLiteral("Team Süd 2"), day, QStringLiteral("json")),
              QStringLiteral("delegation_og_Team_S_d_2_20250305.json"));
    EXPECT_EQ(delegationFileName(DataMode::electionUnit, QStringLiteral("Team Süd 2"), day, QStringLiteral("xlsx")),
              QStringLiteral("delegation_wb_Team_S_d_2_20250305.xlsx"));
    EXPECT_EQ(resultFileName(QStringLiteral("Jörg Müller-Li."), day), QStringLiteral("ergebnis_J_rg_M_ller-Li__20250305.json"));
    EXPECT_EQ(resultFileName(std::nullopt, day), QStringLiteral("ergebnis_delegation_20250305.json"));
    EXPECT_EQ(resultFileName(QString(), day), QStringLiteral("ergebnis__20250305.json"));
    EXPECT_EQ(dataModeOfFileName(QStringLiteral("/tmp/delegation_wb_X_20250305.json")), DataMode::electionUnit);
    EXPECT_EQ(dataModeOfFileName(QStringLiteral("Delegation_OG_X.xlsx")), DataMode::localGroup);
    EXPECT_EQ(dataModeOfFileName(QStringLiteral("ergebnis_X_20250305.json")), std::nullopt);
}
