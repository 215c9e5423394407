/*
 * Generic bodies for the static members of a table schema, stamped out once per table by
 * TAVREL_DB_TABLE_DEFINITIONS. Each function walks the schema through S::forEachField, whose
 * callback gets a compile-time index, a pointer to the Record member and a pointer to the Changes
 * member. The index picks the matching entry of S::columns, so field order and column order must
 * agree. Reading funnels through readRecord, fed by a lookup by position or by name. Writing turns
 * fields into SqlValues with encodeField, either as name/value pairs or as a value list plus a
 * column bitmask.
 */
#pragma once

// The code that walks a table's columns, compiled once per table: each table's source
// file says TAVREL_DB_TABLE_DEFINITIONS(<Table>) after including its declaration.

#include "data/database/table.h"

namespace tavrel::db {

namespace detail {

// Builds a Record by asking valueAt for each column's value by index and decoding it into the
// field's type, passing dates through to decodeField (mapRecord passes null). Both a missing value
// and a conversion failure end in RowReadException naming the column and the table, so callers
// only need to catch that one type.
template <typename S, typename ValueAt>
typename S::Record readRecord(ValueAt&& valueAt, DateTimeCache* dates)
{
    typename S::Record record;
    S::forEachField([&](auto index, auto recordField, auto) {
        using T = std::remove_cvref_t<decltype(record.*recordField)>;
        // The index arrives as a type carrying a constant, so decltype(index)::value can index
        // S::columns at compile time; the same number goes to valueAt.
        const ColumnDef& col = S::columns[decltype(index)::value];
        const SqlValue& value = valueAt(decltype(index)::value);
        // Optional fields take null and leave it to decodeField; for the rest the check comes
        // before decoding, so the message reports a missing value rather than a conversion error.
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
            // The converter's own message is kept after the column and table names.
            throw RowReadException(QStringLiteral("Spalte \"%1\" der Tabelle \"%2\": %3")
                                       .arg(QLatin1String(col.sqlName), QLatin1String(S::tableName),
                                            QString::fromUtf8(e.what()))
                                       .toStdString());
        }
    });
    return record;
}

// The record of a result row read by column name, behind `tablePrefix` and a point when
// given.
template <typename S>
typename S::Record mapRecord(const SqlRow& row, const QString& tablePrefix)
{
    // With prefix "m" the lookups are "m.<sql_name>"; an empty prefix looks up the bare SQL name.
    const QString prefix = tablePrefix.isEmpty() ? QString() : tablePrefix + QLatin1Char('.');
    // A column absent from the row reads as this shared null, so it throws the same "must have a
    // value" error as a stored null for non-optional fields. It is static because the lambda
    // returns a reference that must outlive the call.
    static const SqlValue null;
    return readRecord<S>(
        [&](int index) -> const SqlValue& {
            const SqlValue* value = row.find(prefix + QLatin1String(S::columns[index].sqlName));
            return value ? *value : null;
        },
        nullptr);
}

// Renders recordName followed by "(field: value, field: value)" in column order, using the C++
// field names from S::columns rather than the SQL names.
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

// Name/value pairs for every field whose encoding is not null. Null fields are dropped, so the
// list can be shorter than S::columns and its positions need not match column indices.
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

// Folds each field's hash into the running value in column order, starting from zero.
template <typename S>
std::size_t recordHash(const typename S::Record& record)
{
    std::size_t hash = 0;
    S::forEachField([&](auto, auto recordField, auto) { hash = hashCombine(hash, fieldHash(record.*recordField)); });
    return hash;
}

// Same layout as recordText, but each entry is rendered by its own toString, so fields without a
// present value are listed too.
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
    // Bit i stands for column i, so a 65th column would shift past the word.
    static_assert(S::columns.size() <= 64, "a column mask holds at most 64 columns");
    std::uint64_t mask = 0;
    S::forEachField([&](auto index, auto, auto changesField) {
        const auto& value = changes.*changesField;
        if (value.present()) {
            // Present values in columns 0, 2 and 5 give mask 0b100101 (37) and append three values
            // in that order; values is appended to, never cleared.
            mask |= std::uint64_t(1) << decltype(index)::value;
            values.append(encodeField(value.value()));
        }
    });
    return mask;
}

// Pairs for each present field; a present null stays in the list, unlike recordColumns, which
// drops null values.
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

// Updates always pass. For inserts, every requiredOnInsert column without a present value is
// reported under its field name, all of them rather than only the first.
template <typename S>
VerificationResult validate(const typename S::Changes& changes, WriteKind kind)
{
    VerificationResult result;
    // A present null can only reach a nullable column: the fields of NOT NULL columns
    // cannot hold one. What is left is the check for missing required values.
    if (kind == WriteKind::insert) {
        S::forEachField([&](auto index, auto, auto changesField) {
            const ColumnDef& col = S::columns[decltype(index)::value];
            if (col.requiredOnInsert && !(changes.*changesField).present())
                result.add(QLatin1String(col.field), VerificationResult::requiredReason());
        });
    }
    return result;
}

} // namespace detail

} // namespace tavrel::db

// Defines the nine static members of TableClass##Schema by forwarding to the detail templates;
// TableClass##Schema must name the schema where the macro is expanded. read hands each column
// index straight to statement.value, so the statement must select its columns in S::columns order.
#define TAVREL_DB_TABLE_DEFINITIONS(TableClass)                                                               \
    TableClass##Schema::Record TableClass##Schema::read(const ::tavrel::db::Connection::Statement& statement, \
                                                        ::tavrel::db::DateTimeCache* dates)                   \
    {                                                                                                         \
        return ::tavrel::db::detail::readRecord<TableClass##Schema>(                                          \
            [&](int index) { return statement.value(index); }, dates);                                        \
    }                                                                                                         \
    TableClass##Schema::Record TableClass##Schema::map(const ::tavrel::db::SqlRow& row,                       \
                                                       const QString& tablePrefix)                            \
    {                                                                                                         \
        return ::tavrel::db::detail::mapRecord<TableClass##Schema>(row, tablePrefix);                         \
    }                                                                                                         \
    QString TableClass##Schema::recordText(const Record& record)                                              \
    {                                                                                                         \
        return ::tavrel::db::detail::recordText<TableClass##Schema>(record);                                  \
    }                                                                                                         \
    ::tavrel::db::ColumnValues TableClass##Schema::recordColumns(const Record& record)                        \
    {                                                                                                         \
        return ::tavrel::db::detail::recordColumns<TableClass##Schema>(record);                               \
    }                                                                                                         \
    std::size_t TableClass##Schema::recordHash(const Record& record)                                          \
    {                                                                                                         \
        return ::tavrel::db::detail::recordHash<TableClass##Schema>(record);                                  \
    }                                                                                                         \
    QString TableClass##Schema::changesText(const Changes& changes)                                       \
    {                                                                                                         \
        return ::tavrel::db::detail::changesText<TableClass##Schema>(changes);                              \
    }                                                                                                         \
    ::tavrel::db::ColumnValues TableClass##Schema::changesColumns(const Changes& changes)                 \
    {                                                                                                         \
        return ::tavrel::db::detail::changesColumns<TableClass##Schema>(changes);                           \
    }                                                                                                         \
    std::uint64_t TableClass##Schema::presentValues(const Changes& changes,                                 \
                                                    QList<::tavrel::db::SqlValue>& values)                    \
    {                                                                                                         \
        return ::tavrel::db::detail::presentValues<TableClass##Schema>(changes, values);                      \
    }                                                                                                         \
    ::tavrel::db::VerificationResult TableClass##Schema::validate(const Changes& changes, ::tavrel::db::WriteKind kind) \
    {                                                                                                         \
        return ::tavrel::db::detail::validate<TableClass##Schema>(changes, kind);                      \
    }
