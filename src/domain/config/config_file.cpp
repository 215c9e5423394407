/*
 * Reads a configuration file of JSON into a ConfigFile and checks every value before anything is
 * stored. readConfigFile and readConfigFileAt bound the size, decodeJson parses within depth and
 * element limits, and readDocument checks the version. readDocument then reads the settings
 * against the key table from TAVREL_CONFIG_SETTINGS_KEYS and reads each list of records, releasing
 * the document's elements as it goes. Each refusal throws ConfigFileError with a German message
 * that names the place through Place, such as „boardMembers“, Eintrag 3, „sortOrder“.
 * ConfigPreview then counts what an import would write.
 */
#include "domain/config/config_file.h"

#include "core/utils/german_text.h"
#include "domain/common/json_reader.h"
#include "domain/config/config_settings_keys.h"
#include "domain/members/visible_fields.h"
#include "domain/settings/filename_pattern.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace tavrel {

namespace {

using Json = nlohmann::json;

// A span of days the settings carry (how old member data may become): a century at most,
// so that no date computed from it leaves the calendar.
constexpr qint64 kConfigMaxDayCount = 36500;
// How much of a refused value a message shows.
constexpr qsizetype kShownValueLength = 80;

// The JSON type a setting is read as. Nullable and plain kinds are read alike here: an absent or
// null value is simply left out of the result.
enum class KeyKind { nullableText, text, nullableInteger, integer, boolean, nullableDate };
// The extra test checkSetting runs once the value has passed its type test.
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

// One row per setting key. `group` sorts the key into a ConfigOption, and `inPreview` decides
// whether the key's presence marks that group as offered in the preview.
struct SettingsKeyInfo {
    const char* key;
    ConfigOption group;
    KeyKind kind;
    KeyCheck check;
    bool inPreview;
};

const QList<SettingsKeyInfo>& configSettingsKeys()
{
// Each entry of the key table expands to a braced SettingsKeyInfo, with the key name turned into a
// string. The static list is built once, and its order is the order in which readSettings reads
// and returns the settings.
#define TAVREL_CONFIG_KEY_INFO(key, group, kind, check, preview) \
    {#key, ConfigOption::group, KeyKind::kind, KeyCheck::check, preview},
    static const QList<SettingsKeyInfo> keys{TAVREL_CONFIG_SETTINGS_KEYS(TAVREL_CONFIG_KEY_INFO)};
#undef TAVREL_CONFIG_KEY_INFO
    return keys;
}

// The search is linear and matches the exact key. It returns nullptr for an unknown key, which
// groupOfKey maps to personalInfo and preview ignores.
const SettingsKeyInfo* settingsKeyInfo(const std::string& key)
{
    for (const SettingsKeyInfo& info : configSettingsKeys())
        if (key == info.key)
            return &info;
    return nullptr;
}

[[noreturn]] void refuse(const QString& message)
{
    // Every format problem carries this prefix. Encoding and loading failures use their own text
    // instead.
    throw ConfigFileError(QStringLiteral("Ungültiges Dateiformat: ") + message);
}

// The limits a configuration file is read within.
JsonReadLimits fileLimits(const ConfigReadCheckpoint& checkpoint)
{
    JsonReadLimits limits;
    limits.maxDepth = kConfigFileMaxDepth;
    // The lists named here get caps of their own; every other array or object is held to
    // defaultMaxElements.
    limits.maxElementsByKey = {
        {"phoneList", kConfigMaxPhoneEntries},
        {"callRecords", kConfigMaxCallRecordsPerEntry},
        {"delegates", kConfigMaxDelegates},
        {"boardMembers", kConfigMaxBoardMembers},
        {"auditors", kConfigMaxAuditors},
        {"auditRecords", kConfigMaxAuditRecordsPerAuditor},
        {"strikeLeaders", kConfigMaxStrikeLeaders},
        {"customFields", kConfigMaxCustomFields},
    };
    limits.defaultMaxElements = kConfigMaxOtherElements;
    limits.memoryFactor = kConfigMemoryFactor;
    // The checkpoint is handed to readBoundedJson along with the limits.
    limits.checkpoint = checkpoint;
    return limits;
}

// The limits of a text that carries JSON of its own inside the settings (mappings,
// visible fields, dashboard layout).
JsonReadLimits embeddedLimits()
{
    // The same depth, element and memory bounds as the file, but no per-key caps and no
    // checkpoint.
    JsonReadLimits limits;
    limits.maxDepth = kConfigFileMaxDepth;
    limits.defaultMaxElements = kConfigMaxOtherElements;
    limits.memoryFactor = kConfigMemoryFactor;
    return limits;
}

Json decodeJson(const QByteArray& bytes, const JsonReadLimits& limits)
{
    try {
        return readBoundedJson(bytes, limits);
    } catch (const JsonReadError& e) {
        // A text that is not valid encoding is reported as a loading error, and every other
        // reading failure as an invalid format.
        if (e.kind() == JsonReadFailure::encoding)
            throw ConfigFileError(QStringLiteral("Fehler beim Laden der Datei: ") + e.message());
        refuse(e.message());
    }
}

// Where a value stands, for messages: „boardMembers“, Eintrag 3, „sortOrder“. Made into
// text only for a message, so that reading many elements costs no texts.
struct Place {
    // Each Place points to its parent, so a chain is valid only while the Places it was built from
    // still live; the callers keep them on their stacks.
    const Place* parent = nullptr;
    const char* key = nullptr; // a member of an object, or else
    std::size_t index = 0;     // an element of a list

    // field and element return a child by value whose parent is this Place.
    Place field(const char* name) const { return {this, name, 0}; }
    Place element(std::size_t at) const { return {this, nullptr, at}; }
    // The top of the file, which has no name of its own.
    bool isTop() const { return !parent && !key; }
    QString text() const
    {
        if (isTop())
            return {};
        const QString before = parent->text();
        // Entries are counted from one, so index 2 reads "Eintrag 3". The top adds nothing, so a
        // key just below it stands alone, without a leading comma.
        const QString own = key ? germanQuoted(QString::fromUtf8(key)) : QStringLiteral("Eintrag %1").arg(index + 1);
        return before.isEmpty() ? own : before + QStringLiteral(", ") + own;
    }
};

[[noreturn]] void wrongType(const Place& place, const QString& expected)
{
    refuse(place.text() + QStringLiteral(": ") + expected + QStringLiteral(" erwartet."));
}

// An absent key and a JSON null both read as not given, so every optional reader treats null like
// a missing key.
const Json* member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// This overload gives a mutable element, so that readList can release what it has read.
Json* member(Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

QString textOf(const Json& value)
{
    // get_ref requires a JSON string; every caller tests is_string before calling.
    const Json::string_t& text = value.get_ref<const Json::string_t&>();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<QString> optionalText(const Json& object, const char* key, const Place& place)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    // A value that is present but of another type is refused, naming its place. It is never
    // converted.
    if (!value->is_string())
        wrongType(place.field(key), QStringLiteral("ein Text"));
    return textOf(*value);
}

// A whole number that a 64-bit integer cannot hold (2^63 and beyond, below -2^63).
bool isBeyondInteger(double value)
{
    // 2^63 is exact as a double. The test accepts only finite whole numbers outside the qint64
    // range, so 1.5 is not "beyond" here and falls through to the integer type test.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    return std::isfinite(value) && std::trunc(value) == value && (value >= kTwoTo63 || value < -kTwoTo63);
}

std::optional<qint64> optionalInteger(const Json& object, const char* key, const Place& place)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    // A whole number beyond what the file's integers hold arrives as an unsigned one or,
    // with more digits, as a floating-point one: it is a whole number, only too large.
    const bool beyond = value->is_number_unsigned()
                            ? value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())
                            : value->is_number_float() && isBeyondInteger(value->get<double>());
    if (beyond)
        refuse(place.field(key).text() + (value->get<double>() < 0 ? QStringLiteral(": Die Zahl ist zu klein.")
                                                                   : QStringLiteral(": Die Zahl ist zu groß.")));
    // What remains non-integer (1.5, a text, true) is refused as the wrong type.
    if (!value->is_number_integer())
        wrongType(place.field(key), QStringLiteral("eine ganze Zahl"));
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
    // A full ISO date-time, with or without milliseconds, is tried first. A bare date then becomes
    // the start of that day in local time, so "2024-05-01" gives midnight on 1 May.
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
        refuse(place.field(key).text() + QStringLiteral(": ") + germanQuoted(*text) + QStringLiteral(" ist kein Datum."));
    return parsed;
}

// A data mode of a record: "og" or "lf".
QString modeOf(const Json& object, const char* key, const Place& place, const QString& fallback)
{
    // A missing or null mode takes the fallback, and the fallback goes through the same test, so
    // only "og" or "lf" is ever returned.
    const QString mode = optionalText(object, key, place).value_or(fallback);
    if (mode == QLatin1String("og") || mode == QLatin1String("lf"))
        return mode;
    refuse(place.field(key).text() + QStringLiteral(": ") + germanQuoted(mode) + QStringLiteral(" ist kein Datenmodus (erlaubt: og, lf)."));
}

// The elements of a list of records in `object` (at `where`); none when the key is
// missing or null. Each element of the document is let go as soon as its record is
// made, so that the records take the document's place in memory.
template <typename Read>
auto readList(Json& object, const Place& where, const char* key, Read read)
    -> std::optional<QList<decltype(read(object, where))>>
{
    // readList returns nothing for a missing or null list, which lets callers tell an absent list
    // apart from an empty one.
    Json* list = member(object, key);
    if (!list)
        return std::nullopt;
    const Place place = where.field(key);
    if (!list->is_array())
        wrongType(place, QStringLiteral("eine Liste"));
    QList<decltype(read(object, where))> out;
    out.reserve(qsizetype(list->size()));
    // The size is read on each pass, but it never changes: elements are replaced with null, never
    // removed.
    for (std::size_t i = 0; i < list->size(); ++i) {
        Json& element = (*list)[i];
        const Place at = place.element(i);
        if (!element.is_object())
            wrongType(at, QStringLiteral("ein Objekt"));
        // The record reader may take the element as non-const (readAuditor, readPhoneEntry), so
        // that it can release the lists nested inside.
        out.append(read(element, at));
        // Once an element is set to null, member() treats it as missing. After readList returns,
        // reading the same key again finds nothing.
        element = nullptr;
    }
    *list = nullptr;
    return out;
}

ConfigBoardMember readBoardMember(const Json& element, const Place& at)
{
    ConfigBoardMember row;
    row.memberId = optionalText(element, "memberId", at);
    row.position = optionalText(element, "position", at);
    row.startDate = optionalDate(element, "startDate", at);
    // Board members default to sort order 0 and to mode "og", unlike phone entries and delegates,
    // which default to "lf".
    row.sortOrder = optionalInteger(element, "sortOrder", at).value_or(0);
    row.dataMode = modeOf(element, "dataMode", at, QStringLiteral("og"));
    return row;
}

ConfigAuditRecord readAuditRecord(const Json& element, const Place& at)
{
    return {optionalDate(element, "auditDate", at), optionalText(element, "notes", at)};
}

ConfigAuditor readAuditor(Json& element, const Place& at)
{
    ConfigAuditor row;
    row.memberId = optionalText(element, "memberId", at);
    row.electedDate = optionalDate(element, "electedDate", at);
    row.sortOrder = optionalInteger(element, "sortOrder", at).value_or(0);
    // A missing list of audit records gives an empty list, so an auditor always carries a list.
    row.auditRecords = readList(element, at, "auditRecords", readAuditRecord).value_or(QList<ConfigAuditRecord>());
    return row;
}

ConfigStrikeLeader readStrikeLeader(const Json& element, const Place& at)
{
    return {optionalText(element, "memberId", at), optionalText(element, "notes", at),
            optionalInteger(element, "sortOrder", at).value_or(0)};
}

ConfigCallRecord readCallRecord(const Json& element, const Place& at)
{
    // A call record without "reached" counts as reached.
    return {optionalDate(element, "callDate", at), optionalBool(element, "reached", at).value_or(true),
            optionalText(element, "notes", at)};
}

ConfigPhoneEntry readPhoneEntry(Json& element, const Place& at)
{
    ConfigPhoneEntry row;
    // An entry stands for a member; one without a member number would only be skipped, and
    // a file of nothing else would empty the phone list.
    const std::optional<QString> memberId = optionalText(element, "memberId", at);
    // A member number that is missing, null or only blanks is refused here. For the other records
    // the member number may be absent.
    if (!memberId || memberId->trimmed().isEmpty())
        refuse(at.text() + QStringLiteral(": Die Mitgliedsnummer („memberId“) fehlt."));
    row.memberId = *memberId;
    row.dataMode = modeOf(element, "dataMode", at, QStringLiteral("lf"));
    row.hasDocuments = optionalBool(element, "hasDocuments", at).value_or(false);
    row.delegateId = optionalInteger(element, "delegateId", at);
    row.callRecords = readList(element, at, "callRecords", readCallRecord).value_or(QList<ConfigCallRecord>());
    return row;
}

ConfigDelegate readDelegate(const Json& element, const Place& at)
{
    ConfigDelegate row;
    row.id = optionalInteger(element, "id", at);
    row.name = optionalText(element, "name", at);
    row.notes = optionalText(element, "notes", at);
    row.color = optionalInteger(element, "color", at);
    // The colour must fit in 32 unsigned bits: 0 to 0xFFFFFFFF inclusive, the range the message
    // shows.
    if (row.color && (*row.color < 0 || *row.color > 0xFFFFFFFFLL))
        refuse(at.field("color").text() + QStringLiteral(": keine Farbe (0 bis 4294967295)."));
    row.dataMode = modeOf(element, "dataMode", at, QStringLiteral("lf"));
    return row;
}

ConfigCustomField readCustomField(const Json& element, const Place& at)
{
    ConfigCustomField row;
    row.fieldName = optionalText(element, "fieldName", at);
    // Defaults for a custom field: type "text", mode "both", sort order 0 and visible.
    row.fieldType = optionalText(element, "fieldType", at).value_or(QStringLiteral("text"));
    row.mode = optionalText(element, "mode", at).value_or(QStringLiteral("both"));
    row.sortOrder = optionalInteger(element, "sortOrder", at).value_or(0);
    row.isVisible = optionalBool(element, "isVisible", at).value_or(true);
    row.importColumnName = optionalText(element, "importColumnName", at);
    return row;
}

[[noreturn]] void refuseSetting(const char* key, const QString& value, const QString& predicate)
{
    refuseConfigValue(germanQuoted(QString::fromUtf8(key)), value, predicate);
}

// Whether a text of decoded JSON, a key or a value at any depth, holds a NUL (which the
// escape "\u0000" gives). The depth is bounded by the reading.
bool holdsNul(const Json& value)
{
    const auto nulIn = [](const std::string& text) { return text.find('\0') != std::string::npos; };
    if (value.is_string())
        return nulIn(value.get_ref<const Json::string_t&>());
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            if (nulIn(it.key()) || holdsNul(it.value()))
                return true;
        return false;
    }
    if (value.is_array())
        return std::any_of(value.begin(), value.end(), [](const Json& inner) { return holdsNul(inner); });
    return false;
}

// A setting that carries JSON of its own (mappings, visible fields, dashboard layout),
// read within the same bounds as the file; a text that is no JSON is refused as `what`,
// with the reason. A NUL inside it, written as an escape, is refused as a NUL anywhere
// else in the file: it would be stored and cut the names where they are shown.
Json embeddedJson(const char* key, const QString& text, const QString& what)
{
    Json decoded;
    try {
        // Any failure of the embedded reading, encoding included, is refused as this setting being
        // invalid. The message is `what` without its final period, then the reason, as in "ist
        // keine gültige Spaltenzuordnung: …".
        decoded = readBoundedJson(text.toUtf8(), embeddedLimits());
    } catch (const JsonReadError& e) {
        refuseSetting(key, text, what.chopped(1) + QStringLiteral(": ") + e.message());
    }
    // The test runs after decoding, because the escape becomes a NUL only once it is decoded.
    if (holdsNul(decoded))
        refuseConfigValueByRule(germanQuoted(QString::fromUtf8(key)), text,
                                QStringLiteral("Der Text darf kein Nullzeichen (NUL) enthalten, auch nicht als „\\u0000“."));
    return decoded;
}

// A column mapping: an object of texts.
void checkColumnMapping(const char* key, const QString& text)
{
    const QString what = QStringLiteral("ist keine gültige Spaltenzuordnung.");
    const Json decoded = embeddedJson(key, text, what);
    // The top must be an object whose values are all texts. The keys are not checked against any
    // list of fields.
    if (!decoded.is_object())
        refuseSetting(key, text, what);
    for (const auto& [name, header] : decoded.items())
        if (!header.is_string())
            refuseSetting(key, text, what);
}

// The member-card fields of a view: the keys of the card's fields, each once, as the
// card's configuration writes them.
void checkVisibleFields(const char* key, const QString& text)
{
    const QString what = QStringLiteral("ist keine Liste von Feldnamen.");
    const Json decoded = embeddedJson(key, text, what);
    if (!decoded.is_array())
        refuseSetting(key, text, what);
    // Each name must be a field key of the member card and may appear only once; the first unknown
    // or repeated name is refused, naming it.
    const QStringList known = memberCardFieldKeys();
    QSet<QString> seen;
    for (const Json& element : decoded) {
        if (!element.is_string())
            refuseSetting(key, text, what);
        const QString field = textOf(element);
        if (!known.contains(field))
            refuseSetting(key, text, QStringLiteral("nennt ") + germanQuoted(field) + QStringLiteral(", kein Feld der Mitgliederkarte."));
        if (seen.contains(field))
            refuseSetting(key, text, QStringLiteral("nennt ") + germanQuoted(field) + QStringLiteral(" zweimal."));
        seen.insert(field);
    }
}

void checkSetting(const SettingsKeyInfo& info, const ConfigValue& value)
{
    // The allowed texts are compared exactly, with case counting, so "OG" is refused where "og" is
    // allowed.
    const auto oneOf = [&](const QStringList& allowed) {
        const QString& text = std::get<QString>(value);
        if (!allowed.contains(text))
            refuseSetting(info.key, text, QStringLiteral("ist nicht erlaubt (erlaubt: ") + allowed.join(QStringLiteral(", "))
                                              + QStringLiteral(")."));
    };
    const auto number = [&](qint64 low, qint64 high) {
        // Both bounds are inclusive (see checkConfigRange), so dayCount takes 1 and 36500 but not
        // 0.
        checkConfigRange(germanQuoted(QString::fromUtf8(info.key)), std::get<qint64>(value), low, high);
    };
    switch (info.check) {
    case KeyCheck::none: return;
    case KeyCheck::dayCount: number(1, kConfigMaxDayCount); return;
    case KeyCheck::customYear: number(1, 99); return;
    case KeyCheck::allFromYear: number(0, 99); return;
    case KeyCheck::timeOfDay: {
        // A 24-hour time with two digits each: "09:30" and "23:59" pass, "9:30" and "24:00" are
        // refused.
        static const QRegularExpression time(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
        if (!time.match(std::get<QString>(value)).hasMatch())
            refuseSetting(info.key, std::get<QString>(value), QStringLiteral("ist keine Uhrzeit (SS:MM)."));
        return;
    }
    case KeyCheck::notEmpty:
        // A text of blanks alone counts as empty.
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
    case KeyCheck::columnMapping: checkColumnMapping(info.key, std::get<QString>(value)); return;
    case KeyCheck::textList: checkVisibleFields(info.key, std::get<QString>(value)); return;
    case KeyCheck::jsonObject: {
        const QString what = QStringLiteral("ist kein gültiges Layout.");
        // The layout only has to be a JSON object within the embedded bounds. Its contents are not
        // checked further.
        if (!embeddedJson(info.key, std::get<QString>(value), what).is_object())
            refuseSetting(info.key, std::get<QString>(value), what);
        return;
    }
    }
}

QList<std::pair<QString, ConfigValue>> readSettings(const Json& settings, const Place& place)
{
    QList<std::pair<QString, ConfigValue>> values;
    // Only keys in the table are read, so any other key inside the file's settings object is
    // passed over. The result keeps the table's order.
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
        // Absent or null settings are left out of the result, not stored as empty.
        if (!value)
            continue;
        // The test runs before the value is taken, so the first bad setting ends the reading of
        // the whole file.
        checkSetting(info, *value);
        values.append({QString::fromUtf8(info.key), *value});
    }
    return values;
}

void checkVersion(const std::optional<QString>& version)
{
    // A file without a version, or with a null one, is refused before its format is looked at.
    if (!version)
        throw ConfigFileError(QStringLiteral("Ungültiges Konfigurationsformat: Version fehlt."));
    // Numbers joined by points, as every version of the program wrote them, perhaps with
    // a pre-release or build mark ("2.5.0", "0.1", "2.5.0+12").
    static const QRegularExpression versionForm(QStringLiteral("^([0-9]{1,6})(\\.[0-9]{1,6}){0,3}([-+][0-9A-Za-z.-]{1,40})?$"));
    const QRegularExpressionMatch parts = versionForm.match(*version);
    if (!parts.hasMatch())
        refuseConfigValue(germanQuoted(QStringLiteral("version")), *version, QStringLiteral("ist keine Versionsnummer (wie 2.5.0)."));
    // A newer format may mean something else by the same keys.
    const int major = parts.captured(1).toInt();
    const int ours = configFileVersion().section(QLatin1Char('.'), 0, 0).toInt();
    if (major > ours)
        throw ConfigFileError(QStringLiteral("Die Konfigurationsdatei stammt aus einer neueren Programmversion (")
                              + *version + QStringLiteral(") und kann nicht gelesen werden."));
}

// The phone list's entries are one per member and mode; a file with two would fail in
// the middle of the import.
void checkPhoneEntriesUnique(const QList<ConfigPhoneEntry>& entries)
{
    QSet<QString> seen;
    for (const ConfigPhoneEntry& entry : entries) {
        // The key joins mode and member number, so the same member may appear once under "og" and
        // once under "lf".
        const QString key = entry.dataMode + QLatin1Char('|') + entry.memberId;
        if (seen.contains(key))
            refuse(QStringLiteral("Die Telefonliste enthält das Mitglied ") + germanQuoted(entry.memberId)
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
    // A key that is not in the table falls into the personalInfo group.
    return info ? info->group : ConfigOption::personalInfo;
}

bool ConfigPreview::offers(ConfigOption option) const
{
    // A settings group is offered when a key of it that counts for the preview was in the file;
    // any other option is offered when its count is above zero.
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
    // Options without a count of their own report 0.
    default: return 0;
    }
}

bool ConfigPreview::isEmpty() const
{
    // The preview is empty only when no option is offered at all.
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
        // settingsGroups is indexed by the option's enum value; a key outside the table, or one
        // not in the preview, marks nothing.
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

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

[[noreturn]] void refuseTooLarge()
{
    // The limit is shown in whole megabytes, by integer division.
    throw ConfigFileError(QStringLiteral("Die Datei ist zu groß für eine Konfigurationsdatei (höchstens %1 MB).")
                              .arg(kConfigFileMaxBytes / kMegabyte));
}

// The records of a decoded file; the document is used up on the way.
ConfigFile readDocument(Json& root)
{
    if (!root.is_object())
        refuse(QStringLiteral("Die Datei enthält kein JSON-Objekt."));
    static const char* const kKnownKeys[] = {"exportDate",    "settings",  "boardMembers", "auditors",
                                             "strikeLeaders", "phoneList", "delegates",    "customFields"};
    // A file counts as one of ours when it holds at least one known key.
    bool known = false;
    for (const char* key : kKnownKeys)
        known = known || root.contains(key);
    // A file with neither a known key nor a version is refused at once as foreign.
    if (!known && !root.contains("version"))
        refuse(QStringLiteral("Die Datei ist keine Tavrel-Konfigurationsdatei."));

    const Place top;
    ConfigFile file;
    file.version = optionalText(root, "version", top);
    checkVersion(file.version);
    // The version is checked before the known-key test, so a file from a newer major that holds
    // only a version gets the newer-version message, not the foreign-file one.
    if (!known)
        refuse(QStringLiteral("Die Datei ist keine Tavrel-Konfigurationsdatei."));
    file.exportDate = optionalDate(root, "exportDate", top);
    // std::as_const picks the const overload of member, so the settings object is read without
    // being released.
    if (const Json* settings = member(std::as_const(root), "settings")) {
        if (!settings->is_object())
            wrongType(top.field("settings"), QStringLiteral("ein Objekt"));
        file.hasSettings = true;
        file.settings = readSettings(*settings, top.field("settings"));
    }
    // A missing list becomes an empty one. The phone list and the delegates stay optional, so an
    // absent list can be told apart from an empty one.
    file.boardMembers = readList(root, top, "boardMembers", readBoardMember).value_or(QList<ConfigBoardMember>());
    file.auditors = readList(root, top, "auditors", readAuditor).value_or(QList<ConfigAuditor>());
    file.strikeLeaders = readList(root, top, "strikeLeaders", readStrikeLeader).value_or(QList<ConfigStrikeLeader>());
    file.phoneList = readList(root, top, "phoneList", readPhoneEntry);
    file.delegates = readList(root, top, "delegates", readDelegate);
    file.customFields = readList(root, top, "customFields", readCustomField).value_or(QList<ConfigCustomField>());
    // Duplicates are looked for only once the whole list has been read, so a type error earlier in
    // the list is reported first.
    if (file.phoneList)
        checkPhoneEntriesUnique(*file.phoneList);
    return file;
}

} // namespace

ConfigFile readConfigFile(const QByteArray& bytes, const ConfigReadCheckpoint& checkpoint)
{
    // The size is checked before any parsing.
    if (bytes.size() > kConfigFileMaxBytes)
        refuseTooLarge();
    Json root = decodeJson(bytes, fileLimits(checkpoint));
    return readDocument(root);
}

ConfigFile readConfigFileAt(const QString& path, const ConfigReadCheckpoint& checkpoint)
{
    QFile handle(path);
    if (!handle.open(QIODevice::ReadOnly))
        throw ConfigFileError(QStringLiteral("Fehler beim Laden der Datei: ") + handle.errorString());
    // The size is checked before reading, to avoid loading a file that is too large.
    if (handle.size() > kConfigFileMaxBytes)
        refuseTooLarge();
    // Read with the limit, in case the file grows while it is read.
    QByteArray bytes = handle.read(kConfigFileMaxBytes + 1);
    // The read stops at one byte past the limit. That is enough to catch a file that grew after
    // the size check, without reading all of it.
    if (handle.error() != QFileDevice::NoError)
        throw ConfigFileError(QStringLiteral("Fehler beim Laden der Datei: ") + handle.errorString());
    // An empty file is refused as a loading error, not as an invalid format.
    if (bytes.isEmpty())
        throw ConfigFileError(QStringLiteral("Fehler beim Laden der Datei: Die Datei ist leer."));
    if (bytes.size() > kConfigFileMaxBytes)
        refuseTooLarge();
    Json root = decodeJson(bytes, fileLimits(checkpoint));
    // The text is no longer needed while the records are made.
    bytes = QByteArray();
    return readDocument(root);
}

// The place is built the way the reading builds it: ("boardMembers", 2, "sortOrder") gives
// „boardMembers“, Eintrag 3, „sortOrder“.
QString configRecordPlace(const char* list, qsizetype index, const char* key)
{
    const Place top;
    const Place listPlace = top.field(list);
    const Place element = listPlace.element(std::size_t(index));
    return element.field(key).text();
}

// The same for a record inside a record, such as an audit record of an auditor: ("auditors", 0,
// "auditRecords", 1, "notes") gives „auditors“, Eintrag 1, „auditRecords“, Eintrag 2, „notes“.
QString configNestedRecordPlace(const char* list, qsizetype index, const char* nestedList, qsizetype nestedIndex,
                                const char* key)
{
    const Place top;
    const Place listPlace = top.field(list);
    const Place element = listPlace.element(std::size_t(index));
    const Place nested = element.field(nestedList);
    const Place nestedElement = nested.element(std::size_t(nestedIndex));
    return nestedElement.field(key).text();
}

namespace {

// "Ungültiger Wert in der Konfigurationsdatei: „ogName“ = „OG Musterstadt“", the value
// shortened; the error shows its control characters.
QString refusedValue(const QString& place, const QString& value)
{
    // A value longer than 80 characters is cut to 80 and ends with "…".
    const QString shown = value.size() > kShownValueLength ? value.left(kShownValueLength) + QStringLiteral("…") : value;
    return QStringLiteral("Ungültiger Wert in der Konfigurationsdatei: ") + place + QStringLiteral(" = ") + germanQuoted(shown);
}

} // namespace

void refuseConfigValue(const QString& place, const QString& value, const QString& predicate)
{
    // A predicate continues the sentence after a blank ("… = „x“ ist leer.").
    throw ConfigFileError(refusedValue(place, value) + QLatin1Char(' ') + predicate);
}

void refuseConfigValueByRule(const QString& place, const QString& value, const QString& sentence)
{
    // A rule's sentence stands on its own after a colon.
    throw ConfigFileError(refusedValue(place, value) + QStringLiteral(": ") + sentence);
}

void checkConfigRange(const QString& place, qint64 value, qint64 low, qint64 high)
{
    // Both bounds are inclusive.
    if (value < low || value > high)
        refuseConfigValue(place, QString::number(value), QStringLiteral("liegt nicht zwischen %1 und %2.").arg(low).arg(high));
}

// For example, 10 MB and one byte gives (10485761 + 1048575) / 1048576 = 11, so the message shows
// 11 MB, not 10.
QString configFileTooLargeText(qint64 bytes)
{
    // Rounded up, so that it never reads as the limit itself.
    return QStringLiteral("Die Konfigurationsdatei wäre %1 MB groß, eingelesen werden höchstens %2 MB. Bitte weniger "
                          "Bereiche auswählen und sie auf mehrere Dateien verteilen.")
        .arg(germanCount((bytes + kMegabyte - 1) / kMegabyte), germanCount(kConfigFileMaxBytes / kMegabyte));
}

QString configDateText(const QDateTime& value)
{
    // The text is in local time with milliseconds, as in 2024-05-01T14:03:09.123.
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString configFileName(const QDateTime& now)
{
    // Colons become hyphens, and the cut to 19 characters drops the milliseconds:
    // og_config_2024-05-01T14-03-09.json.
    return QStringLiteral("og_config_") + configDateText(now).replace(QLatin1Char(':'), QLatin1Char('-')).left(19)
           + QStringLiteral(".json");
}

} // namespace tavrel
