#pragma once

// What the member lists carry of a member: the texts they show, filter, sort and search
// on, and the row's key for reading the whole record where a card or an export needs
// it. Field names and types are those of MemberData, so that a rule written for one
// reads the other alike.
//
// One list holds tens of thousands of these, so a row keeps only these fields, and
// the texts that many members share (names, company, establishments, election units,
// places of work, groups, occupations) share one copy per load.

#include "data/database/tables/members_table.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel {

class AppDatabase;

// A text a member may lack, in the room of the text alone: an absent text is a null
// QString. A present text is never null (one stored as null is kept as an empty one),
// so that absent and empty stay apart. Reads like the std::optional<QString> of the
// whole record, so that one rule serves both.
class OptionalText {
public:
    OptionalText() = default;
    OptionalText(std::nullopt_t) {} // NOLINT(google-explicit-constructor)
    OptionalText(QString text) : m_text(text.isNull() ? QStringLiteral("") : std::move(text)) {} // NOLINT
    OptionalText(const std::optional<QString>& text) : OptionalText(text ? OptionalText(*text) : OptionalText()) {} // NOLINT
    OptionalText(std::optional<QString>&& text) // NOLINT(google-explicit-constructor)
        : OptionalText(text ? OptionalText(*std::move(text)) : OptionalText())
    {
    }

    explicit operator bool() const { return !m_text.isNull(); }
    bool has_value() const { return !m_text.isNull(); }
    const QString& operator*() const { return m_text; }
    const QString* operator->() const { return &m_text; }
    QString value_or(const QString& otherwise) const { return m_text.isNull() ? otherwise : m_text; }
    operator std::optional<QString>() const // NOLINT(google-explicit-constructor)
    {
        return m_text.isNull() ? std::nullopt : std::optional<QString>(m_text);
    }

    friend bool operator==(const OptionalText& a, const OptionalText& b)
    {
        return a.m_text.isNull() == b.m_text.isNull() && a.m_text == b.m_text;
    }

private:
    QString m_text;
};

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
