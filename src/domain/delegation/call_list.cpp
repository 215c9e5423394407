/*
 * Works on a call list in memory: counts marks, writes the summary line of a reopened file, merges
 * marks from the list shown before, picks the members a transfer takes and filters by search.
 * Members are matched across lists only by member number. A member without one is never matched,
 * so a merge counts it as new and a transfer leaves it out.
 */
#include "domain/delegation/call_list.h"

#include "core/utils/german_text.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tavrel {

namespace {

// Present and non-empty, without trimming: unlike hasMemberId, a text of blanks counts here.
bool presentText(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// Takes a plain function pointer, so only captureless lambdas fit.
int countMembers(const QList<CallListMember>& members, bool (*counts)(const CallListMember&))
{
    return int(std::count_if(members.begin(), members.end(), counts));
}

} // namespace

QString CallListMember::displayName() const
{
    if (presentText(lastName) && presentText(firstName))
        return *lastName + QStringLiteral(", ") + *firstName;
    // With lastName "Kern" and an empty firstName the result is "Kern"; with both names absent it
    // is the member number.
    for (const auto* part : {&lastName, &firstName, &memberId})
        if (presentText(*part))
            return **part;
    return QStringLiteral("\u2014");
}

int CallList::reachedCount() const
{
    return countMembers(members, [](const CallListMember& m) { return m.reached; });
}

int CallList::notReachedCount() const
{
    return countMembers(members, [](const CallListMember& m) { return m.notReached; });
}

int CallList::openCount() const
{
    return countMembers(members, [](const CallListMember& m) { return !m.hasMark(); });
}

QString MergeSummary::text() const
{
    if (!merged)
        return QString();
    QStringList parts;
    // Only counts above zero appear: carriedOver 2, added 1, removed 0 give "2 Markierungen
    // übernommen · 1 neu".
    if (carriedOver > 0)
        parts << germanCountOf(carriedOver, QStringLiteral("Markierung"), QStringLiteral("Markierungen"))
                     + QStringLiteral(" übernommen");
    if (added > 0)
        parts << germanCount(added) + QStringLiteral(" neu");
    if (removed > 0)
        parts << germanCount(removed) + QStringLiteral(" entfernt");
    if (parts.isEmpty())
        return germanCountOf(loaded, QStringLiteral("Eintrag"), QStringLiteral("Einträge")) + QStringLiteral(" geladen");
    return parts.join(QStringLiteral(" · "));
}

MergeSummary mergeCallLists(const QList<CallListMember>& previous, QList<CallListMember>& incoming)
{
    MergeSummary summary;
    summary.merged = true;
    summary.loaded = int(incoming.size());
    // Holds pointers into previous, keyed by the number exactly as given, without trimming.
    QHash<QString, const CallListMember*> before;
    for (const CallListMember& member : previous)
        if (member.hasMemberId())
            before.insert(*member.memberId, &member); // of equal numbers the later one wins
    QSet<QString> kept;
    for (CallListMember& member : incoming) {
        // A member without a number never matches and counts as added.
        const CallListMember* old = member.hasMemberId() ? before.value(*member.memberId) : nullptr;
        if (!old) {
            ++summary.added;
            continue;
        }
        kept.insert(*member.memberId);
        // Marks move only onto an unmarked incoming member; each incoming occurrence of a number
        // counts separately.
        if (!member.hasMark() && old->hasMark()) {
            member.reached = old->reached;
            member.notReached = old->notReached;
            ++summary.carriedOver;
        }
    }
    // Counts distinct earlier numbers that no incoming member took up.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!kept.contains(it.key()))
            ++summary.removed;
    return summary;
}

QList<CallListMember> transferCandidates(const QList<CallListMember>& members)
{
    QList<CallListMember> candidates;
    QHash<QString, qsizetype> place;
    for (const CallListMember& member : members) {
        if (!member.hasMemberId())
            continue;
        const auto found = place.constFind(*member.memberId);
        if (found == place.cend()) {
            place.insert(*member.memberId, candidates.size());
            candidates.append(member);
        } else if (member.hasMark()) {
            candidates[*found] = member;
        }
    }
    return candidates;
}

QList<int> matchingMembers(const QList<CallListMember>& members, const QString& search)
{
    QList<int> shown;
    // Both sides are lower-cased; the result holds indexes into members, in list order.
    const QString wanted = search.toLower();
    for (int i = 0; i < members.size(); ++i) {
        const CallListMember& member = members[i];
        if (wanted.isEmpty() || member.displayName().toLower().contains(wanted)
            || (member.ogName && member.ogName->toLower().contains(wanted)))
            shown.append(i);
    }
    return shown;
}

} // namespace tavrel
