#include "domain/import/xlsx_import_service.h"

#include "core/import_mode.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/import/import_rules.h"
#include "domain/import/member_import_writer.h"
#include "formats/compound_file.h"
#include "formats/office_crypto.h"
#include "formats/workbook_source.h"
#include "formats/xlsx_reader.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tavrel {

namespace {


// An Excel 97-2003 workbook (.xls) is a compound file like an encrypted package, but
// keeps its sheets in a "Workbook" stream ("Book" in the oldest versions) instead of
// "EncryptionInfo" and "EncryptedPackage". Taken for a password-protected file, it
// would send the user looking for a password that does not exist.
bool isLegacyExcelWorkbook(const QByteArray& bytes)
{
    if (!isEncryptedOfficeFile(bytes))
        return false;
    try {
        const CfbReader reader(bytes);
        bool workbookStream = false;
        for (const CfbReader::DirEntry& entry : reader.entries()) {
            if (entry.type != 2)
                continue;
            if (entry.name == QLatin1String("EncryptionInfo") || entry.name == QLatin1String("EncryptedPackage"))
                return false;
            if (entry.name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0
                || entry.name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0)
                workbookStream = true;
        }
        return workbookStream;
    } catch (const std::exception&) {
        return false; // a damaged container: the decryption reports it
    }
}

void rejectLegacyExcelWorkbook(const QByteArray& bytes)
{
    if (isLegacyExcelWorkbook(bytes))
        throw ImportException(QStringLiteral("Die Datei ist im alten Excel-Format (.xls) gespeichert, das nicht "
                                             "gelesen werden kann. Bitte die Datei in Excel als .xlsx speichern "
                                             "(Datei > Speichern unter > Excel-Arbeitsmappe) und erneut importieren."));
}

// Whether `text` is well-formed UTF-8: no stray or missing continuation bytes, no
// overlong forms, surrogates or code points beyond U+10FFFF. Such text passes through
// QString unchanged.
bool isWellFormedUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const uchar*>(text.data());
    const auto* const end = p + text.size();
    while (p != end) {
        const uchar c = *p++;
        if (c < 0x80)
            continue;
        int more = 0;
        uchar low = 0x80; // the range of the second byte
        uchar high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p < more || *p < low || *p > high)
            return false;
        for (int i = 1; i < more; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += more;
    }
    return true;
}

// Appends a cell's value for the import (importCellText) as UTF-8 to `out`; false,
// with `out` as it was, when the cell has none. Well-formed text is cleaned and
// trimmed as bytes; text that QString would change on the way in (ill-formed bytes,
// a leading byte-order mark) takes the way through QString.
bool appendWorkbookCellBytes(const XlsxCellView& cell, std::string& out)
{
    const size_t start = out.size();
    cell.appendText(out);
    const std::string_view raw = std::string_view(out).substr(start);
    bool ascii = true;
    for (const char c : raw)
        ascii = ascii && uchar(c) < 0x80;
    if (!ascii && (raw.starts_with("\xEF\xBB\xBF") || !isWellFormedUtf8(raw))) {
        out.resize(start);
        const std::optional<QString> value = importCellText(cell.toValue());
        if (!value)
            return false;
        const QByteArray bytes = value->toUtf8();
        out.append(bytes.constData(), size_t(bytes.size()));
        return true;
    }
    // NUL and SUB are single bytes in UTF-8.
    size_t end = start;
    for (size_t i = start; i < out.size(); ++i)
        if (out[i] != 0 && out[i] != 26)
            out[end++] = out[i];
    const std::string_view text(out.data(), end);
    size_t first = start;
    while (first < end && QChar::isSpace(utf8CodePointAt(reinterpret_cast<const uchar*>(text.data()) + first))) {
        ++first;
        while (first < end && (uchar(text[first]) & 0xC0) == 0x80)
            ++first;
    }
    size_t last = end;
    while (last > first) {
        size_t lead = last - 1;
        while ((uchar(text[lead]) & 0xC0) == 0x80)
            --lead;
        if (!QChar::isSpace(utf8CodePointAt(reinterpret_cast<const uchar*>(text.data()) + lead)))
            break;
        last = lead;
    }
    out.resize(last);
    out.erase(start, first - start);
    return last > first;
}

// Data rows of the worksheet as the writer takes them: the value of each slot of the
// row mapper (see ImportRowMapper::columns) as UTF-8, one after the other.
struct WorkbookRowBatch {
    static constexpr size_t kRows = 256;
    struct Value {
        size_t offset = 0;
        size_t size = 0;
        bool present = false;
    };
    std::string bytes;
    std::vector<Value> values; // the slots of the first row, then of the second, ...
    std::vector<qint64> rowNumbers;
};

// The first worksheet's rows as the import takes them: row 1 the header row, then
// the data rows, a blank row (no cell with a non-blank text) skipped.
//
// A thread of its own reads the worksheet and turns the cells into the writer's
// values a few batches of rows ahead, while the calling thread writes the rows before
// them inside the import's transaction: reading the XML and writing the rows take
// about as long as each other. Failures of the reader reach the caller after the rows
// before them, as bad input with their message alone; when the writing fails or is
// cancelled, the reading stops.
class WorkbookMemberRows {
public:
    WorkbookMemberRows(const ColumnMapping& mapping, const QDate& today, MemberReplacement& replacement,
                       std::function<void(const ImportRowMapper&, const ImportRowBytes&, qint64)> onMember)
        : m_mapping(mapping), m_today(today), m_replacement(replacement), m_onMember(std::move(onMember))
    {
    }

    void read(const XlsxReader& reader, bool passwordGiven)
    {
        m_filling = std::make_unique<WorkbookRowBatch>();
        for (int i = 1; i < kBatches; ++i)
            m_spare.push_back(std::make_unique<WorkbookRowBatch>());
        std::thread ahead([&] { readAhead(reader, passwordGiven); });
        struct Join {
            WorkbookMemberRows& rows;
            std::thread& thread;
            ~Join()
            {
                {
                    const std::lock_guard lock(rows.m_mutex);
                    rows.m_stop = true;
                }
                rows.m_changed.notify_all();
                thread.join();
            }
        } join{*this, ahead};
        ImportRowBytes values;
        std::unique_ptr<WorkbookRowBatch> batch;
        while ((batch = next(std::move(batch)))) {
            if (values.empty()) {
                // The first data row: the header was found complete.
                m_replacement.begin();
                values.assign(m_mapper->columns().size(), std::nullopt);
            }
            const WorkbookRowBatch::Value* value = batch->values.data();
            for (const qint64 rowNumber : batch->rowNumbers) {
                for (std::optional<QByteArrayView>& slot : values) {
                    slot = value->present ? std::optional(QByteArrayView(batch->bytes).sliced(
                               qsizetype(value->offset), qsizetype(value->size)))
                                          : std::nullopt;
                    ++value;
                }
                m_onMember(*m_mapper, values, rowNumber);
            }
        }
    }

    // Rows of the worksheet after the header, blank ones included.
    qint64 dataRowCount() const { return m_lastRowIndex; }

private:
    static constexpr int kBatches = 4;

    // The reading thread.
    void readAhead(const XlsxReader& reader, bool passwordGiven)
    {
        std::exception_ptr failure;
        std::exception_ptr ownFailure;
        try {
            translateWorkbookFailures(passwordGiven, [&] {
                reader.readRows(0, [&](const XlsxRowView& row) {
                    try {
                        return take(row);
                    } catch (...) {
                        ownFailure = std::current_exception();
                        return false;
                    }
                });
            });
            // Fewer than two rows (counting blank ones up to the last row with a cell).
            if (!ownFailure && m_lastRowIndex < 1 && !stopped())
                throw ImportRejection(QStringLiteral("XLSX-Datei enthält keine Daten."));
        } catch (const ImportRejection&) {
            failure = std::current_exception();
        } catch (const std::exception& readFailure) {
            failure = std::make_exception_ptr(ImportRejection(failureText(readFailure)));
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            if (m_filling && !m_filling->rowNumbers.empty())
                m_ready.push_back(std::move(m_filling));
            m_failure = ownFailure ? ownFailure : failure;
            m_done = true;
        }
        m_changed.notify_all();
    }

    bool stopped()
    {
        const std::lock_guard lock(m_mutex);
        return m_stop;
    }

    // Reading thread: takes a row; false once the writing has stopped.
    bool take(const XlsxRowView& row)
    {
        m_lastRowIndex = row.index;
        if (row.index == 0) {
            for (const XlsxCellView& cell : row.cells) {
                if (m_headers.size() <= cell.column)
                    m_headers.resize(cell.column + 1);
                m_headers[cell.column] = cell.toText().trimmed();
            }
            return true;
        }
        if (!m_mapper)
            start();
        std::fill(m_cellsByColumn.begin(), m_cellsByColumn.end(), nullptr);
        for (const XlsxCellView& cell : row.cells)
            if (cell.column < int(m_cellsByColumn.size()))
                m_cellsByColumn[size_t(cell.column)] = &cell;
        WorkbookRowBatch& batch = *m_filling;
        const size_t bytesBefore = batch.bytes.size();
        bool blank = true;
        for (const int column : m_columns) {
            const XlsxCellView* cell = column >= 0 ? m_cellsByColumn[size_t(column)] : nullptr;
            WorkbookRowBatch::Value value;
            value.offset = batch.bytes.size();
            value.present = cell && appendWorkbookCellBytes(*cell, batch.bytes);
            value.size = batch.bytes.size() - value.offset;
            blank = blank && !value.present;
            batch.values.push_back(value);
        }
        // A row is blank when no cell of it has a value, read or not.
        for (size_t i = 0; blank && i < row.cells.size(); ++i) {
            m_blankCheck.clear();
            blank = !appendWorkbookCellBytes(row.cells[i], m_blankCheck);
        }
        if (blank) {
            batch.bytes.resize(bytesBefore);
            batch.values.resize(batch.values.size() - m_columns.size());
            return true;
        }
        batch.rowNumbers.push_back(qint64(row.index) + 1);
        return batch.rowNumbers.size() < WorkbookRowBatch::kRows || handOver();
    }

    // At the first data row: the header check and the mapper of the slots.
    void start()
    {
        const ImportColumns columns(m_mapping, m_headers);
        if (!columns.hasRequiredColumns())
            throw ImportRejection(QStringLiteral("Fehlende Pflichtfelder: iD, Nachname, Vorname."));
        m_mapper.emplace(ImportRowMapper::Target::Member, columns, &readXlsxDate, m_today);
        // The reading thread keeps its own copy: the mapper belongs to the writing one
        // once the first rows are handed over.
        m_columns = m_mapper->columns();
        int widest = -1;
        for (int column : m_columns)
            widest = std::max(widest, column);
        m_cellsByColumn.assign(size_t(widest + 1), nullptr);
    }

    // Reading thread: hands the full batch over and waits for an empty one; false
    // once the writing has stopped.
    bool handOver()
    {
        std::unique_lock lock(m_mutex);
        m_ready.push_back(std::move(m_filling));
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_stop || !m_spare.empty(); });
        if (m_stop)
            return false;
        m_filling = std::move(m_spare.back());
        m_spare.pop_back();
        m_filling->bytes.clear();
        m_filling->values.clear();
        m_filling->rowNumbers.clear();
        return true;
    }

    // Writing thread: gives the written batch back and waits for the next one;
    // nothing at the end of the worksheet, or the reading's failure.
    std::unique_ptr<WorkbookRowBatch> next(std::unique_ptr<WorkbookRowBatch> written)
    {
        std::unique_lock lock(m_mutex);
        if (written) {
            m_spare.push_back(std::move(written));
            m_changed.notify_all();
        }
        m_changed.wait(lock, [this] { return m_done || !m_ready.empty(); });
        if (m_ready.empty()) {
            if (m_failure)
                std::rethrow_exception(m_failure);
            return nullptr;
        }
        std::unique_ptr<WorkbookRowBatch> batch = std::move(m_ready.front());
        m_ready.pop_front();
        return batch;
    }

    const ColumnMapping& m_mapping;
    QDate m_today;
    MemberReplacement& m_replacement;
    std::function<void(const ImportRowMapper&, const ImportRowBytes&, qint64)> m_onMember;
    // Set by the reading thread before it hands over the first rows.
    std::optional<ImportRowMapper> m_mapper;
    qint64 m_lastRowIndex = -1;

    // The reading thread's own.
    QStringList m_headers;
    std::vector<int> m_columns;
    std::vector<const XlsxCellView*> m_cellsByColumn;
    std::string m_blankCheck;
    std::unique_ptr<WorkbookRowBatch> m_filling;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<WorkbookRowBatch>> m_ready;
    std::vector<std::unique_ptr<WorkbookRowBatch>> m_spare;
    bool m_stop = false;
    bool m_done = false;
    std::exception_ptr m_failure;
};

} // namespace

XlsxImportService::XlsxImportService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

QStringList XlsxImportService::extractHeaders(const QByteArray& bytes, const QString& password) const
{
    return openWorkbook(bytes, password)->headerRow();
}

std::shared_ptr<OpenedWorkbook> XlsxImportService::openWorkbook(const QByteArray& bytes, const QString& password)
{
    rejectLegacyExcelWorkbook(bytes);
    return std::make_shared<OpenedWorkbook>(bytes, password);
}

XlsxImportResult XlsxImportService::importXlsxWithMapping(const QByteArray& bytes, const QString& fileName,
                                                          const QString& name, const QDateTime& dataDate,
                                                          DataMode dataMode, const ColumnMapping& mapping,
                                                          const QString& password,
                                                          const ImportProgressCallback& progress)
{
    QByteArray prepared;
    try {
        rejectLegacyExcelWorkbook(bytes);
        prepared = prepareWorkbookBytes(bytes, password);
    } catch (const std::exception& failure) {
        return XlsxImportResult::error(QStringLiteral("Fehler beim Importieren: ") + failureText(failure));
    }
    std::shared_ptr<OpenedWorkbook> workbook;
    try {
        workbook = OpenedWorkbook::fromPreparedBytes(prepared, !password.isEmpty());
    } catch (const std::exception& failure) {
        return XlsxImportResult::error(failureText(failure));
    }
    prepared = QByteArray(); // the reader keeps what it needs
    return importWorkbook(*workbook, fileName, name, dataDate, dataMode, mapping, progress);
}

XlsxImportResult XlsxImportService::importWorkbook(const OpenedWorkbook& workbook, const QString& fileName,
                                                   const QString& name, const QDateTime& dataDate,
                                                   DataMode dataMode, const ColumnMapping& mapping,
                                                   const ImportProgressCallback& progress)
{
    // The name is stored in the settings (og: the group's name too).
    if (const std::optional<QString> problem = importedNameProblem(name, dataMode))
        return XlsxImportResult::error(*problem);
    const XlsxReader& reader = workbook.reader();
    if (reader.sheetCount() == 0)
        return XlsxImportResult::error(QStringLiteral("XLSX-Datei enthält keine Tabellen."));

    const bool lf = dataMode.isElectionUnit();
    ImportRecordChanges record = ImportRecordChanges::insert(
        lf ? QStringLiteral("lf_xlsx") : QStringLiteral("xlsx"), fileName, dataDate, 0, QStringLiteral("in_progress"));
    record.ogName = std::optional<QString>(name);
    record.dataMode = dataMode.storedText();

    AppDatabase& db = database();
    return runRecordedImport(db, record, [&](qint64 recordId) {
        MemberReplacement replacement(db, dataMode, MemberReplacement::Movements::replace);
        ImportProgressReporter reporter(progress);
        ImportTimestamp importedAt(m_clock);
        SkippedImportRows skipped;
        qint64 members = 0;
        std::optional<ImportRowWriter> writer;
        WorkbookMemberRows rows(mapping, m_clock.today(), replacement,
                                [&](const ImportRowMapper& mapper, const ImportRowBytes& values, qint64 rowNumber) {
                                    if (!values[size_t(mapper.memberIdSlot())]) {
                                        skipped.add(rowNumber);
                                        return;
                                    }
                                    if (!writer)
                                        writer.emplace(db, mapper, dataMode, recordId);
                                    replacement.admit();
                                    writer->write(values, importedAt.next(), rowNumber);
                                    reporter.report(++members, std::nullopt);
                                });
        rows.read(reader, workbook.passwordGiven());
        // Undoes the deletion: a worksheet without members must not empty the mode.
        skipped.rejectWhenNothingImported(members, QStringLiteral("Mitglieder"));
        QList<SbvConflict> conflicts = replacement.finish();

        SettingsChanges settings;
        if (lf) {
            settings.lfWahlbetrieb = std::optional<QString>(name);
        } else {
            settings.ogName = std::optional<QString>(name);
            settings.importMode = storedText(ImportMode::workbook);
            settings.xlsxOgName = std::optional<QString>(name);
            settings.xlsxDataDate = std::optional<QDateTime>(dataDate);
        }
        db.updateSettings(settings);
        // Inside the transaction, so that a failure cannot leave the new members
        // without their exits.
        if (lf)
            createExitMovementsFromMembers(dataMode);
        const qint64 count = db.select(db.members).where(db.members.dataMode.equals(dataMode.storedText())).count();
        reporter.reportFinished(members);
        return RecordedImport{XlsxImportResult::successful(name, count, std::move(conflicts), skipped.rows()),
                              rows.dataRowCount()};
    });
}

int XlsxImportService::createExitMovementsFromMembers(DataMode dataMode)
{
    AppDatabase& db = database();
    const auto& m = db.members;
    const QList<MemberData> leaving =
        db.select(m).where(m.dataMode.equals(dataMode.storedText())).where(m.exitDate.isNotNull()).get();
    int written = 0;
    for (const MemberData& member : leaving) {
        MovementChanges row =
            MovementChanges::insert(member.memberId, member.lastName, member.firstName, QStringLiteral("exit"));
        row.memberTableId = std::optional<qint64>(member.id);
        row.street = member.street;
        row.postalCode = member.postalCode;
        row.city = member.city;
        row.birthDate = member.birthDate;
        row.emailPrivate = member.emailPrivate;
        row.phonePrivate = member.phonePrivate;
        row.mobilePrivate = member.mobilePrivate;
        row.exitDate = member.exitDate;
        row.company1 = member.company1;
        row.location1 = member.location1;
        row.isActive = std::optional<bool>(false);
        row.dataMode = dataMode.storedText();
        db.insert(db.movements, row);
        ++written;
    }
    return written;
}

} // namespace tavrel
