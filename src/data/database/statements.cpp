/*
 * Builds the SQL texts of the typed statements from a table descriptor's column list and a bit
 * mask of the present columns, leaving every value as a ? mark to bind. Insert texts are cached
 * for the whole process behind a mutex, while the other statements are rebuilt on each call
 * because their conditions vary. BatchInserter reuses one prepared insert across rows that share a
 * mask and prepares a new one when the mask changes.
 */
#include "data/database/statements.h"

#include <mutex>
#include <tuple>
#include <unordered_map>

namespace tavrel::db {

namespace {

QString whereClause(const Expr& where)
{
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql();
}

// Bit i selects column i of the column list. Example: with columns id, name, created_at, mask
// 0b010 gives INSERT INTO "t" ("name") VALUES (?), and mask 0 gives INSERT INTO "t" DEFAULT
// VALUES.
QString buildInsert(const TableBase& table, std::uint64_t mask, InsertResult result)
{
    QStringList names;
    QStringList marks;
    const auto columns = table.columnDefs();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (mask & (std::uint64_t(1) << i)) {
            names << quoted(columns[i].sqlName);
            marks << QStringLiteral("?");
        }
    }
    QString text = QStringLiteral("INSERT INTO ") + quoted(table.actualTableName());
    if (names.isEmpty())
        text += QStringLiteral(" DEFAULT VALUES");
    else
        text += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
            + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    // RETURNING names every column in column order, whatever the mask, so the caller also receives
    // the key and the defaults that SQLite filled in.
    if (result == InsertResult::storedRow) {
        QStringList all;
        for (const ColumnDef& col : columns)
            all << quoted(col.sqlName);
        text += QStringLiteral(" RETURNING ") + all.join(QStringLiteral(", "));
    }
    return text;
}

} // namespace

QString insertStatement(const TableBase& table, std::uint64_t mask, InsertResult result)
{
    // Descriptors of different database objects are different objects, but all
    // descriptors of one table share the table name's text: key by that pointer.
    using Key = std::tuple<const void*, std::uint64_t, InsertResult>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            std::size_t hash = std::hash<const void*>{}(std::get<0>(key));
            hash = hashCombine(hash, std::hash<std::uint64_t>{}(std::get<1>(key)));
            return hashCombine(hash, std::size_t(std::get<2>(key)));
        }
    };
    static std::mutex mutex;
    static std::unordered_map<Key, QString, KeyHash> known;

    const Key key{table.actualTableName(), mask, result};
    // The lock covers both the lookup and the build, so concurrent first uses of one key build its
    // text once; the caller receives its own copy of the cached text.
    std::lock_guard guard(mutex);
    auto it = known.find(key);
    if (it == known.end())
        it = known.emplace(key, buildInsert(table, mask, result)).first;
    return it->second;
}

// The SET marks come before the condition's marks, so the values are bound with the column values
// first and the condition values after them.
QString updateStatement(const TableBase& table, std::uint64_t mask, const Expr& where)
{
    QStringList assignments;
    const auto columns = table.columnDefs();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (mask & (std::uint64_t(1) << i))
            assignments << quoted(columns[i].sqlName) + QStringLiteral(" = ?");
    }
    return QStringLiteral("UPDATE ") + quoted(table.actualTableName()) + QStringLiteral(" SET ")
        + assignments.join(QStringLiteral(", ")) + whereClause(where);
}

QString deleteStatement(const TableBase& table, const Expr& where)
{
    return QStringLiteral("DELETE FROM ") + quoted(table.actualTableName()) + whereClause(where);
}

QString selectStatement(const TableBase& table, const Expr& where, const QList<OrderingTerm>& orderBy,
                        bool limited, bool offset)
{
    QString text = QStringLiteral("SELECT ") + table.selectList() + QStringLiteral(" FROM ")
        + quoted(table.actualTableName()) + whereClause(where);
    if (!orderBy.isEmpty()) {
        QStringList terms;
        for (const OrderingTerm& term : orderBy)
            terms << term.sql;
        text += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    // OFFSET is only written after LIMIT, as SQLite's syntax requires; the bind order is the
    // condition values, then the limit, then the offset.
    if (limited)
        text += QStringLiteral(" LIMIT ?");
    if (limited && offset)
        text += QStringLiteral(" OFFSET ?");
    return text;
}

QString countStatement(const TableBase& table, const Expr& where)
{
    return QStringLiteral("SELECT COUNT(*) FROM ") + quoted(table.actualTableName()) + whereClause(where);
}

void BatchInserter::add(std::uint64_t mask, QList<SqlValue> values)
{
    // Example: the masks A, A, B, A prepare three statements, and the insert text for each mask
    // comes from the cache.
    if (!m_statement || mask != m_mask) {
        m_statement.reset();
        m_statement.emplace(m_connection.prepare(insertStatement(m_table, mask)));
        m_mask = mask;
    }
    m_statement->bind(std::move(values));
    m_statement->run();
    // Resetting after each run puts the kept statement back in a state where the next add can bind
    // and run it again.
    m_statement->reset();
}

} // namespace tavrel::db
