#pragma once

#include "domain/common/database_service.h"
#include "domain/common/ordered_text_map.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// A mapping compared with the header row of a file.
struct ColumnMatchResult {
    ColumnMapping matched;   // entries whose header the file has, in mapping order
    ColumnMapping missing;   // entries whose header it lacks, in mapping order
    QStringList fileHeaders; // the file's header row as passed in

    bool hasMismatches() const { return !missing.isEmpty(); }
    bool operator==(const ColumnMatchResult&) const = default;
};

// The imports' column mappings, last header rows and file-name pattern, kept in the
// settings row. Four import kinds: master data and movements from semicolon-separated
// files, and member workbooks of the local group and of the election unit. Nothing is
// held here besides the database; database failures reach the caller unchanged.
//
// Stored formats: a mapping is the text of a JSON object (field key -> header, in map
// order); no value or an empty text means the kind's default. Last headers are the
// text of a JSON array of texts. Anything that does not decode reads as the default
// (mappings) or as an empty list (headers), never as a failure.
class ColumnMappingService : public DatabaseService {
public:
    using DatabaseService::DatabaseService;

    // --- Fixed tables; each call gives a new map ---
    static FieldLabels stammdatenFieldLabels();     // 26 fields, "sbv" included
    static FieldLabels bewegungenFieldLabels();     // 22 fields
    static FieldLabels listenfuehrerFieldLabels();  // 24 fields, "sbv" included
    static ColumnMapping defaultStammdatenMapping();    // 25 pairs, no "sbv"
    static ColumnMapping defaultBewegungenMapping();    // 22 pairs
    static ColumnMapping defaultListenfuehrerMapping(); // 23 pairs, no "sbv"

    // The regular expression used when none is stored: date (yyyymmdd) and group name.
    static QString defaultFilenamePattern() { return QStringLiteral("^(\\d{8})_(.+)_all$"); }

    // The four import kinds, each with its stored mapping and last header row.
    enum class ImportKind {
        stammdaten, // master data, semicolon-separated (og)
        bewegungen, // movements, semicolon-separated (og)
        xlsx,       // member workbook of the local group (og)
        lf,         // member workbook of the election unit (lf)
    };

    // --- Stored mappings; the master-data and both workbook mappings drop "sbv" ---
    ColumnMapping getMapping(ImportKind kind) const;
    // Writes the map as it is, "sbv" included.
    void saveMapping(ImportKind kind, const ColumnMapping& mapping) const;
    // Back to the default (no value stored).
    void resetMapping(ImportKind kind) const;
    ColumnMapping getStammdatenMapping() const { return getMapping(ImportKind::stammdaten); }
    ColumnMapping getBewegungenMapping() const { return getMapping(ImportKind::bewegungen); }
    ColumnMapping getXlsxMapping() const { return getMapping(ImportKind::xlsx); }
    ColumnMapping getLfMapping() const { return getMapping(ImportKind::lf); }
    void saveStammdatenMapping(const ColumnMapping& m) const { saveMapping(ImportKind::stammdaten, m); }
    void saveBewegungenMapping(const ColumnMapping& m) const { saveMapping(ImportKind::bewegungen, m); }
    void saveXlsxMapping(const ColumnMapping& m) const { saveMapping(ImportKind::xlsx, m); }
    void saveLfMapping(const ColumnMapping& m) const { saveMapping(ImportKind::lf, m); }
    void resetStammdatenMapping() const { resetMapping(ImportKind::stammdaten); }
    void resetBewegungenMapping() const { resetMapping(ImportKind::bewegungen); }
    void resetXlsxMapping() const { resetMapping(ImportKind::xlsx); }
    void resetLfMapping() const { resetMapping(ImportKind::lf); }

    // --- Header rows of the last file examined per kind ---
    QStringList getLastHeaders(ImportKind kind) const;
    void saveLastHeaders(ImportKind kind, const QStringList& headers) const;
    QStringList getLastStammdatenHeaders() const { return getLastHeaders(ImportKind::stammdaten); }
    QStringList getLastBewegungenHeaders() const { return getLastHeaders(ImportKind::bewegungen); }
    QStringList getLastXlsxHeaders() const { return getLastHeaders(ImportKind::xlsx); }
    QStringList getLastLfHeaders() const { return getLastHeaders(ImportKind::lf); }
    void saveLastStammdatenHeaders(const QStringList& h) const { saveLastHeaders(ImportKind::stammdaten, h); }
    void saveLastBewegungenHeaders(const QStringList& h) const { saveLastHeaders(ImportKind::bewegungen, h); }
    void saveLastXlsxHeaders(const QStringList& h) const { saveLastHeaders(ImportKind::xlsx, h); }
    void saveLastLfHeaders(const QStringList& h) const { saveLastHeaders(ImportKind::lf, h); }

    // --- Master-data file name ---
    // The stored pattern when it is a non-empty text, else the default.
    QString getFilenamePattern() const;
    // Stored unchanged; an empty text then reads as the default.
    void saveFilenamePattern(const QString& pattern) const;
    void resetFilenamePattern() const;
    bool isAutoDetectFilenameEnabled() const;
    void setAutoDetectFilename(bool enabled) const;

    // Which mapping entries the header row has (exact, case-sensitive comparison of
    // whole texts; the caller trims the headers). Touches nothing.
    static ColumnMatchResult checkMapping(const ColumnMapping& mapping, const QStringList& fileHeaders);

    // The kind whose file is examined for the import of `kind`: movements for master
    // data and the other way round, the election unit's workbook for the local
    // group's and the other way round.
    static ImportKind otherKind(ImportKind kind);
    // Whether a header row meant for `mapping` rather fits `otherMapping`: the other
    // kind's required columns are there with most of its other columns, and none of
    // the columns that set this kind apart (headers of `mapping` that `otherMapping`
    // does not use). A file of the wrong kind would replace data with made-up rows.
    static bool fitsOtherKindInstead(const ColumnMapping& mapping, const ColumnMapping& otherMapping,
                                     const QStringList& fileHeaders);

    // The JSON forms as stored; exposed for the tests of the stored format.
    static QString encodeMapping(const ColumnMapping& mapping);
    // Nothing when the text is not a JSON object of texts.
    static std::optional<ColumnMapping> decodeMapping(const QString& text);
    static QString encodeHeaders(const QStringList& headers);
    static QStringList decodeHeaders(const QString& text);
};

} // namespace tavrel
