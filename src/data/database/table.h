#pragma once

// The pattern every table follows. One declaration per table (an X-macro list of its
// columns, see tables.h) gives:
//   - the row record `<Row>Data`: one immutable row, one field per column, with value
//     equality, a hash, a text form, a JSON form and its columns;
//   - the change set `<Row>Changes`: one optional Value per column, its insert form
//     (the required columns as plain arguments), its text form and present columns;
//   - the table descriptor `<Table>Table`: the table name, the column descriptions, a
//     column handle per field, `map` (result row to record) and `validateIntegrity`;
//   - the SQL declaration of the table for a new database.

#include "data/database/database_errors.h"
#include "data/database/query.h"
#include "data/database/sql_value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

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
class VerificationResult {
public:
    struct Failure {
        QString field;
        QString reason;
    };
    static QString requiredReason() { return QStringLiteral("This value was required, but isn't present"); }

    void add(QString field, QString reason) { m_failures.append({std::move(field), std::move(reason)}); }
    bool isValid() const { return m_failures.isEmpty(); }
    const QList<Failure>& failures() const { return m_failures; }
    // "Sorry, <change set> cannot be used for that because: " and one line per failure.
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

namespace detail {

template <typename S, typename ValueAt>
typename S::Record readRecord(ValueAt&& valueAt, DateTimeCache* dates)
{
    typename S::Record record;
    S::forEachField([&](auto index, auto recordField, auto) {
        using T = std::remove_cvref_t<decltype(record.*recordField)>;
        const ColumnDef& col = S::columns[decltype(index)::value];
        const SqlValue& value = valueAt(decltype(index)::value);
        if constexpr (!isOptional<T>) {
            if (isNull(value))
                throw RowReadException(QStringLiteral("Die Spalte \"%1\" der Tabelle \"%2\" muss einen Wert haben, "
                                                      "enthält aber keinen.")
                                           .arg(QLatin1String(col.sqlName), QLatin1String(S::tableName))
                                           .toStdString());
        }
        try {
            record.*recordField = decodeField<T>(value, dates);
        } catch (const ValueConversionError& e) {
            throw RowReadException(QStringLiteral("Spalte \"%1\" der Tabelle \"%2\": %3")
                                       .arg(QLatin1String(col.sqlName), QLatin1String(S::tableName),
                                            QString::fromUtf8(e.what()))
                                       .toStdString());
        }
    });
    return record;
}

template <typename S>
QString recordText(const typename S::Record& record)
{
    QString text = QLatin1String(S::recordName) + QLatin1Char('(');
    S::forEachField([&](auto index, auto recordField, auto) {
        if (decltype(index)::value > 0)
            text += QStringLiteral(", ");
        text += QLatin1String(S::columns[decltype(index)::value].field) + QStringLiteral(": ")
            + fieldText(record.*recordField);
    });
    return text + QLatin1Char(')');
}

template <typename S>
nlohmann::ordered_json recordJson(const typename S::Record& record)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    S::forEachField([&](auto index, auto recordField, auto) {
        json[S::columns[decltype(index)::value].field] = fieldJson(record.*recordField);
    });
    return json;
}

template <typename S>
ColumnValues recordColumns(const typename S::Record& record)
{
    ColumnValues columns;
    S::forEachField([&](auto index, auto recordField, auto) {
        SqlValue value = encodeField(record.*recordField);
        if (!isNull(value))
            columns.append({QLatin1String(S::columns[decltype(index)::value].sqlName), std::move(value)});
    });
    return columns;
}

template <typename S>
std::size_t recordHash(const typename S::Record& record)
{
    std::size_t hash = 0;
    S::forEachField([&](auto, auto recordField, auto) { hash = hashCombine(hash, fieldHash(record.*recordField)); });
    return hash;
}

template <typename S>
QString changesText(const typename S::Changes& changes)
{
    QString text = QLatin1String(S::changesName) + QLatin1Char('(');
    S::forEachField([&](auto index, auto, auto changesField) {
        if (decltype(index)::value > 0)
            text += QStringLiteral(", ");
        text += QLatin1String(S::columns[decltype(index)::value].field) + QStringLiteral(": ")
            + (changes.*changesField).toString();
    });
    return text + QLatin1Char(')');
}

// The present values of a change set in column order, with a bit per present column.
template <typename S>
std::uint64_t presentValues(const typename S::Changes& changes, QList<SqlValue>& values)
{
    static_assert(S::columns.size() <= 64, "a column mask holds at most 64 columns");
    std::uint64_t mask = 0;
    S::forEachField([&](auto index, auto, auto changesField) {
        const auto& value = changes.*changesField;
        if (value.present()) {
            mask |= std::uint64_t(1) << decltype(index)::value;
            values.append(encodeField(value.value()));
        }
    });
    return mask;
}

template <typename S>
ColumnValues changesColumns(const typename S::Changes& changes)
{
    ColumnValues columns;
    S::forEachField([&](auto index, auto, auto changesField) {
        const auto& value = changes.*changesField;
        if (value.present())
            columns.append({QLatin1String(S::columns[decltype(index)::value].sqlName), encodeField(value.value())});
    });
    return columns;
}

template <typename S>
VerificationResult validate(const typename S::Changes& changes, bool isInserting)
{
    VerificationResult result;
    // A present null can only reach a nullable column: the fields of NOT NULL columns
    // cannot hold one. What is left is the check for missing required values.
    if (isInserting) {
        S::forEachField([&](auto index, auto, auto changesField) {
            const ColumnDef& col = S::columns[decltype(index)::value];
            if (col.requiredOnInsert && !(changes.*changesField).present())
                result.add(QLatin1String(col.field), VerificationResult::requiredReason());
        });
    }
    return result;
}

// Throws InvalidDataException with the failures when the change set may not be written.
template <typename S>
void requireValid(const typename S::Changes& changes, bool isInserting)
{
    const VerificationResult result = validate<S>(changes, isInserting);
    if (!result.isValid())
        throw InvalidDataException(result.message(changesText<S>(changes)).toStdString());
}

} // namespace detail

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
        const QString prefix = tablePrefix.isEmpty() ? QString() : tablePrefix + QLatin1Char('.');
        static const SqlValue null;
        return detail::readRecord<S>(
            [&](int index) -> const SqlValue& {
                const SqlValue* value = row.find(prefix + QLatin1String(S::columns[index].sqlName));
                return value ? *value : null;
            },
            nullptr);
    }

    VerificationResult validateIntegrity(const Changes& changes, bool isInserting = false) const
    {
        return detail::validate<S>(changes, isInserting);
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
// compares its own fields), a text form, a JSON form, its columns and a hash.
template <typename Record, typename Schema>
struct RecordBase {
    bool operator==(const RecordBase&) const = default;
    // "<Row>Data(" + "field: value" per column, separated by ", " + ")".
    QString toString() const { return detail::recordText<Schema>(self()); }
    // Field names as keys, date-times as milliseconds since 1970, absent values as null.
    nlohmann::ordered_json toJson() const { return detail::recordJson<Schema>(self()); }
    // Every NOT NULL column and each nullable column that holds a value.
    ColumnValues toColumns() const { return detail::recordColumns<Schema>(self()); }
    std::size_t hash() const { return detail::recordHash<Schema>(self()); }

private:
    const Record& self() const { return static_cast<const Record&>(*this); }
};

// What every change set offers besides its fields.
template <typename Changes, typename Schema>
struct ChangesBase {
    bool operator==(const ChangesBase&) const = default;
    // "<Row>Changes(" + "field: Value(...)" or "field: Value.absent()" per column + ")".
    QString toString() const { return detail::changesText<Schema>(self()); }
    // The present values under their column names, in column order.
    ColumnValues toColumns() const { return detail::changesColumns<Schema>(self()); }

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
