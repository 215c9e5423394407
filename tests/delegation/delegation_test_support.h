#pragma once

// A small call list for the delegation tests: three members (one with every field and
// notes holding "; " and a line break, one whose calls have no notes, one never
// called), their call records and a delegate.

#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "domain/phone_list/phone_list_rules.h"
#include "support/member_fixture.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/window_thread.h"
#include "data/database/app_database.h"
#include "domain/delegation/call_list_files.h"

#include <QDateTime>

#include <functional>
#include <ostream>

namespace tavrel::testing {

// The moment of the exports in the file tests.
inline const FixedClock kExportClock(QDateTime(QDate(2025, 3, 5), QTime(14, 30)));

// The notes of Anna Adler's newest call: a "; " and a line break of its own.
inline const QString kTrickyNote = QStringLiteral("Rückruf; abends\nab 18 Uhr");

inline QList<MemberData> callListMembers()
{
    MemberData anna = member(QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("100"));
    anna.mobilePrivate = QStringLiteral("0170 1");
    anna.street = QStringLiteral("Hauptstr. 1");
    anna.postalCode = QStringLiteral("34117");
    anna.city = QStringLiteral("Kassel");
    anna.emailPrivate = QStringLiteral("anna@example.de");
    anna.emailAih = QStringLiteral("dienst@example.de");
    anna.ogName = QStringLiteral("OG Kassel");
    anna.company1 = QStringLiteral("DB Regio");
    MemberData bernd = member(QStringLiteral("Bauer"), QStringLiteral("Bernd"), QStringLiteral("200"));
    bernd.postalCode = QStringLiteral("34119");
    bernd.city = QStringLiteral("Kassel");
    bernd.location1 = QStringLiteral("Werk Nord");
    MemberData zeynep = member(QStringLiteral("Çelik"), QStringLiteral("Zeynep"), QStringLiteral("300"));
    return {anna, bernd, zeynep};
}

inline PhoneCallRecordData callRecord(const QString& memberId, const QDateTime& when, bool reached,
                                      const std::optional<QString>& notes)
{
    PhoneCallRecordData record;
    record.memberId = memberId;
    record.dataMode = QStringLiteral("og");
    record.callDate = when;
    record.reached = reached;
    record.notes = notes;
    return record;
}

// Newest first, as the phone list keeps them.
inline CallRecordsByMember callListRecords()
{
    CallRecordsByMember records;
    records[QStringLiteral("100")] = {
        callRecord(QStringLiteral("100"), QDateTime(QDate(2025, 3, 4), QTime(18, 5)), false, kTrickyNote),
        callRecord(QStringLiteral("100"), QDateTime(QDate(2025, 2, 20), QTime(9, 0)), false, std::nullopt),
        callRecord(QStringLiteral("100"), QDateTime(QDate(2025, 2, 1), QTime(10, 15)), true, QStringLiteral("erster")),
    };
    records[QStringLiteral("200")] = {
        callRecord(QStringLiteral("200"), QDateTime(QDate(2025, 3, 1), QTime(12, 0)), true, QString()),
    };
    return records;
}

inline DelegateData callListDelegate(std::optional<qint64> color = 0xFF00796B)
{
    DelegateData delegate;
    delegate.id = 7;
    delegate.name = QStringLiteral("Team Süd");
    delegate.dataMode = QStringLiteral("og");
    delegate.color = color;
    return delegate;
}

// Every row of the phone list and the delegates, to compare before and after.
inline QString phoneListRows(AppDatabase& db)
{
    const window_thread::TestCodeScope testCode;
    QStringList rows;
    for (const char* table : {"delegates", "phone_list_entries", "phone_call_records"})
        for (const db::SqlRow& row : db.customSelect(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(table)))) {
            QStringList cells;
            for (int i = 0; i < row.size(); ++i)
                cells << (db::isNull(row.at(i)) ? QStringLiteral("∅") : db::sqlValueText(row.at(i)));
            rows << QLatin1String(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    return rows.join(QLatin1Char('\n'));
}

// Members enough to fill a delegation file with names shorter than the longest text a
// member may have: a list of them is read in far less time than one of the most
// members a list holds.
inline constexpr int kFewMembers = 17000;

// A call list of `count` members whose result file, every member left unmarked, takes
// exactly `bytes`: their last names fill it (up to the longest text of a member).
inline CallList listWithResultFileOf(qint64 bytes, int count = kMaxCallListMembers)
{
    CallList list;
    list.delegateName = QStringLiteral("Team");
    list.members.reserve(count);
    for (int i = 0; i < count; ++i) {
        CallListMember member;
        member.memberId = QString::number(1000000 + i);
        member.lastName = QString();
        list.members << member;
    }
    const qint64 perMember = (bytes - resultFileSize(list)) / count;
    for (CallListMember& member : list.members)
        member.lastName = QString(perMember, QLatin1Char('n'));
    const qint64 rest = bytes - resultFileSize(list);
    for (qint64 i = 0; i < rest; ++i)
        list.members[i].lastName->append(QLatin1Char('n'));
    return list;
}

// The message of a refusal (a file the import does not open); a text that says so
// when `read` did something else.
inline QString refusalOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const CallListRefused& refused) {
        return refused.message();
    } catch (const std::exception& other) {
        return QStringLiteral("not refused: ") + QString::fromUtf8(other.what());
    }
    return QStringLiteral("read without failure");
}

// The message of a failure that is no refusal (a damaged file).
inline QString failureOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const CallListRefused& refused) {
        return QStringLiteral("refused: ") + refused.message();
    } catch (const ImportException& failure) {
        return failure.message();
    }
    return QStringLiteral("read without failure");
}

} // namespace tavrel::testing

namespace tavrel {

// Failures show a call list as its saved state.
inline void PrintTo(const CallList& list, std::ostream* os)
{
    *os << callListStateJson(list).toStdString();
}

inline void PrintTo(const std::optional<CallList>& list, std::ostream* os)
{
    if (list)
        PrintTo(*list, os);
    else
        *os << "(none)";
}

} // namespace tavrel
