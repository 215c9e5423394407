#pragma once

// The delegates (volunteers who phone a share of the phone list) of each data mode, and
// the assignment of members to them. An assignment lives in the delegate column of
// the member's phone-list entry in that mode; a member has at most one delegate per
// mode. A write of several statements is one transaction: it happens whole or not at
// all, and inside a caller's transaction it becomes part of that one.

#include "core/clock.h"
#include "core/data_mode.h"
#include "data/database/query.h"
#include "data/database/tables/delegates_table.h"
#include "domain/common/database_service.h"
#include "domain/phone_list/phone_list_rules.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrel {

// Member numbers by delegate id.
using MembersByDelegate = QHash<qint64, QStringList>;

// A delegate's colour (ARGB) when it has none of its own: teal.
inline constexpr qint64 kDefaultDelegateColor = 0xFF00796B;

class DelegateService : public DatabaseService {
public:
    // The longest name a delegate may have; a longer one is refused, never cut.
    static constexpr int kMaxNameLength = 100;

    explicit DelegateService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // The delegates of the mode by name, in the German order of the member lists
    // (bernd between Anna and Zoe, Ömer among the o's), equal names by creation.
    QList<DelegateData> getAllDelegates(DataMode dataMode) const;
    // A new delegate of the mode; colour and notes may be none. Its created and changed
    // times are the service clock's now. A name that checkName refuses, or notes that
    // notesRule refuses, are refused with the message.
    DelegateData createDelegate(const QString& name, DataMode dataMode, std::optional<qint64> color,
                                const std::optional<QString>& notes = std::nullopt) const;
    // Rewrites name, notes and colour (none clears them) and the change time; no such
    // delegate is no failure. Name and notes are checked as for createDelegate.
    void updateDelegate(qint64 id, const QString& name, const std::optional<QString>& notes,
                        std::optional<qint64> color) const;
    // Releases every member assigned to the delegate (their entries, documents marks and
    // call records stay), then deletes it.
    void deleteDelegate(qint64 id) const;

    // The member numbers assigned to each delegate of the mode, of the members the
    // phone list shows (listedMember): what the phone list lists for the delegate. An
    // assignment of a member number that is no such member (gone with an import, left,
    // made inactive) stays stored but is not among them, and is again once the member
    // is back.
    MembersByDelegate getMembersByDelegate(DataMode dataMode) const;
    // How many of those members each delegate has; a delegate without any has no key.
    DelegateMemberCounts getDelegateMemberCounts(DataMode dataMode) const;

    // The condition that a phone-list entry is assigned: its delegate id names a
    // delegate of the entry's own mode. An id that names none (a delegate that another
    // installation's configuration import deleted, one of the other mode) is no
    // assignment anywhere; it stays stored until the member is assigned again.
    static db::Expr entryHasDelegate(const AppDatabase& db);

    // The delegate of the mode whose name equals `name` ignoring case (the first in name
    // order); created without colour and notes when there is none.
    qint64 findOrCreateByName(const QString& name, DataMode dataMode) const;

    // Sets the member's delegate (none releases the member), making the entry when the
    // member has none.
    void assignDelegate(const QString& memberId, std::optional<qint64> delegateId, DataMode dataMode) const;
    void unassignDelegate(const QString& memberId, DataMode dataMode) const
    {
        assignDelegate(memberId, std::nullopt, dataMode);
    }
    // Assigns several members in one transaction: all of them or, on failure, none. A
    // member without an entry whose number checkMemberNumber refuses fails it.
    void assignDelegates(const QStringList& memberIds, std::optional<qint64> delegateId, DataMode dataMode) const;

    // Why a delegate may not bear `name` (blank, longer than kMaxNameLength, a line break
    // or a NUL in it), in German; none when it may. Every write of a name goes through
    // it, whoever calls.
    static std::optional<QString> nameRefusal(const QString& name);
    // Throws nameRefusal as an AppException.
    static void checkName(const QString& name);

private:
    const Clock& m_clock;
};

} // namespace tavrel
