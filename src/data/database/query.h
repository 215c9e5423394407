#pragma once

// Conditions and orderings built from column handles. Every value a condition compares
// with is a bound parameter; only column and table names become SQL text.

#include "data/database/sql_value.h"

#include <QList>
#include <QString>

namespace tavrel::db {

struct ColumnDef;

// A condition: SQL text with ? placeholders and the values bound to them, in order. An
// empty condition selects every row.
class Expr {
public:
    Expr() = default;
    // A condition of the caller's own, such as a sub-select; values go to its ? marks.
    static Expr custom(QString sql, QList<SqlValue> values = {}) { return Expr(std::move(sql), std::move(values)); }

    const QString& sql() const { return m_sql; }
    const QList<SqlValue>& values() const { return m_values; }
    bool isEmpty() const { return m_sql.isEmpty(); }

    friend Expr operator&&(const Expr& a, const Expr& b) { return join(a, b, QStringLiteral(" AND ")); }
    friend Expr operator||(const Expr& a, const Expr& b) { return join(a, b, QStringLiteral(" OR ")); }
    friend Expr operator!(const Expr& a)
    {
        return a.isEmpty() ? a : Expr(QStringLiteral("NOT (") + a.m_sql + QLatin1Char(')'), a.m_values);
    }

private:
    Expr(QString sql, QList<SqlValue> values) : m_sql(std::move(sql)), m_values(std::move(values)) {}
    static Expr join(const Expr& a, const Expr& b, const QString& op)
    {
        if (a.isEmpty())
            return b;
        if (b.isEmpty())
            return a;
        return Expr(QLatin1Char('(') + a.m_sql + op + b.m_sql + QLatin1Char(')'), a.m_values + b.m_values);
    }

    QString m_sql;
    QList<SqlValue> m_values;
};

// One term of an ORDER BY.
struct OrderingTerm {
    QString sql;
};

// A table or column name in double quotes, as SQL quotes identifiers.
QString quoted(const char* name);

// `"table"."column"`.
QString qualifiedColumnName(const char* table, const char* column);

// The handle of one column of a table descriptor, typed by the record field it fills.
// Filters and orderings name columns through these handles.
template <typename T>
class Column {
public:
    using FieldType = T;
    using ValueType = BaseType<T>;

    constexpr Column(const char* table, const ColumnDef& col) : m_table(table), m_col(&col) {}

    const ColumnDef& col() const { return *m_col; }
    QString sqlName() const;
    QString qualifiedName() const;

    Expr equals(const ValueType& value) const { return compare("=", value); }
    Expr notEquals(const ValueType& value) const { return compare("<>", value); }
    Expr lessThan(const ValueType& value) const { return compare("<", value); }
    Expr lessOrEqual(const ValueType& value) const { return compare("<=", value); }
    Expr greaterThan(const ValueType& value) const { return compare(">", value); }
    Expr greaterOrEqual(const ValueType& value) const { return compare(">=", value); }
    Expr isNull() const { return Expr::custom(qualifiedName() + QStringLiteral(" IS NULL")); }
    Expr isNotNull() const { return Expr::custom(qualifiedName() + QStringLiteral(" IS NOT NULL")); }
    Expr isIn(const QList<ValueType>& values) const { return membership(values, false); }
    Expr isNotIn(const QList<ValueType>& values) const { return membership(values, true); }
    // SQL LIKE with the pattern bound as a value (ASCII letters compare case-insensitively).
    Expr like(const QString& pattern) const
        requires std::is_same_v<ValueType, QString>
    {
        return Expr::custom(qualifiedName() + QStringLiteral(" LIKE ?"), {pattern});
    }

    OrderingTerm asc() const { return {qualifiedName() + QStringLiteral(" ASC")}; }
    OrderingTerm desc() const { return {qualifiedName() + QStringLiteral(" DESC")}; }

private:
    Expr compare(const char* op, const ValueType& value) const
    {
        return Expr::custom(qualifiedName() + QLatin1Char(' ') + QLatin1String(op) + QStringLiteral(" ?"),
                            {Codec<ValueType>::encode(value)});
    }

    Expr membership(const QList<ValueType>& values, bool negated) const
    {
        if (values.isEmpty()) // "x IN ()" is no valid SQL; an empty list matches nothing
            return Expr::custom(negated ? QStringLiteral("1") : QStringLiteral("0"));
        QList<SqlValue> bound;
        bound.reserve(values.size());
        QString marks;
        for (const ValueType& value : values) {
            bound.append(Codec<ValueType>::encode(value));
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        }
        return Expr::custom(qualifiedName() + (negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                                + marks + QLatin1Char(')'),
                            std::move(bound));
    }

    const char* m_table;
    const ColumnDef* m_col;
};

} // namespace tavrel::db
