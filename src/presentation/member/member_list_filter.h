#pragma once

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "presentation/communication/member_filter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrel {

// The category chips of the member list, in chip order.
enum class MemberListCategory { alle, jugend, senioren, beamte, frauenvertretung };

QString memberListCategoryLabel(MemberListCategory category);

// The member list's own filters on top of the search: one category and four field
// filters (an empty set lets every value pass).
struct MemberListFilter {
    MemberListCategory category = MemberListCategory::alle;
    bool includeDivers = false;
    QStringList activity;
    QStringList company;
    QStringList gender;
    QStringList contributionGroup;

    bool hasFieldFilters() const;
    // Anything that "Filter zurücksetzen" would clear.
    bool isActive() const { return category != MemberListCategory::alle || hasFieldFilters(); }
    void reset();

    // Whether a member passes the category and the field filters.
    std::function<bool(const MemberListRow&)> test(DataMode mode, const QDateTime& now) const;
};

// The rows a member list shows before sorting, in the order of the load: on the SBV
// list only the marked members, otherwise those that pass the category and the field
// filters.
MemberRows scopedRows(const KeyedMembers& members, bool sbvOnly, const MemberListFilter& filter,
                      DataMode mode, const QDateTime& now);

// The present, non-empty values of a field, each once, in first-seen order.
QStringList distinctFieldValues(const QList<MemberListRow>& rows,
                                OptionalText MemberListRow::*field);

} // namespace tavrel
