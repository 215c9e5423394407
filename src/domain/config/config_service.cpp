/*
 * Turns the database's settings, active committee rows, phone list with its delegates and custom
 * field definitions into a JSON configuration file, and writes such a file back. exportConfig
 * reads the chosen groups in one transaction and refuses a text larger than the import accepts.
 * Before an import, detectSyncConflicts compares the active committee members on both sides.
 * importWithStrategy then either keeps the local rows, or deletes the active rows of the chosen
 * committees for useFile and hands on to importConfig, which checks every value and writes each
 * chosen group inside a transaction. factoryReset empties the schema's tables.
 */
#include "domain/config/config_service.h"

#include "core/exceptions.h"
#include "data/database/sql_value.h"
#include "data/database/tables/audit_records_table.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "data/database/tables/settings_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/config/config_rules.h"
#include "domain/config/config_settings_keys.h"
#include "domain/members/custom_field_rules.h"

#include <QHash>
#include <QSet>

#include <nlohmann/json.hpp>

namespace tavrel {

namespace {

using OrderedJson = nlohmann::ordered_json;

// --- Writing ----------------------------------------------------------------------

OrderedJson configJson(const QString& text)
{
    // Texts are written as UTF-8 through toStdString, the encoding nlohmann::json expects in a
    // std::string.
    return text.toStdString();
}
OrderedJson configJson(qint64 value)
{
    return value;
}
OrderedJson configJson(bool value)
{
    return value;
}
OrderedJson configJson(const QDateTime& value)
{
    // Dates go through configDateText, the same text form that importConfig compares when it
    // matches audit records.
    return configDateText(value).toStdString();
}
template <typename T>
OrderedJson configJson(const std::optional<T>& value)
{
    // An empty optional becomes JSON null, so a key built this way is written even without a
    // value.
    return value ? configJson(*value) : OrderedJson(nullptr);
}

OrderedJson settingsObject(const std::optional<SettingsData>& row, const ConfigExportOptions& options)
{
    // Gives null rather than an empty object when there is no settings row or no settings group is
    // chosen.
    if (!row || !options.anySettingsGroup())
        return nullptr;
    OrderedJson object = OrderedJson::object();
// One statement per key of the X-macro. A key is written only when its group is chosen, in the
// macro's order, which ordered_json keeps.
#define TAVREL_CONFIG_EXPORT_KEY(key, group, kind, check, preview) \
    if (options.has(ConfigOption::group))                           \
        object[#key] = configJson(row->key);
    TAVREL_CONFIG_SETTINGS_KEYS(TAVREL_CONFIG_EXPORT_KEY)
#undef TAVREL_CONFIG_EXPORT_KEY
    return object;
}

// Fills delegatesOut with every delegate, by id, as a side effect, and returns the phone list
// entries. exportConfig therefore gets delegates only when the phone list is chosen.
OrderedJson phoneListArray(AppDatabase& db, OrderedJson& delegatesOut)
{
    for (const DelegateData& delegate : db.select(db.delegates).orderBy({db.delegates.id.asc()}).get())
        delegatesOut.push_back({{"id", delegate.id},
                                {"name", configJson(delegate.name)},
                                {"notes", configJson(delegate.notes)},
                                {"color", configJson(delegate.color)},
                                {"dataMode", configJson(delegate.dataMode)}});
    const QList<PhoneListEntryData> entries = db.select(db.phoneListEntries).orderBy({db.phoneListEntries.id.asc()}).get();
    // Newest calls first, ties by id, so each entry's callRecords come out newest first.
    const QList<PhoneCallRecordData> calls =
        db.select(db.phoneCallRecords)
            .orderBy({db.phoneCallRecords.callDate.desc(), db.phoneCallRecords.id.asc()})
            .get();
    // Entries and calls are joined by data mode and member number; mode lf and member 123 give the
    // key lf|123.
    const auto keyOf = [](const QString& mode, const QString& memberId) { return mode + QLatin1Char('|') + memberId; };
    QHash<QString, QList<const PhoneCallRecordData*>> callsByKey;
    QStringList keysOfCallsOnly;
    QSet<QString> entryKeys;
    for (const PhoneListEntryData& entry : entries)
        entryKeys.insert(keyOf(entry.dataMode, entry.memberId));
    for (const PhoneCallRecordData& call : calls) {
        const QString key = keyOf(call.dataMode, call.memberId);
        // A call whose key has no phone list entry is remembered once, at its first and so newest
        // call, so that it still reaches the file.
        if (!entryKeys.contains(key) && !callsByKey.contains(key))
            keysOfCallsOnly << key;
        // The pointers into calls stay valid because calls lives, unchanged, until the function
        // returns.
        callsByKey[key].append(&call);
    }
    const auto callArray = [&](const QString& key) {
        OrderedJson records = OrderedJson::array();
        // value() gives an empty list for a key without calls, which makes an empty array.
        for (const PhoneCallRecordData* call : callsByKey.value(key))
            records.push_back({{"callDate", configJson(call->callDate)},
                               {"reached", call->reached},
                               {"notes", configJson(call->notes)}});
        return records;
    };
    OrderedJson list = OrderedJson::array();
    for (const PhoneListEntryData& entry : entries)
        list.push_back({{"memberId", configJson(entry.memberId)},
                        {"dataMode", configJson(entry.dataMode)},
                        {"hasDocuments", entry.hasDocuments},
                        {"delegateId", configJson(entry.delegateId)},
                        {"callRecords", callArray(keyOf(entry.dataMode, entry.memberId))}});
    // Calls without an entry get an entry of their own, after the real ones, without documents or
    // delegate. It takes the member and mode of its newest call.
    for (const QString& key : keysOfCallsOnly) {
        const PhoneCallRecordData* first = callsByKey.value(key).first();
        list.push_back({{"memberId", configJson(first->memberId)},
                        {"dataMode", configJson(first->dataMode)},
                        {"hasDocuments", false},
                        {"delegateId", nullptr},
                        {"callRecords", callArray(key)}});
    }
    return list;
}

// --- Reading back -------------------------------------------------------------------

template <typename T>
void assignSetting(db::Value<T>& target, const ConfigValue& value)
{
    // std::get throws std::bad_variant_access when the file's value is of another kind than the
    // column; importConfig's catch turns that into a failed import.
    target = T(std::get<db::BaseType<T>>(value));
}

void applySetting(SettingsChanges& changes, const QString& key, const ConfigValue& value)
{
// Each key of the X-macro gets one comparison; a key that matches none is passed over without
// error.
#define TAVREL_CONFIG_APPLY_KEY(name, group, kind, check, preview) \
    if (key == QLatin1String(#name)) {                              \
        assignSetting(changes.name, value);                         \
        return;                                                     \
    }
    TAVREL_CONFIG_SETTINGS_KEYS(TAVREL_CONFIG_APPLY_KEY)
#undef TAVREL_CONFIG_APPLY_KEY
}

QString displayName(AppDatabase& db, const QString& memberId, const std::optional<QString>& mode)
{
    // Finds the member row with the lowest id for the number, limited to the mode when one is
    // given.
    const auto find = [&](const std::optional<QString>& inMode) -> std::optional<MemberData> {
        auto select = db.select(db.members).where(db.members.memberId.equals(memberId));
        if (inMode)
            select.where(db.members.dataMode.equals(*inMode));
        const QList<MemberData> rows = select.orderBy({db.members.id.asc()}).limit(1).get();
        return rows.isEmpty() ? std::nullopt : std::optional<MemberData>(rows.first());
    };
    // A member not found in its own mode is looked for in any mode. With no match at all, the
    // member number itself is shown.
    std::optional<MemberData> member = mode ? find(mode) : std::nullopt;
    if (!member)
        member = find(std::nullopt);
    QString text = member ? member->lastName + QStringLiteral(", ") + member->firstName : memberId;
    // Only mode lf gets the suffix; mode lf and member 123 with no member row give "123 (WB)".
    if (mode == QStringLiteral("lf"))
        text += QStringLiteral(" (WB)");
    return text;
}

// One committee's keys on both sides, each in the order first seen; a key is a member
// number, for the board with its data mode ("lf|123").
QStringList minus(const QStringList& a, const QStringList& b)
{
    // Keeps a's order and its repeats; a = [x, y, z] and b = [y] give [x, z].
    const QSet<QString> other(b.cbegin(), b.cend());
    QStringList out;
    for (const QString& key : a)
        if (!other.contains(key))
            out << key;
    return out;
}

void appendUnique(QStringList& keys, const QString& key)
{
    // A linear search, so the keys stay unique in the order first seen.
    if (!keys.contains(key))
        keys << key;
}

QStringList boardDisplay(AppDatabase& db, const QStringList& keys)
{
    QStringList names;
    for (const QString& key : keys)
        names << displayName(db, key.section(QLatin1Char('|'), 1), key.section(QLatin1Char('|'), 0, 0));
    return names;
}

QStringList plainDisplay(AppDatabase& db, const QStringList& ids)
{
    QStringList names;
    for (const QString& id : ids)
        names << displayName(db, id, std::nullopt);
    return names;
}

// The highest id of a committee table before the import writes to it. A row of the file
// ends the current row of its member that was there before (at most one each), never
// one that the same file brought: a member may hold two offices at once, and a backup
// must bring back both.
template <typename Table>
qint64 highestId(AppDatabase& db, const Table& table)
{
    // Finds the largest id by sorting descending and taking one row. An empty table gives 0, so no
    // row counts as there before the import.
    const auto rows = db.select(table).orderBy({table.id.desc()}).limit(1).get();
    return rows.isEmpty() ? 0 : rows.first().id;
}

// The ids of delegates that the import keeps: positive, as the database hands them out,
// and far below the largest id, so that delegates added later still get ids after them.
constexpr qint64 kLargestKeptDelegateId = qint64(1) << 62;

} // namespace

bool SyncConflict::hasConflicts() const
{
    // True when any of the six lists holds a name; otherwise detectSyncConflicts returns nothing.
    return !boardOnlyLocal.isEmpty() || !boardOnlyInFile.isEmpty() || !auditorsOnlyLocal.isEmpty()
           || !auditorsOnlyInFile.isEmpty() || !strikeLeadersOnlyLocal.isEmpty() || !strikeLeadersOnlyInFile.isEmpty();
}

ConfigImportResult ConfigImportResult::failure(const QString& message)
{
    ConfigImportResult result;
    // Only the message is set; the counts and flags keep their defaults.
    result.message = message;
    return result;
}

QString ConfigService::exportConfig(const ConfigExportOptions& options) const
{
    AppDatabase& db = database();
    OrderedJson root = OrderedJson::object();
    // version and exportDate come first in the text, because ordered_json keeps insertion order.
    root["version"] = configFileVersion().toStdString();
    root["exportDate"] = configDateText(m_clock.now()).toStdString();
    // All reads share one transaction, so the groups come from one state of the database.
    db.transaction([&] {
        // Only the settings row with the lowest id is exported.
        const QList<SettingsData> settings = db.select(db.settings).orderBy({db.settings.id.asc()}).limit(1).get();
        // Each group's key is written even when the group is not chosen: null for settings, an
        // empty array for the lists.
        root["settings"] = settingsObject(settings.isEmpty() ? std::nullopt : std::optional(settings.first()), options);

        OrderedJson board = OrderedJson::array();
        // Only active rows, those without an end date, go into the file; ended ones stay local.
        if (options.has(ConfigOption::boardMembers))
            for (const BoardMemberData& row :
                 db.select(db.boardMembers).where(db.boardMembers.endDate.isNull()).orderBy({db.boardMembers.id.asc()}).get())
                board.push_back({{"memberId", configJson(row.memberId)},
                                 {"position", configJson(row.position)},
                                 {"startDate", configJson(row.startDate)},
                                 {"sortOrder", row.sortOrder},
                                 {"dataMode", configJson(row.dataMode)}});
        root["boardMembers"] = board;

        OrderedJson auditors = OrderedJson::array();
        if (options.has(ConfigOption::auditors))
            for (const AuditorData& row :
                 db.select(db.auditors).where(db.auditors.endDate.isNull()).orderBy({db.auditors.id.asc()}).get()) {
                OrderedJson records = OrderedJson::array();
                // One query per auditor for its audit records, in id order.
                for (const AuditRecordData& record : db.select(db.auditRecords)
                                                         .where(db.auditRecords.auditorId.equals(row.id))
                                                         .orderBy({db.auditRecords.id.asc()})
                                                         .get())
                    records.push_back({{"auditDate", configJson(record.auditDate)}, {"notes", configJson(record.notes)}});
                auditors.push_back({{"memberId", configJson(row.memberId)},
                                    {"electedDate", configJson(row.electedDate)},
                                    {"sortOrder", row.sortOrder},
                                    {"auditRecords", records}});
            }
        root["auditors"] = auditors;

        OrderedJson strikeLeaders = OrderedJson::array();
        if (options.has(ConfigOption::strikeLeaders))
            for (const StrikeLeaderData& row : db.select(db.strikeLeaders)
                                                   .where(db.strikeLeaders.endDate.isNull())
                                                   .orderBy({db.strikeLeaders.id.asc()})
                                                   .get())
                strikeLeaders.push_back({{"memberId", configJson(row.memberId)},
                                         {"notes", configJson(row.notes)},
                                         {"sortOrder", row.sortOrder}});
        root["strikeLeaders"] = strikeLeaders;

        OrderedJson delegates = OrderedJson::array();
        // delegates is filled only by phoneListArray, so without the phone list both arrays are
        // empty.
        root["phoneList"] = options.has(ConfigOption::phoneList) ? phoneListArray(db, delegates) : OrderedJson::array();
        root["delegates"] = delegates;

        OrderedJson customFields = OrderedJson::array();
        // Ordered by sort order, then id, so fields that share a sort order keep the order they
        // were created in.
        if (options.has(ConfigOption::customFields))
            for (const CustomFieldDefinitionData& row :
                 db.select(db.customFieldDefinitions)
                     .orderBy({db.customFieldDefinitions.sortOrder.asc(), db.customFieldDefinitions.id.asc()})
                     .get())
                customFields.push_back({{"fieldName", configJson(row.fieldName)},
                                        {"fieldType", configJson(row.fieldType)},
                                        {"mode", configJson(row.mode)},
                                        {"sortOrder", row.sortOrder},
                                        {"isVisible", row.isVisible},
                                        {"importColumnName", configJson(row.importColumnName)}});
        root["customFields"] = customFields;
    });
    // Indents by two spaces; ensure_ascii false writes umlauts as UTF-8 rather than as escapes.
    const std::string text = root.dump(2, ' ', false);
    // A backup that its own import would refuse is no backup: say so rather than write it.
    if (qint64(text.size()) > kConfigFileMaxBytes)
        throw ExportException(configFileTooLargeText(qint64(text.size())));
    return QString::fromStdString(text);
}

std::optional<SyncConflict> ConfigService::detectSyncConflicts(const ConfigFile& file) const
{
    AppDatabase& db = database();
    QStringList localBoard, localAuditors, localStrikeLeaders;
    QStringList fileBoard, fileAuditors, fileStrikeLeaders;
    // Board keys carry the data mode, so a member on the board in two modes counts twice. Auditors
    // and strike leaders are keyed by member number only.
    for (const BoardMemberData& row :
         db.select(db.boardMembers).where(db.boardMembers.endDate.isNull()).orderBy({db.boardMembers.id.asc()}).get())
        appendUnique(localBoard, row.dataMode + QLatin1Char('|') + row.memberId);
    for (const AuditorData& row :
         db.select(db.auditors).where(db.auditors.endDate.isNull()).orderBy({db.auditors.id.asc()}).get())
        appendUnique(localAuditors, row.memberId);
    for (const StrikeLeaderData& row :
         db.select(db.strikeLeaders).where(db.strikeLeaders.endDate.isNull()).orderBy({db.strikeLeaders.id.asc()}).get())
        appendUnique(localStrikeLeaders, row.memberId);
    // File rows without a member number stay out of the comparison, as the import skips them.
    for (const ConfigBoardMember& row : file.boardMembers)
        if (row.memberId)
            appendUnique(fileBoard, row.dataMode + QLatin1Char('|') + *row.memberId);
    for (const ConfigAuditor& row : file.auditors)
        if (row.memberId)
            appendUnique(fileAuditors, *row.memberId);
    for (const ConfigStrikeLeader& row : file.strikeLeaders)
        if (row.memberId)
            appendUnique(fileStrikeLeaders, *row.memberId);

    SyncConflict conflict;
    // Each side minus the other, in first-seen order, turned into display names. Members are
    // looked up only for keys in a difference.
    conflict.boardOnlyLocal = boardDisplay(db, minus(localBoard, fileBoard));
    conflict.boardOnlyInFile = boardDisplay(db, minus(fileBoard, localBoard));
    conflict.auditorsOnlyLocal = plainDisplay(db, minus(localAuditors, fileAuditors));
    conflict.auditorsOnlyInFile = plainDisplay(db, minus(fileAuditors, localAuditors));
    conflict.strikeLeadersOnlyLocal = plainDisplay(db, minus(localStrikeLeaders, fileStrikeLeaders));
    conflict.strikeLeadersOnlyInFile = plainDisplay(db, minus(fileStrikeLeaders, localStrikeLeaders));
    // No difference in any committee means the import needs no choice of strategy.
    if (!conflict.hasConflicts())
        return std::nullopt;
    return conflict;
}

ConfigImportResult ConfigService::importWithStrategy(const ConfigFile& file, SyncStrategy strategy,
                                                     const ConfigImportOptions& options) const
{
    // keepLocal neither checks the file nor writes anything; keptLocal tells the caller so.
    if (strategy == SyncStrategy::keepLocal) {
        ConfigImportResult kept;
        kept.success = true;
        kept.keptLocal = true;
        return kept;
    }
    AppDatabase& db = database();
    // A value no screen would store is refused before the strategy removes anything.
    try {
        // Checked before the transaction, so a refused file deletes nothing; importConfig checks
        // again because it can be called alone.
        checkConfigValues(file);
    } catch (const ConfigFileError& refused) {
        return ConfigImportResult::failure(refused.message());
    }
    try {
        return db.transaction([&] {
            // useFile removes only the active rows of the chosen committees; ended rows and
            // committees not chosen stay. Any other strategy imports on top of the local rows.
            if (strategy == SyncStrategy::useFile) {
                if (options.has(ConfigOption::boardMembers))
                    db.deleteFrom(db.boardMembers).where(db.boardMembers.endDate.isNull()).go();
                if (options.has(ConfigOption::auditors)) {
                    // The audit records of the active auditors go first, since they point at the
                    // auditors about to be deleted.
                    db.customStatement(QStringLiteral("DELETE FROM audit_records WHERE auditor_id IN "
                                                      "(SELECT id FROM auditors WHERE end_date IS NULL)"));
                    db.deleteFrom(db.auditors).where(db.auditors.endDate.isNull()).go();
                }
                if (options.has(ConfigOption::strikeLeaders))
                    db.deleteFrom(db.strikeLeaders).where(db.strikeLeaders.endDate.isNull()).go();
            }
            // Runs inside this transaction, so its writes and the deletions above are committed or
            // dropped together.
            ConfigImportResult result = importConfig(file, options);
            // A failed import must take the deletions with it.
            if (!result.success)
                throw AppException(result.message);
            return result;
        });
    } catch (const std::exception& e) {
        // failureText turns the exception into the message, including the one thrown for a failed
        // importConfig.
        return ConfigImportResult::failure(failureText(e));
    }
}

ConfigImportResult ConfigService::importConfig(const ConfigFile& file, const ConfigImportOptions& options) const
{
    AppDatabase& db = database();
    try {
        // Repeated here because importConfig can be called without importWithStrategy.
        checkConfigValues(file);
    } catch (const ConfigFileError& refused) {
        return ConfigImportResult::failure(refused.message());
    }
    ConfigImportResult result;
    try {
        db.transaction([&] {
            // One timestamp for every row this import ends.
            const QDateTime now = m_clock.now();
            // settingsImported becomes 1 whenever the settings row is updated, however many keys
            // change.
            if (file.hasSettings && options.anySettingsGroup()) {
                SettingsChanges changes;
                for (const auto& [key, value] : file.settings)
                    if (options.has(ConfigFile::groupOfKey(key)))
                        applySetting(changes, key, value);
                db.updateSettings(changes);
                result.settingsImported = 1;
            }

            if (options.has(ConfigOption::boardMembers)) {
                // Rows this import inserts get ids above localBoard, so a later row of the same
                // file never ends them.
                const qint64 localBoard = highestId(db, db.boardMembers);
                for (const ConfigBoardMember& row : file.boardMembers) {
                    // Rows missing any of these fields are skipped without counting.
                    if (!row.memberId || !row.position || !row.startDate)
                        continue;
                    // Example: localBoard is 10 and member 5 is active in row 7. The first of two
                    // file rows for member 5 in that mode ends row 7 and inserts row 11. The
                    // second finds nothing at or below 10 and inserts row 12, so both offices stay
                    // active.
                    const QList<BoardMemberData> active = db.select(db.boardMembers)
                                                              .where(db.boardMembers.memberId.equals(*row.memberId)
                                                                     && db.boardMembers.dataMode.equals(row.dataMode)
                                                                     && db.boardMembers.endDate.isNull()
                                                                     && db.boardMembers.id.lessOrEqual(localBoard))
                                                              .orderBy({db.boardMembers.id.asc()})
                                                              .limit(1)
                                                              .get();
                    if (!active.isEmpty()) {
                        BoardMemberChanges ended;
                        ended.endDate = std::optional(now);
                        db.update(db.boardMembers).where(db.boardMembers.id.equals(active.first().id)).write(ended);
                    }
                    BoardMemberChanges insert = BoardMemberChanges::insert(*row.memberId, *row.position, *row.startDate);
                    insert.sortOrder = row.sortOrder;
                    insert.dataMode = row.dataMode;
                    db.insert(db.boardMembers, insert);
                    ++result.boardMembersImported;
                }
            }

            if (options.has(ConfigOption::auditors)) {
                const qint64 localAuditors = highestId(db, db.auditors);
                for (const ConfigAuditor& row : file.auditors) {
                    if (!row.memberId || !row.electedDate)
                        continue;
                    const QList<AuditorData> active = db.select(db.auditors)
                                                          .where(db.auditors.memberId.equals(*row.memberId)
                                                                 && db.auditors.endDate.isNull()
                                                                 && db.auditors.id.lessOrEqual(localAuditors))
                                                          .orderBy({db.auditors.id.asc()})
                                                          .limit(1)
                                                          .get();
                    // The new auditor is inserted before the previous one is ended, so that the
                    // previous auditor's records can move to the new id.
                    AuditorChanges insert = AuditorChanges::insert(*row.memberId, *row.electedDate);
                    insert.sortOrder = row.sortOrder;
                    const qint64 auditorId = db.insert(db.auditors, insert);
                    QSet<QString> fileRecords;
                    for (const ConfigAuditRecord& record : row.auditRecords) {
                        if (!record.auditDate)
                            continue;
                        AuditRecordChanges recordInsert = AuditRecordChanges::insert(auditorId, *record.auditDate);
                        recordInsert.notes = record.notes;
                        db.insert(db.auditRecords, recordInsert);
                        // Each file record is remembered as its date text, a bar and its notes. An
                        // absent note and an empty one give the same key.
                        fileRecords.insert(configDateText(*record.auditDate) + QLatin1Char('|')
                                           + record.notes.value_or(QString()));
                    }
                    if (!active.isEmpty()) {
                        // The same auditor: the audits recorded here stay with them.
                        const qint64 previous = active.first().id;
                        // Local records of the previous auditor that the file does not hold move
                        // to the new auditor. Those the file holds stay with the ended one, so no
                        // audit appears twice on the new row.
                        for (const AuditRecordData& local :
                             db.select(db.auditRecords).where(db.auditRecords.auditorId.equals(previous)).get()) {
                            if (fileRecords.contains(configDateText(local.auditDate) + QLatin1Char('|')
                                                     + local.notes.value_or(QString())))
                                continue;
                            AuditRecordChanges moved;
                            moved.auditorId = auditorId;
                            db.update(db.auditRecords).where(db.auditRecords.id.equals(local.id)).write(moved);
                        }
                        AuditorChanges ended;
                        ended.endDate = std::optional(now);
                        db.update(db.auditors).where(db.auditors.id.equals(previous)).write(ended);
                    }
                    ++result.auditorsImported;
                }
            }

            if (options.has(ConfigOption::strikeLeaders)) {
                const qint64 localStrikeLeaders = highestId(db, db.strikeLeaders);
                for (const ConfigStrikeLeader& row : file.strikeLeaders) {
                    if (!row.memberId)
                        continue;
                    // Matched by member number alone, without a data mode, but otherwise ended and
                    // inserted as board members are.
                    const QList<StrikeLeaderData> active = db.select(db.strikeLeaders)
                                                               .where(db.strikeLeaders.memberId.equals(*row.memberId)
                                                                      && db.strikeLeaders.endDate.isNull()
                                                                      && db.strikeLeaders.id.lessOrEqual(localStrikeLeaders))
                                                               .orderBy({db.strikeLeaders.id.asc()})
                                                               .limit(1)
                                                               .get();
                    if (!active.isEmpty()) {
                        StrikeLeaderChanges ended;
                        ended.endDate = std::optional(now);
                        db.update(db.strikeLeaders).where(db.strikeLeaders.id.equals(active.first().id)).write(ended);
                    }
                    StrikeLeaderChanges insert = StrikeLeaderChanges::insert(*row.memberId);
                    insert.notes = row.notes;
                    insert.sortOrder = row.sortOrder;
                    db.insert(db.strikeLeaders, insert);
                    ++result.strikeLeadersImported;
                }
            }

            // A file with neither phone entries nor delegates leaves the local phone list alone,
            // even when the group is chosen.
            const bool phoneData = (file.phoneList && !file.phoneList->isEmpty()) || (file.delegates && !file.delegates->isEmpty());
            if (options.has(ConfigOption::phoneList) && phoneData) {
                // The whole phone list is replaced, not merged.
                db.deleteFrom(db.phoneCallRecords).go();
                db.deleteFrom(db.phoneListEntries).go();
                QHash<qint64, qint64> delegateIds;
                // Delegates are replaced only when the file has a delegates array. Without one the
                // local delegates stay, but delegateIds stays empty, so each entry with a delegate
                // counts as unmapped.
                if (file.delegates) {
                    db.deleteFrom(db.delegates).go();
                    // A delegate keeps the id of the file where it can (the table is
                    // empty now), so that the backup restores the delegates as they were;
                    // the others, after them, get new ones.
                    QSet<qint64> keptIds;
                    QList<bool> keepsId;
                    for (const ConfigDelegate& delegate : *file.delegates) {
                        // Example: named delegates with file ids 3, 3, none and 0 keep only the
                        // first 3. The second 3, the one without an id and the one with 0 get new
                        // ids.
                        const bool keeps = delegate.name && delegate.id && *delegate.id > 0
                                           && *delegate.id <= kLargestKeptDelegateId && !keptIds.contains(*delegate.id);
                        if (keeps)
                            keptIds.insert(*delegate.id);
                        keepsId << keeps;
                    }
                    // Called twice: first for the delegates that keep their ids, then for the
                    // rest. New ids are handed out only once every kept id is in the table.
                    const auto insertDelegates = [&](bool keepingIds) {
                        for (qsizetype i = 0; i < file.delegates->size(); ++i) {
                            const ConfigDelegate& delegate = file.delegates->at(i);
                            if (!delegate.name || keepsId.at(i) != keepingIds)
                                continue;
                            // Stored as the delegates management stores a typed name.
                            DelegateChanges insert = DelegateChanges::insert(delegate.name->trimmed());
                            if (keepingIds)
                                insert.id = *delegate.id;
                            insert.notes = delegate.notes;
                            insert.color = delegate.color;
                            insert.dataMode = delegate.dataMode;
                            const qint64 id = db.insert(db.delegates, insert);
                            // Maps the file's id to the stored one; a delegate without a file id
                            // cannot be named by an entry.
                            if (delegate.id)
                                delegateIds.insert(*delegate.id, id);
                        }
                    };
                    insertDelegates(true);
                    insertDelegates(false);
                }
                for (const ConfigPhoneEntry& entry : file.phoneList.value_or(QList<ConfigPhoneEntry>())) {
                    std::optional<qint64> delegateId;
                    if (entry.delegateId) {
                        // An entry whose delegate id names no imported delegate is stored without
                        // one and counted in unmappedPhoneEntries.
                        if (delegateIds.contains(*entry.delegateId))
                            delegateId = delegateIds.value(*entry.delegateId);
                        else
                            ++result.unmappedPhoneEntries;
                    }
                    PhoneListEntryChanges insert = PhoneListEntryChanges::insert(entry.memberId);
                    insert.dataMode = entry.dataMode;
                    insert.hasDocuments = entry.hasDocuments;
                    insert.delegateId = delegateId;
                    db.insert(db.phoneListEntries, insert);
                    for (const ConfigCallRecord& call : entry.callRecords) {
                        // Call records without a date are dropped; their entry is still inserted.
                        if (!call.callDate)
                            continue;
                        PhoneCallRecordChanges record = PhoneCallRecordChanges::insert(entry.memberId, *call.callDate);
                        record.dataMode = entry.dataMode;
                        record.reached = call.reached;
                        record.notes = call.notes;
                        db.insert(db.phoneCallRecords, record);
                    }
                }
            }

            if (options.has(ConfigOption::customFields)) {
                // A field of the file is left out when the database has it already, as
                // many times as it has it there: the dialog lets two fields share a name,
                // and a backup must bring back both.
                QHash<QString, int> localNames;
                qint64 fields = 0;
                // Counts the local fields per name and in total; the total is where the count
                // limit starts.
                for (const CustomFieldDefinitionData& local : db.select(db.customFieldDefinitions).get()) {
                    ++localNames[local.fieldName];
                    ++fields;
                }
                for (const ConfigCustomField& field : file.customFields) {
                    if (!field.fieldName)
                        continue;
                    // Names as the field dialog stores them: without surrounding blanks, an
                    // empty import column as none.
                    const QString name = field.fieldName->trimmed();
                    // Example: the database holds one field Size and the file holds two. The first
                    // is taken as the local one, and the second is inserted.
                    if (localNames.value(name) > 0) {
                        --localNames[name];
                        continue;
                    }
                    // No more fields than the field service lets exist, so that the next
                    // backup imports too.
                    if (const std::optional<QString> problem = customFieldCountProblem(fields++))
                        throw AppException(*problem);
                    const QString importColumn = field.importColumnName.value_or(QString()).trimmed();
                    CustomFieldDefinitionChanges insert = CustomFieldDefinitionChanges::insert(name);
                    insert.fieldType = field.fieldType;
                    insert.mode = field.mode;
                    insert.sortOrder = field.sortOrder;
                    insert.isVisible = field.isVisible;
                    insert.importColumnName = importColumn.isEmpty() ? std::nullopt : std::optional<QString>(importColumn);
                    db.insert(db.customFieldDefinitions, insert);
                }
            }
        });
    } catch (const std::exception& e) {
        // Any exception rolls the transaction back; the failure result carries none of the counts
        // gathered so far.
        return ConfigImportResult::failure(QStringLiteral("Fehler beim Import: ") + failureText(e));
    }
    // Reached only when the transaction completed.
    result.success = true;
    return result;
}

void ConfigService::factoryReset() const
{
    AppDatabase& db = database();
    db.transaction([&] {
        // Each table the schema lists is emptied, quoted by its actual name, in one transaction.
        for (const db::TableBase* table : db.allSchemaEntities())
            db.customStatement(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table->actualTableName())));
        // A new database numbers its rows from 1 again.
        if (!db.customSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'sqlite_sequence'")).isEmpty())
            db.customStatement(QStringLiteral("DELETE FROM sqlite_sequence"));
        // A new database starts with the settings row of the column defaults.
        (void)db.getSettings();
    });
}

} // namespace tavrel
