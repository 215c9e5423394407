#pragma once

// The SQL of the typed statements, built from the table descriptors; values never
// become SQL text.

#include "data/database/connection.h"
#include "data/database/table.h"

#include <cstdint>
#include <optional>

namespace tavrel::db {

// Whether an INSERT hands the stored row back (in column order).
enum class InsertResult { none, storedRow };

// INSERT naming the columns of the mask (bit i: column i) in column order; with no
// column, a row of defaults. The texts are built once per table, mask and result.
QString insertStatement(const TableBase& table, std::uint64_t mask, InsertResult result = InsertResult::none);
// UPDATE setting the columns of the mask, with the condition's ? marks after them.
QString updateStatement(const TableBase& table, std::uint64_t mask, const Expr& where);
QString deleteStatement(const TableBase& table, const Expr& where);
// SELECT of every column in column order; LIMIT and OFFSET are bound values too.
QString selectStatement(const TableBase& table, const Expr& where, const QList<OrderingTerm>& orderBy,
                        bool limited, bool offset);
QString countStatement(const TableBase& table, const Expr& where);

// Inserts one change set after validating it; returns the new row's id.
template <typename T>
qint64 insertRow(Connection& connection, const T& table, const typename T::Changes& row)
{
    using S = typename T::Schema;
    requireValid<S>(row, WriteKind::insert);
    QList<SqlValue> values;
    const std::uint64_t mask = S::presentValues(row, values);
    Connection::Statement statement = connection.prepare(insertStatement(table, mask));
    statement.bind(std::move(values));
    statement.run();
    return connection.lastInsertRowId();
}

// Runs many inserts into one table, keeping the prepared statement while the present
// columns stay the same.
class BatchInserter {
public:
    BatchInserter(Connection& connection, const TableBase& table) : m_connection(connection), m_table(table) {}
    void add(std::uint64_t mask, QList<SqlValue> values);

private:
    Connection& m_connection;
    const TableBase& m_table;
    std::optional<Connection::Statement> m_statement;
    std::uint64_t m_mask = 0;
};

} // namespace tavrel::db
