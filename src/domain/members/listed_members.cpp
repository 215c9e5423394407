/*
 * Builds the one SQL condition for the members that the lists show. It combines active, not in the
 * exit process, and a non-blank first or last name, with an optional data mode restriction.
 */
#include "domain/members/listed_members.h"

#include <QChar>
#include <QString>

namespace tavrel {

db::Expr listedMember(const MembersTable& members)
{
    // SQLite trims what it is given: the characters QString::trimmed takes for white space.
    static const QString whiteSpace = [] {
        QString chars;
        // Visits every 16-bit code unit from 1 to 0xFFFF; the wrap to 0 ends the loop. Plain
        // SQLite trim only strips spaces, so the collected set is passed as trim's second
        // argument.
        for (char16_t c = 1; c != 0; ++c)
            if (QChar(c).isSpace())
                chars += QChar(c);
        return chars;
    }();
    const db::Expr named = db::Expr::custom(QStringLiteral("(trim(") + members.firstName.qualifiedName()
                                                + QStringLiteral(", ?) <> '' OR trim(") + members.lastName.qualifiedName()
                                                + QStringLiteral(", ?) <> '')"),
                                            {whiteSpace, whiteSpace});
    return members.isActive.equals(true) && members.isInExitProcess.equals(false) && named;
}

db::Expr listedMemberOf(const MembersTable& members, DataMode mode)
{
    return listedMember(members) && members.dataMode.equals(mode.storedText());
}

} // namespace tavrel
