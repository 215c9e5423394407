#pragma once

// What the member lists carry of a member: the texts they show, filter, sort and search
// on, and the row's key for reading the whole record where a card or an export needs
// it. Field names and types are those of MemberData, so that a rule written for one
// reads the other alike.
//
// One list holds tens of thousands of these, so a row keeps only these fields, and
// the texts that many members share (names, company, establishments, election units,
// places of work, groups, occupations) share one copy per load.

#include "data/database/compact_text.h"
#include "data/database/tables/members_table.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel {

class AppDatabase;

struct MemberListRow {
    qint64 id = 0; // the row of the members table
    QString memberId;
    QString lastName;
    QString firstName;
    std::optional<QDateTime> birthDate;
    OptionalText gender;
    OptionalText famRs;
    OptionalText sbv;
    OptionalText emailPrivate;
    OptionalText emailAih;
    OptionalText phonePrivate;
    OptionalText mobilePrivate;
    OptionalText company1;
    OptionalText location1;
    OptionalText preferredLocation;
    OptionalText workLocation;
    OptionalText activity;
    std::optional<QDateTime> mteSince;
    OptionalText contributionGroup;
    OptionalText ogName;

    MemberListRow() = default;
    // The list row of a whole record (lists built from full records, tests).
    MemberListRow(const MemberData& member); // NOLINT(google-explicit-constructor)

    bool operator==(const MemberListRow&) const = default;
};

// The rows of the members table that `where` selects, as list rows, in the order of
// `orderBy`: one statement, the result sized from a count first.
QList<MemberListRow> readMemberListRows(AppDatabase& database, const db::Expr& where,
                                        const QList<db::OrderingTerm>& orderBy);

} // namespace tavrel
