#include "domain/config/config_file.h"

#include "domain/config/config_settings_keys.h"
#include "domain/members/visible_fields.h"
#include "domain/settings/filename_pattern.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tavrel {

namespace {

using Json = nlohmann::json;

// A span of days the settings carry (how old member data may become): a century at most,
// so that no date computed from it leaves the calendar.
constexpr qint64 kConfigMaxDayCount = 36500;
// How much of a refused value a message shows.
constexpr qsizetype kShownValueLength = 80;

enum class KeyKind { nullableText, text, nullableInteger, integer, boolean, nullableDate };
enum class KeyCheck {
    none,
    dayCount,
    customYear,
    allFromYear,
    timeOfDay,
    notEmpty,
    columnMapping,
    filenamePattern,
    dataMode,
    enabledModes,
    importMode,
    textList,
    jsonObject,
};

struct SettingsKeyInfo {
    const char* key;
    ConfigOption group;
    KeyKind kind;
    KeyCheck check;
    bool inPreview;
};

const QList<SettingsKeyInfo>& configSettingsKeys()
{
#define TAVREL_CONFIG_KEY_INFO(key, group, kind, check, preview) \
    {#key, ConfigOption::group, KeyKind::kind, KeyCheck::check, preview},
    static const QList<SettingsKeyInfo> keys{TAVREL_CONFIG_SETTINGS_KEYS(TAVREL_CONFIG_KEY_INFO)};
#undef TAVREL_CONFIG_KEY_INFO
    return keys;
}

const SettingsKeyInfo* settingsKeyInfo(const std::string& key)
{
    for (const SettingsKeyInfo& info : configSettingsKeys())
        if (key == info.key)
            return &info;
    return nullptr;
}

QString quoted(const QString& text)
{
    return QStringLiteral("\u201E") + text + QStringLiteral("\u201C");
}

[[noreturn]] void refuse(const QString& message)
{
    throw ConfigFileError(QStringLiteral("Ungültiges Dateiformat: ") + message);
}

// The deepest nesting of arrays and objects, counted without decoding: refused early so
// that a file of nothing but brackets costs neither memory nor time.
void checkNesting(const QByteArray& bytes, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                refuse(QStringLiteral("Die Daten sind tiefer als %1 Ebenen verschachtelt.").arg(limit));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

Json decodeJson(const QByteArray& bytes, int depthLimit)
{
    checkNesting(bytes, depthLimit);
    try {
        return Json::parse(bytes.cbegin(), bytes.cend());
    } catch (const Json::parse_error& e) {
        if (e.byte >= std::size_t(bytes.size()))
            refuse(QStringLiteral("Die Datei endet mitten in den Daten (sie ist unvollständig)."));
        refuse(QStringLiteral("Die Datei ist kein gültiges JSON (Fehler bei Zeichen %1).").arg(e.byte));
    } catch (const Json::exception&) {
        refuse(QStringLiteral("Die Datei ist kein gültiges JSON."));
    }
}

// Where a value stands, for messages: „boardMembers“, Eintrag 3, „sortOrder“.
struct Place {
    QString text;
    Place field(const char* key) const
    {
        return {text.isEmpty() ? quoted(QString::fromUtf8(key)) : text + QStringLiteral(", ") + quoted(QString::fromUtf8(key))};
    }
    Place element(std::size_t index) const { return {text + QStringLiteral(", Eintrag %1").arg(index + 1)}; }
};

[[noreturn]] void wrongType(const Place& place, const QString& expected)
{
    refuse(place.text + QStringLiteral(": ") + expected + QStringLiteral(" erwartet."));
}

const Json* member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::optional<QString> optionalText(const Json& object, const char* key, const Place& place)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(place.field(key), QStringLiteral("ein Text"));
    return QString::fromStdString(value->get<std::string>());
}

std::optional<qint64> optionalInteger(const Json& object, const char* key, const Place& place)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number_integer())
        wrongType(place.field(key), QStringLiteral("eine ganze Zahl"));
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        wrongType(place.field(key), QStringLiteral("eine kleinere Zahl"));
    return value->get<qint64>();
}

std::optional<bool> optionalBool(const Json& object, const char* key, const Place& place)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(place.field(key), QStringLiteral("true oder false"));
    return value->get<bool>();
}

std::optional<QDateTime> parseConfigDate(const QString& text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            parsed = day.startOfDay();
    }
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

std::optional<QDateTime> optionalDate(const Json& object, const char* key, const Place& place)
{
    const std::optional<QString> text = optionalText(object, key, place);
    if (!text)
        return std::nullopt;
    std::optional<QDateTime> parsed = parseConfigDate(*text);
    if (!parsed)
        refuse(place.field(key).text + QStringLiteral(": ") + quoted(*text) + QStringLiteral(" ist kein Datum."));
    return parsed;
}

// A data mode of a record: "og" or "lf".
QString modeOf(const Json& object, const char* key, const Place& place, const QString& fallback)
{
    const QString mode = optionalText(object, key, place).value_or(fallback);
    if (mode == QLatin1String("og") || mode == QLatin1String("lf"))
        return mode;
    refuse(place.field(key).text + QStringLiteral(": ") + quoted(mode) + QStringLiteral(" ist kein Datenmodus (erlaubt: og, lf)."));
}

// The elements of a list of records; none when the key is missing or null.
template <typename Read>
auto readList(const Json& root, const char* key, Read read) -> std::optional<QList<decltype(read(root, Place{}))>>
{
    const Json* list = member(root, key);
    if (!list)
        return std::nullopt;
    const Place place = Place{}.field(key);
    if (!list->is_array())
        wrongType(place, QStringLiteral("eine Liste"));
    QList<decltype(read(root, Place{}))> out;
    out.reserve(qsizetype(list->size()));
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& element = (*list)[i];
        const Place at = place.element(i);
        if (!element.is_object())
            wrongType(at, QStringLiteral("ein Objekt"));
        out.append(read(element, at));
    }
    return out;
}

ConfigBoardMember readBoardMember(const Json& element, const Place& at)
{
    ConfigBoardMember row;
    row.memberId = optionalText(element, "memberId", at);
    row.position = optionalText(element, "position", at);
    row.startDate = optionalDate(element, "startDate", at);
    row.sortOrder = optionalInteger(element, "sortOrder", at).value_or(0);
    row.dataMode = modeOf(element, "dataMode", at, QStringLiteral("og"));
    return row;
}

ConfigAuditRecord readAuditRecord(const Json& element, const Place& at)
{
    return {optionalDate(element, "auditDate", at), optionalText(element, "notes", at)};
}

ConfigAuditor readAuditor(const Json& element, const Place& at)
{
    ConfigAuditor row;
    row.memberId = optionalText(element, "memberId", at);
    row.electedDate = optionalDate(element, "electedDate", at);
    row.sortOrder = optionalInteger(element, "sortOrder", at).value_or(0);
    row.auditRecords = readList(element, "auditRecords", [&at](const Json& record, const Place& where) {
                           return readAuditRecord(record, Place{at.text + QStringLiteral(", ") + where.text});
                       }).value_or(QList<ConfigAuditRecord>());
    return row;
}

ConfigStrikeLeader readStrikeLeader(const Json& element, const Place& at)
{
    return {optionalText(element, "memberId", at), optionalText(element, "notes", at),
            optionalInteger(element, "sortOrder", at).value_or(0)};
}

ConfigCallRecord readCallRecord(const Json& element, const Place& at)
{
    return {optionalDate(element, "callDate", at), optionalBool(element, "reached", at).value_or(true),
            optionalText(element, "notes", at)};
}

ConfigPhoneEntry readPhoneEntry(const Json& element, const Place& at)
{
    ConfigPhoneEntry row;
    // An entry stands for a member; one without a member number would only be skipped, and
    // a file of nothing else would empty the phone list.
    const std::optional<QString> memberId = optionalText(element, "memberId", at);
    if (!memberId || memberId->trimmed().isEmpty())
        refuse(at.text + QStringLiteral(": Die Mitgliedsnummer („memberId“) fehlt."));
    row.memberId = *memberId;
    row.dataMode = modeOf(element, "dataMode", at, QStringLiteral("lf"));
    row.hasDocuments = optionalBool(element, "hasDocuments", at).value_or(false);
    row.delegateId = optionalInteger(element, "delegateId", at);
    row.callRecords = readList(element, "callRecords", [&at](const Json& record, const Place& where) {
                          return readCallRecord(record, Place{at.text + QStringLiteral(", ") + where.text});
                      }).value_or(QList<ConfigCallRecord>());
    return row;
}

ConfigDelegate readDelegate(const Json& element, const Place& at)
{
    ConfigDelegate row;
    row.id = optionalInteger(element, "id", at);
    row.name = optionalText(element, "name", at);
    row.notes = optionalText(element, "notes", at);
    row.color = optionalInteger(element, "color", at);
    if (row.color && (*row.color < 0 || *row.color > 0xFFFFFFFFLL))
        refuse(at.field("color").text + QStringLiteral(": keine Farbe (0 bis 4294967295)."));
    row.dataMode = modeOf(element, "dataMode", at, QStringLiteral("lf"));
    return row;
}

ConfigCustomField readCustomField(const Json& element, const Place& at)
{
    ConfigCustomField row;
    row.fieldName = optionalText(element, "fieldName", at);
    row.fieldType = optionalText(element, "fieldType", at).value_or(QStringLiteral("text"));
    row.mode = optionalText(element, "mode", at).value_or(QStringLiteral("both"));
    row.sortOrder = optionalInteger(element, "sortOrder", at).value_or(0);
    row.isVisible = optionalBool(element, "isVisible", at).value_or(true);
    row.importColumnName = optionalText(element, "importColumnName", at);
    return row;
}

[[noreturn]] void refuseSetting(const char* key, const QString& value, const QString& why)
{
    refuseConfigValue(quoted(QString::fromUtf8(key)), value, why);
}

// A text that carries JSON of its own (mappings, visible fields, dashboard layout); none
// when it is no JSON.
std::optional<Json> embeddedJson(const QString& text)
{
    try {
        return decodeJson(text.toUtf8(), kConfigFileMaxDepth);
    } catch (const ConfigFileError&) {
        return std::nullopt;
    }
}

// A column mapping: an object of texts.
bool isColumnMapping(const std::optional<Json>& decoded)
{
    if (!decoded || !decoded->is_object())
        return false;
    for (const auto& [name, header] : decoded->items())
        if (!header.is_string())
            return false;
    return true;
}

// The member-card fields of a view: the keys of the card's fields, each once, as the
// card's configuration writes them.
void checkVisibleFields(const char* key, const QString& text)
{
    const std::optional<Json> decoded = embeddedJson(text);
    if (!decoded || !decoded->is_array())
        refuseSetting(key, text, QStringLiteral("ist keine Liste von Feldnamen."));
    const QStringList known = memberCardFieldKeys();
    QStringList seen;
    for (const Json& element : *decoded) {
        if (!element.is_string())
            refuseSetting(key, text, QStringLiteral("ist keine Liste von Feldnamen."));
        const QString field = QString::fromStdString(element.get<std::string>());
        if (!known.contains(field))
            refuseSetting(key, text, QStringLiteral("nennt ") + quoted(field) + QStringLiteral(", kein Feld der Mitgliederkarte."));
        if (seen.contains(field))
            refuseSetting(key, text, QStringLiteral("nennt ") + quoted(field) + QStringLiteral(" zweimal."));
        seen << field;
    }
}

void checkSetting(const SettingsKeyInfo& info, const ConfigValue& value)
{
    const auto number = [&](qint64 low, qint64 high) {
        const qint64 n = std::get<qint64>(value);
        if (n < low || n > high)
            refuseSetting(info.key, QString::number(n), QStringLiteral("liegt nicht zwischen %1 und %2.").arg(low).arg(high));
    };
    const auto oneOf = [&](const QStringList& allowed) {
        const QString& text = std::get<QString>(value);
        if (!allowed.contains(text))
            refuseSetting(info.key, text, QStringLiteral("ist nicht erlaubt (erlaubt: ") + allowed.join(QStringLiteral(", "))
                                              + QStringLiteral(")."));
    };
    switch (info.check) {
    case KeyCheck::none: return;
    case KeyCheck::dayCount: number(1, kConfigMaxDayCount); return;
    case KeyCheck::customYear: number(1, 99); return;
    case KeyCheck::allFromYear: number(0, 99); return;
    case KeyCheck::timeOfDay: {
        static const QRegularExpression time(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
        if (!time.match(std::get<QString>(value)).hasMatch())
            refuseSetting(info.key, std::get<QString>(value), QStringLiteral("ist keine Uhrzeit (SS:MM)."));
        return;
    }
    case KeyCheck::notEmpty:
        if (std::get<QString>(value).trimmed().isEmpty())
            refuseSetting(info.key, std::get<QString>(value), QStringLiteral("ist leer."));
        return;
    case KeyCheck::filenamePattern:
        if (const std::optional<QString> problem = filenamePatternProblem(std::get<QString>(value)))
            refuseSetting(info.key, std::get<QString>(value), QStringLiteral("ist kein gültiges Dateinamen-Muster: ") + *problem);
        return;
    case KeyCheck::dataMode: oneOf({QStringLiteral("og"), QStringLiteral("lf")}); return;
    case KeyCheck::enabledModes: oneOf({QStringLiteral("both"), QStringLiteral("og_only"), QStringLiteral("lf_only")}); return;
    case KeyCheck::importMode: oneOf({QStringLiteral("csv"), QStringLiteral("xlsx")}); return;
    case KeyCheck::columnMapping:
        if (!isColumnMapping(embeddedJson(std::get<QString>(value))))
            refuseSetting(info.key, std::get<QString>(value), QStringLiteral("ist keine gültige Spaltenzuordnung."));
        return;
    case KeyCheck::textList: checkVisibleFields(info.key, std::get<QString>(value)); return;
    case KeyCheck::jsonObject: {
        const std::optional<Json> decoded = embeddedJson(std::get<QString>(value));
        if (!decoded || !decoded->is_object())
            refuseSetting(info.key, std::get<QString>(value), QStringLiteral("ist kein gültiges Layout."));
        return;
    }
    }
}

QList<std::pair<QString, ConfigValue>> readSettings(const Json& settings)
{
    const Place place = Place{}.field("settings");
    QList<std::pair<QString, ConfigValue>> values;
    for (const SettingsKeyInfo& info : configSettingsKeys()) {
        std::optional<ConfigValue> value;
        switch (info.kind) {
        case KeyKind::nullableText:
        case KeyKind::text:
            if (std::optional<QString> text = optionalText(settings, info.key, place))
                value = *text;
            break;
        case KeyKind::nullableInteger:
        case KeyKind::integer:
            if (std::optional<qint64> n = optionalInteger(settings, info.key, place))
                value = *n;
            break;
        case KeyKind::boolean:
            if (std::optional<bool> b = optionalBool(settings, info.key, place))
                value = *b;
            break;
        case KeyKind::nullableDate:
            if (std::optional<QDateTime> date = optionalDate(settings, info.key, place))
                value = *date;
            break;
        }
        if (!value)
            continue;
        checkSetting(info, *value);
        values.append({QString::fromUtf8(info.key), *value});
    }
    return values;
}

void checkVersion(const std::optional<QString>& version)
{
    if (!version)
        throw ConfigFileError(QStringLiteral("Ungültiges Konfigurationsformat: Version fehlt"));
    // Numbers joined by points, as every version of the program wrote them, perhaps with
    // a pre-release or build mark ("2.5.0", "0.1", "2.5.0+12").
    static const QRegularExpression versionForm(QStringLiteral("^[0-9]{1,6}(\\.[0-9]{1,6}){0,3}([-+][0-9A-Za-z.-]{1,40})?$"));
    if (!versionForm.match(*version).hasMatch())
        refuseConfigValue(quoted(QStringLiteral("version")), *version, QStringLiteral("ist keine Versionsnummer (wie 2.5.0)."));
    // A newer format may mean something else by the same keys.
    bool ok = false;
    const int major = version->section(QLatin1Char('.'), 0, 0).toInt(&ok);
    const int ours = configFileVersion().section(QLatin1Char('.'), 0, 0).toInt();
    if (ok && major > ours)
        throw ConfigFileError(QStringLiteral("Die Konfigurationsdatei stammt aus einer neueren Programmversion (")
                              + *version + QStringLiteral(") und kann nicht gelesen werden."));
}

// The phone list's entries are one per member and mode; a file with two would fail in
// the middle of the import.
void checkPhoneEntriesUnique(const QList<ConfigPhoneEntry>& entries)
{
    QSet<QString> seen;
    for (const ConfigPhoneEntry& entry : entries) {
        const QString key = entry.dataMode + QLatin1Char('|') + entry.memberId;
        if (seen.contains(key))
            refuse(QStringLiteral("Die Telefonliste enthält das Mitglied ") + quoted(entry.memberId)
                   + QStringLiteral(" zweimal."));
        seen.insert(key);
    }
}

} // namespace

QString configFileVersion()
{
    return QStringLiteral("2.5.0");
}

ConfigOption ConfigFile::groupOfKey(const QString& key)
{
    const SettingsKeyInfo* info = settingsKeyInfo(key.toStdString());
    return info ? info->group : ConfigOption::personalInfo;
}

bool ConfigPreview::offers(ConfigOption option) const
{
    if (isSettingsGroup(option))
        return settingsGroups[std::size_t(option)];
    return count(option) > 0;
}

int ConfigPreview::count(ConfigOption option) const
{
    switch (option) {
    case ConfigOption::boardMembers: return boardMemberCount;
    case ConfigOption::auditors: return auditorCount;
    case ConfigOption::strikeLeaders: return strikeLeaderCount;
    case ConfigOption::phoneList: return phoneListCount;
    case ConfigOption::customFields: return customFieldCount;
    default: return 0;
    }
}

bool ConfigPreview::isEmpty() const
{
    for (ConfigOption option : allConfigOptions())
        if (offers(option))
            return false;
    return true;
}

ConfigPreview ConfigFile::preview() const
{
    ConfigPreview preview;
    for (const auto& [key, value] : settings) {
        const SettingsKeyInfo* info = settingsKeyInfo(key.toStdString());
        if (info && info->inPreview)
            preview.settingsGroups[std::size_t(info->group)] = true;
    }
    // What the import will write: elements it skips are not counted.
    preview.boardMemberCount = int(std::count_if(boardMembers.cbegin(), boardMembers.cend(),
                                                 [](const ConfigBoardMember& row) { return row.isImported(); }));
    preview.auditorCount = int(std::count_if(auditors.cbegin(), auditors.cend(),
                                             [](const ConfigAuditor& row) { return row.isImported(); }));
    preview.strikeLeaderCount = int(std::count_if(strikeLeaders.cbegin(), strikeLeaders.cend(),
                                                  [](const ConfigStrikeLeader& row) { return row.isImported(); }));
    preview.phoneListCount = phoneList ? int(phoneList->size()) : 0;
    preview.customFieldCount = int(std::count_if(customFields.cbegin(), customFields.cend(),
                                                 [](const ConfigCustomField& row) { return row.isImported(); }));
    preview.version = version;
    preview.exportDate = exportDate;
    return preview;
}

ConfigFile readConfigFile(const QByteArray& bytes)
{
    if (bytes.size() > kConfigFileMaxBytes)
        throw ConfigFileError(QStringLiteral("Die Datei ist zu groß für eine Konfigurationsdatei (höchstens %1 MB).")
                                  .arg(kConfigFileMaxBytes / (1024 * 1024)));
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(strict.decode(bytes));
    if (strict.hasError())
        throw ConfigFileError(QStringLiteral("Fehler beim Laden der Datei: Die Datei ist nicht UTF-8-kodiert."));

    const Json root = decodeJson(bytes, kConfigFileMaxDepth);
    if (!root.is_object())
        refuse(QStringLiteral("Die Datei enthält kein JSON-Objekt."));
    static const char* const kKnownKeys[] = {"exportDate",    "settings",  "boardMembers", "auditors",
                                             "strikeLeaders", "phoneList", "delegates",    "customFields"};
    bool known = false;
    for (const char* key : kKnownKeys)
        known = known || root.contains(key);
    if (!known && !root.contains("version"))
        refuse(QStringLiteral("Die Datei ist keine Tavrel-Konfigurationsdatei."));

    ConfigFile file;
    file.version = optionalText(root, "version", Place{});
    checkVersion(file.version);
    if (!known)
        refuse(QStringLiteral("Die Datei ist keine Tavrel-Konfigurationsdatei."));
    file.exportDate = optionalDate(root, "exportDate", Place{});
    if (const Json* settings = member(root, "settings")) {
        if (!settings->is_object())
            wrongType(Place{}.field("settings"), QStringLiteral("ein Objekt"));
        file.hasSettings = true;
        file.settings = readSettings(*settings);
    }
    file.boardMembers = readList(root, "boardMembers", readBoardMember).value_or(QList<ConfigBoardMember>());
    file.auditors = readList(root, "auditors", readAuditor).value_or(QList<ConfigAuditor>());
    file.strikeLeaders = readList(root, "strikeLeaders", readStrikeLeader).value_or(QList<ConfigStrikeLeader>());
    file.phoneList = readList(root, "phoneList", readPhoneEntry);
    file.delegates = readList(root, "delegates", readDelegate);
    file.customFields = readList(root, "customFields", readCustomField).value_or(QList<ConfigCustomField>());
    if (file.phoneList)
        checkPhoneEntriesUnique(*file.phoneList);
    return file;
}

ConfigFile readConfigFileAt(const QString& path)
{
    QFile handle(path);
    if (!handle.open(QIODevice::ReadOnly))
        throw ConfigFileError(QStringLiteral("Fehler beim Laden der Datei: ") + handle.errorString());
    if (handle.size() > kConfigFileMaxBytes)
        throw ConfigFileError(QStringLiteral("Die Datei ist zu groß für eine Konfigurationsdatei (höchstens %1 MB).")
                                  .arg(kConfigFileMaxBytes / (1024 * 1024)));
    // Read with the limit, in case the file grows while it is read.
    const QByteArray bytes = handle.read(kConfigFileMaxBytes + 1);
    if (handle.error() != QFileDevice::NoError)
        throw ConfigFileError(QStringLiteral("Fehler beim Laden der Datei: ") + handle.errorString());
    if (bytes.isEmpty())
        throw ConfigFileError(QStringLiteral("Fehler beim Laden der Datei: Die Datei ist leer."));
    return readConfigFile(bytes);
}

QString configRecordPlace(const char* list, qsizetype index, const char* key)
{
    return Place{}.field(list).element(std::size_t(index)).field(key).text;
}

void refuseConfigValue(const QString& place, const QString& value, const QString& why)
{
    const QString shown = value.size() > kShownValueLength ? value.left(kShownValueLength) + QStringLiteral("…") : value;
    throw ConfigFileError(QStringLiteral("Ungültiger Wert in der Konfigurationsdatei: ") + place + QStringLiteral(" = ")
                          + quoted(shown) + QStringLiteral(" ") + why);
}

QString configDateText(const QDateTime& value)
{
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString configFileName(const QDateTime& now)
{
    return QStringLiteral("og_config_") + configDateText(now).replace(QLatin1Char(':'), QLatin1Char('-')).left(19)
           + QStringLiteral(".json");
}

} // namespace tavrel
