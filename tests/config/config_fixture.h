#pragma once

// A database of the test's own with a fixed clock, and the rows the configuration
// tests put into it.

#include "core/clock.h"
#include "data/database/tables/audit_records_table.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "data/database/tables/settings_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/config/config_service.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace tavrel::testing {

inline QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

class ConfigTest : public ::testing::Test {
protected:
    ConfigTest() : clock(QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7, 123))), service(db.database(), clock) {}

    void addMember(const QString& id, const QString& last, const QString& first, const QString& mode = QStringLiteral("og"))
    {
        MemberChanges row = MemberChanges::insert(id, last, first, at(2024, 1, 1));
        row.dataMode = mode;
        db->insert(db->members, row);
    }
    qint64 addBoard(const QString& id, const QString& mode = QStringLiteral("og"), const QString& position = QStringLiteral("Beisitzer"),
                    std::optional<QDateTime> ended = std::nullopt)
    {
        BoardMemberChanges row = BoardMemberChanges::insert(id, position, at(2024, 1, 15));
        row.dataMode = mode;
        row.endDate = ended;
        return db->insert(db->boardMembers, row);
    }
    qint64 addAuditor(const QString& id, const QList<QDateTime>& audits = {})
    {
        const qint64 auditor = db->insert(db->auditors, AuditorChanges::insert(id, at(2023, 5, 1)));
        for (const QDateTime& audit : audits)
            db->insert(db->auditRecords, AuditRecordChanges::insert(auditor, audit));
        return auditor;
    }
    // Active rows of a committee as "member|mode" (board) or member numbers, sorted.
    QStringList activeBoard()
    {
        QStringList keys;
        for (const BoardMemberData& row : db->select(db->boardMembers).where(db->boardMembers.endDate.isNull()).get())
            keys << row.memberId + QLatin1Char('|') + row.dataMode;
        keys.sort();
        return keys;
    }
    qint64 rows(const QString& table)
    {
        return db->customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table)).first().read<qint64>(u"n");
    }

    TempDatabase db;
    FixedClock clock;
    ConfigService service;
};

} // namespace tavrel::testing
