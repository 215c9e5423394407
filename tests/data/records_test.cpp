// Row records, change sets and table descriptors: declarations, validation, storage of
// the four kinds of value, reading rows back, and the typed statements.

#include "data/database/app_database.h"
#include "data/database/database_errors.h"
#include "data/database/member_list_row.h"
#include "data/database/record_json.h"
#include "data/database/tables/audit_records_table.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/custom_field_values_table.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "data/database/tables/position_history_table.h"
#include "data/database/tables/settings_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "schema_catalogue.h"
#include "support/temp_database.h"
#include "support/time_zone_scope.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tavrel;
using tavrel::testing::notNullColumnsAnd;
using tavrel::testing::TempDatabase;
using tavrel::testing::TimeZoneScope;

namespace {

// This builds a UTC instant. ms defaults to 0 and is set only where truncation to whole seconds is
// tested.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// This builds a midnight in local time, so its instant depends on the process's time zone;
// TimeZoneScope fixes the zone where a test needs it.
QDateTime localMidnight(int y, int mo, int d)
{
    return QDateTime(QDate(y, mo, d), QTime(0, 0));
}

// Whole seconds, used to bracket the default creation times that SQLite fills in.
qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// A complete insert change set with a fixed import time. Only number and mode vary, so two calls
// with the same pair collide on the members' unique rule.
MemberChanges member(const QString& number, const QString& mode = QStringLiteral("og"))
{
    MemberChanges row = MemberChanges::insert(number, QStringLiteral("Muster"), QStringLiteral("Max"),
                                                    utc(2024, 3, 1, 10, 0, 0));
    row.dataMode = mode;
    return row;
}

// The raw stored value of one column of one row.
db::SqlValue stored(AppDatabase& db, const QString& table, const QString& column, qint64 id)
{
    // Column and table are put into the text with arg, since SQL cannot bind identifiers, while
    // the id is bound. The alias v makes at(0) the one value, and first() expects the row to
    // exist.
    return db.customSelect(QStringLiteral("SELECT %1 AS v FROM %2 WHERE id = ?").arg(column, table), {id})
        .first()
        .at(0);
}

} // namespace

TEST(TableDeclarations, NewDatabaseDeclaresColumnsAsTheSchemaStates)
{
    const AppDatabaseTables tables;
    // The statement is checked by fragments, not as a whole, so other columns may be added or
    // reordered without breaking the test.
    const QString members = tables.members.createTableStatement();
    EXPECT_TRUE(members.startsWith(QStringLiteral("CREATE TABLE IF NOT EXISTS \"members\" (")));
    for (const char* definition : {
             "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, ",
             "\"street\" TEXT NULL, ",
             "\"birth_date\" INTEGER NULL, ",
             "\"data_mode\" TEXT NOT NULL DEFAULT 'og', ",
             "\"is_active\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_active\" IN (0, 1)), ",
             "\"is_in_exit_process\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_in_exit_process\" IN (0, 1)), ",
             "\"imported_at\" INTEGER NOT NULL, ",
             "\"created_at\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), ",
         })
        EXPECT_TRUE(members.contains(QLatin1String(definition))) << definition;
    // The members statement ends with the unique pair of member number and mode, the rule
    // TableRules exercises.
    EXPECT_TRUE(members.endsWith(QStringLiteral(", UNIQUE (\"member_id\", \"data_mode\"));")));

    EXPECT_TRUE(tables.customFieldValues.createTableStatement().contains(QStringLiteral(
        "\"field_definition_id\" INTEGER NOT NULL REFERENCES custom_field_definitions (id)")));
    EXPECT_TRUE(tables.settings.createTableStatement().contains(
        QStringLiteral("\"birthday_notification_time\" TEXT NOT NULL DEFAULT '08:00'")));

    QStringList tablesWithUniqueKey;
    // Every table must have a single id primary key, id as its first column and no column named
    // twice; only members may declare a unique key.
    for (const db::TableBase* table : tables.allSchemaEntities()) {
        const QString name = QLatin1String(table->actualTableName());
        if (!table->uniqueKeys().isEmpty())
            tablesWithUniqueKey << name;
        EXPECT_EQ(table->primaryKey(), QStringList{QStringLiteral("id")}) << name.toStdString();
        const QStringList columns = table->columnNames();
        EXPECT_EQ(columns.first(), QStringLiteral("id")) << name.toStdString();
        EXPECT_EQ(QSet<QString>(columns.cbegin(), columns.cend()).size(), columns.size())
            << name.toStdString() << " names a column twice";
    }
    EXPECT_EQ(tablesWithUniqueKey, QStringList{QStringLiteral("members")});
}

// validateEmpty runs one table's validation on an empty change set. required lists the field names
// expected as failures, in the order validation reports them.
struct RequiredCase {
    const char* table;
    std::function<db::VerificationResult(db::WriteKind)> validateEmpty;
    QStringList required;
};

class RequiredOnInsert : public ::testing::TestWithParam<RequiredCase> {};

TEST_P(RequiredOnInsert, AnEmptyChangeSetMissesExactlyTheRequiredColumns)
{
    const db::VerificationResult inserting = GetParam().validateEmpty(db::WriteKind::insert);
    QStringList missing;
    // Every failure must carry the same reason text, and the field names are collected in reported
    // order.
    for (const auto& failure : inserting.failures()) {
        missing << failure.field;
        EXPECT_EQ(failure.reason, QStringLiteral("Dieser Wert ist erforderlich, fehlt aber."));
    }
    EXPECT_EQ(missing, GetParam().required);
    // On update the same empty change set is valid, because only present columns are written.
    EXPECT_TRUE(GetParam().validateEmpty(db::WriteKind::update).isValid()) << "an update requires nothing";
}

template <typename Table>
std::function<db::VerificationResult(db::WriteKind)> validator(const Table* table)
{
    // Table::Changes() default-constructs a change set with no present field, so validation sees
    // every column as absent.
    return [table](db::WriteKind kind) { return table->validateIntegrity(typename Table::Changes(), kind); };
}

// settings requires nothing on insert, so its expected list is empty.
INSTANTIATE_TEST_SUITE_P(
    AllTables, RequiredOnInsert,
    ::testing::Values(
        RequiredCase{"members", validator(&AppDatabaseTables::members),
                     {"memberId", "lastName", "firstName", "importedAt"}},
        RequiredCase{"movements", validator(&AppDatabaseTables::movements),
                     {"memberId", "lastName", "firstName", "movementType"}},
        RequiredCase{"board_members", validator(&AppDatabaseTables::boardMembers),
                     {"memberId", "position", "startDate"}},
        RequiredCase{"auditors", validator(&AppDatabaseTables::auditors),
                     {"memberId", "electedDate"}},
        RequiredCase{"audit_records", validator(&AppDatabaseTables::auditRecords),
                     {"auditorId", "auditDate"}},
        RequiredCase{"strike_leaders", validator(&AppDatabaseTables::strikeLeaders),
                     {"memberId"}},
        RequiredCase{"position_history", validator(&AppDatabaseTables::positionHistory),
                     {"memberId", "type", "position", "startDate"}},
        RequiredCase{"import_records", validator(&AppDatabaseTables::importRecords),
                     {"importType", "fileName", "importDate", "recordCount", "status"}},
        RequiredCase{"settings", validator(&AppDatabaseTables::settings), {}},
        RequiredCase{"phone_list_entries", validator(&AppDatabaseTables::phoneListEntries),
                     {"memberId"}},
        RequiredCase{"phone_call_records", validator(&AppDatabaseTables::phoneCallRecords),
                     {"memberId", "callDate"}},
        RequiredCase{"delegates", validator(&AppDatabaseTables::delegates), {"name"}},
        RequiredCase{"custom_field_definitions",
                     validator(&AppDatabaseTables::customFieldDefinitions),
                     {"fieldName"}},
        RequiredCase{"custom_field_values",
                     validator(&AppDatabaseTables::customFieldValues),
                     {"memberId", "fieldDefinitionId"}}),
    [](const auto& info) { return std::string(info.param.table); });

TEST(ChangeSets, RefusedInsertNamesTheMissingFieldAndWritesNothing)
{
    TempDatabase db;
    // Every required value except firstName is set, so validation reports exactly one failure.
    MemberChanges row;
    row.memberId = QStringLiteral("100");
    row.lastName = QStringLiteral("Muster");
    row.importedAt = utc(2024, 3, 1, 10, 0, 0);
    try {
        db->insert(db->members, row);
        FAIL() << "insert without first name went through";
    } catch (const db::InvalidDataException& e) {
        // The message is the change set's text form followed by the reasons, one bullet line for
        // each failing field.
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.startsWith(QStringLiteral(
            "MemberChanges(id: Value.absent(), memberId: Value(100), lastName: Value(Muster), "
            "firstName: Value.absent(), street: Value.absent(), ")))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral(
            ") kann nicht gespeichert werden, weil: \n• firstName: Dieser Wert ist erforderlich, fehlt aber.\n")))
            << message.toStdString();
    }
    // The refused insert wrote nothing, so the table is still empty.
    EXPECT_EQ(db->select(db->members).count(), 0);
}

TEST(ChangeSets, InsertFormWithOnlyRequiredValuesTakesTheDefaults)
{
    TempDatabase db;
    const qint64 before = nowSeconds();
    // An empty QString for the first name is a present value, so validation passes and the
    // defaults fill the rest.
    const qint64 id = db->insert(db->members, MemberChanges::insert(QStringLiteral("100"), QStringLiteral("Muster"),
                                                                      QString(), utc(2024, 3, 1, 10, 0, 0)));
    const qint64 after = nowSeconds();
    const MemberData row = db->select(db->members).where(db->members.id.equals(id)).getSingle();

    EXPECT_EQ(row.dataMode, QStringLiteral("og"));
    EXPECT_TRUE(row.isActive);
    EXPECT_FALSE(row.isInExitProcess);
    // It reads back as an empty, non-null QString, and the stored value is text rather than NULL.
    EXPECT_EQ(row.firstName, QString()) << "a missing first name is the empty text";
    EXPECT_FALSE(row.firstName.isNull());
    EXPECT_EQ(stored(*db, "members", "first_name", id), db::SqlValue(QString()));
    // created_at and updated_at come from the same default in one insert, so they are equal.
    EXPECT_EQ(row.createdAt, row.updatedAt);
    EXPECT_GE(row.createdAt.toSecsSinceEpoch(), before);
    EXPECT_LE(row.createdAt.toSecsSinceEpoch(), after);
    // The default time is whole seconds, so the millisecond part is 0.
    EXPECT_EQ(row.createdAt.toMSecsSinceEpoch() % 1000, 0) << "whole seconds";
    EXPECT_FALSE(row.sbv);
    EXPECT_FALSE(row.street);
    EXPECT_FALSE(row.contributionGroupSince);
    EXPECT_FALSE(row.addressChangedAt);
    EXPECT_FALSE(row.emailChangedAt);
    EXPECT_FALSE(row.importRecordId);
    EXPECT_EQ(row.importedAt, utc(2024, 3, 1, 10, 0, 0));
}

TEST(ChangeSets, UpdateWritesOnlyPresentColumns)
{
    TempDatabase db;
    const qint64 id = db->insert(db->members, member(QStringLiteral("100")));
    // updated_at is forced to 1000 first, so an update that also touched it would show a visible
    // change.
    db->customStatement(QStringLiteral("UPDATE members SET updated_at = 1000 WHERE id = ?"), {id});
    const MemberData before = db->select(db->members).getSingle();

    MemberChanges mark;
    mark.sbv = QStringLiteral("1");
    // write returns the number of changed rows, here 1.
    EXPECT_EQ(db->update(db->members).where(db->members.id.equals(id)).write(mark), 1);
    MemberData after = db->select(db->members).getSingle();
    EXPECT_EQ(after.sbv, QStringLiteral("1"));
    // Copying the old sbv back lets the two whole records be compared, so that any other changed
    // column would show up.
    after.sbv = before.sbv;
    EXPECT_EQ(after, before) << "every other column, updated_at included, stays";

    // An update with no present column changes no row, even without a where clause.
    EXPECT_EQ(db->update(db->members).write(MemberChanges()), 0) << "nothing present: no rows changed";
}

struct DateCase {
    const char* name;
    QDateTime written;
    qint64 seconds;
};

class DateTimeStorage : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTimeStorage, WholeSecondsTruncatedTowardZero)
{
    TempDatabase db;
    MemberChanges row = member(QStringLiteral("100"));
    row.birthDate = GetParam().written;
    const qint64 id = db->insert(db->members, row);
    // The value is stored as integer seconds truncated toward zero. 1970-01-01T00:00:01.999 stores
    // 1, and 1969-12-31T23:59:58.500 UTC, 1.5 seconds before the epoch, stores -1 rather than -2.
    EXPECT_EQ(stored(*db, "members", "birth_date", id), db::SqlValue(GetParam().seconds));
    const MemberData read = db->select(db->members).getSingle();
    ASSERT_TRUE(read.birthDate);
    EXPECT_EQ(read.birthDate->toSecsSinceEpoch(), GetParam().seconds);
    // Whatever spec was written, the value is read back in local time.
    EXPECT_EQ(read.birthDate->timeSpec(), Qt::LocalTime);
}

INSTANTIATE_TEST_SUITE_P(
    Instants, DateTimeStorage,
    ::testing::Values(DateCase{"after_1970", utc(1970, 1, 1, 0, 0, 1, 999), 1},
                      DateCase{"before_1970", utc(1969, 12, 31, 23, 59, 58, 500), -1},
                      DateCase{"local_midnight_1960", localMidnight(1960, 5, 17),
                               localMidnight(1960, 5, 17).toSecsSinceEpoch()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateTimeStorage, LocalMidnightReadsBackAsTheSameLocalMidnight)
{
    TempDatabase db;
    MemberChanges row = member(QStringLiteral("100"));
    row.birthDate = localMidnight(1960, 5, 17);
    db->insert(db->members, row);
    const QDateTime read = *db->select(db->members).getSingle().birthDate;
    // The 1960 midnight lies before the epoch, so this checks negative seconds, and it must read
    // as the same local date at 00:00.
    EXPECT_LT(read.toSecsSinceEpoch(), 0);
    EXPECT_EQ(read.date(), QDate(1960, 5, 17));
    EXPECT_EQ(read.time(), QTime(0, 0));
}

struct ReadCase {
    const char* name;
    const char* assignment; // SQL SET clause written by other means than change sets
    std::function<void(const MemberData&)> check;
};

class ReadingStoredValues : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingStoredValues, ConvertsByTheColumnsKind)
{
    TempDatabase db;
    const qint64 id = db->insert(db->members, member(QStringLiteral("100")));
    db->customStatement(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    // The SET clause of the case is put into the statement text, while the row id is bound.
    db->customStatement(QStringLiteral("UPDATE members SET %1 WHERE id = ?").arg(QLatin1String(GetParam().assignment)),
                        {id});
    GetParam().check(db->select(db->members).getSingle());
}

// Expected readings: any nonzero integer is true, an integer in a text column reads as its digits,
// the real 3.7 in an integer column reads as 3, the text '12' reads as 12, and -1.9 seconds
// truncates toward zero to -1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadingStoredValues,
    ::testing::Values(
        ReadCase{"boolean_2_is_true", "is_active = 2", [](const MemberData& m) { EXPECT_TRUE(m.isActive); }},
        ReadCase{"boolean_0_is_false", "is_active = 0", [](const MemberData& m) { EXPECT_FALSE(m.isActive); }},
        ReadCase{"integer_in_text_column", "street = 42",
                 [](const MemberData& m) { EXPECT_EQ(m.street, QStringLiteral("42")); }},
        ReadCase{"real_in_integer_column", "import_record_id = 3.7",
                 [](const MemberData& m) { EXPECT_EQ(m.importRecordId, 3); }},
        ReadCase{"text_in_integer_column", "import_record_id = '12'",
                 [](const MemberData& m) { EXPECT_EQ(m.importRecordId, 12); }},
        ReadCase{"real_seconds", "birth_date = -1.9",
                 [](const MemberData& m) { EXPECT_EQ(m.birthDate->toSecsSinceEpoch(), -1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadingStoredValues, NullInNotNullColumnFailsTheWholeSelect)
{
    // A members table written by other means, without the NOT NULL constraints.
    const AppDatabaseTables tables;
    // The table is made from the column names alone, so it has no types and no NOT NULL. Row 2 has
    // a NULL last name, and user_version is set to the current version.
    auto db = TempDatabase::fromSql(
        QStringLiteral("CREATE TABLE members (%1);"
                       "INSERT INTO members (id, member_id, last_name, first_name, data_mode, is_active, "
                       "is_in_exit_process, imported_at, created_at, updated_at) VALUES "
                       "(1, '1', 'Gut', 'Gerd', 'og', 1, 0, 0, 0, 0), (2, '2', NULL, 'Nora', 'og', 1, 0, 0, 0, 0);"
                       "PRAGMA user_version = %2;")
            .arg(tables.members.columnNames().join(QStringLiteral(", ")))
            .arg(AppDatabase::schemaVersion));
    // One unreadable row fails the whole select, while a where clause that leaves out row 2 reads
    // normally.
    EXPECT_THROW((*db)->select((*db)->members).get(), db::RowReadException);
    EXPECT_EQ((*db)->select((*db)->members).where((*db)->members.id.equals(1)).get().size(), 1);

    const db::SqlRow row = (*db)->customSelect(QStringLiteral("SELECT * FROM members WHERE id = 2")).first();
    // Mapping the raw row throws the same exception, so the failure comes from the row mapping
    // itself.
    EXPECT_THROW(tables.members.map(row), db::RowReadException);
}

TEST(Records, EqualityHashAndTextForms)
{
    TempDatabase db;
    MemberChanges row = member(QStringLiteral("100"));
    row.birthDate = utc(1980, 1, 2, 3, 4, 5);
    db->insert(db->members, row);
    const MemberData first = db->select(db->members).getSingle();
    const MemberData second = db->select(db->members).getSingle();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.hash(), second.hash());
    EXPECT_EQ(qHash(first), qHash(second));

    MemberData changed = first;
    // One second more in updatedAt is enough to make the records unequal.
    changed.updatedAt = changed.updatedAt.addSecs(1);
    EXPECT_NE(changed, first);

    // The text form lists the fields in column order and shows absent optionals as null.
    EXPECT_TRUE(first.toString().startsWith(QStringLiteral("MemberData(id: 1, memberId: 100, lastName: Muster, ")));
    EXPECT_TRUE(first.toString().contains(QStringLiteral(", sbv: null, ")));
    // toJson gives one key per column, in column order: dates become milliseconds since the epoch,
    // nulls become JSON null and booleans become JSON booleans.
    const nlohmann::ordered_json json = db::toJson(first);
    QStringList keys;
    for (const auto& item : json.items())
        keys << QString::fromStdString(item.key());
    QStringList fields;
    for (const db::ColumnDef& column : db->members.columnDefs())
        fields << QLatin1String(column.field);
    EXPECT_EQ(keys, fields) << "one key per column, in column order";
    EXPECT_EQ(json["birthDate"], utc(1980, 1, 2, 3, 4, 5).toMSecsSinceEpoch());
    EXPECT_TRUE(json["sbv"].is_null());
    EXPECT_EQ(json["isActive"], true);

    QStringList columns;
    for (const db::ColumnValue& column : first.toColumns())
        columns << column.name;
    // A record's columns are its NOT NULL columns plus the nullable ones holding a value; here
    // only birth_date is set.
    EXPECT_EQ(columns, notNullColumnsAnd(db->members, {QStringLiteral("birth_date")}))
        << "the NOT NULL columns and the birth date";

    const QString changeSet = row.toString();
    EXPECT_TRUE(changeSet.startsWith(QStringLiteral("MemberChanges(id: Value.absent(), memberId: Value(100), ")));
    EXPECT_TRUE(changeSet.contains(QStringLiteral("dataMode: Value(og)")));
    EXPECT_TRUE(changeSet.endsWith(QStringLiteral("updatedAt: Value.absent())")));
    MemberChanges cleared;
    // Setting a field to nullopt makes it present with the value null. It shows as Value(null) and
    // writes sbv as NULL, unlike an absent field, which writes nothing.
    cleared.sbv = std::nullopt;
    EXPECT_TRUE(cleared.toString().contains(QStringLiteral("sbv: Value(null)")));
    EXPECT_EQ(cleared.toColumns(), (db::ColumnValues{{QStringLiteral("sbv"), db::SqlValue()}}));
}

TEST(TypedStatements, FiltersOrderingLimitsAndSingleRows)
{
    TempDatabase db;
    const auto& m = db->members;
    QList<MemberChanges> rows;
    // Number 1 appears in both og and lf, which the unique rule allows because only the pair of
    // number and mode must be unique.
    for (const auto& [number, name, mode] : {std::tuple{"1", "Zander", "og"}, std::tuple{"2", "Abel", "og"},
                                             std::tuple{"3", "Özdemir", "og"}, std::tuple{"1", "Zander", "lf"}}) {
        MemberChanges row = member(QLatin1String(number), QLatin1String(mode));
        row.lastName = QString::fromUtf8(name);
        rows << row;
    }
    db->insertAll(m, rows);

    auto names = [](const QList<MemberData>& list) {
        QStringList result;
        for (const MemberData& row : list)
            result << row.lastName;
        return result;
    };
    // The expected order puts Özdemir after Zander, so names are ordered by character codes rather
    // than by alphabet rules.
    EXPECT_EQ(names(db->select(m).where(m.dataMode.equals(QStringLiteral("og"))).orderBy({m.lastName.asc()}).get()),
              (QStringList{"Abel", "Zander", QString::fromUtf8("Özdemir")}));
    // Descending gives Özdemir, Zander, Abel; limit(1, 1) keeps one row after skipping one, which
    // is Zander.
    EXPECT_EQ(names(db->select(m)
                        .where(m.dataMode.equals(QStringLiteral("og")))
                        .orderBy({m.lastName.desc()})
                        .limit(1, 1)
                        .get()),
              (QStringList{"Zander"}));
    // Number 1 in both modes plus number 3 gives 3. An empty isIn list matches nothing, and an
    // empty isNotIn list matches all 4 rows.
    EXPECT_EQ(db->select(m).where(m.memberId.isIn({QStringLiteral("1"), QStringLiteral("3")})).count(), 3);
    EXPECT_EQ(db->select(m).where(m.memberId.isIn({})).count(), 0);
    EXPECT_EQ(db->select(m).where(m.memberId.isNotIn({})).count(), 4);
    // %and% matches both Zander rows but neither Abel nor Özdemir, so the count is 2.
    EXPECT_EQ(db->select(m).where(m.lastName.like(QStringLiteral("%and%"))).count(), 2);
    EXPECT_EQ(db->select(m).where(!m.dataMode.equals(QStringLiteral("og"))).count(), 1);
    // Ids greater than 2 are 3 and 4, and both have a null sbv.
    EXPECT_EQ(db->select(m).where(m.sbv.isNull() && m.id.greaterThan(2)).count(), 2);
    // A value that looks like SQL is just a value.
    EXPECT_EQ(db->select(m).where(m.lastName.equals(QStringLiteral("x' OR '1'='1"))).count(), 0);

    // getSingleOrNull throws when more than one row matches and returns nothing when none does,
    // while getSingle throws when none does.
    EXPECT_THROW(db->select(m).where(m.memberId.equals(QStringLiteral("1"))).getSingleOrNull(), std::runtime_error);
    EXPECT_FALSE(db->select(m).where(m.memberId.equals(QStringLiteral("9"))).getSingleOrNull());
    EXPECT_THROW(db->select(m).where(m.memberId.equals(QStringLiteral("9"))).getSingle(), std::runtime_error);

    // go returns the number of deleted rows: the one lf member.
    EXPECT_EQ(db->deleteFrom(m).where(m.dataMode.equals(QStringLiteral("lf"))).go(), 1);
    EXPECT_EQ(db->select(m).count(), 3);
}

TEST(TypedStatements, InsertReturningGivesTheStoredRow)
{
    TempDatabase db;
    // insertReturning gives back the row as stored, defaults included, not the change set that was
    // sent.
    const ImportRecordData record = db->insertReturning(
        db->importRecords, ImportRecordChanges::insert(QStringLiteral("stammdaten"), QStringLiteral("a.csv"),
                                                          utc(2024, 1, 1, 0, 0, 0), 5, QStringLiteral("in_progress")));
    EXPECT_GT(record.id, 0);
    EXPECT_EQ(record.dataMode, QStringLiteral("og"));
    EXPECT_FALSE(record.ogName);
    EXPECT_FALSE(record.errorMessage);
    // created_at is within two seconds of the time now.
    EXPECT_LE(std::abs(record.createdAt.toSecsSinceEpoch() - nowSeconds()), 2);

    ImportRecordChanges done;
    done.status = QStringLiteral("success");
    db->update(db->importRecords).where(db->importRecords.id.equals(record.id)).write(done);
    ImportRecordData after = db->select(db->importRecords).getSingle();
    EXPECT_EQ(after.status, QStringLiteral("success"));
    after.status = record.status;
    EXPECT_EQ(after, record) << "the status change touches only the status";
}

TEST(TypedStatements, BatchInsertIsAllOrNothing)
{
    TempDatabase db;
    MemberChanges incomplete;
    incomplete.memberId = QStringLiteral("3");
    // The incomplete second row is refused by validation before the first row is written.
    EXPECT_THROW(db->insertAll(db->members, {member(QStringLiteral("1")), incomplete}), db::InvalidDataException);
    EXPECT_EQ(db->select(db->members).count(), 0) << "validated before the first insert";

    // The second row repeats number and mode, so SQLite refuses it, and the first row is undone
    // with it.
    EXPECT_THROW(db->insertAll(db->members, {member(QStringLiteral("1")), member(QStringLiteral("1"))}),
                 db::SqliteException);
    EXPECT_EQ(db->select(db->members).count(), 0) << "a refused row undoes the batch";
}

TEST(TableRules, MemberNumberIsUniquePerDataMode)
{
    TempDatabase db;
    db->insert(db->members, member(QStringLiteral("100"), QStringLiteral("og")));
    db->insert(db->members, member(QStringLiteral("100"), QStringLiteral("lf")));
    try {
        db->insert(db->members, member(QStringLiteral("100"), QStringLiteral("og")));
        FAIL() << "second row of one number in one mode";
    } catch (const db::SqliteException& e) {
        // The third insert repeats both number and mode of the first.
        EXPECT_EQ(e.code(), 19) << "SQLITE_CONSTRAINT";
    }
    EXPECT_EQ(db->select(db->members).count(), 2);
}

TEST(TableRules, PhoneListAndDelegateTables)
{
    TempDatabase db;
    // Without a data mode all three tables default to "lf".
    db->insert(db->phoneListEntries, PhoneListEntryChanges::insert(QStringLiteral("7")));
    db->insert(db->phoneCallRecords, PhoneCallRecordChanges::insert(QStringLiteral("7"), utc(2024, 5, 1, 9, 0, 0)));
    DelegateChanges colour = DelegateChanges::insert(QStringLiteral("Jana"));
    // 0xFF00796B and 0xFFFFFFFF are written as qint64 and read back as the unsigned values
    // 4278221163 and 4294967295; a delegate without a colour reads as null.
    colour.color = qint64(0xFF00796B);
    DelegateChanges white = DelegateChanges::insert(QStringLiteral("Weiß"));
    white.color = qint64(0xFFFFFFFF);
    db->insertAll(db->delegates, {colour, white, DelegateChanges::insert(QStringLiteral("Ohne"))});

    const PhoneListEntryData entry = db->select(db->phoneListEntries).getSingle();
    EXPECT_EQ(entry.dataMode, QStringLiteral("lf"));
    // A new entry has no documents and no delegate, and its two timestamps are equal.
    EXPECT_FALSE(entry.hasDocuments);
    EXPECT_FALSE(entry.delegateId);
    EXPECT_EQ(entry.createdAt, entry.updatedAt);
    const PhoneCallRecordData call = db->select(db->phoneCallRecords).getSingle();
    EXPECT_EQ(call.dataMode, QStringLiteral("lf"));
    EXPECT_TRUE(call.reached);
    const QList<DelegateData> delegates = db->select(db->delegates).orderBy({db->delegates.id.asc()}).get();
    EXPECT_EQ(delegates[0].color, 4278221163);
    EXPECT_EQ(delegates[1].color, 4294967295);
    EXPECT_FALSE(delegates[2].color);
    EXPECT_EQ(delegates[2].dataMode, QStringLiteral("lf"));

    // One entry per member number and mode, backed by the unique index.
    PhoneListEntryChanges og = PhoneListEntryChanges::insert(QStringLiteral("7"));
    og.dataMode = QStringLiteral("og");
    db->insert(db->phoneListEntries, og);
    // A second og entry for member 7 is refused, while the lf entry of the same number was allowed
    // alongside it.
    EXPECT_THROW(db->insert(db->phoneListEntries, og), db::SqliteException);
}

TEST(TableRules, DefaultsAndUnenforcedReferences)
{
    TempDatabase db;
    db->insert(db->boardMembers,
               BoardMemberChanges::insert(QStringLiteral("5"), QString(), utc(2020, 1, 1, 0, 0, 0)));
    const BoardMemberData board = db->select(db->boardMembers).getSingle();
    EXPECT_TRUE(board.isActive);
    EXPECT_EQ(board.dataMode, QStringLiteral("og"));
    // sortOrder defaults to 0, the same value that the upgrade leaves on ended board members.
    EXPECT_EQ(board.sortOrder, 0);
    EXPECT_FALSE(board.endDate);
    EXPECT_EQ(board.position, QString()) << "an empty position is stored as the empty text";
    EXPECT_EQ(board.createdAt, board.updatedAt);

    MovementChanges movement = MovementChanges::insert(QStringLiteral("5"), QStringLiteral("A"),
                                                             QStringLiteral("B"), QStringLiteral("entry"));
    db->insert(db->movements, movement);
    EXPECT_FALSE(db->select(db->movements).getSingle().isActive) << "NULL stays null, not false";

    db->insert(db->customFieldDefinitions, CustomFieldDefinitionChanges::insert(QStringLiteral("Schicht")));
    const CustomFieldDefinitionData definition = db->select(db->customFieldDefinitions).getSingle();
    // A definition made from its name alone gets type text, mode both, rank 0, is visible and has
    // no import column.
    EXPECT_EQ(definition.fieldType, QStringLiteral("text"));
    EXPECT_EQ(definition.mode, QStringLiteral("both"));
    EXPECT_EQ(definition.sortOrder, 0);
    EXPECT_TRUE(definition.isVisible);
    EXPECT_FALSE(definition.importColumnName);

    // Foreign keys are declared only: a value of a definition that does not exist, and
    // a record of an auditor that does not exist, are stored.
    db->insert(db->customFieldValues, CustomFieldValueChanges::insert(QStringLiteral("5"), 999));
    // The value of the missing definition 999 is stored and gets the default mode og.
    EXPECT_EQ(db->select(db->customFieldValues).getSingle().dataMode, QStringLiteral("og"));
    // Auditor 77 does not exist, yet the audit record is stored.
    db->insert(db->auditRecords, AuditRecordChanges::insert(77, utc(2020, 1, 1, 0, 0, 0)));
    EXPECT_FALSE(db->select(db->auditRecords).getSingle().notes);

    StrikeLeaderChanges leader = StrikeLeaderChanges::insert(QStringLiteral("5"));
    db->insert(db->strikeLeaders, leader);
    EXPECT_FALSE(db->select(db->strikeLeaders).getSingle().endDate);

    // The change set is built field by field without a type, which is the one required column left
    // absent.
    PositionHistoryChanges history;
    history.memberId = QStringLiteral("5");
    history.position = QStringLiteral("Kasse");
    history.startDate = utc(2020, 1, 1, 0, 0, 0);
    EXPECT_THROW(db->insert(db->positionHistory, history), db::InvalidDataException) << "the type has no default";
}

TEST(MemberListRows, DatesReadAsTheWholeRecordReadsThem)
{
    // Berlin: midnights either side of both changes, the hour after the spring gap, the
    // autumn hour that comes twice, Berlin's double summer time of 1945, a midnight before
    // 1970, and values stored as real and as text.
    const TimeZoneScope berlin("Europe/Berlin");
    // Each value is computed in seconds while the Berlin zone is in force. The last three are a
    // real, a quoted text and NULL, which go into the SQL as they stand.
    const QStringList storedValues = {
        QString::number(localMidnight(2024, 3, 30).toSecsSinceEpoch()),
        QString::number(localMidnight(2024, 3, 31).toSecsSinceEpoch()),
        QString::number(utc(2024, 3, 31, 1, 0, 0).toSecsSinceEpoch()),
        QString::number(localMidnight(2024, 10, 27).toSecsSinceEpoch()),
        QString::number(utc(2024, 10, 27, 0, 30, 0).toSecsSinceEpoch()),
        QString::number(utc(2024, 10, 27, 1, 30, 0).toSecsSinceEpoch()),
        QString::number(utc(1945, 6, 1, 12, 0, 0).toSecsSinceEpoch()),
        QString::number(localMidnight(1960, 5, 17).toSecsSinceEpoch()),
        QStringLiteral("-1.9"),
        QStringLiteral("'86400'"),
        QStringLiteral("NULL")};
    TempDatabase db;
    db->customStatement(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    for (qsizetype i = 0; i < storedValues.size(); ++i) {
        // Row i gets value i as its birth date and value i+1, wrapping to the first, as mte_since,
        // so every value appears once in each column.
        const qint64 id = db->insert(db->members, member(QString::number(100 + i)));
        // Each value once as a date of birth and once, in another row, as an entry date.
        db->customStatement(QStringLiteral("UPDATE members SET birth_date = %1, mte_since = %2 WHERE id = ?")
                                .arg(storedValues[i], storedValues[(i + 1) % storedValues.size()]),
                            {id});
    }

    const QList<MemberData> records = db->select(db->members).orderBy({db->members.id.asc()}).get();
    // readMemberListRows is a separate read path. Each of its rows must equal the row built from
    // the full record.
    const QList<MemberListRow> rows = readMemberListRows(*db, {}, {db->members.id.asc()});
    ASSERT_EQ(rows.size(), records.size());
    // The text form adds the offset and the time spec, so two instants with equal local wall time
    // but different offsets are told apart.
    const auto text = [](const std::optional<QDateTime>& date) {
        return date ? date->toString(Qt::ISODateWithMs) + QLatin1Char(' ') + QString::number(date->offsetFromUtc())
                          + QLatin1Char(' ') + QString::number(int(date->timeSpec()))
                    : QStringLiteral("null");
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(storedValues[i].toStdString());
        EXPECT_EQ(rows[i], MemberListRow(records[i]));
        EXPECT_EQ(text(rows[i].birthDate), text(records[i].birthDate));
        EXPECT_EQ(text(rows[i].mteSince), text(records[i].mteSince));
    }
    // 00:30 and 01:30 UTC on 27 October 2024 both read as 02:30 local: first at offset 7200
    // (summer time), then at 3600, both with spec 0, which is local time.
    EXPECT_EQ(text(rows[4].birthDate), QStringLiteral("2024-10-27T02:30:00.000 7200 0"));
    EXPECT_EQ(text(rows[5].birthDate), QStringLiteral("2024-10-27T02:30:00.000 3600 0"));
}

TEST(MemberListRows, LargeReadsKeepTheOrderAndReportTheFirstDamagedRow)
{
    // Enough rows that the read is split among threads: the rows come out in the order
    // of the statement, and of several damaged rows the first in that order fails the
    // read, whichever is met first.
    constexpr int kRows = 5000;
    const struct {
        const char* name;
        std::vector<std::pair<int, const char*>> damaged; // position in the statement's order, column
    } cases[] = {
        {"intact", {}},
        {"first_chunk", {{4990, "mte_since"}, {7, "birth_date"}}},
        {"later_chunks", {{4100, "birth_date"}, {2500, "mte_since"}}},
        {"one_chunk", {{3001, "birth_date"}, {3000, "mte_since"}}},
        {"last_row", {{kRows - 1, "birth_date"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabase db;
        // A recursive CTE inserts 5000 rows with ids from 1. Last names cycle through 97 values,
        // first names through 13, and every third company is NULL.
        db->customStatement(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO members (id, member_id, last_name, first_name, birth_date, company1, email_private, "
            "mte_since, imported_at) SELECT i, printf('%05d', i), 'Name' || (i % 97), 'Vor' || (i % 13), "
            "i * 86400, CASE WHEN i % 3 = 0 THEN NULL ELSE 'Firma ' || (i % 7) END, 'm' || i || '@example.org', "
            "i * 1000, 0 FROM n").arg(kRows));
        // By last name, so that the statement's order is not that of the rows.
        const QList<db::OrderingTerm> order{db->members.lastName.asc(), db->members.id.desc()};
        // The full records in the same order give the reference order and the ids of the rows to
        // damage.
        const QList<MemberData> records = db->select(db->members).orderBy(order).get();
        ASSERT_EQ(records.size(), kRows);
        if (c.damaged.empty()) {
            const QList<MemberListRow> rows = readMemberListRows(*db, {}, order);
            ASSERT_EQ(rows.size(), kRows);
            for (qsizetype i = 0; i < rows.size(); ++i)
                ASSERT_EQ(rows[i], MemberListRow(records[i])) << i;
            continue;
        }
        // Positions index the records in the statement's order, so the ids written as 'kaputt'
        // differ from the positions.
        for (const auto& [position, column] : c.damaged)
            db->customStatement(QStringLiteral("UPDATE members SET %1 = 'kaputt' WHERE id = ?").arg(QLatin1String(column)),
                                {records[position].id});
        // std::min_element on the pairs compares the position first, so the lowest position
        // decides which column the error must name; for later_chunks, mte_since at 2500 wins over
        // birth_date at 4100.
        const char* const firstDamaged = std::min_element(c.damaged.begin(), c.damaged.end())->second;
        try {
            readMemberListRows(*db, {}, order);
            ADD_FAILURE() << "the damaged rows were read";
        } catch (const db::RowReadException& e) {
            // The exception text must name the column of the first damaged row in statement order,
            // even when a later row fails first.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(firstDamaged))) << e.what();
        }
    }
}

TEST(MemberListRows, AbsentAndEmptyTextsStayApart)
{
    // A whole record may hold a present text that is null; the list row keeps it as
    // present, as rules such as "family legal protection missing" tell the two apart.
    const struct {
        std::optional<QString> stored;
        bool present;
    } cases[] = {{std::nullopt, false}, {QString(), true}, {QStringLiteral(""), true}, {QStringLiteral("Nein"), true}};
    for (const auto& c : cases) {
        MemberData record;
        record.famRs = c.stored;
        const MemberListRow row(record);
        EXPECT_EQ(bool(row.famRs), c.present);
        EXPECT_EQ(std::optional<QString>(row.famRs), c.present ? std::optional(c.stored.value_or(QString())) : std::nullopt);
        // Equality with an empty OptionalText is true only for the absent case, so absent and
        // empty texts stay distinct.
        EXPECT_EQ(row.famRs == OptionalText(), !c.present);
        // Only the two present empty forms compare equal to a present empty text.
        EXPECT_EQ(row.famRs == OptionalText(QStringLiteral("")), c.present && c.stored->isEmpty());
    }
}

TEST(MemberListRows, TextsReadAsTheWholeRecordReadsThem)
{
    // Stored bytes as another program may have left them: each once in a field that
    // members share (company) and once in one of their own (private address).
    const QList<QByteArray> storedTexts = {
        QByteArray("Stahlwerk Nord GmbH"),
        QByteArray(),                             // empty, not absent
        QByteArray("M\xc3\xbcller & S\xc3\xb6hne"), // umlauts
        QByteArray("\xef\xbb\xbfmit BOM"),        // byte order mark in front
        QByteArray("kaputt \xff\xfe ende"),        // not UTF-8
        QByteArray("abgeschnitten \xc3"),          // a sequence cut off at the end
        QByteArray("\xf0\x9f\x9a\x82 Zug"),        // outside the basic plane
        QByteArray(70000, 'x'),                   // longer than a block of texts
        QByteArray("nach dem langen")};
    TempDatabase db;
    for (qsizetype i = 0; i < storedTexts.size(); ++i) {
        const qint64 id = db->insert(db->members, member(QString::number(100 + i)));
        // CAST(? AS TEXT) stores the bytes as text even where they are not valid UTF-8, as another
        // program may have done.
        db->customStatement(QStringLiteral("UPDATE members SET company1 = CAST(? AS TEXT), "
                                           "email_private = CAST(? AS TEXT) WHERE id = ?"),
                            {storedTexts[i], storedTexts[i], id});
    }
    // One more member, with both texts absent, ends the list.
    const qint64 absent = db->insert(db->members, member(QStringLiteral("200")));

    const QList<MemberData> records = db->select(db->members).orderBy({db->members.id.asc()}).get();
    QList<MemberListRow> rows = readMemberListRows(*db, {}, {db->members.id.asc()});
    ASSERT_EQ(rows.size(), records.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i], MemberListRow(records[i]));
        // Every row except that last one has company1 present, including the one stored as an
        // empty text.
        ASSERT_TRUE(rows[i].id == absent || rows[i].company1);
        if (rows[i].company1) {
            // Each read text equals QString::fromUtf8 of the stored bytes, so invalid and cut-off
            // sequences decode exactly as Qt decodes them.
            EXPECT_EQ(*rows[i].company1, QString::fromUtf8(storedTexts[i]));
            // Characters end in a 0, as Qt's own conversions to other forms rely on.
            EXPECT_EQ(rows[i].emailPrivate->utf16()[rows[i].emailPrivate->size()], u'\0');
        }
    }
    EXPECT_FALSE(rows.last().company1);
    EXPECT_FALSE(rows.last().emailPrivate);

    // The texts outlive their rows, and changing one changes no other; a copied row keeps
    // its texts when the list it came from is gone, and assigning one text to another
    // shares it.
    QString first = *rows[0].emailPrivate;
    QString next = *rows[2].emailPrivate;
    // kept is a copy of row 7, which holds the 70000-byte text.
    MemberListRow kept = rows[7];
    OptionalText assigned;
    // assigned takes row 3's company, stored with a byte order mark, and its view reads "mit BOM"
    // without the mark.
    assigned = rows[3].company1;
    kept.location1 = kept.emailPrivate;
    // Clearing rows destroys the originals; the checks after it show that the copies and the
    // assigned text stay valid and independent.
    rows.clear();
    EXPECT_EQ(*kept.company1, QString::fromUtf8(storedTexts[7]));
    EXPECT_EQ(kept.location1, kept.emailPrivate);
    EXPECT_EQ(assigned.view(), QStringLiteral("mit BOM"));
    // Appending to first leaves next untouched, so the copied texts share no buffer that one
    // change could alter in another.
    first += QStringLiteral(" und mehr");
    EXPECT_EQ(next, QString::fromUtf8(storedTexts[2]));
    next.append(QLatin1Char('!'));
    EXPECT_EQ(first, QStringLiteral("Stahlwerk Nord GmbH und mehr"));
    EXPECT_EQ(next, QString::fromUtf8(storedTexts[2]) + QLatin1Char('!'));
}
