/*
 * Describes the four import kinds as the column mapping screen lists them, and loads, checks and
 * saves a draft of their mappings. mappingSections is the one ordered table. load, problem and
 * save all walk it by index, so draft.mappings[i] belongs to sections[i]. save rejects a draft
 * whose problem() reports something, and writes the mappings and the pattern inside one database
 * transaction.
 */
#include "domain/settings/column_mapping_draft.h"

#include "core/exceptions.h"
#include "domain/common/text_rules.h"
#include "domain/settings/filename_pattern.h"

namespace tavrel {

namespace {

using MappingKind = ColumnMappingService::ImportKind;

} // namespace

const QList<MappingSection>& mappingSections()
{
    // Built once, on the first call. The XLSX import shares the labels and defaults of the CSV
    // master data.
    static const QList<MappingSection> sections{
        {QStringLiteral("stammdaten"), QStringLiteral("CSV Stammdaten"), QStringLiteral("CSV Stammdaten"),
         MappingKind::stammdaten, ColumnMappingService::stammdatenFieldLabels(),
         ColumnMappingService::defaultStammdatenMapping()},
        {QStringLiteral("bewegungen"), QStringLiteral("CSV Bewegungen"), QStringLiteral("CSV Bewegungen"),
         MappingKind::bewegungen, ColumnMappingService::bewegungenFieldLabels(),
         ColumnMappingService::defaultBewegungenMapping()},
        {QStringLiteral("xlsx"), QStringLiteral("XLSX Daten"), QStringLiteral("XLSX Daten"), MappingKind::xlsx,
         ColumnMappingService::stammdatenFieldLabels(), ColumnMappingService::defaultStammdatenMapping()},
        {QStringLiteral("lf"), QStringLiteral("WB XLSX Daten (Wahlbetrieb)"), QStringLiteral("WB XLSX Daten"),
         MappingKind::lf, ColumnMappingService::listenfuehrerFieldLabels(),
         ColumnMappingService::defaultListenfuehrerMapping()},
    };
    return sections;
}

const MappingSection* mappingSection(const QString& key)
{
    // Returns a pointer into the static table, which lives as long as the program. An unknown key
    // gives null.
    for (const MappingSection& section : mappingSections())
        if (section.key == key)
            return &section;
    return nullptr;
}

bool isRequiredMappingField(const QString& fieldKey)
{
    // Exact, case-sensitive field keys.
    return fieldKey == QLatin1String("memberId") || fieldKey == QLatin1String("lastName")
           || fieldKey == QLatin1String("firstName");
}

ColumnMappingDraft ColumnMappingDraft::load(const ColumnMappingService& service)
{
    ColumnMappingDraft draft;
    // One mapping per section, in the table's order, which problem and save rely on. lastHeaders
    // follows the same order.
    for (const MappingSection& section : mappingSections())
        draft.mappings << service.getMapping(section.kind);
    draft.filenamePattern = service.getFilenamePattern();
    draft.autoDetect = service.isAutoDetectFilenameEnabled();
    for (const MappingSection& section : mappingSections())
        draft.lastHeaders << service.getLastHeaders(section.kind);
    return draft;
}

std::optional<QString> ColumnMappingDraft::problem() const
{
    const QList<MappingSection>& sections = mappingSections();
    // Bounded by both lists, so a draft with fewer mappings than sections has only those checked.
    for (qsizetype i = 0; i < sections.size() && i < mappings.size(); ++i) {
        for (const auto& [field, header] : mappings[i]) {
            // A field without a label is named by its key in the message.
            const QString label = sections[i].labels.value(field).value_or(field);
            // A NUL would cut the name where it is shown, and a backup would not import.
            if (const std::optional<QString> characters = textCharacterProblem(
                    header, QStringLiteral("Der Spaltenname für „%1“ (%2)").arg(label, sections[i].panelTitle),
                    TextLines::several))
                return *characters + QStringLiteral(" Es wurde nichts gespeichert.");
            // A required field whose header is only blanks counts as having no header.
            if (!isRequiredMappingField(field) || !header.trimmed().isEmpty())
                continue;
            return QStringLiteral("„%1“ (%2) braucht einen Spaltennamen: ohne diese Spalte kann kein Mitglied "
                                  "importiert werden. Es wurde nichts gespeichert.")
                .arg(label, sections[i].panelTitle);
        }
    }
    // Checked only after every mapping has passed, so the first problem found in section order is
    // the one reported.
    if (const std::optional<QString> pattern = filenamePatternProblem(filenamePattern))
        return *pattern + QStringLiteral(" Es wurde nichts gespeichert.");
    return std::nullopt;
}

void ColumnMappingDraft::save(const ColumnMappingService& service) const
{
    // Checked before the transaction begins, so a rejected draft writes nothing at all.
    if (const std::optional<QString> message = problem())
        throw AppException(*message);
    service.database().transaction([&] {
        const QList<MappingSection>& sections = mappingSections();
        // Same bounds as in problem(), so every mapping written has been checked.
        for (qsizetype i = 0; i < sections.size() && i < mappings.size(); ++i)
            service.saveMapping(sections[i].kind, mappings[i]);
        service.saveFilenamePattern(filenamePattern);
    });
}

} // namespace tavrel
