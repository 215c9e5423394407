#pragma once

// What the column mapping screen edits: the four import kinds' mappings, the file-name
// pattern and whether the master-data import reads name and date from the file name.

#include "domain/import/column_mapping_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// One import kind as the screen shows it.
struct MappingSection {
    QString key;        // "stammdaten", "bewegungen", "xlsx", "lf"
    QString panelTitle; // "CSV Stammdaten"
    QString name;       // in the reset question and its notice
    ColumnMappingService::ImportKind kind;
    FieldLabels labels;
    ColumnMapping defaults;
};

// The four kinds in screen order.
const QList<MappingSection>& mappingSections();
// The section of a key, or null.
const MappingSection* mappingSection(const QString& key);
// Member number, last and first name: without them an import cannot store a member.
bool isRequiredMappingField(const QString& fieldKey);

struct ColumnMappingDraft {
    // Per section, in the order of mappingSections().
    QList<ColumnMapping> mappings;
    QList<QStringList> lastHeaders;
    QString filenamePattern = ColumnMappingService::defaultFilenamePattern();
    bool autoDetect = true;

    // Everything as stored now (defaults where nothing is stored).
    static ColumnMappingDraft load(const ColumnMappingService& service);

    // Why the draft may not be saved (German), or nothing: a header with a NUL, a
    // required field without a header, or a file-name pattern that cannot read file
    // names.
    std::optional<QString> problem() const;

    // Writes the four mappings and the pattern, all or none: one transaction, so that an
    // import never reads half of a change.
    void save(const ColumnMappingService& service) const;
};

} // namespace tavrel
