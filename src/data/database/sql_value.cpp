/*
 * Converts stored SQLite values into the program's kinds and into message text, and backs the
 * date-time cache and name lookup used when reading rows. Integer reading is also the base of the
 * boolean and date-time readers in the header, so its rules (NULL as 0, a real truncated toward
 * zero, a text trimmed and parsed) decide what those kinds accept as well.
 */
#include "data/database/sql_value.h"

#include <cmath>

namespace tavrel::db {

namespace {

// Beyond this many distinct instants a select stops remembering new ones.
constexpr qsizetype kDateTimeCacheLimit = 1 << 16;

} // namespace

QString sqlValueText(const SqlValue& value)
{
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("NULL"); }
        QString operator()(qint64 v) const { return QString::number(v); }
        // Reals are printed with at most 15 significant digits in the shorter of fixed or exponent
        // form, so 0.1 reads "0.1" and 1e20 reads "1e+20".
        QString operator()(double v) const { return QString::number(v, 'g', 15); }
        QString operator()(const QString& v) const { return v; }
        QString operator()(const QByteArray& v) const { return QString::fromUtf8(v); }
    };
    return std::visit(Visitor{}, value);
}

qint64 Codec<qint64>::decode(const SqlValue& value)
{
    struct Visitor {
        // A NULL reads as 0, so a plain field must reject NULL before it gets here, as
        // SqlRow::read does.
        qint64 operator()(std::monostate) const { return 0; }
        qint64 operator()(qint64 v) const { return v; }
        qint64 operator()(double v) const { return qint64(std::trunc(v)); }
        qint64 operator()(const QString& v) const { return parse(v); }
        qint64 operator()(const QByteArray& v) const { return parse(QString::fromUtf8(v)); }

        // The integer parse runs first so that large integers keep every digit. Example: " 42 "
        // gives 42, "3.7" fails as an integer and gives 3 as a real, and "inf" or "abc" throw.
        static qint64 parse(const QString& text)
        {
            bool ok = false;
            const QString trimmed = text.trimmed();
            const qint64 whole = trimmed.toLongLong(&ok);
            if (ok)
                return whole;
            const double real = trimmed.toDouble(&ok);
            if (ok && std::isfinite(real))
                return qint64(std::trunc(real));
            throw ValueConversionError("Der gespeicherte Text \"" + text.toStdString()
                                       + "\" ist keine Zahl.");
        }
    };
    return std::visit(Visitor{}, value);
}

QString Codec<QString>::decode(const SqlValue& value)
{
    // A stored text comes back unchanged; any other value takes its message form, so a NULL reads
    // as the text "NULL".
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    return sqlValueText(value);
}

SqlValue Codec<QDateTime>::encode(const QDateTime& value)
{
    if (!value.isValid())
        return SqlValue();
    // Integer division truncates toward zero: -1.5 s is stored as -1.
    return toSeconds(value);
}

std::size_t hashCombine(std::size_t seed, std::size_t value)
{
    // Mixes the value into the seed with shifts of the seed, so the order in which hashes are
    // combined changes the result.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

QDateTime DateTimeCache::fromSeconds(qint64 seconds)
{
    const auto known = m_known.constFind(seconds);
    if (known != m_known.cend())
        return *known;
    QDateTime converted = Codec<QDateTime>::fromSeconds(seconds);
    // Once the cache is full, new instants are still converted on every call but no longer stored,
    // which keeps the cache's memory bounded for the select.
    if (m_known.size() < kDateTimeCacheLimit)
        m_known.insert(seconds, converted);
    return converted;
}

const SqlValue* SqlRow::find(QStringView name) const
{
    if (!m_names)
        return nullptr;
    // The loop stops at the shorter of the name and value lists, and when names repeat, the first
    // match wins.
    for (qsizetype i = 0; i < m_names->size() && i < m_values.size(); ++i) {
        if (m_names->at(i) == name)
            return &m_values.at(i);
    }
    return nullptr;
}

} // namespace tavrel::db
