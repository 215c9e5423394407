#pragma once

// Values as SQLite stores them, the four kinds of column value the program uses and how
// each is written and read back, the optional values of change sets, and result rows
// of custom selects.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavrel::db {

// NULL, an integer, a real, a text or a blob.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

inline bool isNull(const SqlValue& value)
{
    return std::holds_alternative<std::monostate>(value);
}

// The value as it would appear in a message.
QString sqlValueText(const SqlValue& value);

// A stored value that cannot be read as the column's kind (a text that is no number).
class ValueConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the values of one kind are stored and read back. Provided for the four kinds:
// integer (qint64), text (QString), boolean (bool) and date-time (QDateTime).
template <typename T>
struct Codec;

template <>
struct Codec<qint64> {
    static SqlValue encode(qint64 value) { return value; }
    // A stored real is truncated, a stored text parsed as an integer.
    static qint64 decode(const SqlValue& value);
    static QString text(qint64 value) { return QString::number(value); }
};

template <>
struct Codec<QString> {
    // A null QString is written as the empty text: only an absent optional writes NULL.
    static SqlValue encode(const QString& value) { return value.isNull() ? QString(QLatin1String("")) : value; }
    // The text form of whatever is stored.
    static QString decode(const SqlValue& value);
    static QString text(const QString& value) { return value; }
};

template <>
struct Codec<bool> {
    static SqlValue encode(bool value) { return qint64(value ? 1 : 0); }
    // Only 0 is false; any other stored number is true.
    static bool decode(const SqlValue& value) { return Codec<qint64>::decode(value) != 0; }
    static QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
};

// Whole seconds since 1970 (UTC). Writing drops the sub-second part by truncating the
// milliseconds toward zero; reading gives the instant as a local date-time. An invalid
// QDateTime stands for no date and is written as NULL.
template <>
struct Codec<QDateTime> {
    static SqlValue encode(const QDateTime& value);
    static QDateTime decode(const SqlValue& value) { return fromSeconds(Codec<qint64>::decode(value)); }
    static QDateTime fromSeconds(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds); }
    static qint64 toSeconds(const QDateTime& value) { return value.toMSecsSinceEpoch() / 1000; }
    // The least whole second that is not before `value`: a stored whole second lies
    // strictly before `value` exactly when it lies before this one.
    static qint64 secondsNotBefore(const QDateTime& value)
    {
        const qint64 ms = value.toMSecsSinceEpoch();
        return ms / 1000 + (ms % 1000 > 0 ? 1 : 0);
    }
    static QString text(const QDateTime& value) { return value.toString(Qt::ISODateWithMs); }
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
inline constexpr bool isOptional = IsOptional<T>::value;

template <typename T>
struct BaseTypeOf {
    using type = T;
};
template <typename T>
struct BaseTypeOf<std::optional<T>> {
    using type = T;
};
// The kind's value type of a field: QString for both QString and std::optional<QString>.
template <typename T>
using BaseType = typename BaseTypeOf<T>::type;

// Field-level helpers: a field is a kind's value type, or an optional of it when the
// column is nullable (std::nullopt is NULL).
template <typename T>
SqlValue encodeField(const T& value)
{
    if constexpr (isOptional<T>)
        return value ? Codec<BaseType<T>>::encode(*value) : SqlValue();
    else
        return Codec<T>::encode(value);
}

template <typename T>
QString fieldText(const T& value)
{
    if constexpr (isOptional<T>)
        return value ? Codec<BaseType<T>>::text(*value) : QStringLiteral("null");
    else
        return Codec<T>::text(value);
}

std::size_t hashCombine(std::size_t seed, std::size_t value);

template <typename T>
std::size_t fieldHash(const T& value)
{
    if constexpr (isOptional<T>)
        return value ? hashCombine(1, fieldHash(*value)) : 0;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return qHash(value.toMSecsSinceEpoch());
    else
        return qHash(value);
}

// Turns stored values into date-times, remembering the last conversions: the local
// time-zone lookup is the costly part of reading rows, and the same instants (import
// times, dates of birth) recur across many rows of one select.
class DateTimeCache {
public:
    QDateTime fromSeconds(qint64 seconds);

private:
    QHash<qint64, QDateTime> m_known;
};

// Reads a stored value as a field of type T. A NULL gives std::nullopt for an optional
// field; for a plain field the caller must have rejected it before.
template <typename T>
T decodeField(const SqlValue& value, DateTimeCache* dates = nullptr)
{
    if constexpr (isOptional<T>) {
        if (isNull(value))
            return std::nullopt;
        return decodeField<BaseType<T>>(value, dates);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        const qint64 seconds = Codec<qint64>::decode(value);
        return dates ? dates->fromSeconds(seconds) : Codec<QDateTime>::fromSeconds(seconds);
    } else {
        return Codec<T>::decode(value);
    }
}

// One optional value of a change set: absent (the column is not written), or present
// with a value. For a nullable column T is itself an optional, so a present
// std::nullopt writes NULL.
template <typename T>
class Value {
public:
    Value() = default;
    template <typename U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, Value> && std::is_constructible_v<T, U &&>)
    Value(U&& value) // NOLINT: implicit, so that `changes.sbv = QStringLiteral("1")` reads well
        : m_value(std::in_place, std::forward<U>(value))
    {
    }

    static Value absent() { return Value(); }

    bool present() const { return m_value.has_value(); }
    const T& value() const
    {
        if (!m_value)
            throw std::logic_error("Value.absent() has no value");
        return *m_value;
    }

    bool operator==(const Value&) const = default;

    // "Value.absent()" or "Value(" + the value's text + ")".
    QString toString() const
    {
        return m_value ? QStringLiteral("Value(") + fieldText(*m_value) + QLatin1Char(')')
                       : QStringLiteral("Value.absent()");
    }

private:
    std::optional<T> m_value;
};

// One row of a custom select: the result's column names and the row's values.
class SqlRow {
public:
    SqlRow() = default;
    SqlRow(std::shared_ptr<const QStringList> names, QList<SqlValue> values)
        : m_names(std::move(names)), m_values(std::move(values))
    {
    }

    int size() const { return int(m_values.size()); }
    QString name(int index) const { return m_names ? m_names->at(index) : QString(); }
    const SqlValue& at(int index) const { return m_values.at(index); }
    // The value under a column name; nullptr when the result has no such column.
    const SqlValue* find(QStringView name) const;

    // The value under a column name as a field of type T (qint64, QString, bool,
    // QDateTime, or an optional of one of them). A missing column or a NULL fails for a
    // plain T.
    template <typename T>
    T read(QStringView name) const
    {
        const SqlValue* value = find(name);
        static const SqlValue null;
        if (!value)
            value = &null;
        if constexpr (!isOptional<T>) {
            if (isNull(*value))
                throw ValueConversionError("Die Spalte \"" + name.toString().toStdString()
                                           + "\" hat keinen Wert.");
        }
        return decodeField<T>(*value);
    }

private:
    std::shared_ptr<const QStringList> m_names;
    QList<SqlValue> m_values;
};

} // namespace tavrel::db
