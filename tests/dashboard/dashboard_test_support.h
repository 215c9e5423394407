#pragma once

// Member, movement and import rows for the dashboard tests, the names of result rows
// for readable comparisons, and the fixture of a service with a fixed clock.

#include "core/clock.h"
#include "data/database/app_database.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "support/temp_database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavrel::testing {

inline QDateTime midnight(const QDate& date)
{
    return date.startOfDay();
}

inline QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// An active member of the mode whose first name is `name` (last name "Muster").
inline MemberChanges memberRow(const QString& name, const QString& mode = QStringLiteral("og"))
{
    MemberChanges row =
        MemberChanges::insert(name + QLatin1Char('-') + mode, QStringLiteral("Muster"), name, at(2026, 1, 1));
    row.dataMode = mode;
    return row;
}

inline MemberChanges bornOn(const QString& name, const QDate& birth, const QString& mode = QStringLiteral("og"))
{
    MemberChanges row = memberRow(name, mode);
    row.birthDate = midnight(birth);
    return row;
}

inline MemberChanges enteredOn(const QString& name, const QDate& entry, const QString& mode = QStringLiteral("og"))
{
    MemberChanges row = memberRow(name, mode);
    row.entryDate = midnight(entry);
    return row;
}

inline void insertMembers(AppDatabase& db, const QList<MemberChanges>& rows)
{
    db.insertAll(db.members, rows);
}

inline QStringList firstNames(const QList<MemberData>& members)
{
    QStringList names;
    for (const MemberData& member : members)
        names << member.firstName;
    return names;
}

inline qint64 addMovement(AppDatabase& db, const QString& type, const QString& mode,
                          std::optional<QDateTime> entryDate = std::nullopt)
{
    MovementChanges row =
        MovementChanges::insert(QStringLiteral("4711"), QStringLiteral("Muster"), QStringLiteral("Erika"), type);
    row.dataMode = mode;
    row.entryDate = entryDate;
    return db.insert(db.movements, row);
}

inline qint64 addImport(AppDatabase& db, const QString& type, const QString& mode, const QDateTime& date,
                        const QString& status = QStringLiteral("success"), const QString& ogName = QString())
{
    ImportRecordChanges row =
        ImportRecordChanges::insert(type, type + QStringLiteral(".csv"), date, 10, status);
    row.dataMode = mode;
    if (!ogName.isEmpty())
        row.ogName = ogName;
    return db.insert(db.importRecords, row);
}

// A service over a fresh database with a clock fixed at 15 June 2026, 10:00.
template <typename Service>
class ServiceTest : public ::testing::Test {
protected:
    TempDatabase db;
    FixedClock clock{at(2026, 6, 15, 10, 0)};
    Service service{db.database(), clock};
};

// Names parameterised cases after their `name` field.
struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        return info.param.name;
    }
};

} // namespace tavrel::testing
