#pragma once

// Builds small workbooks from hand-written parts, for cases no writer produces on
// request (missing r attributes, prefixed names, 1904 dates, undefined formats).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tavrel::testing {

// A ZIP of the given parts (name, content); stored or deflated.
QByteArray zipParts(const QList<std::pair<QString, QByteArray>>& parts, bool deflate = true);

// The parts of a package (name, content), in its order.
QList<std::pair<QString, QByteArray>> unzippedParts(const QByteArray& package);

// AES-256 protected ZIP of the parts, written by libzip.
QByteArray aesZipParts(const QList<std::pair<QString, QByteArray>>& parts, const QString& password);

// One entry of a ZIP written byte for byte (rawZip): its data as they are stored,
// compressed or not, with the checksum and the unpacked size the headers state.
struct RawZipEntry {
    QByteArray name;
    bool deflated = false;
    quint32 crc = 0;
    quint64 unpackedSize = 0; // below 4 GB
    QByteArray data;
};

// A stored entry of the given content.
RawZipEntry storedEntry(const QString& name, const QByteArray& content);

// A deflated entry that unpacks to `head`, `fillMegabytes` megabytes of blanks and
// `tail`, made without unpacking it: one compressed megabyte repeated. 2,200
// megabytes take about 2.2 MB.
RawZipEntry blankFilledEntry(const QString& name, const QByteArray& head, int fillMegabytes, const QByteArray& tail);

// A ZIP of the entries as they are; with more than 65,535 of them the end record of
// ZIP64 names their number.
QByteArray rawZip(const QList<RawZipEntry>& entries);

// The start and end of a worksheet part around its rows.
inline const QByteArray kWorksheetHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                                         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
inline const QByteArray kWorksheetTail = "</sheetData></worksheet>";

// The entries of a workbook of one worksheet, "Anrufliste", whose part is `sheet`; the
// other parts stored.
QList<RawZipEntry> workbookEntries(const RawZipEntry& sheet);

// A ZIP bomb: a workbook whose worksheet unpacks to `fillMegabytes` megabytes of
// blanks, stating that size or `statedSize`.
QByteArray zipBombWorkbook(int fillMegabytes, std::optional<quint64> statedSize = std::nullopt);

// A ZIP of `count` empty parts.
QByteArray manyPartsZip(int count);

struct WorkbookParts {
    // sheetData contents of each worksheet, in workbook order, with its name.
    QList<std::pair<QString, QByteArray>> sheets;
    QByteArray sharedStrings;    // the <si> items; none when empty
    QByteArray numFmts;          // <numFmt> elements
    QList<int> cellXfNumFmts{0}; // numFmtId of each cell style
    bool date1904 = false;
    bool withStyles = true;

    QList<std::pair<QString, QByteArray>> parts() const;
    QByteArray build() const { return zipParts(parts()); }
};

} // namespace tavrel::testing
