#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>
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

// `rows` in German name order. `names(row)` gives a row's names in the order they
// count (last name, then first name); rows whose names are all equal keep their order.
// `descending` reverses the order of the names. The rows are moved to their places, so
// a list handed over with std::move is not copied.
template <typename Row, typename Names>
QList<Row> sortedByNames(QList<Row> rows, Names names, bool descending = false)
{
    std::vector<std::pair<QStringList, qsizetype>> keyed;
    keyed.reserve(static_cast<std::size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QStringList keys = names(std::as_const(rows)[i]);
        for (QString& key : keys)
            key = nameSortKey(key);
        keyed.emplace_back(std::move(keys), i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    // Place `i` takes the row at keyed[i].second; each cycle of that permutation is
    // followed once, holding one row aside.
    std::vector<bool> placed(keyed.size(), false);
    for (std::size_t start = 0; start < keyed.size(); ++start) {
        if (placed[start])
            continue;
        Row held = std::move(rows[qsizetype(start)]);
        std::size_t to = start;
        while (true) {
            placed[to] = true;
            const auto from = static_cast<std::size_t>(keyed[to].second);
            if (from == start) {
                rows[qsizetype(to)] = std::move(held);
                break;
            }
            rows[qsizetype(to)] = std::move(rows[qsizetype(from)]);
            to = from;
        }
    }
    return rows;
}

} // namespace tavrel
