/*
 * Writes a member or movement file into the database for one data mode. The field tables fix the
 * order of each row's value slots: required texts, optional texts, dates, then famRs or isActive.
 * ImportRowMapper turns those slots into MemberChanges or MovementChanges rows, and
 * ImportRowWriter binds raw UTF-8 cells in the same order into one prepared insert per file.
 * MemberReplacement takes an sbv snapshot and deletes the mode's rows, inserts in batches, drops
 * indexes on varying columns once enough rows arrive, and on finish rebuilds them and puts back
 * the sbv marks. runRecordedImport runs the writes and the import record in one transaction.
 */
#include "domain/import/member_import_writer.h"

#include "core/jobs/job_runner.h"
#include "core/utils/german_text.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "domain/common/text_rules.h"
#include "domain/import/csv_reader.h"
#include "domain/import/import_rules.h"
#include "domain/settings/settings_form.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace tavrel {

namespace {

// Distinct date texts remembered per file before the memo starts afresh.
constexpr qsizetype kDateMemoLimit = 50000;

// Three lists of (key, member pointer): texts that always get a value, optional texts and optional
// dates. keysOf, fill and the writer's counts all walk them in this order, so a key's position
// here is its slot in a row's values.
template <typename Changes>
struct FieldTable {
    std::vector<std::pair<const char*, db::Value<QString> Changes::*>> required;
    std::vector<std::pair<const char*, db::Value<std::optional<QString>> Changes::*>> texts;
    std::vector<std::pair<const char*, db::Value<std::optional<QDateTime>> Changes::*>> dates;
};

// The member fields an import fills. Not listed, so left to their column defaults:
// sbv (kept by hand, see restoreSbvMarks), isActive, isInExitProcess and the change
// times.
const FieldTable<MemberChanges>& memberFields()
{
    using M = MemberChanges;
    // Built once on first call. Reordering or adding an entry changes every slot index, which the
    // mapper and the writer derive from these lists rather than storing them.
    static const FieldTable<M> table{
        {{"memberId", &M::memberId}, {"lastName", &M::lastName}, {"firstName", &M::firstName}},
        {{"street", &M::street},
         {"postalCode", &M::postalCode},
         {"city", &M::city},
         {"state", &M::state},
         {"gender", &M::gender},
         {"qlvAppId", &M::qlvAppId},
         {"emailPrivate", &M::emailPrivate},
         {"emailAih", &M::emailAih},
         {"phonePrivate", &M::phonePrivate},
         {"mobilePrivate", &M::mobilePrivate},
         {"company1", &M::company1},
         {"location1", &M::location1},
         {"preferredLocation", &M::preferredLocation},
         {"workLocation", &M::workLocation},
         {"activity", &M::activity},
         {"recruiterLastName", &M::recruiterLastName},
         {"recruiterFirstName", &M::recruiterFirstName},
         {"contributionGroup", &M::contributionGroup},
         {"ogName", &M::ogName},
         {"salutation", &M::salutation}},
        {{"birthDate", &M::birthDate}, {"entryDate", &M::entryDate}, {"exitDate", &M::exitDate},
         {"mteSince", &M::mteSince}},
    };
    return table;
}

// Movement rows take the same three required keys; exitDate, fromOg and toOg also feed the derived
// movement type.
const FieldTable<MovementChanges>& movementFields()
{
    using M = MovementChanges;
    static const FieldTable<M> table{
        {{"memberId", &M::memberId}, {"lastName", &M::lastName}, {"firstName", &M::firstName}},
        {{"street", &M::street},
         {"postalCode", &M::postalCode},
         {"city", &M::city},
         {"emailPrivate", &M::emailPrivate},
         {"phonePrivate", &M::phonePrivate},
         {"mobilePrivate", &M::mobilePrivate},
         {"exitReason", &M::exitReason},
         {"fromOg", &M::fromOg},
         {"toOg", &M::toOg},
         {"company1", &M::company1},
         {"location1", &M::location1},
         {"recruiterLastName", &M::recruiterLastName},
         {"recruiterFirstName", &M::recruiterFirstName},
         {"qlvAppRegistrationNr", &M::qlvAppRegistrationNr}},
        {{"birthDate", &M::birthDate}, {"entryDate", &M::entryDate}, {"exitDate", &M::exitDate},
         {"deathDate", &M::deathDate}},
    };
    return table;
}

// Keys in slot order: required, then texts, then dates. For members that gives 3 + 20 + 4 = 27
// keys before the mapper appends famRs.
template <typename Changes>
std::vector<QString> keysOf(const FieldTable<Changes>& table)
{
    std::vector<QString> keys;
    for (const auto& [key, field] : table.required)
        keys.push_back(QString::fromLatin1(key));
    for (const auto& [key, field] : table.texts)
        keys.push_back(QString::fromLatin1(key));
    for (const auto& [key, field] : table.dates)
        keys.push_back(QString::fromLatin1(key));
    return keys;
}

// Lets the templated fill reach the right table from the Changes type alone.
template <typename Changes>
const FieldTable<Changes>& fieldsOf();
template <>
const FieldTable<MemberChanges>& fieldsOf<MemberChanges>()
{
    return memberFields();
}
template <>
const FieldTable<MovementChanges>& fieldsOf<MovementChanges>()
{
    return movementFields();
}

// Writes the failed import's record after its transaction was undone. A database that
// cannot take it either is not reported twice: the result carries the message.
void recordFailure(AppDatabase& db, ImportRecordChanges record, const QString& message)
{
    // The caller's record is taken by value, so marking it failed here leaves the caller's copy
    // unchanged.
    record.status = QStringLiteral("failed");
    record.errorMessage = message;
    // Any exception from this insert is swallowed so that the caller still returns the original
    // failure message.
    try {
        db.insert(db.importRecords, record);
    } catch (const std::exception&) {
    }
}

} // namespace

// --- ImportColumns -------------------------------------------------------------------

int ImportColumns::columnOf(const QString& key) const
{
    // Gives -1 both when the key has no mapped header and when the mapped header is not among the
    // file's headers.
    const std::optional<QString> header = m_mapping.value(key);
    return header ? int(m_headers.indexOf(*header)) : -1;
}

bool ImportColumns::hasRequiredColumns() const
{
    // Stops at the first required key that has no column.
    for (const QString& key : requiredImportKeys())
        if (columnOf(key) < 0)
            return false;
    return true;
}

// --- ImportRowMapper -----------------------------------------------------------------

ImportRowMapper::ImportRowMapper(Target target, const ImportColumns& columns, ImportDateRule dates,
                                 const QDate& today)
    : m_target(target), m_dates(dates), m_today(today)
{
    // m_keys is the slot order for every row: the field table's keys plus one extra key, famRs for
    // members and isActive for movements, always last.
    m_keys = target == Target::Member ? keysOf(memberFields()) : keysOf(movementFields());
    if (target == Target::Member) {
        m_keys.push_back(QStringLiteral("famRs"));
    } else {
        m_keys.push_back(QStringLiteral("isActive"));
    }
    // m_columns[i] is the file column of slot i, or -1 when the file lacks it.
    for (const QString& key : m_keys)
        m_columns.push_back(columns.columnOf(key));
    // Slot positions are looked up once so that per-row code indexes values directly. A key the
    // target does not have, such as famRs for movements, gives -1 and must not be used for that
    // target.
    m_memberIdSlot = slotOf("memberId");
    m_memberIdHeader = columns.headerOf(QStringLiteral("memberId"));
    m_famRsSlot = slotOf("famRs");
    m_exitDateSlot = slotOf("exitDate");
    m_fromOgSlot = slotOf("fromOg");
    m_toOgSlot = slotOf("toOg");
    m_isActiveSlot = slotOf("isActive");
}

// Linear search over at most about thirty keys, run only by the constructor.
int ImportRowMapper::slotOf(const char* key) const
{
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == QLatin1String(key))
            return int(i);
    return -1;
}

template <typename Changes>
Changes ImportRowMapper::fill(const ImportRowValues& values) const
{
    // Every field the import fills is present, with NULL for no value, so that all
    // rows of a file share one prepared statement.
    const FieldTable<Changes>& table = fieldsOf<Changes>();
    Changes row;
    size_t slot = 0;
    // A missing required value becomes an empty text, since these fields are not optional.
    for (const auto& [key, field] : table.required)
        row.*field = values[slot++].value_or(QString(QLatin1String("")));
    for (const auto& [key, field] : table.texts)
        row.*field = values[slot++];
    // Each date text goes through the memoizing storedDate, so a file that repeats a date reads it
    // once.
    for (const auto& [key, field] : table.dates)
        row.*field = storedDate(values[slot++]);
    return row;
}

// Keeps the same instant and changes only its representation to UTC, so a stored time does not
// depend on the zone the text was read in.
QDateTime storedInstant(const QDateTime& date)
{
    return QDateTime::fromMSecsSinceEpoch(date.toMSecsSinceEpoch(), Qt::UTC);
}

// Seconds as the writer binds them: a day becomes the start of that day in m_zone; an instant goes
// through the QDateTime codec, and only an integer encoding is returned. Unread dates give
// nothing.
std::optional<qint64> ImportRowMapper::storedSeconds(const ImportDate& date) const
{
    if (const auto* day = std::get_if<QDate>(&date))
        return m_zone.startOfDay(*day);
    if (const auto* instant = std::get_if<QDateTime>(&date)) {
        // The codec decides the stored form; any encoding that is not an integer falls through to
        // nothing.
        const db::SqlValue value = db::Codec<QDateTime>::encode(storedInstant(*instant));
        if (const auto* seconds = std::get_if<qint64>(&value))
            return *seconds;
    }
    return std::nullopt;
}

// The memo is keyed by the raw text and also remembers texts that read as no date, so an
// unreadable text is parsed only once.
std::optional<QDateTime> ImportRowMapper::storedDate(const std::optional<QString>& value) const
{
    if (!value)
        return std::nullopt;
    const auto known = m_storedDates.constFind(*value);
    if (known != m_storedDates.cend())
        return *known;
    std::optional<QDateTime> date;
    // m_dates is the CSV or workbook rule chosen for the file, judged against m_today so that
    // two-digit years resolve the same way for every row.
    const ImportDate read = m_dates(*value, m_today);
    if (const auto* day = std::get_if<QDate>(&read))
        date = QDateTime::fromSecsSinceEpoch(m_zone.startOfDay(*day), Qt::UTC);
    else if (const auto* instant = std::get_if<QDateTime>(&read))
        date = storedInstant(*instant);
    // The memo is emptied instead of trimmed: after 50000 distinct texts the next one starts a new
    // memo, which keeps memory bounded for files with many distinct timestamps.
    if (m_storedDates.size() >= kDateMemoLimit)
        m_storedDates.clear();
    m_storedDates.insert(*value, date);
    return date;
}

// Adds the fields the field table leaves out: the famRs mark from the last slot, the mode's stored
// text, and the import record and time shared by all rows of one import.
MemberChanges ImportRowMapper::member(const ImportRowValues& values, DataMode dataMode,
                                         qint64 importRecordId, const QDateTime& importedAt) const
{
    MemberChanges row = fill<MemberChanges>(values);
    // famRs is read from its slot here, after fill, because it is not in the field table.
    row.famRs = normalizeFamRs(values[size_t(m_famRsSlot)]);
    row.dataMode = dataMode.storedText();
    row.importedAt = importedAt;
    row.importRecordId = std::optional<qint64>(importRecordId);
    return row;
}

// Movements have no import time. Their type and active flag are derived from slot values and not
// read from a column.
MovementChanges ImportRowMapper::movement(const ImportRowValues& values, DataMode dataMode,
                                             qint64 importRecordId) const
{
    MovementChanges row = fill<MovementChanges>(values);
    // The raw exitDate text decides "exit" even when it cannot be read as a date, as
    // movementTypeOf states.
    row.movementType = movementTypeOf(values[size_t(m_exitDateSlot)], values[size_t(m_fromOgSlot)],
                                      values[size_t(m_toOgSlot)]);
    row.isActive = std::optional<bool>(isActiveValue(values[size_t(m_isActiveSlot)]));
    row.dataMode = dataMode.storedText();
    row.importRecordId = std::optional<qint64>(importRecordId);
    return row;
}

// --- ImportRowWriter -----------------------------------------------------------------

namespace {

// A member number is one line, whichever file brings it: the phone list, the
// committees and the configuration file hold it so. Every line break is a control
// character or beyond ASCII, so a plain number is passed at a glance.
void checkImportedMemberNumber(QByteArrayView utf8, const QString& column, qint64 rowNumber)
{
    // Only bytes from 0x20 to 0x7F: such a number has no line break and is passed without
    // decoding.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) >= 0x20 && uchar(c) < 0x80; }))
        return;
    // Anything else is decoded and checked by memberNumberProblem; a problem rejects the whole
    // import with the row number and the quoted column header.
    if (const std::optional<QString> problem = memberNumberProblem(csvText(utf8)))
        throw ImportRejection(QStringLiteral("Zeile %1, Spalte %2: %3 Es wurde nichts geändert.")
                                  .arg(QString::number(rowNumber), germanQuoted(column), *problem));
}

// Member and movement rows differ in the columns the writer derives from their values.
template <typename Table>
std::vector<size_t> columnsOfFields(const Table& table, const std::vector<QString>& fields)
{
    // Maps each field name to its index in the table's column definitions, in the order of fields.
    const auto columns = table.columnDefs();
    std::vector<size_t> found;
    for (const QString& field : fields) {
        size_t i = 0;
        while (i < columns.size() && field != QLatin1String(columns[i].field))
            ++i;
        // A field missing from the table means the field lists and the table definition disagree;
        // that is a programming error and is not reported as an import problem.
        if (i == columns.size())
            throw std::logic_error("no column " + field.toStdString());
        found.push_back(i);
    }
    return found;
}

} // namespace

// Prepares one insert for the whole file. The columns are the mapper's slots plus dataMode,
// importRecordId and importedAt (members) or movementType (movements), and each slot's SQL
// parameter number is worked out once so write() only binds.
ImportRowWriter::ImportRowWriter(AppDatabase& database, const ImportRowMapper& mapper, DataMode dataMode,
                                 qint64 importRecordId)
    : m_mapper(mapper), m_dataMode(dataMode.storedText().toUtf8()), m_importRecordId(importRecordId)
{
    const bool members = mapper.m_target == ImportRowMapper::Target::Member;
    // Stores how many required, text and date slots come first, which write() uses to walk the
    // values in field-table order.
    const auto counts = [&](const auto& fields) {
        m_requiredCount = fields.required.size();
        m_textCount = fields.texts.size();
        m_dateCount = fields.dates.size();
    };
    if (members)
        counts(memberFields());
    else
        counts(movementFields());
    // The slots' columns, then data mode, import record and import time or movement type.
    std::vector<QString> fields = mapper.m_keys;
    fields.push_back(QStringLiteral("dataMode"));
    fields.push_back(QStringLiteral("importRecordId"));
    fields.push_back(members ? QStringLiteral("importedAt") : QStringLiteral("movementType"));
    const std::vector<size_t> columns =
        members ? columnsOfFields(database.members, fields) : columnsOfFields(database.movements, fields);
    // One bit per table column index; the mask supports column indexes up to 63.
    std::uint64_t mask = 0;
    for (size_t column : columns)
        mask |= std::uint64_t(1) << column;
    // The statement names its columns in table order: a column's parameter is one more
    // than the number of named columns before it.
    std::vector<int> parameters;
    // Example: named columns 1, 4 and 7 give mask bits 1, 4, 7. Column 4 has one named column
    // below it, so its parameter is 2; column 7 gets 3.
    for (size_t column : columns)
        parameters.push_back(1 + std::popcount(mask & ((std::uint64_t(1) << column) - 1)));
    // Only the slots' parameters go into m_parameters, so m_parameters[slot] is the parameter of
    // that slot's value.
    m_parameters.assign(parameters.begin(), parameters.begin() + qsizetype(mapper.m_keys.size()));
    const size_t derived = mapper.m_keys.size();
    m_dataModeParameter = parameters[derived];
    m_recordParameter = parameters[derived + 1];
    (members ? m_importedAtParameter : m_movementTypeParameter) = parameters[derived + 2];
    const QString sql = members ? db::insertStatement(database.members, mask) : db::insertStatement(database.movements, mask);
    // The prepared statement lives as long as the writer and is rerun for each row.
    m_statement.emplace(database.connection().prepare(sql));
}

// Binds one row's raw cell bytes straight into the prepared statement without building a Changes
// row. Each parameter is rebound on every call, so nothing carries over from the previous row.
void ImportRowWriter::write(const ImportRowBytes& values, const QDateTime& importedAt, qint64 rowNumber)
{
    // The member number is checked before anything is bound, so a rejected row never reaches the
    // database.
    if (const std::optional<QByteArrayView>& memberId = values[size_t(m_mapper.m_memberIdSlot)])
        checkImportedMemberNumber(*memberId, m_mapper.m_memberIdHeader, rowNumber);
    db::Connection::Statement& statement = *m_statement;
    size_t slot = 0;
    // The walk matches the field-table order: required slots bind an empty text when missing, text
    // slots bind NULL, and date slots go through bindDate, where an empty view also binds NULL.
    for (size_t i = 0; i < m_requiredCount; ++i, ++slot)
        statement.bindText(m_parameters[slot], values[slot].value_or(QByteArrayView("")));
    for (size_t i = 0; i < m_textCount; ++i, ++slot) {
        if (values[slot])
            statement.bindText(m_parameters[slot], *values[slot]);
        else
            statement.bindNull(m_parameters[slot]);
    }
    for (size_t i = 0; i < m_dateCount; ++i, ++slot)
        bindDate(m_parameters[slot], values[slot].value_or(QByteArrayView()));
    // The last slot is famRs for members and isActive for movements; both are rebound on every
    // row.
    if (m_mapper.m_target == ImportRowMapper::Target::Member) {
        const size_t famRs = size_t(m_mapper.m_famRsSlot);
        if (values[famRs])
            bindFamRs(m_parameters[famRs], *values[famRs]);
        else
            statement.bindNull(m_parameters[famRs]);
        statement.bindInteger(m_importedAtParameter, db::Codec<QDateTime>::toSeconds(importedAt));
    } else {
        const auto text = [&](int slotOf) -> std::optional<QString> {
            const std::optional<QByteArrayView>& value = values[size_t(slotOf)];
            return value ? std::optional<QString>(csvText(*value)) : std::nullopt;
        };
        const size_t isActive = size_t(m_mapper.m_isActiveSlot);
        // A missing isActive cell gives 0, because isActiveValue is false for no value.
        statement.bindInteger(m_parameters[isActive], isActiveValue(text(m_mapper.m_isActiveSlot)) ? 1 : 0);
        // Bound text is not copied: it stays in the writer until the row is written.
        m_movementType =
            movementTypeOf(text(m_mapper.m_exitDateSlot), text(m_mapper.m_fromOgSlot), text(m_mapper.m_toOgSlot))
                .toUtf8();
        statement.bindText(m_movementTypeParameter, m_movementType);
    }
    statement.bindText(m_dataModeParameter, m_dataMode);
    statement.bindInteger(m_recordParameter, m_importRecordId);
    // runAgain executes the statement with the bindings just set.
    try {
        statement.runAgain();
    } catch (const db::SqliteException& failure) {
        // The mode's rows were deleted before the first row: only a member number of
        // this file can be there already (the unique key of number and mode stays in
        // place while the other indexes are set aside).
        if (failure.isUniqueViolation())
            throw duplicateMemberId(csvText(values[size_t(m_mapper.m_memberIdSlot)].value_or("")),
                                    rowNumber);
        throw;
    }
}

namespace {

// Short ASCII texts as UTF-16 on the stack, for the rules that read text; anything
// else as a string of its own.
class WideText {
public:
    // Texts up to 40 bytes that are entirely ASCII are widened byte for byte into m_buffer. Any
    // byte of 0x80 or above, or a longer text, is decoded with csvText into m_text.
    explicit WideText(QByteArrayView utf8)
    {
        if (utf8.size() <= qsizetype(std::size(m_buffer))) {
            for (qsizetype i = 0; i < utf8.size(); ++i) {
                // The decoded string replaces the partly filled buffer; the view then points at
                // m_text.
                if (uchar(utf8[i]) >= 0x80) {
                    m_text = csvText(utf8);
                    m_view = m_text;
                    return;
                }
                m_buffer[i] = char16_t(utf8[i]);
            }
            // The view points into this object's own buffer, so it is only valid while this
            // WideText lives and stays in place; a temporary's view may be used only within the
            // same full expression.
            m_view = QStringView(m_buffer, utf8.size());
            return;
        }
        m_text = csvText(utf8);
        m_view = m_text;
    }
    QStringView view() const { return m_view; }
    // True exactly when the buffer path was taken, including for an empty text. A long ASCII text
    // is decoded and reports false.
    bool isAscii() const { return m_text.isNull(); }

private:
    char16_t m_buffer[40];
    QString m_text;
    QStringView m_view;
};

} // namespace

// Binds the stored seconds of a date cell, or NULL when the cell is empty or cannot be read.
void ImportRowWriter::bindDate(int index, QByteArrayView text)
{
    db::Connection::Statement& statement = *m_statement;
    std::optional<qint64> seconds;
    // An empty view binds NULL without calling the date rule.
    if (!text.isEmpty()) {
        const ImportDate date = m_mapper.m_dates(WideText(text).view(), m_mapper.m_today);
        if (const auto* day = std::get_if<QDate>(&date)) {
            // Local midnight is the same instant for every text of the same day.
            static const qint64 first = QDate(1900, 1, 1).toJulianDay();
            static const qint64 end = QDate(2100, 1, 1).toJulianDay();
            const qint64 julianDay = day->toJulianDay();
            if (julianDay >= first && julianDay < end) {
                // The per-day cache is allocated on the first date between 1900 and 2099, with one
                // optional slot per day of those two centuries, indexed by Julian day minus that
                // of 1 January 1900.
                if (m_daySeconds.empty())
                    m_daySeconds.resize(size_t(end - first));
                std::optional<qint64>& known = m_daySeconds[size_t(julianDay - first)];
                if (!known)
                    known = m_mapper.storedSeconds(date);
                seconds = known;
            } else {
                // Days outside the cached range and dates that carry a time of day are converted
                // on every call.
                seconds = m_mapper.storedSeconds(date);
            }
        } else {
            seconds = m_mapper.storedSeconds(date);
        }
    }
    if (seconds)
        statement.bindInteger(index, *seconds);
    else
        statement.bindNull(index);
}

// Binds the famRs mark of a cell. Short ASCII texts are lower-cased on the stack and matched with
// famRsMark; a match binds the mark's own bytes, so "JA" becomes "1".
void ImportRowWriter::bindFamRs(int index, QByteArrayView text)

{
    const WideText wide(text);
    if (wide.isAscii()) {
        char16_t lower[8];
        const QStringView view = wide.view();
        // famRsMark is only tried for texts of up to 8 characters. A longer ASCII text, such as
        // "vielleicht" with 10, binds unchanged, as does a short one that is no mark.
        if (view.size() <= qsizetype(std::size(lower))) {
            for (qsizetype i = 0; i < view.size(); ++i)
                lower[i] = QChar::toLower(view[i].unicode());
            if (const std::optional<QLatin1String> mark = famRsMark(QStringView(lower, view.size()))) {
                m_statement->bindText(index, QByteArrayView(mark->data(), mark->size()));
                return;
            }
        }
        // The cell's own bytes are bound. They belong to the caller's row and must stay valid
        // until the row is written.
        m_statement->bindText(index, text);
        return;
    }
    // Lower case beyond ASCII may turn a letter into one of the words.
    m_famRs = normalizeFamRs(csvText(text)).value_or(QString()).toUtf8();
    m_statement->bindText(index, m_famRs);
}

// --- MemberReplacement ---------------------------------------------------------------

void MemberReplacement::begin()
{
    // The sbv marks of the mode are saved before its rows are deleted; finish() writes them back
    // onto the new rows.
    m_snapshot = m_db.snapshotSbv(m_mode);
    // Only rows of this data mode are removed; other modes' members stay.
    m_db.deleteFrom(m_db.members).where(m_db.members.dataMode.equals(m_mode.storedText())).go();
    if (m_movements == Movements::replace)
        m_db.deleteFrom(m_db.movements).where(m_db.movements.dataMode.equals(m_mode.storedText())).go();
}

// Checks a group or election-unit name against the one-line text rule and gives the German message
// to show, or nothing when the name passes.
std::optional<QString> importedNameProblem(const QString& name, DataMode mode, bool fromFileName)
{
    // A name beyond any real one is shown by its start.
    constexpr qsizetype kShownLength = 60;
    const bool electionUnit = mode.isElectionUnit();
    // The message quotes at most the first 60 characters, with control characters made visible and
    // an ellipsis when the name is longer.
    QString shown = visibleControlCharacters(name.left(kShownLength));
    if (name.size() > kShownLength)
        shown += QStringLiteral("\u2026");
    const QString subject =
        (electionUnit ? QStringLiteral("Der Name des Wahlbetriebs ") : QStringLiteral("Der Ortsgruppen-Name "))
        + germanQuoted(shown) + (fromFileName ? QStringLiteral(" aus dem Dateinamen") : QString());
    // Election-unit names are checked with a maximum length of 0, and group names with the ogName
    // field's maximum.
    const int maxLength = electionUnit ? 0 : infoOf(PersonalField::ogName).maxLength;
    const std::optional<QString> problem = textRuleProblem(name, {subject, TextLines::one, maxLength});
    if (!problem)
        return std::nullopt;
    return *problem + QStringLiteral(" Es wurde nichts geändert.");
}

// Returned, not thrown: callers throw it.
ImportException duplicateMemberId(const QString& memberId, qint64 rowNumber)
{
    return ImportException(
        QStringLiteral("Die Mitglieds-ID \"%1\" kommt mehrfach vor (Zeile %2).").arg(memberId).arg(rowNumber));
}

// Queues a member row and checks its number against every number added before it in this
// replacement. The rows are written in batches of kImportBatchSize.
void MemberReplacement::add(MemberChanges row, qint64 rowNumber)
{
    const QString& memberId = row.memberId.value();
    // The database would refuse the second row as well, but only when its batch is
    // written, in words of its own. Rows without a member number do not come here:
    // the imports leave them out.
    if (m_memberIds.contains(memberId))
        throw duplicateMemberId(memberId, rowNumber);
    m_memberIds.insert(memberId);
    m_pending.append(std::move(row));
    if (m_pending.size() >= kImportBatchSize)
        flush();
}

// Counts one row written outside add(), for example by ImportRowWriter, so the index threshold
// also covers such rows. With kRebuildIndexesFrom at 1000, the call that finds 999 rows sets the
// indexes aside before the thousandth row.
void MemberReplacement::admit()
{
    if (m_added + 1 >= kRebuildIndexesFrom && !m_indexesSetAside)
        setIndexesAside();
    ++m_added;
}

// Writes the queued rows in one insertAll. An empty queue does nothing, so finish() may call it
// after a batch has just been written.
void MemberReplacement::flush()
{
    if (m_pending.isEmpty())
        return;
    // The threshold counts the batch about to be written, so indexes are dropped before a batch
    // that would reach it.
    if (m_added + m_pending.size() >= kRebuildIndexesFrom && !m_indexesSetAside)
        setIndexesAside();
    m_db.insertAll(m_db.members, m_pending);
    m_added += m_pending.size();
    m_pending.clear();
}

// Drops the members indexes that have SQL of their own and cover at least one column beyond
// data_mode, is_active and is_in_exit_process. Each name and its CREATE statement are kept for
// restoreIndexes.
void MemberReplacement::setIndexesAside()
{
    m_indexesSetAside = true;
    // An index whose columns get the same value in every imported row (the mode, the
    // flags left to their defaults) stays: each new entry lands at the end of the
    // mode's range, which costs as little as appending.
    const QList<db::SqlRow> indexes = m_db.customSelect(QStringLiteral(
        "SELECT m.name, m.sql FROM sqlite_master AS m WHERE m.type = 'index' AND m.tbl_name = 'members' "
        "AND m.sql IS NOT NULL AND EXISTS (SELECT 1 FROM pragma_index_info(m.name) AS c "
        "WHERE c.name NOT IN ('data_mode', 'is_active', 'is_in_exit_process'))"));
    // The index name is double-quoted in the DROP statement.
    for (const db::SqlRow& index : indexes) {
        const QString name = index.read<QString>(u"name");
        m_indexesAside.append({name, index.read<QString>(u"sql")});
        m_db.customStatement(QStringLiteral("DROP INDEX \"%1\"").arg(name));
    }
}

// Runs each saved CREATE statement again and clears the list, so a second call does nothing.
void MemberReplacement::restoreIndexes()
{
    for (const auto& [name, statement] : std::as_const(m_indexesAside))
        m_db.customStatement(statement);
    m_indexesAside.clear();
    m_indexesSetAside = false;
}

// Must run after the last row is added: it writes the remaining queue, rebuilds the indexes,
// removes custom field values left without a member and restores the sbv marks.
QList<SbvConflict> MemberReplacement::finish()
{
    flush();
    // The unique index of member number and mode is back before anything reads
    // members again; it would refuse a duplicate that slipped past add().
    restoreIndexes();
    // Runs after the rows are written and the indexes rebuilt.
    m_db.cleanupOrphanedCustomFieldValues(m_mode);
    return restoreSbvMarks(m_db, m_mode, m_snapshot);
}

// For each member number in the snapshot, looks up the new member with that number in the mode.
// Numbers no longer present are skipped.
QList<SbvConflict> restoreSbvMarks(AppDatabase& db, DataMode dataMode, const QMap<QString, QString>& snapshot)
{
    QList<SbvConflict> conflicts;
    const auto& m = db.members;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        const std::optional<MemberData> member =
            db.select(m).where(m.memberId.equals(it.key())).where(m.dataMode.equals(dataMode.storedText())).getSingleOrNull();
        if (!member)
            continue;
        // An empty or missing mark takes the saved one back.
        if (!member->sbv || member->sbv->isEmpty()) {
            db.updateMemberSbv(it.key(), dataMode, it.value());
        } else if (*member->sbv != it.value()) {
            conflicts.append({it.key(), (member->firstName + QLatin1Char(' ') + member->lastName).trimmed(),
                              it.value(), *member->sbv});
        }
    }
    return conflicts;
}

// --- Rows left out --------------------------------------------------------------------

void SkippedImportRows::rejectWhenNothingImported(qint64 imported, const QString& what) const
{
    // Any imported row lets the import go on; only zero rows reject it.
    if (imported > 0)
        return;
    // Rows left out for want of a member number are named in the message, so the user sees why
    // nothing was found.
    const QString withoutId = m_rows.isEmpty()
        ? QString()
        : QStringLiteral(" (%1 ohne Mitglieds-ID)").arg(describeRowsWithoutMemberId(m_rows));
    throw ImportRejection(QStringLiteral("Die Datei enthält keine %1%2. Es wurde nichts geändert.").arg(what, withoutId));
}

// --- The import record ---------------------------------------------------------------

ImportResult runRecordedImport(AppDatabase& db, const ImportRecordChanges& record,
                               const std::function<RecordedImport(qint64 recordId)>& writes)
{
    // The import record, the writes and the success update share one transaction: a failure
    // anywhere undoes all three.
    try {
        return db.transaction([&] {
            // The record's id goes to the writes so that each row can refer to its import.
            const qint64 recordId = db.insert(db.importRecords, record);
            const RecordedImport done = writes(recordId);
            ImportRecordChanges success;
            success.status = QStringLiteral("success");
            success.recordCount = done.recordCount;
            db.update(db.importRecords).where(db.importRecords.id.equals(recordId)).write(success);
            return done.result;
        });
    } catch (const jobs::JobCancelled&) {
        // Stopped on request (the program is closing): undone, and nothing to record.
        throw;
    } catch (const ImportRejection& rejection) {
        // A rejection is the user's input problem: nothing is recorded, and its message is
        // returned as it stands.
        return ImportResult::error(rejection.message());
    } catch (const std::exception& failure) {
        // Any other failure is recorded as a failed import after the transaction was undone, and
        // is returned with a German prefix.
        const QString message = QStringLiteral("Fehler beim Importieren: ") + failureText(failure);
        recordFailure(db, record, message);
        return ImportResult::error(message);
    }
}

// --- Progress ------------------------------------------------------------------------

void ImportProgressReporter::report(qint64 rows, std::optional<double> fraction)
{
    // Reports are dropped without a callback, and when they come less than 50 after the last one
    // on the timer, so a fast import does not flood the screen.
    if (!m_callback || m_timer.elapsed() < 50)
        return;
    m_timer.restart();
    m_callback(ImportProgress{rows, fraction});
}

// Always reported, without the time limit, and with the fraction set to 1.0.
void ImportProgressReporter::reportFinished(qint64 rows)
{
    if (!m_callback)
        return;
    m_timer.restart();
    m_callback(ImportProgress{rows, 1.0});
}

} // namespace tavrel
