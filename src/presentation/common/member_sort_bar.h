#pragma once

#include "core/utils/name_collation.h"
#include "data/database/member_list_row.h"
#include "data/database/tables/members_table.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace tavrel {

enum class MemberSortField { name, ogName };
enum class MemberSortOrder { asc, desc };

// The common sort choice of member lists: clicking the active key flips the direction,
// clicking another key makes it the key, ascending.
struct MemberSortState {
    MemberSortField field = MemberSortField::name;
    MemberSortOrder order = MemberSortOrder::asc;
    void choose(MemberSortField key);
};

// The thin bar above every member list for choosing the sort key and direction. It
// keeps no choice of its own: the screen sets the current key and order.
class MemberSortBar : public QWidget {
    Q_OBJECT
public:
    MemberSortBar(MemberSortField currentField, MemberSortOrder currentOrder,
                  std::function<void(MemberSortField)> onChanged, bool showOg, QWidget* parent = nullptr);

    void setCurrent(MemberSortField field, MemberSortOrder order);
    // Whether the OG key is offered (lists of the election unit, whose members belong
    // to several local groups).
    void setShowOg(bool showOg);

    // Sorted copy of `members`: by last then first name, or by OG name then last name,
    // in the order a German reader expects (see nameSortKey); members with equal
    // names keep their order.
    template <typename Member>
    static QList<Member> sortMembers(QList<Member> members, MemberSortField field, MemberSortOrder order)
    {
        // The same keys as sortKeyOf, compared the same way as sortsBefore.
        return sortedByNames(
            std::move(members),
            [field](const Member& m) {
                return field == MemberSortField::name ? QStringList{m.lastName, m.firstName}
                                                      : QStringList{m.ogName.value_or(QString()), m.lastName};
            },
            order == MemberSortOrder::desc);
    }

    // The texts a member is ordered by under `field`: the key and its tie-break, as
    // nameSortKey gives them. Lists that sort often keep them rather than making them
    // per sort.
    struct SortKey {
        QString primary;
        QString secondary;
    };
    static SortKey sortKeyOf(const MemberListRow& member, MemberSortField field);
    // The order of sortMembers on such keys.
    static bool sortsBefore(const SortKey& a, const SortKey& b, MemberSortOrder order);

private:
    void rebuild();

    MemberSortField m_field;
    MemberSortOrder m_order;
    std::function<void(MemberSortField)> m_onChanged;
    bool m_showOg;
    QHBoxLayout* m_layout;
};

} // namespace tavrel
