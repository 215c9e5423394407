/*
 * Builds the fixed field tables of the three file layouts (key, label, default header) and derives
 * labels and default mappings from them. It also keeps each import kind's mapping, last header row
 * and the file-name pattern as text columns of the settings row, and compares mappings with a
 * file's header row. A table indexed by the ImportKind value picks, per kind, the pair of settings
 * columns, the default mapping and whether "sbv" is dropped on reading. Mappings and header rows
 * are stored as JSON text through nlohmann ordered_json, so key order survives a round trip.
 * Reading never fails on bad text: a mapping falls back to the kind's default, a header row to an
 * empty list.
 */
#include "domain/import/column_mapping_service.h"

#include "data/database/tables/settings_table.h"

#include <QSet>

#include <nlohmann/json.hpp>

#include <span>

namespace tavrel {

namespace {

using MappingJson = nlohmann::ordered_json;
using StoredText = std::optional<QString> SettingsData::*;
using TextChange = db::Value<std::optional<QString>> SettingsChanges::*;

// One settings column of text: where it is read and where it is written.
struct TextSetting {
    // Pointer to the SettingsData member that is read; together with `change` it names one
    // settings column for readText and writeText.
    StoredText stored;
    // Pointer to the SettingsChanges member that is assigned when the column is written.
    TextChange change;
};

// The file-name pattern goes through the same read and write pair as the mappings, so an empty
// stored pattern reads as none.
constexpr TextSetting kFilenamePattern{&SettingsData::csvFilenamePattern, &SettingsChanges::csvFilenamePattern};

// Key removed from a decoded mapping for kinds whose dropsSbv is true.
const QString kSbv = QStringLiteral("sbv");

// The stored text when it holds a non-empty value.
std::optional<QString> readText(AppDatabase& db, const TextSetting& setting)
{
    // Each call fetches the settings row and the member pointer selects one column from it. An
    // empty text counts as no value, so saving "" behaves like a reset on the next read.
    std::optional<QString> text = db.getSettings().*setting.stored;
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

void writeText(AppDatabase& db, const TextSetting& setting, const std::optional<QString>& value)
{
    // Only the chosen column is assigned in the changes. Assigning std::nullopt stores no value,
    // which is how the reset methods return to the default.
    SettingsChanges changes;
    changes.*setting.change = value;
    db.updateSettings(changes);
}

// The rows of a field table: key, label, default header (none for "sbv").
struct FieldRow {
    const char* key;
    const char* label;
    const char* header; // nullptr: no default header
};

// Labels come out in table order, one per row, "sbv" included.
FieldLabels labelsOf(std::span<const FieldRow> rows)
{
    FieldLabels labels;
    for (const FieldRow& row : rows)
        labels.insert(QString::fromUtf8(row.key), QString::fromUtf8(row.label));
    return labels;
}

// Rows with a null header give no pair, so "sbv" has a label but no default header. For example,
// the 26 master-data rows give 25 pairs.
ColumnMapping defaultsOf(std::span<const FieldRow> rows)
{
    ColumnMapping mapping;
    for (const FieldRow& row : rows)
        if (row.header)
            mapping.insert(QString::fromUtf8(row.key), QString::fromUtf8(row.header));
    return mapping;
}

// The headers are compared exactly and case-sensitively with file headers by checkMapping, so
// changing a spelling here stops existing files from matching the default.
const FieldRow kStammdatenFields[] = {
    {"memberId", "Mitglieds-ID", "iD"},
    {"lastName", "Nachname", "Nachname"},
    {"firstName", "Vorname", "Vorname"},
    {"street", "Strasse", "Straße"},
    {"postalCode", "PLZ", "PLZ"},
    {"city", "Ort", "Ort"},
    {"state", "Bundesland/Staat", "Staat"},
    {"birthDate", "Geburtsdatum", "Geburtsdatum_ttmmjjj"},
    {"gender", "Geschlecht", "Geschlecht"},
    {"famRs", "Familienrechtsschutz", "FamRs"},
    {"sbv", "Schwerbehindertenvertretung", nullptr},
    {"qlvAppId", "QLV-App-ID", "QLV-App-ID"},
    {"emailPrivate", "E-Mail (privat)", "EMail_privat"},
    {"emailAih", "E-Mail (AIH)", "AIH-EMail"},
    {"phonePrivate", "Telefon (privat)", "Telefon_privat"},
    {"mobilePrivate", "Handy (privat)", "Handy_privat"},
    {"company1", "Unternehmen", "Unternehmen 1"},
    {"location1", "Betrieb", "Betrieb 1"},
    {"preferredLocation", "Wahlbetrieb", "Wahlbetrieb"},
    {"workLocation", "Arbeitsort", "Arbeitsort"},
    {"activity", "Tätigkeit", "Tätigkeit"},
    {"entryDate", "Eintrittsdatum", "Eintritt"},
    {"mteSince", "MTE seit", "MTE seit"},
    {"recruiterLastName", "Werber (Nachname)", "Werber_Nachname"},
    {"recruiterFirstName", "Werber (Vorname)", "Werber_Vorname"},
    {"contributionGroup", "Beitragsgruppe", "Beitragsgruppe_kurz"},
};

// Has no "sbv" row, so its default keeps all 22 pairs and the movements kind never drops a key.
const FieldRow kBewegungenFields[] = {
    {"memberId", "Mitglieds-ID", "iD"},
    {"lastName", "Nachname", "Nachname"},
    {"firstName", "Vorname", "Vorname"},
    {"street", "Strasse", "Straße"},
    {"postalCode", "PLZ", "PLZ"},
    {"city", "Ort", "Ort"},
    {"birthDate", "Geburtsdatum", "Geburtsdatum"},
    {"emailPrivate", "E-Mail (privat)", "E-Mail-privat"},
    {"phonePrivate", "Telefon (privat)", "Telefon-privat"},
    {"mobilePrivate", "Handy (privat)", "Handy-privat"},
    {"entryDate", "Eintrittsdatum", "Eintritt"},
    {"exitDate", "Austrittsdatum", "Austritt"},
    {"deathDate", "Todesdatum", "Todesdatum"},
    {"exitReason", "Austrittsgrund", "Austrittsgrund"},
    {"isActive", "Aktiv", "Aktiv"},
    {"fromOg", "Von OG", "VonOG"},
    {"toOg", "An OG", "AnOG"},
    {"company1", "Unternehmen", "Unternehmen_1"},
    {"location1", "Betrieb", "Betrieb_1"},
    {"recruiterLastName", "Werber (Nachname)", "Werber_Nachname"},
    {"recruiterFirstName", "Werber (Vorname)", "Werber_Vorname"},
    {"qlvAppRegistrationNr", "QLV-App Registrierungsnr.", "QLVAppRegistrierungsnr"},
};

// Here memberId is headed "Adressen_ID", unlike the "iD" of the other two tables.
const FieldRow kListenfuehrerFields[] = {
    {"memberId", "Adressen-ID", "Adressen_ID"},
    {"lastName", "Nachname", "Nachname"},
    {"firstName", "Vorname", "Vorname"},
    {"street", "Straße", "Straße"},
    {"postalCode", "PLZ", "PLZ"},
    {"city", "Ort", "Ort"},
    {"state", "Bundesland/Staat", "Staat"},
    {"birthDate", "Geburtsdatum", "Geburtsdatum_ttmmjjjj"},
    {"gender", "Geschlecht", "Geschlecht"},
    {"famRs", "Familienrechtsschutz", "Fam Rs"},
    {"sbv", "Schwerbehindertenvertretung", nullptr},
    {"emailPrivate", "E-Mail (privat)", "E-Mail privat"},
    {"emailAih", "E-Mail (Amtsinhaber)", "E-Mail Amtsinhaber"},
    {"mobilePrivate", "Mobil (privat)", "Mobil privat"},
    {"company1", "Unternehmen", "Unternehmen 1"},
    {"location1", "Betrieb", "Betrieb 1"},
    {"preferredLocation", "Wahlbetrieb", "Wahlbetrieb"},
    {"workLocation", "Arbeitsort", "Arbeitsort"},
    {"activity", "Tätigkeit", "Tätigkeit lang"},
    {"entryDate", "Eintrittsdatum", "Eintritt"},
    {"exitDate", "Austrittsdatum", "Austritt"},
    {"mteSince", "MTE seit", "MTE seit"},
    {"ogName", "OG Name", "Og Name"},
    {"salutation", "Briefanrede", "Briefanrede"},
};

} // namespace

// Each call builds a new map from the static table.
FieldLabels ColumnMappingService::stammdatenFieldLabels()
{
    return labelsOf(kStammdatenFields);
}

FieldLabels ColumnMappingService::bewegungenFieldLabels()
{
    return labelsOf(kBewegungenFields);
}

FieldLabels ColumnMappingService::listenfuehrerFieldLabels()
{
    return labelsOf(kListenfuehrerFields);
}

// Each call builds a new map; callers may change it freely.
ColumnMapping ColumnMappingService::defaultStammdatenMapping()
{
    return defaultsOf(kStammdatenFields);
}

ColumnMapping ColumnMappingService::defaultBewegungenMapping()
{
    return defaultsOf(kBewegungenFields);
}

ColumnMapping ColumnMappingService::defaultListenfuehrerMapping()
{
    return defaultsOf(kListenfuehrerFields);
}

namespace {

// Where each import kind keeps its mapping and its last headers, its default, and
// whether "sbv" is dropped on reading. The mark is kept by hand in the member list and
// survives imports through the SBV snapshot, never from a file.
struct KindSettings {
    TextSetting mapping;
    TextSetting headers;
    // A function, so every fallback in getMapping gets a new default map.
    ColumnMapping (*defaults)();
    // True for every kind whose default table has an "sbv" row; a stored "sbv" entry is removed on
    // reading.
    bool dropsSbv;
};

const KindSettings& settingsOf(ColumnMappingService::ImportKind kind)
{
    using S = SettingsData;
    using C = SettingsChanges;
    // Entries must stay in the order of the ImportKind enumerators, because the lookup below
    // indexes by the enum value. The local group's workbook reuses the master-data default.
    static const KindSettings kinds[] = {
        {{&S::csvStammdatenMapping, &C::csvStammdatenMapping},
         {&S::lastStammdatenHeaders, &C::lastStammdatenHeaders},
         &ColumnMappingService::defaultStammdatenMapping,
         true},
        {{&S::csvBewegungenMapping, &C::csvBewegungenMapping},
         {&S::lastBewegungenHeaders, &C::lastBewegungenHeaders},
         &ColumnMappingService::defaultBewegungenMapping,
         false},
        {{&S::xlsxMapping, &C::xlsxMapping},
         {&S::lastXlsxHeaders, &C::lastXlsxHeaders},
         &ColumnMappingService::defaultStammdatenMapping,
         true},
        {{&S::xlsxLfMapping, &C::xlsxLfMapping},
         {&S::lastLfHeaders, &C::lastLfHeaders},
         &ColumnMappingService::defaultListenfuehrerMapping,
         true},
    };
    return kinds[static_cast<int>(kind)];
}

} // namespace

ColumnMapping ColumnMappingService::getMapping(ImportKind kind) const
{
    const KindSettings& settings = settingsOf(kind);
    // Missing, empty or undecodable text all lead to the default.
    const std::optional<QString> text = readText(database(), settings.mapping);
    std::optional<ColumnMapping> mapping = text ? decodeMapping(*text) : std::nullopt;
    // The default has no "sbv" pair, so nothing needs to be removed on this path.
    if (!mapping)
        return settings.defaults();
    // A decoded mapping is otherwise used as stored, including keys the default does not have.
    if (settings.dropsSbv)
        mapping->remove(kSbv);
    return *mapping;
}

void ColumnMappingService::saveMapping(ImportKind kind, const ColumnMapping& mapping) const
{
    // "sbv" is written if present and is removed again when a dropsSbv kind is read.
    writeText(database(), settingsOf(kind).mapping, encodeMapping(mapping));
}

void ColumnMappingService::resetMapping(ImportKind kind) const
{
    writeText(database(), settingsOf(kind).mapping, std::nullopt);
}

QStringList ColumnMappingService::getLastHeaders(ImportKind kind) const
{
    const std::optional<QString> text = readText(database(), settingsOf(kind).headers);
    // Missing, empty or undecodable text gives an empty list.
    return text ? decodeHeaders(*text) : QStringList();
}

void ColumnMappingService::saveLastHeaders(ImportKind kind, const QStringList& headers) const
{
    writeText(database(), settingsOf(kind).headers, encodeHeaders(headers));
}

QString ColumnMappingService::getFilenamePattern() const
{
    return readText(database(), kFilenamePattern).value_or(defaultFilenamePattern());
}

void ColumnMappingService::saveFilenamePattern(const QString& pattern) const
{
    // Written unchanged. An empty text is treated as no value by readText, so getFilenamePattern
    // then returns the default.
    writeText(database(), kFilenamePattern, pattern);
}

void ColumnMappingService::resetFilenamePattern() const
{
    writeText(database(), kFilenamePattern, std::nullopt);
}

bool ColumnMappingService::isAutoDetectFilenameEnabled() const
{
    return database().getSettings().csvAutoDetectFilename;
}

void ColumnMappingService::setAutoDetectFilename(bool enabled) const
{
    SettingsChanges changes;
    changes.csvAutoDetectFilename = enabled;
    database().updateSettings(changes);
}

ColumnMappingService::ImportKind ColumnMappingService::otherKind(ImportKind kind)
{
    switch (kind) {
    case ImportKind::stammdaten: return ImportKind::bewegungen;
    case ImportKind::bewegungen: return ImportKind::stammdaten;
    case ImportKind::xlsx: return ImportKind::lf;
    case ImportKind::lf: return ImportKind::xlsx;
    }
    // Only reached for a value outside the four enumerators; the kind is then returned unchanged.
    return kind;
}

bool ColumnMappingService::fitsOtherKindInstead(const ColumnMapping& mapping, const ColumnMapping& otherMapping,
                                                const QStringList& fileHeaders)
{
    const QSet<QString> headers(fileHeaders.cbegin(), fileHeaders.cend());
    // All three required keys must have a header in otherMapping that the file has. A key absent
    // from otherMapping is enough to answer false.
    for (const char* key : {"memberId", "lastName", "firstName"}) {
        const std::optional<QString> header = otherMapping.value(QLatin1String(key));
        if (!header || !headers.contains(*header))
            return false;
    }
    const ColumnMatchResult other = checkMapping(otherMapping, fileHeaders);
    // More than half of the other mapping must match. With 22 pairs, 12 matches pass (24 > 22) and
    // 11 fail (22 <= 22).
    if (other.matched.size() * 2 <= otherMapping.size())
        return false;
    QSet<QString> otherHeaders;
    for (const auto& [key, header] : otherMapping)
        otherHeaders.insert(header);
    // Any header of `mapping` that otherMapping does not use and that the file has marks the file
    // as this kind. For example, with the default mappings a file with "Geschlecht" is never taken
    // as movements, because the movement default has no such header.
    for (const auto& [key, header] : mapping)
        if (!otherHeaders.contains(header) && headers.contains(header))
            return false;
    return true;
}

ColumnMatchResult ColumnMappingService::checkMapping(const ColumnMapping& mapping, const QStringList& fileHeaders)
{
    ColumnMatchResult result;
    result.fileHeaders = fileHeaders;
    for (const auto& [key, header] : mapping)
        (fileHeaders.contains(header) ? result.matched : result.missing).insert(key, header);
    return result;
}

QString ColumnMappingService::encodeMapping(const ColumnMapping& mapping)
{
    MappingJson object = MappingJson::object();
    for (const auto& [key, header] : mapping)
        object[key.toStdString()] = header.toStdString();
    // An indent of -1 gives compact text. The replace handler substitutes invalid UTF-8 instead of
    // throwing, and ordered_json keeps the mapping's key order.
    return QString::fromStdString(object.dump(-1, ' ', false, MappingJson::error_handler_t::replace));
}

std::optional<ColumnMapping> ColumnMappingService::decodeMapping(const QString& text)
{
    // With exceptions off, bad JSON yields a discarded value instead of throwing.
    const MappingJson json = MappingJson::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    ColumnMapping mapping;
    for (const auto& [key, value] : json.items()) {
        // One non-text value rejects the whole mapping, so getMapping falls back to the default
        // rather than using part of it.
        if (!value.is_string())
            return std::nullopt;
        mapping.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    return mapping;
}

QString ColumnMappingService::encodeHeaders(const QStringList& headers)
{
    MappingJson array = MappingJson::array();
    for (const QString& header : headers)
        array.push_back(header.toStdString());
    return QString::fromStdString(array.dump(-1, ' ', false, MappingJson::error_handler_t::replace));
}

QStringList ColumnMappingService::decodeHeaders(const QString& text)
{
    const MappingJson json = MappingJson::parse(text.toStdString(), nullptr, false);
    // Bad JSON or a non-array gives an empty list rather than a failure.
    if (json.is_discarded() || !json.is_array())
        return {};
    QStringList headers;
    for (const MappingJson& value : json) {
        // One non-text element empties the whole result.
        if (!value.is_string())
            return {};
        headers.append(QString::fromStdString(value.get<std::string>()));
    }
    return headers;
}

} // namespace tavrel
