/*
 * Shows one auditor as a committee card with a collapsible "Prüfungsdaten" section. update()
 * stores the latest details and edit mode, fills the shared card content and rebuilds the section.
 * The section is thrown away and rebuilt on every update and toggle rather than being patched. The
 * edit, remove, add-record and delete-record actions each open a dialog or confirmation and pass
 * the auditor service a closure that holds only ids and values.
 */
#include "presentation/auditor/auditor_card.h"

#include "core/clock.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/layout_helpers.h"
#include "data/database/tables/audit_records_table.h"
#include "presentation/auditor/providers/auditor_providers.h"
#include "presentation/committees/committee_date.h"
#include "presentation/committees/committee_screen.h"
#include "presentation/dashboard/dashboard_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

AuditorCard::AuditorCard(state::ProviderContainer& container, QWidget* screen) : CommitteeCard(container, screen)
{
    m_header = addSectionHeader(IconKind::checklist, QStringLiteral("Prüfungsdaten"));
    // The header's toggle is the only way the expanded state changes from the user's side;
    // toggleExpanded flips it and rebuilds the section.
    connect(m_header, &SectionHeader::toggled, this, &AuditorCard::toggleExpanded);
}

void AuditorCard::update(const AuditorWithDetails& details, bool editMode, bool isFirst, bool isLast,
                         std::function<void()> moveUp, std::function<void()> moveDown, WriteGate* gate)
{
    m_details = details;
    m_editMode = editMode;
    const QStringList lines = QStringList{QStringLiteral("Gewählt am: ") + formatCommitteeDate(details.auditor.electedDate)}
        + occupationLines(details.member);
    setContent(details.member, details.displayName(), lines, editMode,
               rowEditActions(isFirst, isLast, std::move(moveUp), std::move(moveDown), [this] { showEditDialog(); },
                              [this] { confirmRemove(); }),
               gate);
    // An empty badge text is given for no records rather than "0"; with 3 records the badge reads
    // "3".
    m_header->setBadge(details.auditRecords.isEmpty() ? QString() : QString::number(details.auditRecords.size()));
    fillRecords();
}

void AuditorCard::toggleExpanded()
{
    m_expanded = !m_expanded;
    fillRecords();
}

QStringList AuditorCard::recordTexts() const
{
    QStringList texts;
    if (!m_records)
        return texts;
    // Only labels named "recordLine" are collected: the date lines or the empty-list line, never
    // the notes labels, which carry no object name.
    for (const QLabel* label : m_records->findChildren<QLabel*>(QStringLiteral("recordLine")))
        texts << label->text();
    return texts;
}

void AuditorCard::fillRecords()
{
    m_header->setExpanded(m_expanded);
    if (m_records) {
        // The old section is hidden at once but deleted only later through the event loop, so a
        // click still being handled inside it does not run on a deleted widget. m_addRecord lives
        // inside it and is cleared with it.
        m_records->hide();
        m_records->deleteLater();
        m_records = nullptr;
        m_addRecord = nullptr;
    }
    // A collapsed card keeps no section widget at all, so recordTexts() then returns an empty
    // list.
    if (!m_expanded)
        return;
    m_records = new QWidget(this);
    auto* column = new QVBoxLayout(m_records);
    column->setContentsMargins(4, 0, 0, 0);
    column->setSpacing(6);
    if (m_editMode) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        m_addRecord = new QPushButton(QStringLiteral("Prüfungsdatum hinzufügen"), m_records);
        theme::setIcon(m_addRecord, IconKind::add, &ThemeData::primary, 18);
        m_addRecord->setProperty("variant", QStringLiteral("text"));
        connect(m_addRecord, &QPushButton::clicked, this, &AuditorCard::showAddRecordDialog);
        row->addWidget(m_addRecord);
        column->addLayout(row);
    }
    // The empty-list line shares the "recordLine" name so that recordTexts() reports it like a
    // date line.
    if (m_details.auditRecords.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Keine Prüfungsdaten vorhanden"), m_records);
        none->setObjectName(QStringLiteral("recordLine"));
        QFont italic = none->font();
        italic.setItalic(true);
        none->setFont(italic);
        theme::setTextColor(none, &ThemeData::mutedText);
        column->addWidget(none);
    }
    for (const AuditRecordData& record : std::as_const(m_details.auditRecords)) {
        auto* row = new QHBoxLayout;
        auto* tick = new QLabel(m_records);
        tick->setPixmap(icons::pixmap(IconKind::check, palette::green, 18, devicePixelRatioF()));
        row->addWidget(tick, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* date = new QLabel(QStringLiteral("Hat geprüft am: ") + formatCommitteeDate(record.auditDate), m_records);
        date->setObjectName(QStringLiteral("recordLine"));
        texts->addWidget(date);
        if (record.notes && !record.notes->isEmpty()) {
            auto* notes = new QLabel(*record.notes, m_records);
            // Notes are user text and are shown as plain text, so markup in them is never
            // rendered.
            notes->setTextFormat(Qt::PlainText);
            notes->setWordWrap(true);
            theme::setTextColor(notes, &ThemeData::mutedText);
            texts->addWidget(notes);
        }
        row->addLayout(texts, 1);
        if (m_editMode) {
            auto* remove = new QToolButton(m_records);
            remove->setObjectName(QStringLiteral("deleteRecord"));
            remove->setAutoRaise(true);
            remove->setToolTip(QStringLiteral("Prüfungsdatum löschen"));
            remove->setIcon(icons::icon(IconKind::trash, palette::red, 18));
            // The record id is captured by value, so the button still deletes the right record
            // after m_details has been replaced.
            connect(remove, &QToolButton::clicked, this, [this, id = record.id] { confirmDeleteRecord(id); });
            row->addWidget(remove, 0, Qt::AlignTop);
        }
        column->addLayout(row);
    }
    sectionLayout()->addWidget(m_records);
}

void AuditorCard::showEditDialog()
{
    CommitteeDialog dialog(QStringLiteral("Kassenprüfer bearbeiten"), QStringLiteral("Speichern"), screen());
    auto* elected = new DateRow(QStringLiteral("Gewählt am"), m_details.auditor.electedDate, &dialog);
    dialog.content()->addWidget(elected);
    const qint64 id = m_details.auditor.id;
    const auto service = container().read(auditorServiceProvider);
    dialog.setAction(
        [service, id, elected]() -> std::optional<std::function<void()>> {
            // Only a day the user picked is written; an untouched date stays as stored.
            return [service, id, picked = elected->picked()] {
                if (picked)
                    service->updateAuditor(id, *picked);
            };
        },
        QStringLiteral("Änderungen gespeichert"));
    dialog.run();
}

void AuditorCard::confirmRemove()
{
    const auto service = container().read(auditorServiceProvider);
    confirmWrite(screen(), QStringLiteral("Kassenprüfer entfernen?"),
                 m_details.displayName()
                     + QStringLiteral(" wird als Kassenprüfer entfernt.\n\nDas Mitglied bleibt in der Datenbank erhalten."),
                 QStringLiteral("Entfernen"), [service, id = m_details.auditor.id] { service->removeAuditor(id); },
                 QStringLiteral("Kassenprüfer entfernt"));
}

void AuditorCard::showAddRecordDialog()
{
    CommitteeDialog dialog(QStringLiteral("Prüfungsdatum hinzufügen"), QStringLiteral("Hinzufügen"), screen());
    auto* date = new DateRow(QStringLiteral("Hat geprüft am"), defaultClock().now(), &dialog);
    dialog.content()->addWidget(date);
    QPlainTextEdit* notes = addTextArea(dialog.content(), QStringLiteral("Notizen (optional)"),
                                        QStringLiteral("z.B. Jahresabschluss 2024"), 2, QString(), &dialog);
    const qint64 id = m_details.auditor.id;
    const auto service = container().read(auditorServiceProvider);
    dialog.setAction(
        [service, id, date, notes]() -> std::optional<std::function<void()>> {
            // The date and the notes are read when the user confirms, and the closure holds only
            // values, so it stays valid after the dialog is gone.
            return [service, id, day = *date->value(), text = notesOf(notes->toPlainText())] {
                service->addAuditRecord(day, id, text);
            };
        },
        QStringLiteral("Prüfungsdatum hinzugefügt"));
    dialog.run();
}

void AuditorCard::confirmDeleteRecord(qint64 recordId)
{
    const auto service = container().read(auditorServiceProvider);
    confirmWrite(screen(), QStringLiteral("Prüfungsdatum löschen?"),
                 QStringLiteral("Dieses Prüfungsdatum wird dauerhaft gelöscht."), QStringLiteral("Löschen"),
                 [service, recordId] { service->deleteAuditRecord(recordId); },
                 QStringLiteral("Prüfungsdatum gelöscht"));
}

} // namespace tavrel
