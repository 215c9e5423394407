#include "data/database/member_list_row.h"

#include "data/database/app_database.h"
#include "data/database/database_errors.h"
#include "data/database/sql_value.h"

#include <sqlite3.h>

#include <QStringList>

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <string_view>
#include <unordered_map>
#include <vector>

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

constexpr int kColumnCount = int(kListedColumns.size());

// One column of a stepped row as SQLite gave it: its type, a number, or where its bytes
// lie in the chunk.
struct RawField {
    int type = SQLITE_NULL;
    quint32 offset = 0;
    quint32 size = 0;
    qint64 integer = 0; // an integer, or the bits of a real
};

// Rows as the statement stepped them, before they are turned into list rows: the
// statement runs on one thread (its order and the connection's lock stay there), the
// conversion, which costs most, on several.
struct RawChunk {
    qsizetype firstRow = 0; // the position of its first row in the result
    int rows = 0;
    std::vector<RawField> fields; // kColumnCount per row
    std::string bytes;

    void clear()
    {
        rows = 0;
        fields.clear();
        bytes.clear();
    }
    // Takes the statement's current row.
    void take(sqlite3_stmt* statement)
    {
        for (int column = 0; column < kColumnCount; ++column) {
            // Read without SQLite's lock for each call: the connection's own lock, held
            // while the rows are stepped, keeps other threads out.
            sqlite3_value* const value = sqlite3_column_value(statement, column);
            RawField field;
            field.type = sqlite3_value_type(value);
            switch (field.type) {
            case SQLITE_INTEGER: field.integer = sqlite3_value_int64(value); break;
            case SQLITE_FLOAT: field.integer = std::bit_cast<qint64>(sqlite3_value_double(value)); break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const void* data =
                    field.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(value)) : sqlite3_value_blob(value);
                field.size = quint32(sqlite3_value_bytes(value));
                field.offset = quint32(bytes.size());
                bytes.append(static_cast<const char*>(data), field.size);
                break;
            }
            default: break;
            }
            fields.push_back(field);
        }
        ++rows;
    }
};

using TextsByBytes = std::unordered_map<std::string, OptionalText, ByteHash, std::equal_to<>>;

// The shared texts of one read, whichever thread met them first: lists tell shared
// texts apart by where their characters lie, so a text is one copy for the whole load.
class SharedListTexts {
public:
    // The copy of `utf8` made by a thread before, or `made` as the copy from now on.
    template <typename Make>
    OptionalText find(std::string_view utf8, Make make)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (const auto known = m_texts.find(utf8); known != m_texts.end())
                return known->second;
        }
        OptionalText made = make();
        const std::lock_guard lock(m_mutex);
        return m_texts.emplace(std::string(utf8), std::move(made)).first->second;
    }

private:
    std::mutex m_mutex;
    TextsByBytes m_texts;
};

// Turns stepped rows into list rows: repeated texts come out of one shared copy each
// (their UTF-8 is converted once), dates out of the date cache. One per thread; the
// texts it has met it looks up in its own map, the shared copies of others only when
// it meets a text the first time.
class RowConverter {
public:
    explicit RowConverter(SharedListTexts& shared) : m_sharedTexts(shared) {}

    void fill(const RawChunk& chunk, int at, MemberListRow& row)
    {
        const RawField* const fields = chunk.fields.data() + std::size_t(at) * kColumnCount;
        const Row r{chunk, fields};
        row.id = field(r, Col::id).integer;
        row.memberId = required(r, Col::memberId, false);
        row.lastName = required(r, Col::lastName, true);
        row.firstName = required(r, Col::firstName, true);
        row.birthDate = date(r, Col::birthDate);
        row.gender = text(r, Col::gender, true);
        row.famRs = text(r, Col::famRs, true);
        row.sbv = text(r, Col::sbv, true);
        row.emailPrivate = text(r, Col::emailPrivate, false);
        row.emailAih = text(r, Col::emailAih, false);
        row.phonePrivate = text(r, Col::phonePrivate, false);
        row.mobilePrivate = text(r, Col::mobilePrivate, false);
        row.company1 = text(r, Col::company1, true);
        row.location1 = text(r, Col::location1, true);
        row.preferredLocation = text(r, Col::preferredLocation, true);
        row.workLocation = text(r, Col::workLocation, true);
        row.activity = text(r, Col::activity, true);
        row.mteSince = date(r, Col::mteSince);
        row.contributionGroup = text(r, Col::contributionGroup, true);
        row.ogName = text(r, Col::ogName, true);
    }

private:
    struct Row {
        const RawChunk& chunk;
        const RawField* fields;
    };
    static const RawField& field(const Row& r, int tableColumn) { return r.fields[resultIndex(tableColumn)]; }
    static std::string_view bytesOf(const Row& r, const RawField& f)
    {
        return {r.chunk.bytes.data() + f.offset, f.size};
    }
    static const char* sqlName(int tableColumn) { return Members::columns[std::size_t(tableColumn)].sqlName; }

    OptionalText text(const Row& r, int tableColumn, bool shared)
    {
        const RawField& f = field(r, tableColumn);
        if (f.type == SQLITE_NULL)
            return std::nullopt;
        if (f.type != SQLITE_TEXT)
            return db::Codec<QString>::decode(value(r, f));
        const std::string_view utf8 = bytesOf(r, f);
        if (!shared)
            return m_texts.add(utf8);
        const auto known = m_shared.find(utf8);
        if (known != m_shared.end())
            return known->second;
        OptionalText copy = m_sharedTexts.find(utf8, [&] { return m_texts.add(utf8); });
        return m_shared.emplace(std::string(utf8), std::move(copy)).first->second;
    }
    // A column that the table requires: a missing value is a damaged row.
    QString required(const Row& r, int tableColumn, bool shared)
    {
        const OptionalText read = text(r, tableColumn, shared);
        if (!read)
            throw db::RowReadException(QStringLiteral("Die Spalte \"%1\" der Tabelle \"%2\" muss einen Wert "
                                                      "haben, enthält aber keinen.")
                                           .arg(QLatin1String(sqlName(tableColumn)), QLatin1String(Members::tableName))
                                           .toStdString());
        return *read;
    }
    std::optional<QDateTime> date(const Row& r, int tableColumn)
    {
        const RawField& f = field(r, tableColumn);
        if (f.type == SQLITE_NULL)
            return std::nullopt;
        if (f.type == SQLITE_INTEGER)
            return m_dates.fromSeconds(f.integer);
        try {
            return db::decodeField<QDateTime>(value(r, f), &m_dates);
        } catch (const db::ValueConversionError& e) {
            throw db::RowReadException(QStringLiteral("Spalte \"%1\" der Tabelle \"%2\": %3")
                                           .arg(QLatin1String(sqlName(tableColumn)), QLatin1String(Members::tableName),
                                                QString::fromUtf8(e.what()))
                                           .toStdString());
        }
    }
    static db::SqlValue value(const Row& r, const RawField& f)
    {
        switch (f.type) {
        case SQLITE_INTEGER: return f.integer;
        case SQLITE_FLOAT: return std::bit_cast<double>(f.integer);
        case SQLITE_TEXT: {
            const std::string_view bytes = bytesOf(r, f);
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        }
        case SQLITE_BLOB: {
            const std::string_view bytes = bytesOf(r, f);
            return QByteArray(bytes.data(), qsizetype(bytes.size()));
        }
        default: return db::SqlValue();
        }
    }

    TextBlockWriter m_texts;
    SharedListTexts& m_sharedTexts;
    TextsByBytes m_shared;
    db::DateTimeCache m_dates;
};

// Reads the rows of a statement into a list sized for `expected` rows. The calling
// thread steps the statement and hands chunks of rows to workers, which build each row
// in its place in the list; whatever comes after `expected` rows is read on the calling
// thread alone. A damaged row fails the read with the failure of the first such row,
// as a read row by row would.
class ListRowPipeline {
public:
    static constexpr int kChunkRows = 1024;
    static constexpr int kMostWorkers = 3;

    ListRowPipeline(sqlite3_stmt* statement, qsizetype expected) : m_statement(statement)
    {
        // The list's storage, its rows made in their places by the workers.
        if (expected > 0) {
            m_built = Built(QTypedArrayData<MemberListRow>::allocate(expected));
            m_capacity = expected;
        }
        const qsizetype chunks = (expected + kChunkRows - 1) / kChunkRows;
        const int cores = std::max(1, int(std::thread::hardware_concurrency()) - 1);
        m_workerCount = chunks > 1 ? int(std::min<qsizetype>({kMostWorkers, cores, chunks})) : 0;
        for (int i = 0; i < std::max(1, 2 * m_workerCount); ++i)
            m_free.push_back(&m_chunks.emplace_back());
    }

    QList<MemberListRow> run(const std::function<bool()>& step)
    {
        std::vector<std::thread> workers;
        {
            // However stepping ends, the workers finish the chunks handed out, and the
            // rows built so far belong to the list.
            const auto joined = qScopeGuard([&] {
                finishHandingOut();
                for (std::thread& worker : workers)
                    worker.join();
                m_built.size = m_builtCount;
            });
            for (int i = 0; i < m_workerCount; ++i)
                workers.emplace_back([this] { work(); });
            stepIntoList(step);
        }
        if (m_failure)
            std::rethrow_exception(m_failure);
        // Rows beyond those counted first, one by one.
        QList<MemberListRow> rows(std::move(m_built));
        if (m_steppedAll)
            return rows;
        RawChunk& chunk = m_chunks.front();
        RowConverter converter(m_sharedTexts);
        while (step()) {
            chunk.clear();
            chunk.take(m_statement);
            converter.fill(chunk, 0, rows.emplace_back());
        }
        return rows;
    }

private:
    void stepIntoList(const std::function<bool()>& step)
    {
        RowConverter inlineConverter(m_sharedTexts);
        qsizetype stepped = 0;
        try {
            while (stepped < m_capacity && !m_failed.load(std::memory_order_relaxed)) {
                RawChunk* chunk = freeChunk();
                chunk->clear();
                chunk->firstRow = stepped;
                const qsizetype room = std::min<qsizetype>(kChunkRows, m_capacity - stepped);
                bool more = true;
                while (chunk->rows < room && (more = step()))
                    chunk->take(m_statement);
                stepped += chunk->rows;
                if (m_workerCount == 0) {
                    build(*chunk, inlineConverter);
                    giveBack(chunk);
                } else {
                    handOut(chunk);
                }
                if (!more) {
                    m_steppedAll = true;
                    return;
                }
            }
        } catch (...) {
            // After every row stepped before it, so that a damaged row among them wins.
            fail(stepped, std::current_exception());
        }
    }

    void work()
    {
        RowConverter converter(m_sharedTexts);
        while (RawChunk* chunk = nextChunk()) {
            build(*chunk, converter);
            giveBack(chunk);
        }
    }

    // Builds the chunk's rows in their places; after a damaged row, the rest of the
    // chunk as empty rows, so that every place up to the last stepped row holds a row.
    void build(const RawChunk& chunk, RowConverter& converter)
    {
        MemberListRow* const places = m_built.data() + chunk.firstRow;
        int at = 0;
        try {
            for (; at < chunk.rows; ++at)
                converter.fill(chunk, at, *new (places + at) MemberListRow());
        } catch (...) {
            fail(chunk.firstRow + at, std::current_exception());
            for (++at; at < chunk.rows; ++at)
                new (places + at) MemberListRow();
        }
        const std::lock_guard lock(m_mutex);
        m_builtCount += chunk.rows;
    }

    void fail(qsizetype row, std::exception_ptr failure)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_failure || row < m_failedRow) {
            m_failure = std::move(failure);
            m_failedRow = row;
        }
        m_failed.store(true, std::memory_order_relaxed);
    }

    RawChunk* freeChunk()
    {
        std::unique_lock lock(m_mutex);
        m_chunkFreed.wait(lock, [this] { return !m_free.empty(); });
        RawChunk* chunk = m_free.back();
        m_free.pop_back();
        return chunk;
    }
    void giveBack(RawChunk* chunk)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_free.push_back(chunk);
        }
        m_chunkFreed.notify_one();
    }
    void handOut(RawChunk* chunk)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_full.push_back(chunk);
        }
        m_chunkFull.notify_one();
    }
    void finishHandingOut()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_handedOutAll = true;
        }
        m_chunkFull.notify_all();
    }
    RawChunk* nextChunk()
    {
        std::unique_lock lock(m_mutex);
        m_chunkFull.wait(lock, [this] { return !m_full.empty() || m_handedOutAll; });
        if (m_full.empty())
            return nullptr;
        RawChunk* chunk = m_full.front();
        m_full.pop_front();
        return chunk;
    }

    sqlite3_stmt* m_statement;
    using Built = QArrayDataPointer<MemberListRow>;
    Built m_built;
    qsizetype m_capacity = 0;
    int m_workerCount = 0;
    bool m_steppedAll = false;

    SharedListTexts m_sharedTexts;
    std::mutex m_mutex;
    std::condition_variable m_chunkFull;
    std::condition_variable m_chunkFreed;
    std::list<RawChunk> m_chunks;
    std::vector<RawChunk*> m_free;
    std::deque<RawChunk*> m_full;
    bool m_handedOutAll = false;
    qsizetype m_builtCount = 0;
    std::atomic<bool> m_failed = false;
    std::exception_ptr m_failure;
    qsizetype m_failedRow = 0;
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
    ListRowPipeline pipeline(select.handle(), qsizetype(expected));
    return pipeline.run([&select] { return select.step(); });
}

} // namespace tavrel
