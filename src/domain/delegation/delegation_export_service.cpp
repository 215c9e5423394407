/*
 * Writes one delegate's call list in three forms: a JSON object built key by key, an A4 PDF laid
 * out as tables of member rows, and a workbook with a fixed row of values per member. The table
 * from delegationExportFields gives each field its screen label, PDF header, PDF weight and JSON
 * name. delegationFieldInfo finds an entry by the enumerator's integer value, so the table must
 * stay in the enumeration's order. Call notes come from CallRecordsByMember for each member,
 * stamped with date and time in the JSON and the workbook and with the date alone in the PDF. The
 * JSON writer checks `task` for cancellation itself, while the PDF and workbook writers hand
 * `task` to the shared writers.
 */
#include "domain/delegation/delegation_export_service.h"

#include "core/utils/german_text.h"
#include "domain/delegation/call_list_files.h"
#include "formats/pdf/pdf_writer.h"

#include <nlohmann/json.hpp>

#include <QLocale>

namespace tavrel {

using OrderedJson = nlohmann::ordered_json;

namespace {

// Also used for the workbook's notes cell, not only the JSON.
const QString kJsonNotePattern = QStringLiteral("dd.MM.yyyy HH:mm");
const QString kPdfNotePattern = QStringLiteral("dd.MM.yyyy");
const QColor kWorkbookHeaderFill = QColor(0x00, 0x79, 0x6B);
const QColor kPdfHeaderFill = QColor(178, 223, 219);
constexpr double kPdfMargin = 24;
constexpr double kPdfMinRowHeight = 28;

OrderedJson exportText(const std::optional<QString>& text)
{
    // An absent value becomes JSON null rather than "", so a reader can tell an unset field from
    // an empty one.
    return text ? OrderedJson(text->toStdString()) : OrderedJson(nullptr);
}

QString presentOrEmpty(const std::optional<QString>& text)
{
    // An absent value gives an empty cell in the PDF and the workbook.
    return text.value_or(QString());
}

// The lines that are not empty, one under the other.
QString nonEmptyLines(const QStringList& lines)
{
    // For example, {"Hauptstr. 1", ""} gives "Hauptstr. 1" with no trailing line break.
    QStringList kept;
    for (const QString& line : lines)
        if (!line.isEmpty())
            kept << line;
    return kept.join(QLatin1Char('\n'));
}

pdf::TextStyle delegationPdfStyle(bool bold = false, double size = 10)
{
    pdf::TextStyle style = pdf::TextStyle::ofSize(size);
    return bold ? style.asBold() : style;
}

QString pdfCellText(DelegationExportField field, const MemberData& member, const QStringList& notes)
{
    switch (field) {
    // Written as "Last, First".
    case DelegationExportField::name: return member.lastName + QStringLiteral(", ") + member.firstName;
    case DelegationExportField::mobile: return presentOrEmpty(member.mobilePrivate);
    case DelegationExportField::landline: return presentOrEmpty(member.phonePrivate);
    case DelegationExportField::address:
        // Postal code and city are joined by a space and then trimmed. A missing postal code
        // leaves just the city, and when both are missing the line is empty and nonEmptyLines
        // drops it.
        return nonEmptyLines({presentOrEmpty(member.street),
                              (presentOrEmpty(member.postalCode) + QLatin1Char(' ') + presentOrEmpty(member.city)).trimmed()});
    case DelegationExportField::email: return presentOrEmpty(member.emailPrivate);
    case DelegationExportField::ogName: return presentOrEmpty(member.ogName);
    case DelegationExportField::company:
        return nonEmptyLines({presentOrEmpty(member.company1), presentOrEmpty(member.location1)});
    // Each note is already stamped with its time, and each goes on its own line of the cell.
    case DelegationExportField::callNotes: return notes.join(QLatin1Char('\n'));
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

} // namespace

const QList<DelegationFieldInfo>& delegationExportFields()
{
    using F = DelegationExportField;
    // Built once, on the first call. Positions must equal the enumerator values, because
    // delegationFieldInfo indexes by int(field). The weights are relative shares, so with every
    // field chosen the name column gets 3 of 18.
    static const QList<DelegationFieldInfo> fields{
        {F::name, QStringLiteral("Name"), QStringLiteral("Name"), 3.0, "name"},
        {F::mobile, QStringLiteral("Handy"), QStringLiteral("Handy"), 2.0, "mobile"},
        {F::landline, QStringLiteral("Festnetz"), QStringLiteral("Festnetz"), 2.0, "landline"},
        {F::address, QStringLiteral("Adresse"), QStringLiteral("Adresse"), 2.5, "address"},
        {F::email, QStringLiteral("E-Mail"), QStringLiteral("E-Mail"), 2.5, "email"},
        {F::ogName, QStringLiteral("Ortsgruppe"), QStringLiteral("OG"), 1.5, "ogName"},
        {F::company, QStringLiteral("Betrieb"), QStringLiteral("Betrieb"), 2.0, "company"},
        {F::callNotes, QStringLiteral("Anruf-Notizen"), QStringLiteral("Notizen"), 2.5, "callNotes"},
    };
    return fields;
}

const DelegationFieldInfo& delegationFieldInfo(DelegationExportField field)
{
    // For example, ogName is enumerator 5, so it reads the sixth entry.
    return delegationExportFields().at(int(field));
}

DelegationExportService::DelegationExportService(const Clock& clock) : m_clock(clock)
{
}

QStringList DelegationExportService::callNotes(const CallRecordsByMember& records, const QString& memberId,
                                               const QString& pattern)
{
    QStringList notes;
    // A member with no records gives an empty list.
    const auto found = records.constFind(memberId);
    if (found == records.cend())
        return notes;
    // Notes keep the order in which the member's records are stored. Records whose notes are
    // absent or empty are skipped.
    for (const PhoneCallRecordData& record : *found)
        if (record.notes && !record.notes->isEmpty())
            notes << QLocale::c().toString(record.callDate.toLocalTime(), pattern) + QStringLiteral(": ")
                         + *record.notes;
    return notes;
}

OrderedJson DelegationExportService::buildExportJson(const CallRecordsByMember& records, const DelegateData& delegate,
                                                     const QString& exportedBy,
                                                     const QList<DelegationExportField>& fields,
                                                     const QList<MemberData>& members) const
{
    using F = DelegationExportField;
    // "fields" keeps the caller's order, unlike the PDF columns, which follow the enumeration.
    OrderedJson fieldNames = OrderedJson::array();
    for (F field : fields)
        fieldNames.push_back(delegationFieldInfo(field).jsonName);
    const auto chosen = [&fields](F field) { return fields.contains(field); };

    OrderedJson memberList = OrderedJson::array();
    for (const MemberData& member : members) {
        OrderedJson object = OrderedJson::object();
        // The member number travels with the name field, so without that field the objects carry
        // no memberId.
        if (chosen(F::name)) {
            object["memberId"] = member.memberId.toStdString();
            object["lastName"] = member.lastName.toStdString();
            object["firstName"] = member.firstName.toStdString();
        }
        if (chosen(F::mobile))
            object["mobile"] = exportText(member.mobilePrivate);
        if (chosen(F::landline))
            object["landline"] = exportText(member.phonePrivate);
        // The one address field becomes three keys here, while the PDF joins them into one cell.
        if (chosen(F::address)) {
            object["street"] = exportText(member.street);
            object["postalCode"] = exportText(member.postalCode);
            object["city"] = exportText(member.city);
        }
        if (chosen(F::email))
            object["email"] = exportText(member.emailPrivate);
        if (chosen(F::ogName))
            object["ogName"] = exportText(member.ogName);
        if (chosen(F::company)) {
            object["company"] = exportText(member.company1);
            object["location"] = exportText(member.location1);
        }
        if (chosen(F::callNotes)) {
            // Null for a member never called, a list (perhaps empty) for one called.
            if (records.contains(member.memberId)) {
                // A called member whose calls all lack notes gets an empty array here, not null.
                OrderedJson notes = OrderedJson::array();
                for (const QString& note : callNotes(records, member.memberId, kJsonNotePattern))
                    notes.push_back(note.toStdString());
                object["callNotes"] = std::move(notes);
            } else {
                object["callNotes"] = nullptr;
            }
        }
        memberList.push_back(std::move(object));
    }

    OrderedJson json = OrderedJson::object();
    // parseDelegationJson accepts only files of version 1, so changing this also changes what can
    // be read back.
    json["version"] = 1;
    // The time comes from the injected clock, so a test clock fixes it.
    json["exportDate"] = isoLocalTimeText(m_clock.now()).toStdString();
    json["exportedBy"] = exportedBy.toStdString();
    json["delegate"] = OrderedJson{{"name", delegate.name.toStdString()},
                                   {"color", delegate.color ? OrderedJson(*delegate.color) : OrderedJson(nullptr)}};
    json["fields"] = std::move(fieldNames);
    json["members"] = std::move(memberList);
    return json;
}

QByteArray DelegationExportService::exportAsJson(const CallRecordsByMember& records, const DelegateData& delegate,
                                                 const QString& exportedBy, const QList<DelegationExportField>& fields,
                                                 const QList<MemberData>& members, ExportTask& task) const
{
    // Cancellation is checked before and after building, but not while dumping. Progress is set to
    // half before the dump.
    task.throwIfCancelled();
    const OrderedJson json = buildExportJson(records, delegate, exportedBy, fields, members);
    task.throwIfCancelled();
    task.progress(0.5);
    // Written compactly with -1. The replace handler puts U+FFFD in place of invalid UTF-8 instead
    // of throwing.
    return QByteArray::fromStdString(json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
}

QList<DelegationExportField> DelegationExportService::pdfColumns(const QList<DelegationExportField>& fields)
{
    QList<DelegationExportField> columns;
    // Walking the table sets the enumeration's order and collapses duplicates: fields {email,
    // name, email} give {name, email}.
    for (const DelegationFieldInfo& info : delegationExportFields())
        if (fields.contains(info.field))
            columns << info.field;
    return columns;
}

std::vector<double> DelegationExportService::columnWidths(const QList<DelegationExportField>& fields)
{
    std::vector<double> widths;
    for (DelegationExportField field : pdfColumns(fields))
        widths.push_back(delegationFieldInfo(field).pdfWeight);
    return widths;
}

QByteArray DelegationExportService::exportAsPdf(const CallRecordsByMember& records, const DelegateData& delegate,
                                                const QString& exportedBy, const QList<DelegationExportField>& fields,
                                                const QList<MemberData>& members, ExportTask& task) const
{
    const QString today = dateFormat.format(m_clock.today());
    const QList<DelegationExportField> columns = pdfColumns(fields);
    // The count is of all members, and the same line heads every group.
    const QString makerLine = QStringLiteral("Erstellt von: ") + exportedBy + QStringLiteral("  |  Datum: ") + today
                              + QStringLiteral("  |  ") + germanMemberCount(members.size());

    pdf::Document document;
    document.theme = pdfTheme();
    // Each call adds its own section with its own page frame and header, so every group starts on
    // a new page.
    const auto addGroup = [&](qsizetype first, qsizetype count) {
        pdf::Section& section = document.addSection(pdf::PageFrame::a4Portrait(kPdfMargin));
        section.header = {pdf::text(QStringLiteral("Anrufliste für: ") + delegate.name, delegationPdfStyle(true, 14)),
                          pdf::spacer(2), pdf::text(makerLine, delegationPdfStyle(false, 9)), pdf::spacer(8),
                          pdf::rule()};
        // Only reached for an empty member list, which gets a message instead of a table.
        if (count == 0) {
            section.body.push_back(
                pdf::text(QStringLiteral("Keine Mitglieder zugewiesen"), delegationPdfStyle(), pdf::HAlign::centre));
            return;
        }
        pdf::Table table;
        // Derived from `fields` through pdfColumns, so it matches `columns` in order and length.
        table.columnWeights = columnWidths(fields);
        pdf::TableRow head;
        for (DelegationExportField field : columns) {
            pdf::Cell cell = pdf::cell(delegationFieldInfo(field).pdfHeader, delegationPdfStyle(true, 9));
            cell.fill = kPdfHeaderFill;
            head.cells.push_back(std::move(cell));
        }
        table.headerRows.push_back(std::move(head));
        for (qsizetype i = first; i < first + count; ++i) {
            const MemberData& member = members[i];
            // Records are read only when the notes column is shown.
            const QStringList notes = columns.contains(DelegationExportField::callNotes)
                                          ? callNotes(records, member.memberId, kPdfNotePattern)
                                          : QStringList();
            pdf::TableRow row;
            row.minHeight = kPdfMinRowHeight;
            for (DelegationExportField field : columns)
                row.cells.push_back(pdf::cell(pdfCellText(field, member, notes), delegationPdfStyle(false, 9)));
            table.rows.push_back(std::move(row));
        }
        section.body.push_back(pdf::table(std::move(table)));
    };
    // The loop below never runs for zero members, so this one empty group keeps the PDF from
    // having no page content.
    if (members.isEmpty())
        addGroup(0, 0);
    // For example, 65 members give the groups (0, 30), (30, 30) and (60, 5).
    for (qsizetype first = 0; first < members.size(); first += kMembersPerPdfGroup)
        addGroup(first, std::min<qsizetype>(kMembersPerPdfGroup, members.size() - first));
    return writeDocument(std::move(document), task);
}

const QStringList& DelegationExportService::workbookHeaders()
{
    return callListWorkbookHeaders();
}

QByteArray DelegationExportService::exportAsExcel(const CallRecordsByMember& records, const DelegateData& delegate,
                                                  const QList<MemberData>& members, ExportTask& task) const
{
    // Every member field is written whatever the caller chose. Each row's 16 values must line up
    // with workbookHeaders, including the two empty strings.
    return writeWorkbook(QStringLiteral("Anrufliste"), workbookHeaders(), kWorkbookHeaderFill, members.size(),
                         [&](qsizetype i) -> QList<WorkbookValue> {
                             const MemberData& m = members[i];
                             return {m.memberId,
                                     m.lastName,
                                     m.firstName,
                                     presentOrEmpty(m.mobilePrivate),
                                     presentOrEmpty(m.phonePrivate),
                                     presentOrEmpty(m.street),
                                     presentOrEmpty(m.postalCode),
                                     presentOrEmpty(m.city),
                                     presentOrEmpty(m.emailPrivate),
                                     presentOrEmpty(m.ogName),
                                     presentOrEmpty(m.company1),
                                     presentOrEmpty(m.location1),
                                     delegate.name,
                                     QString(),
                                     QString(),
                                     callNotesCell(callNotes(records, m.memberId, kJsonNotePattern))};
                         },
                         task);
}

std::optional<nlohmann::json> DelegationExportService::parseDelegationJson(const QString& text)
{
    // The tavrel:: qualifier calls the namespace-level reader on the UTF-8 bytes, not this static
    // member again.
    return tavrel::parseDelegationJson(text.toUtf8());
}

} // namespace tavrel
