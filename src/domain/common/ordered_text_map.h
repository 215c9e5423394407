#pragma once

// A small map from text to text that keeps its insertion order: the imports' column
// mappings (field key -> file header) and field labels (field key -> German label).
// The screens list fields in this order and the stored JSON keeps it.

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <utility>

namespace tavrel {

class OrderedTextMap {
public:
    using Entry = std::pair<QString, QString>;

    OrderedTextMap() = default;
    OrderedTextMap(std::initializer_list<Entry> entries)
    {
        for (const Entry& entry : entries)
            insert(entry.first, entry.second);
    }

    // The value of the key, or nothing.
    std::optional<QString> value(const QString& key) const
    {
        const qsizetype index = indexOf(key);
        if (index < 0)
            return std::nullopt;
        return m_entries[index].second;
    }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }

    // A new key goes to the end; an existing key keeps its place and takes the value.
    void insert(const QString& key, const QString& value)
    {
        const qsizetype index = indexOf(key);
        if (index >= 0)
            m_entries[index].second = value;
        else
            m_entries.append({key, value});
    }
    // True when the key was there.
    bool remove(const QString& key)
    {
        const qsizetype index = indexOf(key);
        if (index < 0)
            return false;
        m_entries.removeAt(index);
        return true;
    }

    QStringList keys() const
    {
        QStringList result;
        for (const Entry& entry : m_entries)
            result.append(entry.first);
        return result;
    }

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry>& entries() const { return m_entries; }
    QList<Entry>::const_iterator begin() const { return m_entries.begin(); }
    QList<Entry>::const_iterator end() const { return m_entries.end(); }

    // Equal when the same pairs stand in the same order.
    bool operator==(const OrderedTextMap&) const = default;

private:
    qsizetype indexOf(const QString& key) const
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key)
                return i;
        return -1;
    }

    QList<Entry> m_entries;
};

// Field key -> header in the file.
using ColumnMapping = OrderedTextMap;
// Field key -> German label.
using FieldLabels = OrderedTextMap;

} // namespace tavrel
