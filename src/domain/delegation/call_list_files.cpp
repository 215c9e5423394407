#include "domain/delegation/call_list_files.h"

#include "core/utils/german_text.h"
#include "domain/common/json_reader.h"
#include "domain/common/text_rules.h"
#include "formats/xlsx_reader.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrel {

using Json = nlohmann::json;

namespace {

const QString kCallTimePattern = QStringLiteral("dd.MM.yyyy HH:mm");
// Nothing in a delegation file but "fields" (eight names), the members and their notes
// is a list.
constexpr std::size_t kMaxOtherJsonElements = 1000;

QString qText(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

const QString kDamagedFile = QStringLiteral("Die Datei ist keine gültige Anrufliste: ");

// The German failure of a delegation file whose content does not fit.
[[noreturn]] void damaged(const QString& detail)
{
    throw ImportException(kDamagedFile + detail);
}

// A text with a NUL would be stored whole and shown cut at the NUL; a text longer than
// any a real list holds would only cost the screens that show it.
void checkText(const std::optional<QString>& text, const QString& what, qsizetype longest)
{
    if (!text)
        return;
    if (text->contains(QChar(u'\0')))
        damaged(QStringLiteral("%1 enthält ein Nullzeichen (NUL).").arg(what));
    if (text->size() > longest)
        throw CallListRefused(QStringLiteral("%1 ist länger als %2 Zeichen; so lang ist kein Eintrag einer Anrufliste.")
                                  .arg(what, germanCount(longest)));
}

QString memberPlace(int index)
{
    return QStringLiteral("Mitglied %1").arg(index + 1);
}

// The text under `key`: nothing when absent or null; a value of another type is a
// damaged file.
std::optional<QString> textOf(const Json& object, const char* key, const QString& place)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        damaged(QStringLiteral("%1: \u201E%2\u201C ist kein Text.").arg(place, QString::fromLatin1(key)));
    return qText(found->get_ref<const std::string&>());
}

bool flagOf(const Json& object, const char* key, const QString& place)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return false;
    if (!found->is_boolean())
        damaged(QStringLiteral("%1: \u201E%2\u201C ist kein Wahrheitswert.").arg(place, QString::fromLatin1(key)));
    return found->get<bool>();
}

QString joinPresent(const std::vector<std::optional<QString>>& parts, const QString& separator)
{
    QStringList present;
    for (const auto& part : parts)
        if (part && !part->isEmpty())
            present << *part;
    return present.join(separator);
}

// Street, then postal code and city: the form of the address line on every path.
std::optional<QString> addressLine(const std::optional<QString>& street, const std::optional<QString>& postalCode,
                                   const std::optional<QString>& city)
{
    std::optional<QString> place;
    if (postalCode || city)
        place = (postalCode.value_or(QString()) + QLatin1Char(' ') + city.value_or(QString())).trimmed();
    const QString line = joinPresent({street, place}, QStringLiteral(", "));
    return line.isEmpty() ? std::nullopt : std::optional<QString>(line);
}

// The texts of a member as the delegate side keeps and writes them: the key in the
// kept list and the result file, and the name a message gives the field.
struct MemberText {
    const char* key;
    const char* label;
    std::optional<QString> CallListMember::*value;
};
constexpr std::array<MemberText, 9> kMemberTexts{{
    {"memberId", "Mitgliedsnummer", &CallListMember::memberId},
    {"lastName", "Nachname", &CallListMember::lastName},
    {"firstName", "Vorname", &CallListMember::firstName},
    {"mobile", "Handy", &CallListMember::mobile},
    {"landline", "Festnetz", &CallListMember::landline},
    {"address", "Adresse", &CallListMember::address},
    {"email", "E-Mail", &CallListMember::email},
    {"ogName", "Ortsgruppe", &CallListMember::ogName},
    {"company", "Betrieb", &CallListMember::company},
}};

// One member object: of a call list (street, postal code, city, company, location) or
// of the saved state and a result file (address and company as one line each).
CallListMember memberFromJson(const Json& object, const QString& place)
{
    if (!object.is_object())
        damaged(QStringLiteral("%1 ist kein Objekt.").arg(place));
    CallListMember member;
    member.memberId = textOf(object, "memberId", place);
    member.lastName = textOf(object, "lastName", place);
    member.firstName = textOf(object, "firstName", place);
    member.mobile = textOf(object, "mobile", place);
    member.landline = textOf(object, "landline", place);
    member.email = textOf(object, "email", place);
    member.ogName = textOf(object, "ogName", place);

    const auto street = textOf(object, "street", place);
    const auto postalCode = textOf(object, "postalCode", place);
    const auto city = textOf(object, "city", place);
    if (street || postalCode || city) {
        member.address = addressLine(street, postalCode, city);
    } else {
        const auto address = textOf(object, "address", place);
        member.address = address && !address->isEmpty() ? address : std::nullopt;
    }
    const auto company = textOf(object, "company", place);
    const auto location = textOf(object, "location", place);
    if (company || location)
        member.company = joinPresent({company, location}, QStringLiteral(" / "));

    const auto notes = object.find("callNotes");
    if (notes != object.end() && !notes->is_null()) {
        if (!notes->is_array())
            damaged(QStringLiteral("%1: \u201EcallNotes\u201C ist keine Liste.").arg(place));
        member.callNotes.reserve(qsizetype(notes->size()));
        for (const Json& note : *notes) {
            if (!note.is_string())
                damaged(QStringLiteral("%1: eine Anruf-Notiz ist kein Text.").arg(place));
            member.callNotes << qText(note.get_ref<const std::string&>());
        }
    }
    member.reached = flagOf(object, "reached", place);
    member.notReached = flagOf(object, "notReached", place);
    return member;
}

// Compact JSON written straight into bytes, or only measured: the delegate side's own
// files and its kept list (the document tree of a long list would take many times the
// text). Texts are escaped as the JSON library escapes them.
class JsonOut {
public:
    explicit JsonOut(QByteArray* bytes = nullptr) : m_bytes(bytes) {}

    qint64 size() const { return m_size; }

    JsonOut& raw(std::string_view part)
    {
        m_size += qint64(part.size());
        if (m_bytes)
            m_bytes->append(part.data(), qsizetype(part.size()));
        return *this;
    }
    JsonOut& key(std::string_view name) { return raw("\"").raw(name).raw("\":"); }
    JsonOut& boolean(bool value) { return raw(value ? "true" : "false"); }
    JsonOut& number(qint64 value) { return raw(std::to_string(value)); }
    JsonOut& text(const std::optional<QString>& value) { return value ? text(*value) : raw("null"); }
    JsonOut& text(const QString& value)
    {
        const QByteArray utf8 = value.toUtf8();
        const std::string_view all(utf8.constData(), std::size_t(utf8.size()));
        raw("\"");
        std::size_t plain = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto c = static_cast<unsigned char>(all[i]);
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            raw(all.substr(plain, i - plain));
            plain = i + 1;
            switch (c) {
            case '"': raw("\\\""); break;
            case '\\': raw("\\\\"); break;
            case '\b': raw("\\b"); break;
            case '\f': raw("\\f"); break;
            case '\n': raw("\\n"); break;
            case '\r': raw("\\r"); break;
            case '\t': raw("\\t"); break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                raw(std::string_view(escaped, sizeof escaped));
            }
            }
        }
        raw(all.substr(plain));
        return raw("\"");
    }

private:
    QByteArray* m_bytes;
    qint64 m_size = 0;
};

// Which marks a member is written with: its own, or the longest the delegate can still
// give it. A mark is switched between "Erreicht" and "Nicht erreicht" but never cleared,
// and "true" is a letter shorter than "false": only a member that came with both marks
// (from a workbook or a result file) grows when it is marked, by one letter.
enum class MarksWritten { own, longest };

// A member in the form of the kept list and the result file.
void writeMember(JsonOut& out, const CallListMember& member, MarksWritten marks = MarksWritten::own)
{
    out.raw("{");
    for (const MemberText& field : kMemberTexts) {
        if (&field != kMemberTexts.data())
            out.raw(",");
        out.key(field.key).text(member.*field.value);
    }
    out.raw(",").key("callNotes").raw("[");
    for (qsizetype i = 0; i < member.callNotes.size(); ++i) {
        if (i > 0)
            out.raw(",");
        out.text(member.callNotes[i]);
    }
    const bool bothToOne = marks == MarksWritten::longest && member.reached && member.notReached;
    out.raw("],").key("reached").boolean(member.reached && !bothToOne);
    out.raw(",").key("notReached").boolean(member.notReached);
    out.raw("}");
}

void writeMembers(JsonOut& out, const QList<CallListMember>& members)
{
    out.key("members").raw("[");
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            out.raw(",");
        writeMember(out, members[i]);
    }
    out.raw("]");
}

JsonOut& writeDataMode(JsonOut& out, const std::optional<DataMode>& mode)
{
    return mode ? out.text(mode->storedText()) : out.raw("null");
}

void writeResult(JsonOut& out, const CallList& list, const QDateTime& written)
{
    out.raw("{").key("version").number(1);
    out.raw(",").key("delegate").raw("{").key("name").text(list.delegateName).raw("}");
    out.raw(",").key("exportedBy").text(list.exportedBy);
    out.raw(",").key("exportDate").text(list.exportDate);
    out.raw(",").key("resultDate").text(isoLocalTimeText(written));
    writeDataMode(out.raw(",").key("dataMode"), list.dataMode);
    writeMembers(out.raw(","), list.members);
    out.raw("}");
}

QString tooManyMembersText()
{
    return QStringLiteral("Die Datei enthält mehr als %1 Mitglieder; so lang ist keine Anrufliste.")
        .arg(germanCount(kMaxCallListMembers));
}

// Whether a list being read is bounded by the result file it gives: a file being opened
// is, the kept list is not (see readCallListState).
enum class ResultBound { applied, none };

// The members of a list being read, within what a call list can hold: members with a
// member number, notes per member and in all, and the result file the list gives with
// any marks the delegate can set, so that the result file of every list the delegate
// side opened is one the officer's side opens, however it is marked. Refused at the
// first member too many, while the file is read.
class CallListCollector {
public:
    explicit CallListCollector(ResultBound bound = ResultBound::applied) : m_bound(bound) {}

    void add(CallListMember member, const QString& place)
    {
        if (!member.hasMemberId())
            damaged(QStringLiteral("%1 hat keine Mitgliedsnummer.").arg(place));
        for (const MemberText& field : kMemberTexts)
            checkText(member.*field.value, QStringLiteral("%1: \u201E%2\u201C").arg(place, QString::fromLatin1(field.label)),
                      kMaxCallListTextLength);
        for (const QString& note : std::as_const(member.callNotes))
            checkText(note, QStringLiteral("%1: Eine Anruf-Notiz").arg(place), kMaxCallNoteLength);
        // The transfer stores the number in the phone list, which holds it as one line.
        if (const std::optional<QString> problem = memberNumberProblem(*member.memberId))
            damaged(QStringLiteral("%1: %2").arg(place, *problem));
        if (m_members.size() >= kMaxCallListMembers)
            throw CallListRefused(tooManyMembersText());
        if (member.callNotes.size() > kMaxCallNotesPerMember)
            throw CallListRefused(QStringLiteral("%1 hat mehr als %2 Anruf-Notizen; so viele hält keine Anrufliste.")
                                      .arg(place, germanCount(kMaxCallNotesPerMember)));
        m_notes += member.callNotes.size();
        if (m_notes > kMaxCallListNotes)
            throw CallListRefused(QStringLiteral("Die Datei enthält mehr als %1 Anruf-Notizen; so viele hält keine "
                                                 "Anrufliste.")
                                      .arg(germanCount(kMaxCallListNotes)));
        JsonOut measure;
        writeMember(measure, member, MarksWritten::longest);
        m_memberBytes += measure.size() + (m_members.isEmpty() ? 0 : 1);
        if (m_bound == ResultBound::applied && m_memberBytes > kMaxDelegationFileBytes)
            throw CallListRefused(tooMuchTextText());
        m_members.append(std::move(member));
    }

    qsizetype size() const { return m_members.size(); }
    // What the members take in the result file at most, with the commas between them.
    qint64 memberBytes() const { return m_memberBytes; }
    QList<CallListMember> take() { return std::move(m_members); }

    static QString tooMuchTextText()
    {
        return QStringLiteral("Die Anrufliste enthält zu viel Text: Ihre Ergebnisdatei könnte mit den Markierungen "
                              "größer als %1 MB werden und dann nicht wieder geöffnet werden.")
            .arg(kMaxDelegationFileBytes >> 20);
    }

private:
    ResultBound m_bound;
    QList<CallListMember> m_members;
    qsizetype m_notes = 0;
    qint64 m_memberBytes = 0;
};

// The names around the members: the delegate's name and the exporter are texts
// without NUL and of a list's length.
void checkListTexts(const CallList& list)
{
    checkText(list.delegateName, QStringLiteral("Der Name des Delegierten"), kMaxCallListTextLength);
    checkText(list.exportedBy, QStringLiteral("Der Name des Absenders (\u201EexportedBy\u201C)"), kMaxCallListTextLength);
}

// The whole list being opened within the bounds: its texts, and its result file fits
// however it is marked. The members were measured as they were read (`memberBytes`);
// only the frame around them is measured here.
void checkWholeList(const CallList& list, qint64 memberBytes)
{
    checkListTexts(list);
    CallList frame = list;
    frame.members.clear();
    if (resultFileSize(frame) + memberBytes > kMaxDelegationFileBytes)
        throw CallListRefused(CallListCollector::tooMuchTextText());
}

JsonReadLimits delegationJsonLimits(const std::function<void()>& checkpoint)
{
    JsonReadLimits limits;
    limits.maxDepth = kMaxDelegationJsonDepth;
    limits.maxElementsByKey = {{"members", std::size_t(kMaxCallListMembers)},
                               {"callNotes", std::size_t(kMaxCallNotesPerMember)}};
    limits.defaultMaxElements = kMaxOtherJsonElements;
    limits.checkpoint = checkpoint;
    return limits;
}

// The text read as JSON within the delegation bounds. Nothing when it is no JSON (or
// nests beyond any delegation file): the file is no delegation file. Characters that
// are not UTF-8 and keys given twice are damage; a list beyond its bound is refused.
std::optional<Json> readDelegationJsonText(const QByteArray& utf8, const JsonReadLimits& limits)
{
    try {
        return readBoundedJson(utf8, limits);
    } catch (const JsonReadError& e) {
        switch (e.kind()) {
        case JsonReadFailure::syntax:
        case JsonReadFailure::incomplete:
        case JsonReadFailure::number:
        case JsonReadFailure::tooDeep:
            return std::nullopt;
        case JsonReadFailure::encoding:
            throw ImportException(e.message());
        case JsonReadFailure::duplicateKey:
            damaged(e.message());
        case JsonReadFailure::tooManyElements:
            throw CallListRefused(e.message() + QStringLiteral(" So viel enthält keine Anrufliste."));
        case JsonReadFailure::tooLarge:
            throw CallListRefused(e.message());
        }
        throw;
    }
}

// A call list, a result file or the kept list: the document without its members, which
// are taken one by one as the text is read. A member that cannot be taken is kept as
// the failure, so that a file that turns out to be no delegation file is told as such.
struct JsonCallList {
    std::optional<Json> document;
    QList<CallListMember> members;
    qint64 memberBytes = 0;
    std::exception_ptr memberFailure;
};

JsonCallList readJsonCallList(const QByteArray& utf8, const std::function<void()>& checkpoint,
                              ResultBound bound = ResultBound::applied)
{
    JsonCallList read;
    CallListCollector members(bound);
    JsonReadLimits limits = delegationJsonLimits(checkpoint);
    // The document keeps one member at a time; the collector bounds the list.
    limits.memoryFactor = 2;
    limits.elementHandlers["members"] = [&](Json& element) {
        if (read.memberFailure)
            return;
        try {
            const QString place = memberPlace(int(members.size()));
            members.add(memberFromJson(element, place), place);
        } catch (const AppException&) {
            read.memberFailure = std::current_exception();
        }
    };
    read.document = readDelegationJsonText(utf8, limits);
    read.memberBytes = members.memberBytes();
    read.members = members.take();
    return read;
}

bool isDelegationVersion(const Json& json)
{
    if (!json.is_object())
        return false;
    const auto version = json.find("version");
    return version != json.end() && version->is_number() && version->get<double>() == 1.0;
}

std::optional<DataMode> dataModeOf(const Json& json, const QString& place)
{
    const std::optional<QString> stored = textOf(json, "dataMode", place);
    if (!stored)
        return std::nullopt;
    if (*stored == QLatin1String("og"))
        return DataMode::localGroup;
    if (*stored == QLatin1String("lf"))
        return DataMode::electionUnit;
    damaged(QStringLiteral("Der Datenbestand (\u201EdataMode\u201C) ist weder \u201Eog\u201C noch \u201Elf\u201C."));
}

// The export time of a call list (ISO 8601) or of a result file and the saved state
// (as shown), as it is shown; nothing when it does not parse.
std::optional<QString> shownExportDate(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QLocale::c().toDateTime(*text, kCallTimePattern);
    if (!time.isValid())
        return std::nullopt;
    return callTimeText(time);
}

std::optional<qint64> colorOf(const Json& delegate)
{
    const auto found = delegate.find("color");
    if (found == delegate.end() || found->is_null())
        return std::nullopt;
    if (!found->is_number_integer() || found->get<qint64>() < 0 || found->get<qint64>() > 0xFFFFFFFFLL)
        damaged(QStringLiteral("Die Farbe des Delegierten ist keine Farbangabe."));
    return found->get<qint64>();
}

// One row of the workbook: the texts of its first 16 cells, trimmed, nothing where a
// cell is missing or empty.
constexpr int kWorkbookColumns = 16;
using WorkbookRow = std::array<std::optional<QString>, kWorkbookColumns>;

CallListMember memberFromRow(const WorkbookRow& cells)
{
    CallListMember member;
    member.memberId = cells[0];
    member.lastName = cells[1];
    member.firstName = cells[2];
    member.mobile = cells[3];
    member.landline = cells[4];
    member.address = addressLine(cells[5], cells[6], cells[7]);
    member.email = cells[8];
    member.ogName = cells[9];
    const QString company = joinPresent({cells[10], cells[11]}, QStringLiteral(" / "));
    member.company = company.isEmpty() ? std::nullopt : std::optional<QString>(company);
    member.reached = cells[13].has_value();
    member.notReached = cells[14].has_value();
    if (cells[15])
        member.callNotes = splitCallNotesCell(*cells[15]);
    return member;
}

// Whether the first row names the call list's columns, in any letter case.
bool hasCallListHeaders(const XlsxRowView& row)
{
    QStringList found(kWorkbookColumns);
    for (const XlsxCellView& cell : row.cells)
        if (cell.column < kWorkbookColumns && cell.type != XlsxValueType::None)
            found[cell.column] = cell.toText().trimmed();
    const QStringList& expected = callListWorkbookHeaders();
    for (int i = 0; i < kWorkbookColumns; ++i)
        if (found[i].compare(expected[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

QString tooLargeText()
{
    return QStringLiteral("Die Datei ist zu groß für eine Anrufliste (höchstens %1 MB).")
        .arg(kMaxDelegationFileBytes >> 20);
}

// Whether a note's date stamp, as the program writes it, stands at `at`.
bool noteStampAt(const QString& text, qsizetype at)
{
    static const QRegularExpression stamp(QStringLiteral("\\d{2}\\.\\d{2}\\.\\d{4} \\d{2}:\\d{2}: "));
    return stamp.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}

// The pieces of `cell` cut where `separator` stands before a note's date stamp.
QStringList splitBeforeStamps(const QString& cell, QStringView separator)
{
    QStringList notes;
    qsizetype start = 0;
    for (qsizetype at = cell.indexOf(separator); at >= 0; at = cell.indexOf(separator, at + 1)) {
        const qsizetype next = at + separator.size();
        if (!noteStampAt(cell, next))
            continue;
        notes << cell.mid(start, at - start);
        start = next;
    }
    notes << cell.mid(start);
    return notes;
}

} // namespace

const QStringList& callListWorkbookHeaders()
{
    static const QStringList headers{
        QStringLiteral("MitgliedsID"), QStringLiteral("Nachname"),   QStringLiteral("Vorname"),
        QStringLiteral("Handy"),       QStringLiteral("Festnetz"),   QStringLiteral("Straße"),
        QStringLiteral("PLZ"),         QStringLiteral("Ort"),        QStringLiteral("E-Mail"),
        QStringLiteral("Ortsgruppe"),  QStringLiteral("Betrieb"),    QStringLiteral("Standort"),
        QStringLiteral("Delegierter"), QStringLiteral("Erreicht"),   QStringLiteral("Nicht-Erreicht"),
        QStringLiteral("Anruf-Notizen")};
    return headers;
}

QString invalidDelegationFileText()
{
    return QStringLiteral("Ungültige Datei. Bitte eine Delegation-JSON- oder Excel-Datei wählen.");
}

std::optional<Json> parseDelegationJson(const QByteArray& utf8)
{
    try {
        std::optional<Json> json = readDelegationJsonText(utf8, delegationJsonLimits({}));
        if (!json || !isDelegationVersion(*json))
            return std::nullopt;
        return json;
    } catch (const AppException&) {
        return std::nullopt;
    }
}

CallList readCallListJson(const QByteArray& bytes, const std::function<void()>& checkpoint)
{
    JsonCallList read = readJsonCallList(bytes, checkpoint);
    if (!read.document || !isDelegationVersion(*read.document))
        throw CallListRefused(invalidDelegationFileText());
    if (read.memberFailure)
        std::rethrow_exception(read.memberFailure);
    const Json& json = *read.document;
    const auto members = json.find("members");
    if (members == json.end() || !members->is_array())
        damaged(QStringLiteral("Die Mitgliederliste (\u201Emembers\u201C) fehlt."));
    const auto delegate = json.find("delegate");
    if (delegate == json.end() || !delegate->is_object())
        damaged(QStringLiteral("Der Delegierte (\u201Edelegate\u201C) fehlt."));

    CallList list;
    list.members = std::move(read.members);
    list.delegateName = textOf(*delegate, "name", QStringLiteral("Delegierter"));
    list.delegateColor = colorOf(*delegate);
    list.exportedBy = textOf(json, "exportedBy", QStringLiteral("Datei"));
    const auto exportDate = json.find("exportDate");
    if (exportDate != json.end() && exportDate->is_string())
        list.exportDate = shownExportDate(qText(exportDate->get_ref<const std::string&>()));
    list.dataMode = dataModeOf(json, QStringLiteral("Datei"));
    checkWholeList(list, read.memberBytes);
    return list;
}

CallList readCallListWorkbook(const QByteArray& bytes, const std::function<void()>& checkpoint)
{
    constexpr qsizetype kRowsPerCheckpoint = 256;
    CallList list;
    CallListCollector members;
    // A row that cannot be taken ends the reading; its failure is told after the
    // workbook's own ones.
    std::exception_ptr rowFailure;
    bool headerRead = false;
    bool delegateRead = false;
    qsizetype rows = 0;
    try {
        const XlsxReader reader(bytes, kMaxDelegationWorkbookUnpackedBytes);
        if (reader.sheetCount() == 0)
            throw CallListRefused(QStringLiteral("Keine Tabellen in der Excel-Datei gefunden."));
        reader.readRows(0, [&](const XlsxRowView& row) {
            if (!std::exchange(headerRead, true)) {
                if (row.index != 0 || !hasCallListHeaders(row))
                    throw CallListRefused(
                        QStringLiteral("Die Tabelle hat nicht die Spalten einer Anrufliste (%1).")
                            .arg(callListWorkbookHeaders().join(QStringLiteral(", "))));
                return true;
            }
            try {
                if (++rows % kRowsPerCheckpoint == 0 && checkpoint)
                    checkpoint();
                WorkbookRow cells;
                std::optional<QString> delegateCell;
                bool blank = true;
                for (const XlsxCellView& cell : row.cells) {
                    if (cell.column >= kWorkbookColumns || cell.type == XlsxValueType::None)
                        continue;
                    const QString text = cell.toText().trimmed();
                    if (cell.column == 12)
                        delegateCell = text;
                    if (text.isEmpty())
                        continue;
                    cells[cell.column] = text;
                    blank = false;
                }
                if (blank)
                    return true;
                // The delegate's name stands in every row; the first data row gives it.
                if (!std::exchange(delegateRead, true))
                    list.delegateName = delegateCell;
                members.add(memberFromRow(cells), QStringLiteral("Zeile %1").arg(row.index + 1));
                return true;
            } catch (const AppException&) {
                rowFailure = std::current_exception();
                return false;
            }
        });
    } catch (const XlsxPasswordProtectedException&) {
        // The delegate's import has no password to give.
        throw ImportException(QStringLiteral("Die Datei ist passwortgeschützt. Passwortgeschützte Anruflisten können "
                                             "nicht geöffnet werden. Bitte beim Absender eine Datei ohne Passwort "
                                             "anfordern."));
    } catch (const XlsxLimitException& limit) {
        // The reader's limits: what the parts unpack to, how many there are.
        throw CallListRefused(limit.describe(QStringLiteral("eine Anrufliste")));
    }
    if (rowFailure)
        std::rethrow_exception(rowFailure);
    list.members = members.take();
    if (list.members.isEmpty())
        throw CallListRefused(QStringLiteral("Keine Daten in der Excel-Datei gefunden."));
    checkWholeList(list, members.memberBytes());
    return list;
}

CallList readCallListFile(const QString& fileName, const QByteArray& bytes, const std::function<void()>& checkpoint)
{
    if (bytes.isEmpty())
        throw CallListRefused(QStringLiteral("Die Datei ist leer."));
    if (bytes.size() > kMaxDelegationFileBytes)
        throw CallListRefused(tooLargeText());
    CallList list = fileName.toLower().endsWith(QLatin1String(".xlsx")) ? readCallListWorkbook(bytes, checkpoint)
                                                                          : readCallListJson(bytes, checkpoint);
    if (!list.dataMode)
        list.dataMode = dataModeOfFileName(fileName);
    return list;
}

QByteArray readDelegationFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaxDelegationFileBytes)
        throw CallListRefused(tooLargeText());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportException(QStringLiteral("Die Datei konnte nicht gelesen werden: %1")
                                  .arg(fileErrorText(file.errorString())));
    // The file may have grown since its size was looked at: never more than the limit.
    QByteArray bytes = file.read(kMaxDelegationFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw ImportException(QStringLiteral("Die Datei konnte nicht gelesen werden: %1")
                                  .arg(fileErrorText(file.errorString())));
    if (bytes.size() > kMaxDelegationFileBytes)
        throw CallListRefused(tooLargeText());
    return bytes;
}

QString callNotesCell(const QStringList& notes)
{
    return notes.join(QStringLiteral("; "));
}

QStringList splitCallNotesCell(const QString& cell)
{
    QStringList notes = splitBeforeStamps(cell, u"; ");
    // A cell of an earlier version of the program holds one note a line.
    if (notes.size() == 1)
        notes = splitBeforeStamps(cell, u"\n");
    notes.removeIf([](const QString& note) { return note.trimmed().isEmpty(); });
    return notes;
}

QString callListStateJson(const CallList& list)
{
    QByteArray bytes;
    JsonOut out(&bytes);
    out.raw("{").key("delegateName").text(list.delegateName);
    out.raw(",").key("delegateColor");
    if (list.delegateColor)
        out.number(*list.delegateColor);
    else
        out.raw("null");
    out.raw(",").key("exportedBy").text(list.exportedBy);
    out.raw(",").key("exportDate").text(list.exportDate);
    writeDataMode(out.raw(",").key("dataMode"), list.dataMode);
    writeMembers(out.raw(","), list.members);
    out.raw("}");
    return QString::fromUtf8(bytes);
}

CallList readCallListState(const QString& text)
{
    try {
        JsonCallList read = readJsonCallList(text.toUtf8(), {}, ResultBound::none);
        if (!read.document || !read.document->is_object())
            throw ImportException(QStringLiteral("Der gespeicherte Text ist kein JSON-Objekt."));
        if (read.memberFailure)
            std::rethrow_exception(read.memberFailure);
        const Json& json = *read.document;
        const auto members = json.find("members");
        if (members == json.end() || !members->is_array())
            damaged(QStringLiteral("Die Mitgliederliste (\u201Emembers\u201C) fehlt."));
        CallList list;
        list.members = std::move(read.members);
        const QString place = QStringLiteral("Stand");
        list.delegateName = textOf(json, "delegateName", place);
        list.exportedBy = textOf(json, "exportedBy", place);
        list.exportDate = textOf(json, "exportDate", place);
        list.dataMode = dataModeOf(json, place);
        const auto color = json.find("delegateColor");
        if (color != json.end() && color->is_number_integer())
            list.delegateColor = color->get<qint64>();
        checkListTexts(list);
        return list;
    } catch (const AppException& e) {
        // The readers speak of a file; the kept list is none.
        QString reason = e.message();
        if (reason.startsWith(kDamagedFile))
            reason.remove(0, kDamagedFile.size());
        throw CallListStateUnreadable(
            QStringLiteral("Die gespeicherte Anrufliste kann nicht gelesen werden: %1").arg(reason));
    }
}

QByteArray resultFileBytes(const CallList& list, const QDateTime& written)
{
    QByteArray bytes;
    JsonOut out(&bytes);
    writeResult(out, list, written);
    // A list opened now always fits; a kept list of an earlier version may not.
    if (bytes.size() > kMaxDelegationFileBytes)
        throw CallListRefused(QStringLiteral("Die Ergebnisdatei wäre größer als %1 MB und könnte nicht wieder geöffnet "
                                             "werden; es wurde nichts gespeichert.")
                                  .arg(kMaxDelegationFileBytes >> 20));
    return bytes;
}

qint64 resultFileSize(const CallList& list)
{
    JsonOut measure;
    writeResult(measure, list, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    return measure.size();
}

QString isoLocalTimeText(const QDateTime& time)
{
    return QLocale::c().toString(time.toLocalTime(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

QString callTimeText(const QDateTime& time)
{
    return QLocale::c().toString(time.toLocalTime(), kCallTimePattern);
}

QString fileNamePart(const QString& name)
{
    QString part = name;
    for (QChar& c : part) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
                          || u == u'_' || u == u'-';
        if (!kept)
            c = QLatin1Char('_');
    }
    return part;
}

QString delegationFileName(DataMode mode, const QString& delegateName, const QDate& day, const QString& extension)
{
    return QStringLiteral("delegation_") + (mode.isElectionUnit() ? QStringLiteral("wb") : QStringLiteral("og"))
           + QLatin1Char('_') + fileNamePart(delegateName) + QLatin1Char('_')
           + QLocale::c().toString(day, QStringLiteral("yyyyMMdd")) + QLatin1Char('.') + extension;
}

QString resultFileName(const std::optional<QString>& delegateName, const QDate& day)
{
    return QStringLiteral("ergebnis_") + fileNamePart(delegateName.value_or(QStringLiteral("delegation")))
           + QLatin1Char('_') + QLocale::c().toString(day, QStringLiteral("yyyyMMdd")) + QStringLiteral(".json");
}

std::optional<DataMode> dataModeOfFileName(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName().toLower();
    if (name.startsWith(QLatin1String("delegation_og_")))
        return DataMode::localGroup;
    if (name.startsWith(QLatin1String("delegation_wb_")))
        return DataMode::electionUnit;
    return std::nullopt;
}

QString dataModeListName(DataMode mode)
{
    return mode.isElectionUnit() ? QStringLiteral("WB-Liste") : QStringLiteral("OG-Liste");
}

} // namespace tavrel
