/*
 * Builds the auditor and strike-leader lists as PDFs and as workbooks, each reading the active
 * entries from its service at the moment it is called. The PDFs follow one pattern: a dated header
 * section, a single line when the list is empty, the entries, then a bold total. Auditors get one
 * framed box each; strike leaders get one table row each. The workbooks hand writeWorkbook a
 * header list, a colour, the row count and a lambda that builds row i. The helpers in the
 * anonymous namespace fill the cells of entries without member data, so every row keeps the
 * header's column count.
 */
#include "domain/export/committee_exporter.h"

#include "domain/committees/auditor_service.h"
#include "domain/committees/strike_leader_service.h"

namespace tavrel {

namespace {

// Teal frames the auditor boxes and colours the auditor sheet. Light orange is passed to the
// strike-leader PDF table, and deep orange colours the strike-leader sheet.
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kLightOrange(0xFF, 0xCC, 0xBC);
const QColor kDeepOrange(0xFF, 0x57, 0x22);

// Without a member: no first name, and the member number in place of the last name.
QString firstNameOf(const std::optional<MemberData>& member)
{
    return member ? member->firstName : QString();
}

// The member number takes the last-name column, so a row without member data still shows whom it
// concerns.
QString lastNameOf(const std::optional<MemberData>& member, const QString& memberId)
{
    return member ? member->lastName : memberId;
}

// value is one of ExporterBase's static lookups, such as phoneOf. The empty text stands both for a
// missing member and for a missing value.
QString orEmpty(const std::optional<MemberData>& member, std::optional<QString> (*value)(const MemberData&))
{
    return member ? value(*member).value_or(QString()) : QString();
}

} // namespace

CommitteeExporter::CommitteeExporter(std::shared_ptr<AuditorService> auditors,
                                     std::shared_ptr<StrikeLeaderService> strikeLeaders, const Clock& clock)
    : ExporterBase(clock), m_auditors(std::move(auditors)), m_strikeLeaders(std::move(strikeLeaders))
{
}

QByteArray CommitteeExporter::exportAuditorsToPdf(ExportTask& task) const
{
    const QList<AuditorWithDetails> auditors = m_auditors->getActiveAuditorsWithDetails();
    pdf::Document doc;
    doc.theme = pdfTheme();
    doc.title = QStringLiteral("Kassenprüfer");
    pdf::Section& section = addListSection(
        doc, listHeader(QStringLiteral("Kassenprüfer"), 24, QStringLiteral("Stand: ") + todayText(), 10, 8));
    if (auditors.isEmpty()) {
        section.body.push_back(pdf::text(QStringLiteral("Keine Kassenprüfer vorhanden.")));
        return writeDocument(std::move(doc), task);
    }
    for (const AuditorWithDetails& entry : auditors) {
        pdf::Blocks content{pdf::text(entry.displayName(), pdf::TextStyle::ofSize(14).asBold()), pdf::spacer(4),
                            pdf::text(QStringLiteral("Gewählt am: ") + dateFormat.format(entry.auditor.electedDate))};
        // Phone and e-mail lines are added only when both the member data and the value exist, so
        // a missing one leaves no empty line.
        if (entry.member) {
            if (const std::optional<QString> phone = phoneOf(*entry.member))
                content.push_back(pdf::text(QStringLiteral("Telefon: ") + *phone));
            if (const std::optional<QString> email = emailOf(*entry.member))
                content.push_back(pdf::text(QStringLiteral("Email: ") + *email));
        }
        // The heading for the audit dates appears only when there are records. Each record becomes
        // one line "- date", followed by ": notes" when notes are given.
        if (!entry.auditRecords.isEmpty()) {
            content.push_back(pdf::spacer(8));
            content.push_back(pdf::text(QStringLiteral("Prüfungsdaten:"), pdf::TextStyle::ofSize(11).asBold()));
            for (const AuditRecordData& record : entry.auditRecords) {
                QString line = QStringLiteral("- ") + dateFormat.format(record.auditDate);
                if (record.notes)
                    line += QStringLiteral(": ") + *record.notes;
                // The gap of 8 in front of the text indents each record line under its heading.
                content.push_back(pdf::row({pdf::gap(8), pdf::share(1, pdf::text(line, pdf::TextStyle::ofSize(10)))}));
            }
        }
        // All of an auditor's lines go into one framed teal box, and a spacer follows so that
        // consecutive boxes do not touch.
        section.body.push_back(pdf::box(std::move(content), pdf::Edges::all(12), 1, kTeal, 4));
        section.body.push_back(pdf::spacer(16));
    }
    // The count is put in with arg and the word stays the same for one auditor or many, unlike the
    // board's total.
    section.body.push_back(pdf::text(QStringLiteral("Gesamt: %1 Kassenprüfer").arg(auditors.size()),
                                     pdf::TextStyle().asBold()));
    return writeDocument(std::move(doc), task);
}

QByteArray CommitteeExporter::exportAuditorsToExcel(ExportTask& task) const
{
    const QList<AuditorWithDetails> auditors = m_auditors->getActiveAuditorsWithDetails();
    return writeWorkbook(
        QStringLiteral("Kassenprüfer"),
        {QStringLiteral("Vorname"), QStringLiteral("Nachname"), QStringLiteral("Gewählt am"),
         QStringLiteral("Prüfungsdaten"), QStringLiteral("Telefon"), QStringLiteral("Email")},
        kTeal, auditors.size(),
        [&](qsizetype i) -> QList<WorkbookValue> {
            const AuditorWithDetails& entry = auditors[i];
            // All audit dates share one cell, joined by ", " in record order; an auditor without
            // records gets "-".
            QStringList dates;
            for (const AuditRecordData& record : entry.auditRecords)
                dates << dateFormat.format(record.auditDate);
            return {firstNameOf(entry.member), lastNameOf(entry.member, entry.auditor.memberId),
                    dateFormat.format(entry.auditor.electedDate),
                    dates.isEmpty() ? QStringLiteral("-") : dates.join(QStringLiteral(", ")),
                    orEmpty(entry.member, &ExporterBase::phoneOf), orEmpty(entry.member, &ExporterBase::emailOf)};
        },
        task);
}

QByteArray CommitteeExporter::exportStrikeLeadersToPdf(ExportTask& task) const
{
    const QList<StrikeLeaderWithDetails> leaders = m_strikeLeaders->getActiveStrikeLeaders();
    pdf::Document doc;
    doc.theme = pdfTheme();
    doc.title = QStringLiteral("Streikleiter");
    pdf::Section& section = addListSection(
        doc, listHeader(QStringLiteral("Streikleiter"), 24, QStringLiteral("Stand: ") + todayText(), 10, 8));
    if (leaders.isEmpty()) {
        section.body.push_back(pdf::text(QStringLiteral("Keine Streikleiter vorhanden.")));
        return writeDocument(std::move(doc), task);
    }
    pdf::Table table = textTable({QStringLiteral("Name"), QStringLiteral("Notizen"), QStringLiteral("Kontakt")},
                                 pdf::TextStyle().asBold(), kLightOrange, pdf::Edges::all(6), 0.5);
    for (const StrikeLeaderWithDetails& entry : leaders) {
        // firstSet is given the mobile phone, the private phone and the two e-mail fields in this
        // order, and value_or turns a missing result into the empty text. Without member data the
        // contact cell is empty.
        const QString contact = entry.member ? firstSet({&entry.member->mobilePrivate, &entry.member->phonePrivate,
                                                         &entry.member->emailAih, &entry.member->emailPrivate})
                                                   .value_or(QString())
                                             : QString();
        // Missing notes show as "-" here but as an empty cell in the workbook.
        addTextRow(table, {entry.displayName(), entry.strikeLeader.notes.value_or(QStringLiteral("-")), contact});
    }
    section.body.push_back(pdf::table(std::move(table)));
    section.body.push_back(pdf::spacer(16));
    section.body.push_back(pdf::text(QStringLiteral("Gesamt: %1 Streikleiter").arg(leaders.size()),
                                     pdf::TextStyle().asBold()));
    return writeDocument(std::move(doc), task);
}

QByteArray CommitteeExporter::exportStrikeLeadersToExcel(ExportTask& task) const
{
    const QList<StrikeLeaderWithDetails> leaders = m_strikeLeaders->getActiveStrikeLeaders();
    return writeWorkbook(
        QStringLiteral("Streikleiter"),
        {QStringLiteral("Vorname"), QStringLiteral("Nachname"), QStringLiteral("Notizen"), QStringLiteral("Telefon"),
         QStringLiteral("Email")},
        kDeepOrange, leaders.size(),
        [&](qsizetype i) -> QList<WorkbookValue> {
            const StrikeLeaderWithDetails& entry = leaders[i];
            // The cells follow the header list above: first name, last name or member number,
            // notes, phone, e-mail.
            return {firstNameOf(entry.member), lastNameOf(entry.member, entry.strikeLeader.memberId),
                    entry.strikeLeader.notes.value_or(QString()), orEmpty(entry.member, &ExporterBase::phoneOf),
                    orEmpty(entry.member, &ExporterBase::emailOf)};
        },
        task);
}

} // namespace tavrel
