#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <numeric>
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

// Moves the rows to their places: place `i` takes the row at `order[i]`. Each cycle of
// that permutation is followed once, holding one row aside, so no row is copied.
template <typename Row>
void placeRows(QList<Row>& rows, const std::vector<qsizetype>& order)
{
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        Row held = std::move(rows[qsizetype(start)]);
        std::size_t to = start;
        while (true) {
            placed[to] = true;
            const auto from = static_cast<std::size_t>(order[to]);
            if (from == start) {
                rows[qsizetype(to)] = std::move(held);
                break;
            }
            rows[qsizetype(to)] = std::move(rows[qsizetype(from)]);
            to = from;
        }
    }
}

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
    std::vector<qsizetype> order;
    order.reserve(keyed.size());
    for (const auto& key : keyed)
        order.push_back(key.second);
    placeRows(rows, order);
    return rows;
}

// `rows` in German order of one name each (`name(row)` gives a reference to the row's
// own text): names of equal keys by their UTF-8 bytes, as the database orders texts,
// and rows of the same name keep their order. So rows read in any order come out as
// if the query had ordered them by the name first. A long list shares few names, so
// each distinct name gets its key once, the distinct names are ordered, and the rows
// are placed by the rank of their name.
template <typename Row, typename Name>
QList<Row> sortedByName(QList<Row> rows, Name name)
{
    const auto count = static_cast<std::size_t>(rows.size());
    std::vector<int> rankOf(count);
    std::vector<const QString*> distinct;
    {
        QHash<QStringView, int> seen;
        for (std::size_t i = 0; i < count; ++i) {
            const QString& text = name(std::as_const(rows)[qsizetype(i)]);
            auto known = seen.constFind(QStringView(text));
            if (known == seen.cend()) {
                known = seen.insert(QStringView(text), int(distinct.size()));
                distinct.push_back(&text);
            }
            rankOf[i] = *known;
        }
    }
    std::vector<QString> keys;
    keys.reserve(distinct.size());
    for (const QString* text : distinct)
        keys.push_back(nameSortKey(*text));
    std::vector<int> byKey(distinct.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) {
        const int byKeys = keys[std::size_t(a)].compare(keys[std::size_t(b)]);
        return byKeys != 0 ? byKeys < 0 : distinct[std::size_t(a)]->toUtf8() < distinct[std::size_t(b)]->toUtf8();
    });
    std::vector<int> rank(distinct.size());
    for (std::size_t i = 0; i < byKey.size(); ++i)
        rank[std::size_t(byKey[i])] = int(i);
    const std::size_t ranks = byKey.size();
    // Counted into place by rank: stable, in one pass.
    std::vector<qsizetype> firstOfRank(ranks + 1, 0);
    for (int& r : rankOf) {
        r = rank[std::size_t(r)];
        ++firstOfRank[std::size_t(r) + 1];
    }
    for (std::size_t r = 1; r < firstOfRank.size(); ++r)
        firstOfRank[r] += firstOfRank[r - 1];
    std::vector<qsizetype> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[std::size_t(firstOfRank[std::size_t(rankOf[i])]++)] = qsizetype(i);
    placeRows(rows, order);
    return rows;
}

// Texts in German name order, as sortedByName orders rows by their name.
QStringList sortedNames(QStringList names);

} // namespace tavrel
