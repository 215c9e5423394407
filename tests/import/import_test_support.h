#pragma once

// Fixture files, a fresh database with a fixed clock, and readable names of table
// cases for the import tests.

#include "core/clock.h"
#include "core/exceptions.h"
#include "data/database/app_database.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "domain/import/member_import_writer.h"
#include "support/qt_printers.h"
#include "support/temp_database.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tavrel::testing {

inline const QString og = QStringLiteral("og");
inline const QString lf = QStringLiteral("lf");

// The bytes of a file below tests/fixtures.
inline QByteArray fixtureBytes(const QString& relativePath)
{
    QFile file(QStringLiteral(TAVREL_FIXTURES_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << relativePath.toStdString();
    return file.readAll();
}

// The master-data fixture, named as the central system names its exports.
inline const QString fixtureName = QStringLiteral("20240131_Musterstadt_all.csv");

inline QByteArray importFixture(const QString& name)
{
    return fixtureBytes(QStringLiteral("import/") + name);
}

inline QDateTime day(int year, int month, int day)
{
    return QDate(year, month, day).startOfDay();
}

// A fresh database and a clock fixed at 15 June 2026, 10:00.
class ImportTest : public ::testing::Test {
protected:
    TempDatabase db;
    FixedClock clock{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};

    QList<MemberData> members(const QString& mode = QStringLiteral("og")) const
    {
        return db->select(db->members)
            .where(db->members.dataMode.equals(mode))
            .orderBy({db->members.memberId.asc()})
            .get();
    }
    QStringList memberIds(const QString& mode = QStringLiteral("og")) const
    {
        QStringList ids;
        for (const MemberData& member : members(mode))
            ids << member.memberId;
        return ids;
    }
    MemberData member(const QString& memberId, const QString& mode = QStringLiteral("og")) const
    {
        return db->select(db->members)
            .where(db->members.memberId.equals(memberId))
            .where(db->members.dataMode.equals(mode))
            .getSingle();
    }
    QList<MovementData> movements(const QString& mode = QStringLiteral("og")) const
    {
        return db->select(db->movements)
            .where(db->movements.dataMode.equals(mode))
            .orderBy({db->movements.memberId.asc()})
            .get();
    }
    QList<ImportRecordData> importRecords() const
    {
        return db->select(db->importRecords).orderBy({db->importRecords.id.asc()}).get();
    }
    // Members of the mode as they were before an import: one row per number.
    void addMembers(const QStringList& ids, const QString& mode = QStringLiteral("og"))
    {
        QList<MemberChanges> rows;
        for (const QString& id : ids) {
            MemberChanges row = MemberChanges::insert(id, QStringLiteral("Alt"), id, clock.now());
            row.dataMode = mode;
            rows.append(row);
        }
        db->insertAll(db->members, rows);
    }
    void addMovement(const QString& memberId, const QString& mode = QStringLiteral("og"))
    {
        MovementChanges row =
            MovementChanges::insert(memberId, QStringLiteral("Alt"), memberId, QStringLiteral("entry"));
        row.dataMode = mode;
        db->insert(db->movements, row);
    }
};

// Every column of a table's rows that an import decides, one text per row, in the
// order of member number and then insertion. The key and the insertion times are the
// database's own. A stored text whose bytes are not the UTF-8 of what it reads as
// (bytes that are no UTF-8, a byte-order mark) shows its bytes too.
inline QStringList storedRows(AppDatabase& database, const db::TableBase& table)
{
    QStringList columns;
    for (const db::ColumnDef& column : table.columnDefs()) {
        const QString name = QLatin1String(column.sqlName);
        if (name != QLatin1String("id") && name != QLatin1String("created_at") && name != QLatin1String("updated_at"))
            columns << name << QStringLiteral("hex(%1) AS \"bytes of %1\"").arg(name);
    }
    QStringList rows;
    for (const db::SqlRow& row : database.customSelect(QStringLiteral("SELECT %1 FROM %2 ORDER BY member_id, id")
                                                           .arg(columns.join(QStringLiteral(", ")),
                                                                QLatin1String(table.actualTableName())))) {
        QStringList cells;
        for (int i = 0; i + 1 < row.size(); i += 2) {
            const db::SqlValue& value = row.at(i);
            QString cell = row.name(i) + QLatin1Char('=')
                + (db::isNull(value) ? QStringLiteral("NULL")
                   : std::holds_alternative<QString>(value) ? QLatin1Char('"') + db::sqlValueText(value) + QLatin1Char('"')
                                                             : db::sqlValueText(value));
            if (std::holds_alternative<QString>(value)) {
                const QString bytes = db::sqlValueText(row.at(i + 1));
                if (bytes != QString::fromLatin1(db::sqlValueText(value).toUtf8().toHex().toUpper()))
                    cell += QStringLiteral(" (bytes ") + bytes + QLatin1Char(')');
            }
            cells << cell;
        }
        rows << cells.join(QStringLiteral(", "));
    }
    return rows;
}

// The reference of the imports' direct writer: the member rows as the row mapper's
// change sets store them through the typed tables, into a database of their own.
// `valueAt(row, column)` gives the value of a data row's cell (rows from 1, the header
// row 0, `rows` the number of rows with the header); data rows without member number
// are left out.
inline QStringList membersThroughChangeSets(const ImportRowMapper& mapper, const Clock& clock, qsizetype rows,
                                            const std::function<std::optional<QString>(qsizetype, int)>& valueAt)
{
    TempDatabase expected;
    expected->transaction([&] {
        MemberReplacement replacement(*expected, DataMode::localGroup, MemberReplacement::Movements::keep);
        ImportTimestamp importedAt(clock);
        replacement.begin();
        for (qsizetype n = 1; n < rows; ++n) {
            ImportRowValues values;
            for (int column : mapper.columns())
                values.push_back(column >= 0 ? valueAt(n, column) : std::nullopt);
            if (mapper.hasMemberId(values))
                replacement.add(mapper.member(values, DataMode::localGroup, 1, importedAt.next()), n + 1);
        }
        replacement.finish();
    });
    return storedRows(*expected, expected->members);
}

// The message of the ImportException that `action` throws.
template <typename Action>
QString importFailure(Action&& action)
{
    try {
        action();
    } catch (const ImportException& e) {
        return e.message();
    }
    return QStringLiteral("(no ImportException)");
}

// Names parameterised cases after their `name` field.
struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        return info.param.name;
    }
};

} // namespace tavrel::testing
