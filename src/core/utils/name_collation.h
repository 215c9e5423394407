#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace tavrel {

// The form of a name under which it sorts as a German reader expects: letters with
// umlauts and other marks as their base letter (Ä as a, Ç as c, Ø as o), ß as ss, all
// in lower case. Compared by UTF-16 code units, such keys give the order of German
// name lists, in which "Bäcker" comes before "Braun" and "Öztürk" before "Zander";
// names that differ only in marks or case get the same key. Only what is shown is
// sorted this way; stored orders keep their own rules.
QString nameSortKey(const QString& name);

// Negative, zero or positive, as `a` sorts before, with or after `b` by nameSortKey.
int compareNames(const QString& a, const QString& b);

// A copy of `rows` in German name order. `names(row)` gives a row's names in the order
// they count (last name, then first name); rows whose names are all equal keep their
// order. `descending` reverses the order of the names.
template <typename Row, typename Names>
QList<Row> sortedByNames(const QList<Row>& rows, Names names, bool descending = false)
{
    std::vector<std::pair<QStringList, qsizetype>> keyed;
    keyed.reserve(static_cast<std::size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QStringList keys = names(rows[i]);
        for (QString& key : keys)
            key = nameSortKey(key);
        keyed.emplace_back(std::move(keys), i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (const auto& entry : keyed)
        sorted.append(rows[entry.second]);
    return sorted;
}

} // namespace tavrel
