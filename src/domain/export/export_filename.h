#pragma once

// Names of export files: a base word, the data mode and the active filters, then the
// day, e.g. "mitglieder_og_strasse_bahnhof_sued_2025-03-14.xlsx".

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// Lower case, blanks at both ends removed, "ä" "ö" "ü" "ß" written out as "ae" "oe"
// "ue" "ss", every other character but a-z and 0-9 turned into "_", runs of "_" made
// one, and no "_" at either end.
QString exportSlug(const QString& text);

// The parts joined by "_": the slug of `base`, of `mode` when given, of each filter
// whose slug is not empty, and `today` as yyyy-MM-dd; then "." and `extension`.
QString buildExportFilename(const QString& extension, const QString& base,
                            const std::optional<QString>& mode = std::nullopt,
                            const QStringList& filters = {}, const QDate& today = QDate());

} // namespace tavrel
