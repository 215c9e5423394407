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

#include <exception>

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

// A cell's value for the import (importCellText) as UTF-8. Plain ASCII text that needs
// no trimming is the cell's own bytes; anything else goes through importCellText and
// is kept in `storage` until the cell is read again.
std::optional<QByteArrayView> workbookCellBytes(const XlsxCellView& cell, QByteArray& storage)
{
    if (cell.type == XlsxValueType::Text) {
        const std::string_view text = cell.utf8;
        const auto isAsciiBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        bool plain = !text.empty() && !isAsciiBlank(text.front()) && !isAsciiBlank(text.back());
        for (size_t i = 0; plain && i < text.size(); ++i)
            plain = uchar(text[i]) < 0x80 && text[i] != 0 && text[i] != 26;
        if (plain)
            return QByteArrayView(text.data(), qsizetype(text.size()));
    }
    const std::optional<QString> value = importCellText(cell.toValue());
    if (!value)
        return std::nullopt;
    storage = value->toUtf8();
    return QByteArrayView(storage);
}

// The first worksheet's rows as the import takes them: row 1 the header row, then
// the data rows, a blank row (no cell with a non-blank text) skipped. The member
// rows are written while the worksheet streams, inside the import's transaction.
class WorkbookMemberRows {
public:
    WorkbookMemberRows(const ColumnMapping& mapping, const QDate& today, MemberReplacement& replacement,
                       std::function<void(const ImportRowMapper&, const ImportRowBytes&, qint64)> onMember)
        : m_mapping(mapping), m_today(today), m_replacement(replacement), m_onMember(std::move(onMember))
    {
    }

    // Streams the worksheet. Failures of the reader are bad input, reported as their
    // message alone; failures of the writes pass on.
    void read(const XlsxReader& reader, bool passwordGiven)
    {
        std::exception_ptr writeFailure;
        try {
            translateWorkbookFailures(passwordGiven, [&] {
                reader.readRows(0, [&](const XlsxRowView& row) {
                    try {
                        take(row);
                        return true;
                    } catch (...) {
                        writeFailure = std::current_exception();
                        return false;
                    }
                });
            });
        } catch (const std::exception& failure) {
            if (!writeFailure)
                throw ImportRejection(failureText(failure));
        }
        if (writeFailure)
            std::rethrow_exception(writeFailure);
        // Fewer than two rows (counting blank ones up to the last row with a cell).
        if (m_lastRowIndex < 1)
            throw ImportRejection(QStringLiteral("XLSX-Datei enthält keine Daten"));
    }

    // Rows of the worksheet after the header, blank ones included.
    qint64 dataRowCount() const { return m_lastRowIndex; }

private:
    void take(const XlsxRowView& row)
    {
        m_lastRowIndex = row.index;
        if (row.index == 0) {
            for (const XlsxCellView& cell : row.cells) {
                if (m_headers.size() <= cell.column)
                    m_headers.resize(cell.column + 1);
                m_headers[cell.column] = cell.toText().trimmed();
            }
            return;
        }
        if (!m_mapper)
            start();
        bool blank = true;
        for (const XlsxCellView& cell : row.cells) {
            if (workbookCellBytes(cell, m_blankCheck)) {
                blank = false;
                break;
            }
        }
        if (blank)
            return;
        std::fill(m_cellsByColumn.begin(), m_cellsByColumn.end(), nullptr);
        for (const XlsxCellView& cell : row.cells)
            if (cell.column < int(m_cellsByColumn.size()))
                m_cellsByColumn[size_t(cell.column)] = &cell;
        const std::vector<int>& columns = m_mapper->columns();
        for (size_t slot = 0; slot < columns.size(); ++slot) {
            const XlsxCellView* cell = columns[slot] >= 0 ? m_cellsByColumn[size_t(columns[slot])] : nullptr;
            m_values[slot] = cell ? workbookCellBytes(*cell, m_storage[slot]) : std::nullopt;
        }
        m_onMember(*m_mapper, m_values, qint64(row.index) + 1);
    }

    // At the first data row: the header check, then the mode's rows are replaced.
    void start()
    {
        const ImportColumns columns(m_mapping, m_headers);
        if (!columns.hasRequiredColumns())
            throw ImportRejection(QStringLiteral("Fehlende Pflichtfelder: iD, Nachname, Vorname"));
        m_mapper.emplace(ImportRowMapper::Target::Member, columns, &readXlsxDate, m_today);
        int widest = -1;
        for (int column : m_mapper->columns())
            widest = std::max(widest, column);
        m_cellsByColumn.assign(size_t(widest + 1), nullptr);
        m_values.assign(m_mapper->columns().size(), std::nullopt);
        m_storage.assign(m_mapper->columns().size(), QByteArray());
        m_replacement.begin();
    }

    const ColumnMapping& m_mapping;
    QDate m_today;
    MemberReplacement& m_replacement;
    std::function<void(const ImportRowMapper&, const ImportRowBytes&, qint64)> m_onMember;
    QStringList m_headers;
    std::optional<ImportRowMapper> m_mapper;
    std::vector<const XlsxCellView*> m_cellsByColumn;
    ImportRowBytes m_values;
    // The converted values of the slots (see workbookCellBytes), and of the blank check.
    std::vector<QByteArray> m_storage;
    QByteArray m_blankCheck;
    qint64 m_lastRowIndex = -1;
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
    const XlsxReader& reader = workbook.reader();
    if (reader.sheetCount() == 0)
        return XlsxImportResult::error(QStringLiteral("XLSX-Datei enthält keine Tabellen"));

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
