#include "data/database/member_list_row.h"

#include "data/database/app_database.h"
#include "data/database/database_errors.h"
#include "data/database/sql_value.h"

#include <sqlite3.h>

#include <QStringList>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavrel {

MemberListRow::MemberListRow(const MemberData& m)
    : id(m.id),
      memberId(m.memberId),
      lastName(m.lastName),
      firstName(m.firstName),
      birthDate(m.birthDate),
      gender(m.gender),
      famRs(m.famRs),
      sbv(m.sbv),
      emailPrivate(m.emailPrivate),
      emailAih(m.emailAih),
      phonePrivate(m.phonePrivate),
      mobilePrivate(m.mobilePrivate),
      company1(m.company1),
      location1(m.location1),
      preferredLocation(m.preferredLocation),
      workLocation(m.workLocation),
      activity(m.activity),
      mteSince(m.mteSince),
      contributionGroup(m.contributionGroup),
      ogName(m.ogName)
{
}

namespace {

using Members = MembersTableSchema;
using Col = Members::Col;

// The columns a list row carries, in the order the statement selects them.
constexpr std::array kListedColumns{
    int(Col::id), int(Col::memberId), int(Col::lastName), int(Col::firstName), int(Col::birthDate),
    int(Col::gender), int(Col::famRs), int(Col::sbv), int(Col::emailPrivate), int(Col::emailAih),
    int(Col::phonePrivate), int(Col::mobilePrivate), int(Col::company1), int(Col::location1),
    int(Col::preferredLocation), int(Col::workLocation), int(Col::activity), int(Col::mteSince),
    int(Col::contributionGroup), int(Col::ogName)};

// Where the statement puts each column of the table (-1: not selected), looked up once
// per field of every row.
constexpr auto kResultIndex = [] {
    std::array<int, Col::count> at{};
    at.fill(-1);
    for (std::size_t i = 0; i < kListedColumns.size(); ++i)
        at[std::size_t(kListedColumns[i])] = int(i);
    return at;
}();

constexpr int resultIndex(int column)
{
    return kResultIndex[std::size_t(column)];
}

QString listedColumnsSql()
{
    QStringList names;
    for (const int column : kListedColumns)
        names << QLatin1Char('"') + QLatin1String(Members::columns[std::size_t(column)].sqlName) + QLatin1Char('"');
    return QStringLiteral("SELECT ") + names.join(QStringLiteral(", "));
}

struct ByteHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};

// Turns the columns of a result row into fields: repeated texts come out of one shared
// copy each (their UTF-8 is converted once), dates out of the date cache.
class FieldReader {
public:
    explicit FieldReader(sqlite3_stmt* statement) : m_statement(statement) {}

    OptionalText text(int tableColumn, bool shared)
    {
        const int column = resultIndex(tableColumn);
        // The column's value is read without SQLite's lock for each call: the
        // connection's own lock, held while the rows are read, keeps other threads out.
        sqlite3_value* const field = sqlite3_column_value(m_statement, column);
        const int type = sqlite3_value_type(field);
        if (type == SQLITE_NULL)
            return std::nullopt;
        if (type != SQLITE_TEXT)
            return db::Codec<QString>::decode(value(column, type));
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(field));
        const std::string_view utf8(bytes, std::size_t(sqlite3_value_bytes(field)));
        if (!shared)
            return m_texts.add(utf8);
        const auto known = m_shared.find(utf8);
        if (known != m_shared.end())
            return known->second;
        return m_shared.emplace(std::string(utf8), m_texts.add(utf8)).first->second;
    }
    // A column that the table requires: a missing value is a damaged row.
    QString required(int tableColumn, bool shared)
    {
        const OptionalText read = text(tableColumn, shared);
        if (!read)
            throw db::RowReadException(QStringLiteral("Die Spalte \"%1\" der Tabelle \"%2\" muss einen Wert "
                                                      "haben, enthält aber keinen.")
                                           .arg(QLatin1String(sqlName(tableColumn)), QLatin1String(Members::tableName))
                                           .toStdString());
        return *read;
    }
    std::optional<QDateTime> date(int tableColumn)
    {
        const int column = resultIndex(tableColumn);
        sqlite3_value* const field = sqlite3_column_value(m_statement, column);
        const int type = sqlite3_value_type(field);
        if (type == SQLITE_NULL)
            return std::nullopt;
        if (type == SQLITE_INTEGER)
            return m_dates.fromSeconds(sqlite3_value_int64(field));
        try {
            return db::decodeField<QDateTime>(value(column, type), &m_dates);
        } catch (const db::ValueConversionError& e) {
            throw db::RowReadException(QStringLiteral("Spalte \"%1\" der Tabelle \"%2\": %3")
                                           .arg(QLatin1String(sqlName(tableColumn)), QLatin1String(Members::tableName),
                                                QString::fromUtf8(e.what()))
                                           .toStdString());
        }
    }

private:
    static const char* sqlName(int tableColumn) { return Members::columns[std::size_t(tableColumn)].sqlName; }

    db::SqlValue value(int column, int type) const
    {
        switch (type) {
        case SQLITE_INTEGER: return qint64(sqlite3_column_int64(m_statement, column));
        case SQLITE_FLOAT: return sqlite3_column_double(m_statement, column);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                     sqlite3_column_bytes(m_statement, column));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                              sqlite3_column_bytes(m_statement, column));
        default: return db::SqlValue();
        }
    }

    sqlite3_stmt* m_statement;
    TextBlockWriter m_texts;
    std::unordered_map<std::string, OptionalText, ByteHash, std::equal_to<>> m_shared;
    db::DateTimeCache m_dates;
};

} // namespace

QList<MemberListRow> readMemberListRows(AppDatabase& database, const db::Expr& where,
                                        const QList<db::OrderingTerm>& orderBy)
{
    const QString from = QStringLiteral(" FROM \"") + QLatin1String(Members::tableName) + QLatin1Char('"')
        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql());
    QString rowsSql = listedColumnsSql() + from;
    if (!orderBy.isEmpty()) {
        QStringList terms;
        for (const db::OrderingTerm& term : orderBy)
            terms << term.sql;
        rowsSql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    db::Connection& connection = database.connection();
    // One lock over both statements, so that the count sizes the rows that are read.
    const auto lock = connection.lock();

    db::Connection::Statement count = connection.prepare(QStringLiteral("SELECT count(*)") + from);
    count.bind(where.values());
    const qint64 expected = count.step() ? sqlite3_column_int64(count.handle(), 0) : 0;

    db::Connection::Statement select = connection.prepare(rowsSql);
    select.bind(where.values());
    QList<MemberListRow> rows;
    rows.reserve(qsizetype(expected));
    FieldReader read(select.handle());
    while (select.step()) {
        MemberListRow& row = rows.emplace_back();
        row.id = sqlite3_column_int64(select.handle(), resultIndex(Col::id));
        row.memberId = read.required(Col::memberId, false);
        row.lastName = read.required(Col::lastName, true);
        row.firstName = read.required(Col::firstName, true);
        row.birthDate = read.date(Col::birthDate);
        row.gender = read.text(Col::gender, true);
        row.famRs = read.text(Col::famRs, true);
        row.sbv = read.text(Col::sbv, true);
        row.emailPrivate = read.text(Col::emailPrivate, false);
        row.emailAih = read.text(Col::emailAih, false);
        row.phonePrivate = read.text(Col::phonePrivate, false);
        row.mobilePrivate = read.text(Col::mobilePrivate, false);
        row.company1 = read.text(Col::company1, true);
        row.location1 = read.text(Col::location1, true);
        row.preferredLocation = read.text(Col::preferredLocation, true);
        row.workLocation = read.text(Col::workLocation, true);
        row.activity = read.text(Col::activity, true);
        row.mteSince = read.date(Col::mteSince);
        row.contributionGroup = read.text(Col::contributionGroup, true);
        row.ogName = read.text(Col::ogName, true);
    }
    return rows;
}

} // namespace tavrel
