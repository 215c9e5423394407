#pragma once

// A call list as the delegate's side holds it: the members an officer handed to one
// delegate, each with the notes of earlier calls and the delegate's marks ("Erreicht",
// "Nicht erreicht"). It comes from a delegation file (JSON or workbook), a result file
// or the saved state, and is merged with the list shown before when a file is opened
// again. Free of the database and of widgets.

#include "core/data_mode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

struct CallListMember {
    std::optional<QString> memberId;
    std::optional<QString> lastName;
    std::optional<QString> firstName;
    std::optional<QString> mobile;
    std::optional<QString> landline;
    std::optional<QString> address; // one line: street, then postal code and city
    std::optional<QString> email;
    std::optional<QString> ogName;
    std::optional<QString> company; // one line: company and location
    QStringList callNotes;          // earlier calls, one text each, as the file gave them
    bool reached = false;
    bool notReached = false;

    // "Nachname, Vorname"; else the last name, the first name, the member number, "—".
    QString displayName() const;
    bool hasMark() const { return reached || notReached; }
    // A member number that is more than blanks; a member without one is shown and can
    // be marked, but never reaches the phone list.
    bool hasMemberId() const { return memberId && !memberId->trimmed().isEmpty(); }

    bool operator==(const CallListMember&) const = default;
};

struct CallList {
    std::optional<QString> delegateName;
    std::optional<qint64> delegateColor; // ARGB
    std::optional<QString> exportedBy;
    std::optional<QString> exportDate;   // as shown: "dd.MM.yyyy HH:mm"
    // The data mode the list belongs to, when the file says so (result files, the
    // saved state) or its name does ("delegation_og_…", "delegation_wb_…").
    std::optional<DataMode> dataMode;
    QList<CallListMember> members;

    int reachedCount() const;
    int notReachedCount() const;
    // Members with neither mark.
    int openCount() const;

    bool operator==(const CallList&) const = default;
};

// What opening a file did to the list shown before.
struct MergeSummary {
    bool merged = false;  // a list was shown before
    int carriedOver = 0;  // members whose marks came from the list before
    int added = 0;        // members new to the list (or without member number)
    int removed = 0;      // member numbers of the list before that are gone
    int loaded = 0;       // members of the new list

    // "2 Markierungen übernommen · 1 neu · 1 entfernt", or "5 Einträge geladen" when none
    // of the three applies; empty when no list was shown before.
    QString text() const;
};

// Gives the members of `incoming` the marks of the same member number in `previous`
// where the new file has none of its own: the newer file's marks win, and a member
// the new file leaves unmarked keeps what was marked before.
MergeSummary mergeCallLists(const QList<CallListMember>& previous, QList<CallListMember>& incoming);

// The members a transfer takes: those with a member number, each number once, at the
// place of its first occurrence. Of several occurrences the last one that carries a
// mark is taken, or the first when none does.
QList<CallListMember> transferCandidates(const QList<CallListMember>& members);

// The members shown for a search text: all for an empty text, else those whose display
// name or local group contains it, in any letter case.
QList<int> matchingMembers(const QList<CallListMember>& members, const QString& search);

} // namespace tavrel
