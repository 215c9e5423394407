#include "data/database/member_list_row.h"

#include "core/window_thread.h"
#include "data/database/app_database.h"
#include "data/database/database_errors.h"
#include "data/database/sql_value.h"

#include <sqlite3.h>

#include <QStringList>

#include <list>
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

// The columns in the order the statement selects them.
enum ListColumn {
    cId, cMemberId, cLastName, cFirstName, cBirthDate, cGender, cFamRs, cSbv, cEmailPrivate, cEmailAih,
    cPhonePrivate, cMobilePrivate, cCompany1, cLocation1, cPreferredLocation, cWorkLocation, cActivity, cMteSince,
    cContributionGroup, cOgName
};

const char* const kListColumns =
    "SELECT \"id\", \"member_id\", \"last_name\", \"first_name\", \"birth_date\", \"gender\", \"fam_rs\", \"sbv\","
    " \"email_private\", \"email_aih\", \"phone_private\", \"mobile_private\", \"company1\", \"location1\","
    " \"preferred_location\", \"work_location\", \"activity\", \"mte_since\", \"contribution_group\", \"og_name\"";

struct ByteHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};

// One statement of this read, finalized when it ends; the connection's lock is held by
// the caller throughout.
class ListStatement {
public:
    ListStatement(db::Connection& connection, const QString& sql) : m_db(connection.handle()), m_sql(sql)
    {
        const QByteArray text = sql.toUtf8();
        check(sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr));
    }
    ~ListStatement() { sqlite3_finalize(m_statement); }
    ListStatement(const ListStatement&) = delete;
    ListStatement& operator=(const ListStatement&) = delete;

    // Binds the values to ?1, ?2, ...; they must live until the statement has run.
    void bind(const QList<db::SqlValue>& values)
    {
        int index = 0;
        for (const db::SqlValue& value : values) {
            ++index;
            if (const auto* whole = std::get_if<qint64>(&value)) {
                check(sqlite3_bind_int64(m_statement, index, *whole));
            } else if (const auto* real = std::get_if<double>(&value)) {
                check(sqlite3_bind_double(m_statement, index, *real));
            } else if (const auto* text = std::get_if<QString>(&value)) {
                const QByteArray& utf8 = m_texts.emplace_back(text->toUtf8());
                check(sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC));
            } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
                check(sqlite3_bind_blob(m_statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC));
            } else {
                check(sqlite3_bind_null(m_statement, index));
            }
        }
    }
    bool step()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            check(rc);
        return false;
    }
    sqlite3_stmt* handle() const { return m_statement; }

private:
    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            throw db::SqliteException(rc, sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)),
                                      m_sql);
    }
    sqlite3* m_db;
    QString m_sql;
    std::list<QByteArray> m_texts;
    sqlite3_stmt* m_statement = nullptr;
};

// Turns the columns of a result row into fields: repeated texts come out of one shared
// copy each (their UTF-8 is converted once), dates out of the date cache.
class FieldReader {
public:
    explicit FieldReader(sqlite3_stmt* statement) : m_statement(statement) {}

    std::optional<QString> text(int column, bool shared)
    {
        const int type = sqlite3_column_type(m_statement, column);
        if (type == SQLITE_NULL)
            return std::nullopt;
        if (type != SQLITE_TEXT)
            return db::Codec<QString>::decode(value(column, type));
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        const std::string_view utf8(bytes, std::size_t(sqlite3_column_bytes(m_statement, column)));
        if (!shared)
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        const auto known = m_shared.find(utf8);
        if (known != m_shared.end())
            return known->second;
        return m_shared.emplace(std::string(utf8), QString::fromUtf8(utf8.data(), qsizetype(utf8.size())))
            .first->second;
    }
    // A column that the table requires: a missing value is a damaged row.
    QString required(int column, bool shared, const char* name)
    {
        std::optional<QString> read = text(column, shared);
        if (!read)
            throw db::RowReadException(QStringLiteral("Die Spalte \"%1\" der Tabelle \"members\" muss einen Wert "
                                                      "haben, enthält aber keinen.")
                                           .arg(QLatin1String(name))
                                           .toStdString());
        return *std::move(read);
    }
    std::optional<QDateTime> date(int column, const char* name)
    {
        const int type = sqlite3_column_type(m_statement, column);
        if (type == SQLITE_NULL)
            return std::nullopt;
        if (type == SQLITE_INTEGER)
            return m_dates.fromSeconds(sqlite3_column_int64(m_statement, column));
        try {
            return db::decodeField<QDateTime>(value(column, type), &m_dates);
        } catch (const db::ValueConversionError& e) {
            throw db::RowReadException(QStringLiteral("Spalte \"%1\" der Tabelle \"members\": %2")
                                           .arg(QLatin1String(name), QString::fromUtf8(e.what()))
                                           .toStdString());
        }
    }

private:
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
    std::unordered_map<std::string, QString, ByteHash, std::equal_to<>> m_shared;
    db::DateTimeCache m_dates;
};

} // namespace

QList<MemberListRow> readMemberListRows(AppDatabase& database, const db::Expr& where,
                                        const QList<db::OrderingTerm>& orderBy)
{
    const QString from = QStringLiteral(" FROM \"members\"")
        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql());
    QString rowsSql = QLatin1String(kListColumns) + from;
    if (!orderBy.isEmpty()) {
        QStringList terms;
        for (const db::OrderingTerm& term : orderBy)
            terms << term.sql;
        rowsSql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    window_thread::noteDiskAccess(rowsSql);
    db::Connection& connection = database.connection();
    const auto lock = connection.lock();

    // The values stay with `where` while the statements run.
    ListStatement count(connection, QStringLiteral("SELECT count(*)") + from);
    count.bind(where.values());
    const qint64 expected = count.step() ? sqlite3_column_int64(count.handle(), 0) : 0;

    ListStatement select(connection, rowsSql);
    select.bind(where.values());
    QList<MemberListRow> rows;
    rows.reserve(qsizetype(expected));
    FieldReader read(select.handle());
    while (select.step()) {
        MemberListRow& row = rows.emplace_back();
        row.id = sqlite3_column_int64(select.handle(), cId);
        row.memberId = read.required(cMemberId, false, "member_id");
        row.lastName = read.required(cLastName, true, "last_name");
        row.firstName = read.required(cFirstName, true, "first_name");
        row.birthDate = read.date(cBirthDate, "birth_date");
        row.gender = read.text(cGender, true);
        row.famRs = read.text(cFamRs, true);
        row.sbv = read.text(cSbv, true);
        row.emailPrivate = read.text(cEmailPrivate, false);
        row.emailAih = read.text(cEmailAih, false);
        row.phonePrivate = read.text(cPhonePrivate, false);
        row.mobilePrivate = read.text(cMobilePrivate, false);
        row.company1 = read.text(cCompany1, true);
        row.location1 = read.text(cLocation1, true);
        row.preferredLocation = read.text(cPreferredLocation, true);
        row.workLocation = read.text(cWorkLocation, true);
        row.activity = read.text(cActivity, true);
        row.mteSince = read.date(cMteSince, "mte_since");
        row.contributionGroup = read.text(cContributionGroup, true);
        row.ogName = read.text(cOgName, true);
    }
    return rows;
}

} // namespace tavrel
