#pragma once

// The database side of the delegation import: the call list the delegate's screen
// keeps in the settings, and the transfer of a call list with its marks into the
// installation's own phone list. A transfer is planned first (reading only: which
// members it takes, which of them already have call records, whether the delegate
// exists, whether the list belongs to the other data mode), then the user answers the
// questions, then it is written in one transaction: all of it or, on any failure,
// nothing, the delegate it creates included.

#include "core/clock.h"
#include "core/data_mode.h"
#include "core/exceptions.h"
#include "data/database/tables/phone_call_records_table.h"
#include "domain/common/database_service.h"
#include "domain/delegation/call_list.h"
#include "domain/phone_list/delegate_service.h"
#include "domain/phone_list/phone_list_service.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavrel {

// A marked member that already has call records in the mode, with the newest of them.
struct TransferConflict {
    CallListMember member;
    PhoneCallRecordData newest;
};

struct TransferPlan {
    DataMode mode;
    QList<CallListMember> candidates; // one per member number, in list order
    // The candidates' numbers that the member list does not show (no member of the mode,
    // or not active, in the exit process or without a name: see listedMember): they are
    // assigned and called all the same, to show once they are listed, but the phone
    // list does not show them now.
    QSet<QString> unlisted;
    QString delegateName;             // the list's delegate, or "Import"
    std::optional<qint64> delegateColor;
    bool delegateExists = false;      // else the transfer creates it
    QList<TransferConflict> conflicts; // in candidate order

    int markedCount() const;
    // The question before the transfer.
    QString confirmationText() const;
};

// What the transfer did, counted as the phone list shows it: members assigned, call
// records written for members without earlier ones, members whose records were
// replaced, members whose records were kept, all of members the member list shows;
// and the members it took that the member list does not show, counted apart.
struct TransferCounts {
    int assigned = 0;
    int calls = 0;
    int replaced = 0;
    int kept = 0;
    int unlisted = 0;
    bool delegateCreated = false;

    // "3 zugeordnet · 1 Anruf · 1 ersetzt · 1 behalten · 1 nicht in der Mitgliederliste";
    // parts of 0 after the first are left out.
    QString noticeText() const;
    bool operator==(const TransferCounts&) const = default;
};

// A transfer that is not made (the list belongs to the other data mode, or holds a
// member number that may not be stored): the German reason, nothing was written.
class TransferRefused : public AppException {
public:
    using AppException::AppException;
};

class DelegationImportService : public DatabaseService {
public:
    explicit DelegationImportService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // The call list file at `path` as the delegate's screen opens it (see
    // readCallListFile), refused as well when the transfer could not make its delegate
    // (a name too long). `checkpoint` is called now and then and may throw to stop.
    static CallList openCallListFile(const QString& path, const std::function<void()>& checkpoint = {});
    // The delegate a transfer assigns the list's members to: the list's delegate name,
    // trimmed, or "Import" when it has none.
    static QString transferDelegateName(const CallList& list);

    // The call list kept by the delegate's screen; nothing when none is kept. A kept
    // text that cannot be read back throws CallListStateUnreadable and stays as it is.
    // Reads without taking the database's write lock; a database failure is thrown.
    std::optional<CallList> loadSavedState() const;
    // Keeps the list (and only it: no other setting is written).
    void saveState(const CallList& list) const;

    // Reads what the transfer needs to ask. Throws TransferRefused with a German message
    // when the list belongs to the other data mode: when it says so itself, or when
    // none of its member numbers is a member of `mode` but some are members of the
    // other mode; and when a member number breaks memberNumberProblem (naming the
    // member). AppException when the delegate it would create has a name
    // DelegateService refuses.
    TransferPlan planTransfer(const CallList& list, DataMode mode) const;
    // Writes the plan in one transaction: the delegate (created when missing), every
    // candidate assigned to it, and one call record per marked candidate, the earlier
    // records of those in `keepExisting` kept (no record written) or replaced.
    // `progress` hears now and then how far it got, from 0 to 1.
    TransferCounts transfer(const TransferPlan& plan, const QHash<QString, bool>& keepExisting,
                            const std::function<void(double)>& progress = {}) const;

private:
    DelegateService m_delegates;
    PhoneListService m_phoneList;
};

} // namespace tavrel
