// Writes 100,000 member rows through change sets in one transaction and reads them back
// as records, next to plain SQLite on the same schema: prepared statements binding the
// same texts, and dates as the whole seconds that are stored (no date-time conversion
// per value on that side, on writing or reading). The two sides take turns in every
// round; the median and minimum of the rounds are printed, with their ratio.
//
// Usage: bench_database_bench [rows] [rounds]

#include "core/utils/local_time_zone.h"
#include "data/database/app_database.h"
#include "data/database/tables/members_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace tavrel;

namespace {

// One member as an import delivers it; an empty source cell is no value.
struct SourceRow {
    // These three are plain QStrings because every member has them; the optional fields below stay
    // empty where the source cell was empty.
    QString memberId, lastName, firstName;
    std::optional<QString> street, postalCode, city, state, gender, famRs, qlvAppId, emailPrivate, emailAih;
    std::optional<QString> phonePrivate, mobilePrivate, company1, location1, preferredLocation, workLocation;
    std::optional<QString> activity, recruiterLastName, recruiterFirstName, contributionGroup, ogName, salutation;
    std::optional<QDateTime> birthDate, entryDate, exitDate, mteSince;
    QDateTime importedAt;
};

// Builds `count` members with every text field filled, except that only every fifth member has
// emailAih and only every tenth has an exitDate. The other members leave those fields empty, and
// both sides write them as NULL.
std::vector<SourceRow> makeRows(int count)
{
    const QDateTime importedAt = QDateTime::currentDateTime();
    std::vector<SourceRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        SourceRow r;
        const QString n = QString::number(i);
        r.memberId = QString::number(100000000 + i);
        r.lastName = QStringLiteral("Nachname") + n;
        r.firstName = QStringLiteral("Vorname") + n;
        r.street = QStringLiteral("Hauptstraße ") + QString::number(i % 200);
        // Postal codes run from 10000 to 99998 (10000 + i % 89999).
        r.postalCode = QString::number(10000 + i % 89999);
        r.city = QStringLiteral("Stadt") + QString::number(i % 50);
        r.state = QStringLiteral("Hessen");
        r.gender = i % 2 ? QStringLiteral("w") : QStringLiteral("m");
        r.famRs = i % 3 ? QStringLiteral("1") : QStringLiteral("0");
        r.qlvAppId = QStringLiteral("Q") + n;
        r.emailPrivate = QStringLiteral("person") + n + QStringLiteral("@example.org");
        if (i % 5 == 0)
            r.emailAih = QStringLiteral("amt") + n + QStringLiteral("@example.org");
        r.phonePrivate = QStringLiteral("069 ") + n;
        r.mobilePrivate = QStringLiteral("0170 ") + n;
        r.company1 = QStringLiteral("Firma ") + QString::number(i % 20);
        r.location1 = QStringLiteral("Werk ") + QString::number(i % 7);
        r.preferredLocation = QStringLiteral("Wahlbetrieb ") + QString::number(i % 3);
        r.workLocation = QStringLiteral("Arbeitsort");
        r.activity = QStringLiteral("Tätigkeit ") + QString::number(i % 40);
        r.recruiterLastName = QStringLiteral("Werber");
        r.recruiterFirstName = QStringLiteral("Wera");
        r.contributionGroup = QStringLiteral("B") + QString::number(i % 9);
        r.ogName = QStringLiteral("OG Benchstadt");
        r.salutation = QStringLiteral("Liebe Kollegin, lieber Kollege");
        // The day stays in 1..28, so every month is valid. mteSince below spans the years
        // 2015..2023.
        r.birthDate = QDateTime(QDate(1950 + i % 50, 1 + i % 12, 1 + i % 28), QTime(0, 0));
        r.entryDate = QDateTime(QDate(1990 + i % 30, 1 + i % 12, 1), QTime(0, 0));
        if (i % 10 == 0)
            r.exitDate = QDateTime(QDate(2024, 1 + i % 12, 1), QTime(0, 0));
        r.mteSince = QDateTime(QDate(2015 + i % 9, 1 + i % 12, 15), QTime(0, 0));
        r.importedAt = importedAt;
        rows.push_back(std::move(r));
    }
    return rows;
}

// The optional columns an import fills: source field, change-set field, SQL column.
template <typename T>
struct Field {
    // Member pointers let one table drive three things: copying into change sets, listing the SQL
    // columns, and binding values on the plain side. The order of the entries is therefore the
    // bind order.
    std::optional<T> SourceRow::*source;
    db::Value<std::optional<T>> MemberChanges::*target;
    const char* column;
};
// There are 21 text columns. In rawInsert they follow the six fixed columns, so street is bound at
// position 7 and salutation at position 27.
const Field<QString> kTextFields[] = {
    {&SourceRow::street, &MemberChanges::street, "street"},
    {&SourceRow::postalCode, &MemberChanges::postalCode, "postal_code"},
    {&SourceRow::city, &MemberChanges::city, "city"},
    {&SourceRow::state, &MemberChanges::state, "state"},
    {&SourceRow::gender, &MemberChanges::gender, "gender"},
    {&SourceRow::famRs, &MemberChanges::famRs, "fam_rs"},
    {&SourceRow::qlvAppId, &MemberChanges::qlvAppId, "qlv_app_id"},
    {&SourceRow::emailPrivate, &MemberChanges::emailPrivate, "email_private"},
    {&SourceRow::emailAih, &MemberChanges::emailAih, "email_aih"},
    {&SourceRow::phonePrivate, &MemberChanges::phonePrivate, "phone_private"},
    {&SourceRow::mobilePrivate, &MemberChanges::mobilePrivate, "mobile_private"},
    {&SourceRow::company1, &MemberChanges::company1, "company1"},
    {&SourceRow::location1, &MemberChanges::location1, "location1"},
    {&SourceRow::preferredLocation, &MemberChanges::preferredLocation, "preferred_location"},
    {&SourceRow::workLocation, &MemberChanges::workLocation, "work_location"},
    {&SourceRow::activity, &MemberChanges::activity, "activity"},
    {&SourceRow::recruiterLastName, &MemberChanges::recruiterLastName, "recruiter_last_name"},
    {&SourceRow::recruiterFirstName, &MemberChanges::recruiterFirstName, "recruiter_first_name"},
    {&SourceRow::contributionGroup, &MemberChanges::contributionGroup, "contribution_group"},
    {&SourceRow::ogName, &MemberChanges::ogName, "og_name"},
    {&SourceRow::salutation, &MemberChanges::salutation, "salutation"},
};
// The four date columns come last in rawInsert: birth_date at position 28 through mte_since at
// position 31.
const Field<QDateTime> kDateFields[] = {
    {&SourceRow::birthDate, &MemberChanges::birthDate, "birth_date"},
    {&SourceRow::entryDate, &MemberChanges::entryDate, "entry_date"},
    {&SourceRow::exitDate, &MemberChanges::exitDate, "exit_date"},
    {&SourceRow::mteSince, &MemberChanges::mteSince, "mte_since"},
};

// Each optional source field is copied onto its change-set field through the Field tables. The
// fixed dataMode "og" and import record id 1 are the same values rawInsert binds at positions 5
// and 6, so both sides write the same rows.
MemberChanges changeSet(const SourceRow& r)
{
    MemberChanges c = MemberChanges::insert(r.memberId, r.lastName, r.firstName, r.importedAt);
    for (const Field<QString>& field : kTextFields)
        c.*field.target = r.*field.source;
    for (const Field<QDateTime>& field : kDateFields)
        c.*field.target = r.*field.source;
    c.dataMode = QStringLiteral("og");
    c.importRecordId = qint64(1);
    return c;
}

// --- Plain sqlite3 -------------------------------------------------------------------

void check(int rc, sqlite3* db)
{
    // OK, DONE and ROW all count as success. Any other code prints SQLite's last message for this
    // handle and ends the process.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

sqlite3* openRaw(const QString& path)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE the file must already exist. freshFile creates each file before
    // either side opens it.
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr), db);
    return db;
}

// UTF-16 is bound with a byte length of twice the character count, so "og" gives 4 bytes.
// SQLITE_STATIC tells SQLite not to copy the text, so the string must remain valid and unchanged
// until the statement is stepped and reset.
void bindText(sqlite3_stmt* s, int i, const std::optional<QString>& v)
{
    if (v)
        sqlite3_bind_text16(s, i, v->utf16(), int(v->size() * 2), SQLITE_STATIC);
    else
        sqlite3_bind_null(s, i);
}

// An absent date is bound as NULL, matching an empty source field.
void bindSeconds(sqlite3_stmt* s, int i, const std::optional<qint64>& v)
{
    if (v)
        sqlite3_bind_int64(s, i, *v);
    else
        sqlite3_bind_null(s, i);
}

// The dates of a row as the seconds they are stored as, worked out before the clock runs.
struct StoredDates {
    qint64 importedAt = 0;
    // Holds one entry per kDateFields item in the same order, so dates[k] belongs to
    // kDateFields[k].column. An absent source date becomes nullopt.
    std::vector<std::optional<qint64>> dates;
};

// Converts each row's dates to whole seconds since the epoch, in kDateFields order. For example,
// exitDate is nullopt for nine of every ten rows.
std::vector<StoredDates> storedDates(const std::vector<SourceRow>& rows)
{
    std::vector<StoredDates> stored;
    stored.reserve(rows.size());
    for (const SourceRow& r : rows) {
        StoredDates d;
        d.importedAt = r.importedAt.toSecsSinceEpoch();
        for (const Field<QDateTime>& field : kDateFields) {
            const std::optional<QDateTime>& date = r.*field.source;
            d.dates.push_back(date ? std::optional<qint64>(date->toSecsSinceEpoch()) : std::nullopt);
        }
        stored.push_back(std::move(d));
    }
    return stored;
}

void rawInsert(const QString& path, const std::vector<SourceRow>& rows, const std::vector<StoredDates>& dates)
{
    sqlite3* db = openRaw(path);
    // The column order here must match the bind positions below: six fixed columns, then the text
    // fields, then the dates, for 31 placeholders in all.
    QStringList columns{"member_id", "last_name", "first_name", "imported_at", "data_mode", "import_record_id"};
    for (const Field<QString>& field : kTextFields)
        columns << QLatin1String(field.column);
    for (const Field<QDateTime>& field : kDateFields)
        columns << QLatin1String(field.column);
    const QString sql = QStringLiteral("INSERT INTO members (%1) VALUES (%2)")
                            .arg(columns.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr), db);
    // BEGIN IMMEDIATE takes the write lock up front, and all rows are inserted before the single
    // COMMIT.
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    const QString og = QStringLiteral("og");
    for (size_t n = 0; n < rows.size(); ++n) {
        const SourceRow& r = rows[n];
        bindText(s, 1, r.memberId);
        bindText(s, 2, r.lastName);
        bindText(s, 3, r.firstName);
        sqlite3_bind_int64(s, 4, dates[n].importedAt);
        bindText(s, 5, og);
        sqlite3_bind_int64(s, 6, 1);
        // `i` starts at 6 and is pre-incremented, so the first text field is bound at 7.
        int i = 6;
        for (const Field<QString>& field : kTextFields)
            bindText(s, ++i, r.*field.source);
        for (const std::optional<qint64>& date : dates[n].dates)
            bindSeconds(s, ++i, date);
        check(sqlite3_step(s), db);
        // Resetting lets the one prepared statement be reused for the next row; the bindings are
        // overwritten rather than cleared.
        sqlite3_reset(s);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// One member row: texts as QString, numbers and dates as the stored integers.
struct RawRow {
    std::vector<std::optional<QString>> texts;
    std::vector<std::optional<qint64>> numbers;
};

// Reads every row, texts into QString and everything else as stored, and keeps them
// all, as a select does.
qint64 rawRead(const QString& path)
{
    sqlite3* db = openRaw(path);
    sqlite3_stmt* s = nullptr;
    const AppDatabaseTables tables;
    // The column definitions and the select list come from the same table object, so result column
    // i is described by cols[i].
    const auto cols = tables.members.columnDefs();
    check(sqlite3_prepare_v2(db, ("SELECT " + tables.members.selectList() + " FROM members").toUtf8().constData(), -1,
                             &s, nullptr),
          db);
    std::vector<RawRow> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        RawRow row;
        // Both vectors are sized to all columns, so each row keeps the same shape. A NULL column
        // leaves both slots empty.
        row.texts.resize(cols.size());
        row.numbers.resize(cols.size());
        for (int i = 0; i < int(cols.size()); ++i) {
            if (sqlite3_column_type(s, i) == SQLITE_NULL)
                continue;
            switch (cols[i].kind) {
            case db::ColumnKind::Text:
                // Text columns are read as UTF-8 with an explicit byte count, so no terminator is
                // needed.
                row.texts[i] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                                 sqlite3_column_bytes(s, i));
                break;
            default:
                // Every kind other than Text, dates included, is kept as the stored integer
                // without conversion.
                row.numbers[i] = sqlite3_column_int64(s, i);
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    // main compares this count with the number of rows written.
    return qint64(rows.size());
}

// --- Measuring -----------------------------------------------------------------------

struct Times {
    QList<double> seconds;
    double median() const
    {
        QList<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const qsizetype n = sorted.size();
        // An empty list gives 0. An odd count takes the middle value: {3, 1, 2} gives 2. An even
        // count averages the two middle values: {1, 2, 3, 4} gives 2.5.
        return n == 0 ? 0 : n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double minimum() const { return seconds.isEmpty() ? 0 : *std::min_element(seconds.begin(), seconds.end()); }
};

template <typename F>
void timed(Times& times, F&& run)
{
    // Everything inside `run` is timed, including opening the database and building change sets on
    // our side.
    QElapsedTimer timer;
    timer.start();
    run();
    times.seconds << timer.nsecsElapsed() / 1e9;
}

void report(const char* what, int rows, const Times& ours, const Times& raw)
{
    // Throughput is rows divided by the median: 100,000 rows in 2.0 s gives 50,000 rows/s. A ratio
    // above 1 means our side took longer.
    std::printf("%-40s ours median %7.3f s min %7.3f s (%8.0f rows/s) | raw median %7.3f s min %7.3f s (%8.0f rows/s) "
                "| ratio %.2fx median, %.2fx min\n",
                what, ours.median(), ours.minimum(), rows / ours.median(), raw.median(), raw.minimum(),
                rows / raw.median(), ours.median() / raw.median(), ours.minimum() / raw.minimum());
}

} // namespace

int main(int argc, char** argv)
{
    keepProcessTimeZone();
    QCoreApplication app(argc, argv);
    // The defaults are 100,000 rows and 5 rounds.
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    // The temporary folder, and every round's file in it, is removed when `folder` goes out of
    // scope.
    QTemporaryDir folder;
    // The source rows and their stored dates are built once, before any timing, and shared by all
    // rounds and both sides.
    const std::vector<SourceRow> rows = makeRows(count);
    const std::vector<StoredDates> dates = storedDates(rows);

    // Each round writes into a new file that holds the full schema and its indexes.
    auto freshFile = [&](const char* kind, int round) {
        // For example, kind "raw" in round 3 gives "raw-3.sqlite".
        const QString path = folder.filePath(QStringLiteral("%1-%2.sqlite").arg(QLatin1String(kind)).arg(round));
        // The database object exists only for this statement, so the file is closed again before
        // either side opens it.
        AppDatabase(path).open();
        return path;
    };

    Times oursInsert, rawInsertTimes, oursRead, rawReadTimes;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        // Each side gets its own new file every round, so no round inserts into a file an earlier
        // round wrote.
        const QString ourFile = freshFile("ours", round);
        const QString rawFile = freshFile("raw", round);
        const auto ours = [&] {
            timed(oursInsert, [&] {
                AppDatabase db(ourFile);
                db.open();
                QList<MemberChanges> changeSets;
                changeSets.reserve(count);
                for (const SourceRow& r : rows)
                    changeSets.append(changeSet(r));
                db.insertAll(db.members, changeSets);
            });
            timed(oursRead, [&] {
                AppDatabase db(ourFile);
                // The read counts as correct only if the select returns exactly `count` records.
                ok = ok && db.select(db.members).get().size() == count;
            });
        };
        const auto raw = [&] {
            timed(rawInsertTimes, [&] { rawInsert(rawFile, rows, dates); });
            timed(rawReadTimes, [&] { ok = ok && rawRead(rawFile) == count; });
        };
        // Turns in alternating order.
        if (round % 2 == 0) {
            // Even rounds start with our side and odd rounds with plain SQLite; with 5 rounds,
            // ours goes first three times.
            ours();
            raw();
        } else {
            raw();
            ours();
        }
    }
    // A wrong row count on either side ends with status 1 before any figures are printed.
    if (!ok) {
        std::fprintf(stderr, "a side read back another number of rows than %d\n", count);
        return 1;
    }

    std::printf("%d member rows, %d rounds in turns, one transaction each\n", count, rounds);
    report("insert (change sets built + insertAll)", count, oursInsert, rawInsertTimes);
    report("read back (records / texts and integers)", count, oursRead, rawReadTimes);
    return 0;
}
