#pragma once

// The pattern every table follows. One declaration per table (an X-macro list of its
// columns in a header of its own under data/database/tables/) gives:
//   - the row record `<Row>Data`: one immutable row, one field per column, with value
//     equality, a hash, a text form and its columns (its JSON form: record_json.h);
//   - the change set `<Table>Changes`: one optional Value per column, its insert form
//     (the required columns as plain arguments), its text form and present columns;
//   - the table descriptor `<Table>Table`: the table name, the column descriptions, a
//     column handle per field, `map` (result row to record) and `validateIntegrity`;
//   - the SQL declaration of the table for a new database.
// The code that walks a table's columns (reading, writing, validating, text forms) is
// compiled once, in the table's own source file (TAVREL_DB_TABLE_DEFINITIONS in
// table_definitions.h); the header only declares it, so that a unit using a table
// compiles little of it.

#include "data/database/connection.h"
#include "data/database/database_errors.h"
#include "data/database/query.h"
#include "data/database/sql_value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace tavrel::db {

enum class ColumnKind { Integer, Text, Boolean, DateTime };

// A column default: none, a constant, or the time of the insert.
struct ColumnDefault {
    enum class Type { None, Integer, Text, Boolean, Now };
    Type type = Type::None;
    qint64 integer = 0;
    const char* text = nullptr;

    constexpr bool isNone() const { return type == Type::None; }
    // The default as an SQL literal: 1/0, a quoted text, a number, or the expression that
    // SQLite evaluates to the insertion time in whole seconds.
    QString sqlLiteral() const;
};

namespace def {
inline constexpr ColumnDefault none{};
inline constexpr ColumnDefault now{ColumnDefault::Type::Now};
constexpr ColumnDefault integer(qint64 value) { return {ColumnDefault::Type::Integer, value, nullptr}; }
constexpr ColumnDefault text(const char* value) { return {ColumnDefault::Type::Text, 0, value}; }
constexpr ColumnDefault boolean(bool value) { return {ColumnDefault::Type::Boolean, value ? 1 : 0, nullptr}; }
} // namespace def

// Kinds as they appear in the column lists; `Key` is the auto-incremented integer `id`.
namespace kind {
struct Key {};
struct Int {};
struct Text {};
struct Bool {};
struct DateTime {};
} // namespace kind

// Nullability as it appears in the column lists. `Required`: NOT NULL without default,
// so an insert must give it. `NotNull`: NOT NULL with a default (or the key).
namespace nulls {
struct Required {};
struct NotNull {};
struct Nullable {};
} // namespace nulls

template <typename T, ColumnKind K>
struct KindOf {
    using type = T;
    static constexpr ColumnKind kind = K;
};
template <typename K>
struct KindTraits;
template <>
struct KindTraits<kind::Key> : KindOf<qint64, ColumnKind::Integer> {};
template <>
struct KindTraits<kind::Int> : KindOf<qint64, ColumnKind::Integer> {};
template <>
struct KindTraits<kind::Text> : KindOf<QString, ColumnKind::Text> {};
template <>
struct KindTraits<kind::Bool> : KindOf<bool, ColumnKind::Boolean> {};
template <>
struct KindTraits<kind::DateTime> : KindOf<QDateTime, ColumnKind::DateTime> {};

// The record field type of a column: the kind's type, optional when nullable.
template <typename K, typename N>
using FieldType = std::conditional_t<std::is_same_v<N, nulls::Nullable>, std::optional<typename KindTraits<K>::type>,
                                     typename KindTraits<K>::type>;

// How a column definition is written: as the table declaration of a new database has
// it (quoted names, NULL/NOT NULL, CHECK on booleans), or as the upgrade steps write
// the tables and columns they add (plain names, no CHECK).
enum class DdlStyle { Declared, Upgrade };

// The description of one column.
struct ColumnDef {
    const char* field;      // record and change-set field, e.g. "memberId"
    const char* sqlName;    // e.g. "member_id"
    ColumnKind kind;
    bool nullable;
    bool requiredOnInsert;  // NOT NULL, no default, not the key
    bool autoKey;           // the PRIMARY KEY AUTOINCREMENT column `id`
    ColumnDefault defaultValue;
    const char* references; // table whose `id` the column refers to, or nullptr

    QString sqlType() const { return kind == ColumnKind::Text ? QStringLiteral("TEXT") : QStringLiteral("INTEGER"); }
    QString definition(DdlStyle style) const;
};

// Checked while the column lists compile: the nullability token must agree with the
// default, so that exactly the NOT NULL columns without default are required on insert.
template <typename K, typename N>
constexpr ColumnDef makeColumnDef(const char* field, const char* sqlName, ColumnDefault defaultValue,
                                    const char* references)
{
    constexpr bool key = std::is_same_v<K, kind::Key>;
    constexpr bool required = std::is_same_v<N, nulls::Required>;
    constexpr bool nullable = std::is_same_v<N, nulls::Nullable>;
    if (key && (nullable || required || !defaultValue.isNone()))
        throw "the key column is NotNull and has no default";
    if (required && !defaultValue.isNone())
        throw "a Required column has no default; use NotNull";
    if (!key && !required && !nullable && defaultValue.isNone())
        throw "a NotNull column without default is Required";
    return ColumnDef{field, sqlName, KindTraits<K>::kind, nullable, required, key, defaultValue, references};
}

// The failures of a change set; empty when it may be written.
// Whether a change set is checked as a new row (every required column present) or as an
// update of a stored row (only what it sets).
enum class WriteKind { update, insert };

class VerificationResult {
public:
    struct Failure {
        QString field;
        QString reason;
    };
    static QString requiredReason() { return QStringLiteral("Dieser Wert ist erforderlich, fehlt aber."); }

    void add(QString field, QString reason) { m_failures.append({std::move(field), std::move(reason)}); }
    bool isValid() const { return m_failures.isEmpty(); }
    const QList<Failure>& failures() const { return m_failures; }
    // "<change set> kann nicht gespeichert werden, weil: " and one line per failure; a
    // screen may show it as the text of a failed action, so it is German.
    QString message(const QString& changeSetText) const;

private:
    QList<Failure> m_failures;
};

// Column names and values of a record or change set, in column order.
struct ColumnValue {
    QString name;
    SqlValue value;
    bool operator==(const ColumnValue&) const = default;
};
using ColumnValues = QList<ColumnValue>;

// What all table descriptors offer, whatever their record type.
class TableBase {
public:
    virtual ~TableBase() = default;

    virtual const char* actualTableName() const = 0;
    virtual std::span<const ColumnDef> columnDefs() const = 0;
    // The one set of columns that must be unique together (members only), else empty.
    virtual QStringList uniqueKey() const = 0;

    QStringList primaryKey() const { return {QStringLiteral("id")}; }
    QList<QStringList> uniqueKeys() const;
    QStringList columnNames() const;
    const ColumnDef& column(QStringView sqlName) const;

    // "CREATE TABLE IF NOT EXISTS "t" (...);" as a new database declares the table.
    QString createTableStatement() const;
    // The table as an upgrade step creates it: the columns in upgrade style, leaving out
    // the columns that later steps add, under the given name (default: the table's own).
    QString upgradeCreateStatement(const QStringList& laterColumns, const QString& tableConstraint = {},
                                   const QString& name = {}) const;
    // `"t"."a", "t"."b", ...` in column order.
    QString selectList() const;
};

// Throws InvalidDataException with the failures when the change set may not be written.
template <typename S>
void requireValid(const typename S::Changes& changes, WriteKind kind)
{
    const VerificationResult result = S::validate(changes, kind);
    if (!result.isValid())
        throw InvalidDataException(result.message(S::changesText(changes)).toStdString());
}

// The descriptor of one table; S is the schema that the table's declaration generates.
template <typename S>
class Table : public TableBase {
public:
    using Schema = S;
    using Record = typename S::Record;
    using Changes = typename S::Changes;

    const char* actualTableName() const override { return S::tableName; }
    std::span<const ColumnDef> columnDefs() const override { return S::columns; }
    QStringList uniqueKey() const override { return S::uniqueKey(); }

    // The record of one result row, each column read under its SQL name (behind
    // `tablePrefix` and a point when given). Fails when a NOT NULL column is NULL.
    Record map(const SqlRow& row, const QString& tablePrefix = {}) const
    {
        return S::map(row, tablePrefix);
    }

    VerificationResult validateIntegrity(const Changes& changes, WriteKind kind) const
    {
        return S::validate(changes, kind);
    }
};

template <typename T>
QString Column<T>::sqlName() const
{
    return QString::fromLatin1(m_col->sqlName);
}

template <typename T>
QString Column<T>::qualifiedName() const
{
    return qualifiedColumnName(m_table, m_col->sqlName);
}

// An insert form's last parameter, so that the generated list of required parameters
// may end with a comma.
struct InsertEnd {};

// What every row record offers, from its table's schema: value equality (the record
// compares its own fields), a text form, its columns and a hash.
template <typename Record, typename TableSchema>
struct RecordBase {
    using Schema = TableSchema;
    bool operator==(const RecordBase&) const = default;
    // "<Row>Data(" + "field: value" per column, separated by ", " + ")".
    QString toString() const { return Schema::recordText(self()); }
    // Every NOT NULL column and each nullable column that holds a value.
    ColumnValues toColumns() const { return Schema::recordColumns(self()); }
    std::size_t hash() const { return Schema::recordHash(self()); }

private:
    const Record& self() const { return static_cast<const Record&>(*this); }
};

// What every change set offers besides its fields.
template <typename Changes, typename TableSchema>
struct ChangesBase {
    using Schema = TableSchema;
    bool operator==(const ChangesBase&) const = default;
    // "<Table>Changes(" + "field: Value(...)" or "field: Value.absent()" per column + ")".
    QString toString() const { return Schema::changesText(self()); }
    // The present values under their column names, in column order.
    ColumnValues toColumns() const { return Schema::changesColumns(self()); }

private:
    const Changes& self() const { return static_cast<const Changes&>(*this); }
};

} // namespace tavrel::db

// --- The generator -------------------------------------------------------------------
//
// A table's column list is a macro taking X and calling X(field, "sql_name", Kind,
// Nullability, Default, References) once per column in column order, where Kind is one
// of Key, Int, Text, Bool, DateTime (tavrel::db::kind), Nullability one of Required,
// NotNull, Nullable (tavrel::db::nulls), Default one of none, now, text("og"),
// integer(365), boolean(true) (tavrel::db::def) and References nullptr or the name of
// the table whose `id` the column refers to.

#define TAVREL_DB_FIELD_TYPE(K, N) ::tavrel::db::FieldType<::tavrel::db::kind::K, ::tavrel::db::nulls::N>

#define TAVREL_DB_RECORD_FIELD(name, sql, K, N, D, R) TAVREL_DB_FIELD_TYPE(K, N) name{};
#define TAVREL_DB_CHANGES_FIELD(name, sql, K, N, D, R) ::tavrel::db::Value<TAVREL_DB_FIELD_TYPE(K, N)> name;
#define TAVREL_DB_INDEX(name, sql, K, N, D, R) name,
#define TAVREL_DB_DEF(name, sql, K, N, D, R)                                                                 \
    ::tavrel::db::makeColumnDef<::tavrel::db::kind::K, ::tavrel::db::nulls::N>(#name, sql, ::tavrel::db::def::D, R),
#define TAVREL_DB_VISIT(name, sql, K, N, D, R)                                                                \
    f(std::integral_constant<int, Col::name>{}, &Record::name, &Changes::name);
#define TAVREL_DB_HANDLE(name, sql, K, N, D, R)                                                               \
    const ::tavrel::db::Column<TAVREL_DB_FIELD_TYPE(K, N)> name{Schema::tableName, Schema::columns[Schema::Col::name]};

#define TAVREL_DB_REQUIRED_PARAM(name, sql, K, N, D, R) TAVREL_DB_REQUIRED_PARAM_##N(name, K, N)
#define TAVREL_DB_REQUIRED_PARAM_Required(name, K, N) TAVREL_DB_FIELD_TYPE(K, N) name,
#define TAVREL_DB_REQUIRED_PARAM_NotNull(name, K, N)
#define TAVREL_DB_REQUIRED_PARAM_Nullable(name, K, N)
#define TAVREL_DB_REQUIRED_SET(name, sql, K, N, D, R) TAVREL_DB_REQUIRED_SET_##N(name)
#define TAVREL_DB_REQUIRED_SET_Required(name) changes.name = std::move(name);
#define TAVREL_DB_REQUIRED_SET_NotNull(name)
#define TAVREL_DB_REQUIRED_SET_Nullable(name)

// Declares the record, the change set, the schema and the descriptor of one table. The
// variadic arguments are the SQL names of the table's unique key, if it has one.
#define TAVREL_DB_TABLE(TableClass, RecordName, ChangesName, SQL_NAME, COLUMNS, ...)                          \
    struct TableClass##Schema;                                                                                \
    struct RecordName : ::tavrel::db::RecordBase<RecordName, TableClass##Schema> {                            \
        COLUMNS(TAVREL_DB_RECORD_FIELD)                                                                       \
        bool operator==(const RecordName&) const = default;                                                   \
    };                                                                                                        \
    struct ChangesName : ::tavrel::db::ChangesBase<ChangesName, TableClass##Schema> {                         \
        COLUMNS(TAVREL_DB_CHANGES_FIELD)                                                                      \
        /* The insert form: the required columns as plain values, the rest absent. */                         \
        static ChangesName insert(COLUMNS(TAVREL_DB_REQUIRED_PARAM)::tavrel::db::InsertEnd = {});             \
        bool operator==(const ChangesName&) const = default;                                                  \
    };                                                                                                        \
    struct TableClass##Schema {                                                                               \
        using Record = RecordName;                                                                            \
        using Changes = ChangesName;                                                                          \
        static constexpr const char* tableName = SQL_NAME;                                                    \
        static constexpr const char* recordName = #RecordName;                                                \
        static constexpr const char* changesName = #ChangesName;                                              \
        struct Col {                                                                                          \
            enum : int { COLUMNS(TAVREL_DB_INDEX) count };                                                    \
        };                                                                                                    \
        static constexpr std::array<::tavrel::db::ColumnDef, Col::count> columns{{COLUMNS(TAVREL_DB_DEF)}}; \
        static QStringList uniqueKey() { return QStringList{__VA_ARGS__}; }                                   \
        /* Compiled once, in the table's source file (TAVREL_DB_TABLE_DEFINITIONS). */                        \
        static Record read(const ::tavrel::db::Connection::Statement& statement,                              \
                           ::tavrel::db::DateTimeCache* dates);                                               \
        static Record map(const ::tavrel::db::SqlRow& row, const QString& tablePrefix);                       \
        static QString recordText(const Record& record);                                                      \
        static ::tavrel::db::ColumnValues recordColumns(const Record& record);                                \
        static std::size_t recordHash(const Record& record);                                                  \
        static QString changesText(const Changes& changes);                                               \
        static ::tavrel::db::ColumnValues changesColumns(const Changes& changes);                         \
        static std::uint64_t presentValues(const Changes& changes, QList<::tavrel::db::SqlValue>& values);  \
        static ::tavrel::db::VerificationResult validate(const Changes& changes, ::tavrel::db::WriteKind kind);         \
        template <typename F>                                                                                 \
        static void forEachField(F&& f)                                                                       \
        {                                                                                                     \
            COLUMNS(TAVREL_DB_VISIT)                                                                          \
        }                                                                                                     \
    };                                                                                                        \
    class TableClass : public ::tavrel::db::Table<TableClass##Schema> {                                       \
    public:                                                                                                   \
        COLUMNS(TAVREL_DB_HANDLE)                                                                             \
    };                                                                                                        \
    inline std::size_t qHash(const RecordName& record, std::size_t seed = 0) noexcept                         \
    {                                                                                                         \
        return ::tavrel::db::hashCombine(seed, record.hash());                                                \
    }                                                                                                         \
    inline ChangesName ChangesName::insert(COLUMNS(TAVREL_DB_REQUIRED_PARAM)::tavrel::db::InsertEnd)          \
    {                                                                                                         \
        ChangesName changes;                                                                                  \
        COLUMNS(TAVREL_DB_REQUIRED_SET)                                                                       \
        return changes;                                                                                       \
    }

// Every table's key, and the insertion and change times that SQLite fills in. Times are
// whole seconds since 1970; the current-time default is evaluated by SQLite at insert.
#define TAVREL_DB_ID_COLUMN(X) X(id, "id", Key, NotNull, none, nullptr)
#define TAVREL_DB_CREATED_AT_COLUMN(X) X(createdAt, "created_at", DateTime, NotNull, now, nullptr)
#define TAVREL_DB_UPDATED_AT_COLUMN(X) X(updatedAt, "updated_at", DateTime, NotNull, now, nullptr)
