#pragma once

#include <QCollator>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace tavrel {

// The order in which a German reader expects names: letters with umlauts and other
// marks sort with their base letter (Ä with A, Ç with C), ß as ss, and case does not
// count. Only what is shown is sorted this way; stored orders keep their own rules.
//
// Making a collator is not free: make one per sort, not one per comparison.
class NameCollation {
public:
    NameCollation();

    // Negative, zero or positive, as a sorts before, with or after b.
    int compare(const QString& a, const QString& b) const;
    bool operator()(const QString& a, const QString& b) const { return compare(a, b) < 0; }

    // A key that compares like `compare` does, for sorting many rows with one key each.
    QCollatorSortKey sortKey(const QString& text) const;

private:
    QCollator m_collator;
};

// A copy of `rows` in German name order. `names(row)` gives a row's names in the order
// they count (last name, then first name); rows whose names are all equal keep their
// order. `descending` reverses the order of the names.
template <typename Row, typename Names>
QList<Row> sortedByNames(const QList<Row>& rows, Names names, bool descending = false)
{
    const NameCollation collation;
    struct Keyed {
        QList<QCollatorSortKey> keys;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Keyed entry{{}, i};
        for (const QString& name : QStringList(names(rows[i])))
            entry.keys.append(collation.sortKey(name));
        keyed.push_back(std::move(entry));
    }
    const int direction = descending ? -1 : 1;
    std::stable_sort(keyed.begin(), keyed.end(), [direction](const Keyed& a, const Keyed& b) {
        for (qsizetype k = 0; k < std::min(a.keys.size(), b.keys.size()); ++k)
            if (const int c = a.keys[k].compare(b.keys[k]); c != 0)
                return c * direction < 0;
        return false;
    });
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (const Keyed& entry : keyed)
        sorted.append(rows[entry.index]);
    return sorted;
}

} // namespace tavrel
