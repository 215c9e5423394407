#include "domain/delegation/call_list_files.h"

#include "formats/xlsx_reader.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <stdexcept>

namespace tavrel {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

namespace {

const QString kCallTimePattern = QStringLiteral("dd.MM.yyyy HH:mm");

// Thrown out of the JSON parser when the text nests deeper than any delegation file.
class JsonTooDeep : public std::runtime_error {
public:
    JsonTooDeep() : std::runtime_error("nested too deep") {}
};

// Parses without building anything deeper than kMaxDelegationJsonDepth; nothing for
// any text that is no JSON within that bound.
std::optional<Json> parseBoundedJson(const QByteArray& utf8)
{
    try {
        return Json::parse(utf8.cbegin(), utf8.cend(), [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxDelegationJsonDepth)
                throw JsonTooDeep();
            return true;
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString qText(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

OrderedJson jsonText(const std::optional<QString>& text)
{
    return text ? OrderedJson(text->toStdString()) : OrderedJson(nullptr);
}

// The German failure of a delegation file whose content does not fit.
[[noreturn]] void damaged(const QString& detail)
{
    throw ImportException(QStringLiteral("Die Datei ist keine gültige Anrufliste: %1").arg(detail));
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

// One member object: of a call list (street, postal code, city, company, location) or
// of the saved state and a result file (address and company as one line each).
CallListMember memberFromJson(const Json& object, int index)
{
    const QString place = memberPlace(index);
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

QString tooManyMembersText()
{
    return QStringLiteral("Die Datei enthält mehr als %1 Mitglieder; so lang ist keine Anrufliste.")
        .arg(QLocale(QLocale::German).toString(kMaxCallListMembers));
}

QList<CallListMember> membersFromJson(const Json& members)
{
    if (members.size() > size_t(kMaxCallListMembers))
        throw CallListRefused(tooManyMembersText());
    QList<CallListMember> list;
    list.reserve(qsizetype(members.size()));
    int index = 0;
    for (const Json& member : members)
        list << memberFromJson(member, index++);
    return list;
}

OrderedJson memberToJson(const CallListMember& member)
{
    OrderedJson notes = OrderedJson::array();
    for (const QString& note : member.callNotes)
        notes.push_back(note.toStdString());
    return OrderedJson{{"memberId", jsonText(member.memberId)},
                       {"lastName", jsonText(member.lastName)},
                       {"firstName", jsonText(member.firstName)},
                       {"mobile", jsonText(member.mobile)},
                       {"landline", jsonText(member.landline)},
                       {"address", jsonText(member.address)},
                       {"email", jsonText(member.email)},
                       {"ogName", jsonText(member.ogName)},
                       {"company", jsonText(member.company)},
                       {"callNotes", std::move(notes)},
                       {"reached", member.reached},
                       {"notReached", member.notReached}};
}

OrderedJson membersToJson(const QList<CallListMember>& members)
{
    OrderedJson list = OrderedJson::array();
    for (const CallListMember& member : members)
        list.push_back(memberToJson(member));
    return list;
}

std::string compact(const OrderedJson& json)
{
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<DataMode> dataModeOf(const std::optional<QString>& stored)
{
    if (stored == QLatin1String("og"))
        return DataMode::localGroup;
    if (stored == QLatin1String("lf"))
        return DataMode::electionUnit;
    return std::nullopt;
}

OrderedJson dataModeJson(const std::optional<DataMode>& mode)
{
    return mode ? OrderedJson(mode->storedText().toStdString()) : OrderedJson(nullptr);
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
    std::optional<Json> json = parseBoundedJson(utf8);
    if (!json || !json->is_object())
        return std::nullopt;
    const auto version = json->find("version");
    if (version == json->end() || !version->is_number() || version->get<double>() != 1.0)
        return std::nullopt;
    return json;
}

CallList readCallListJson(const QByteArray& bytes)
{
    const std::optional<Json> json = parseDelegationJson(bytes);
    if (!json)
        throw CallListRefused(invalidDelegationFileText());
    const auto members = json->find("members");
    if (members == json->end() || !members->is_array())
        damaged(QStringLiteral("Die Mitgliederliste (\u201Emembers\u201C) fehlt."));
    const auto delegate = json->find("delegate");
    if (delegate == json->end() || !delegate->is_object())
        damaged(QStringLiteral("Der Delegierte (\u201Edelegate\u201C) fehlt."));

    CallList list;
    list.members = membersFromJson(*members);
    list.delegateName = textOf(*delegate, "name", QStringLiteral("Delegierter"));
    list.delegateColor = colorOf(*delegate);
    list.exportedBy = textOf(*json, "exportedBy", QStringLiteral("Datei"));
    const auto exportDate = json->find("exportDate");
    if (exportDate != json->end() && exportDate->is_string())
        list.exportDate = shownExportDate(qText(exportDate->get_ref<const std::string&>()));
    const auto mode = json->find("dataMode");
    if (mode != json->end() && mode->is_string())
        list.dataMode = dataModeOf(qText(mode->get_ref<const std::string&>()));
    return list;
}

CallList readCallListWorkbook(const QByteArray& bytes)
{
    CallList list;
    bool headerRead = false;
    bool delegateRead = false;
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
            if (list.members.size() >= kMaxCallListMembers)
                throw CallListRefused(tooManyMembersText());
            // The delegate's name stands in every row; the first data row gives it.
            if (!std::exchange(delegateRead, true))
                list.delegateName = delegateCell;
            list.members << memberFromRow(cells);
            return true;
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
    if (list.members.isEmpty())
        throw CallListRefused(QStringLiteral("Keine Daten in der Excel-Datei gefunden."));
    return list;
}

CallList readCallListFile(const QString& fileName, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        throw CallListRefused(QStringLiteral("Die Datei ist leer."));
    if (bytes.size() > kMaxDelegationFileBytes)
        throw CallListRefused(tooLargeText());
    CallList list = fileName.toLower().endsWith(QLatin1String(".xlsx")) ? readCallListWorkbook(bytes)
                                                                          : readCallListJson(bytes);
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
    return notes.join(QLatin1Char('\n'));
}

QStringList splitCallNotesCell(const QString& cell)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4} \\d{2}:\\d{2}: "));
    QStringList notes;
    bool open = false;
    for (const QString& line : cell.split(QLatin1Char('\n'))) {
        if (open && !stamp.match(line).hasMatch())
            notes.last() += QLatin1Char('\n') + line;
        else
            notes << line;
        open = true;
    }
    notes.removeIf([](const QString& note) { return note.trimmed().isEmpty(); });
    return notes;
}

QString callListStateJson(const CallList& list)
{
    const OrderedJson state{{"delegateName", jsonText(list.delegateName)},
                            {"delegateColor", list.delegateColor ? OrderedJson(*list.delegateColor) : OrderedJson(nullptr)},
                            {"exportedBy", jsonText(list.exportedBy)},
                            {"exportDate", jsonText(list.exportDate)},
                            {"dataMode", dataModeJson(list.dataMode)},
                            {"members", membersToJson(list.members)}};
    return QString::fromStdString(compact(state));
}

std::optional<CallList> callListFromStateJson(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<Json> json = parseBoundedJson(text.toUtf8());
    if (!json || !json->is_object())
        return std::nullopt;
    try {
        const auto members = json->find("members");
        if (members == json->end() || !members->is_array())
            return std::nullopt;
        CallList list;
        list.members = membersFromJson(*members);
        const QString place = QStringLiteral("Stand");
        list.delegateName = textOf(*json, "delegateName", place);
        list.exportedBy = textOf(*json, "exportedBy", place);
        list.exportDate = textOf(*json, "exportDate", place);
        list.dataMode = dataModeOf(textOf(*json, "dataMode", place));
        const auto color = json->find("delegateColor");
        if (color != json->end() && color->is_number_integer())
            list.delegateColor = color->get<qint64>();
        return list;
    } catch (const ImportException&) {
        return std::nullopt;
    }
}

QByteArray resultFileBytes(const CallList& list, const QDateTime& written)
{
    const OrderedJson result{{"version", 1},
                             {"delegate", OrderedJson{{"name", jsonText(list.delegateName)}}},
                             {"exportedBy", jsonText(list.exportedBy)},
                             {"exportDate", jsonText(list.exportDate)},
                             {"resultDate", isoLocalTimeText(written).toStdString()},
                             {"dataMode", dataModeJson(list.dataMode)},
                             {"members", membersToJson(list.members)}};
    return QByteArray::fromStdString(compact(result));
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
