/*
 * Builds ZIP packages for the file-format tests in three ways. libzip writes real archives,
 * optionally deflated and AES-encrypted. rawZip writes them byte by byte, so entries can carry any
 * CRC, stated size or entry count, including counts that need ZIP64 end records. WorkbookParts
 * lays out the minimal parts of a spreadsheet package. blankFilledEntry and zipBombWorkbook
 * combine these into a workbook whose sheet inflates from a small entry to many megabytes of
 * blanks, optionally with a false stated size.
 */
#include "workbook_builder.h"

#include "formats/zip_archive.h"

#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tavrel::testing {

namespace {

QByteArray writeZip(const QList<std::pair<QString, QByteArray>>& parts, bool deflate, const QString& password)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty growable buffer source receives the archive; zip_source_keep adds a reference so it
    // survives zip_close and can be read back afterwards.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open_from_source");
    for (const auto& [name, content] : parts) {
        // libzip frees a buffer of some length only: an empty part gets none.
        void* copy = content.isEmpty() ? nullptr : std::malloc(size_t(content.size()));
        if (copy)
            std::memcpy(copy, content.constData(), size_t(content.size()));
        // With the last argument 1 libzip frees the copy itself, which is why the bytes are copied
        // into std::malloc storage rather than handed over from the QByteArray.
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(content.size()), copy ? 1 : 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // Level 0 leaves the compression level at libzip's default.
        zip_set_file_compression(archive, zip_uint64_t(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        // An empty password means the entries are not encrypted.
        if (!password.isEmpty())
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, password.toUtf8().constData());
    }
    // The archive is written into the buffer only on close, so failures surface here.
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close");
    zip_stat_t stat;
    // After closing, the buffer's size is the archive's length; it is read out whole, then the
    // last reference is released.
    zip_source_stat(buffer, &stat);
    QByteArray out(qsizetype(stat.size), Qt::Uninitialized);
    zip_source_open(buffer);
    zip_source_read(buffer, out.data(), stat.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

const QByteArray kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray kPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

} // namespace

QByteArray zipParts(const QList<std::pair<QString, QByteArray>>& parts, bool deflate)
{
    return writeZip(parts, deflate, QString());
}

QList<std::pair<QString, QByteArray>> unzippedParts(const QByteArray& package)
{
    ZipArchive zip(package);
    QList<std::pair<QString, QByteArray>> parts;
    // Parts come back in archive order, with names decoded from their raw UTF-8 bytes.
    for (qint64 i = 0; i < zip.entryCount(); ++i)
        parts.append({QString::fromUtf8(zip.rawName(i)), zip.readAll(i)});
    return parts;
}

QByteArray aesZipParts(const QList<std::pair<QString, QByteArray>>& parts, const QString& password)
{
    // AES-encrypted archives are always deflated.
    return writeZip(parts, true, password);
}

RawZipEntry storedEntry(const QString& name, const QByteArray& content)
{
    // A stored entry's data is the content itself, so its compressed and unpacked sizes are equal.
    return {name.toUtf8(), false, quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size()))),
            quint64(content.size()), content};
}

RawZipEntry blankFilledEntry(const QString& name, const QByteArray& head, int fillMegabytes, const QByteArray& tail)
{
    z_stream stream{};
    // Negative window bits give raw deflate data without a zlib header or trailer, the form a ZIP
    // entry holds.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // A full flush ends each piece on a byte and lets nothing after it refer back, so
    // that the compressed megabyte can stand any number of times in a row.
    const auto compressed = [&stream](const QByteArray& in, int flush) {
        // deflateBound plus a margin leaves room for the flush marker, so each piece is written in
        // a single deflate call.
        QByteArray out(qsizetype(deflateBound(&stream, uLong(in.size())) + 64), Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        stream.avail_in = uInt(in.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, flush);
        // avail_out is the unused remainder, so the buffer is cut down to the bytes actually
        // written.
        out.resize(out.size() - qsizetype(stream.avail_out));
        return out;
    };
    const QByteArray megabyte(1 << 20, ' ');
    const QByteArray first = compressed(head, Z_FULL_FLUSH);
    const QByteArray repeated = compressed(megabyte, Z_FULL_FLUSH);
    const QByteArray last = compressed(tail, Z_FINISH);
    deflateEnd(&stream);

    // The unpacked size counts the fill in units of 1,048,576 bytes: fillMegabytes 3 with a
    // 10-byte head and a 20-byte tail gives 10 + 3,145,728 + 20.
    RawZipEntry entry{name.toUtf8(), true, 0, quint64(head.size()) + (quint64(fillMegabytes) << 20) + quint64(tail.size()), {}};
    entry.data.reserve(first.size() + repeated.size() * fillMegabytes + last.size());
    entry.data += first;
    const auto crcOf = [](const QByteArray& bytes) {
        return crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
    };
    // The CRC of the whole data is assembled from the pieces' CRCs with crc32_combine, so the
    // blank megabyte is checksummed once however often it repeats.
    uLong crc = crcOf(head);
    const uLong megabyteCrc = crcOf(megabyte);
    for (int i = 0; i < fillMegabytes; ++i) {
        entry.data += repeated;
        crc = crc32_combine(crc, megabyteCrc, z_off_t(megabyte.size()));
    }
    entry.data += last;
    entry.crc = quint32(crc32_combine(crc, crcOf(tail), z_off_t(tail.size())));
    return entry;
}

QByteArray rawZip(const QList<RawZipEntry>& entries)
{
    // Little-endian writers; each keeps only the low bits of its width, so an unpackedSize above 4
    // GB loses its upper half in the 32-bit fields.
    const auto le16 = [](QByteArray& out, quint64 v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    const auto le32 = [&le16](QByteArray& out, quint64 v) {
        le16(out, v & 0xFFFF);
        le16(out, (v >> 16) & 0xFFFF);
    };
    const auto le64 = [&le32](QByteArray& out, quint64 v) {
        le32(out, v & 0xFFFFFFFF);
        le32(out, v >> 32);
    };
    QByteArray out;
    QByteArray central;
    for (const RawZipEntry& e : entries) {
        // The local header's offset is remembered for the central directory record.
        const quint64 offset = quint64(out.size());
        const int method = e.deflated ? 8 : 0;
        le32(out, 0x04034b50);
        le16(out, 20);
        le16(out, 0); // flags
        le16(out, quint64(method));
        le32(out, 0); // time and date
        le32(out, e.crc);
        le32(out, quint64(e.data.size()));
        // The stated unpacked size goes in as given, even when the data inflates to something
        // else.
        le32(out, e.unpackedSize);
        le16(out, quint64(e.name.size()));
        le16(out, 0);
        out += e.name;
        out += e.data;

        // The central record repeats the local fields and adds the offset of its local header.
        le32(central, 0x02014b50);
        le16(central, 20);
        le16(central, 20);
        le16(central, 0);
        le16(central, quint64(method));
        le32(central, 0);
        le32(central, e.crc);
        le32(central, quint64(e.data.size()));
        le32(central, e.unpackedSize);
        le16(central, quint64(e.name.size()));
        le16(central, 0); // extra field
        le16(central, 0); // comment
        le16(central, 0); // disk
        le16(central, 0); // internal attributes
        le32(central, 0); // external attributes
        le32(central, offset);
        central += e.name;
    }
    const quint64 centralOffset = quint64(out.size());
    out += central;
    const auto count = quint64(entries.size());
    // More than 65,535 entries don't fit the end record's 16-bit counts, so a ZIP64 end record and
    // its locator come first and the plain record's counts are set to 0xFFFF.
    const bool zip64 = count > 0xFFFF;
    if (zip64) {
        const quint64 recordOffset = quint64(out.size());
        le32(out, 0x06064b50);
        // 44 is the length of the rest of the ZIP64 record after this size field.
        le64(out, 44);
        le16(out, 45);
        le16(out, 45);
        le32(out, 0);
        le32(out, 0);
        le64(out, count);
        le64(out, count);
        le64(out, quint64(central.size()));
        le64(out, centralOffset);
        // Locator: disk number, offset of the ZIP64 record, and a total of one disk.
        le32(out, 0x07064b50);
        le32(out, 0);
        le64(out, recordOffset);
        le32(out, 1);
    }
    le32(out, 0x06054b50);
    le16(out, 0);
    le16(out, 0);
    le16(out, zip64 ? 0xFFFF : count);
    le16(out, zip64 ? 0xFFFF : count);
    le32(out, quint64(central.size()));
    le32(out, centralOffset);
    le16(out, 0);
    return out;
}

QList<RawZipEntry> workbookEntries(const RawZipEntry& sheet)
{
    WorkbookParts parts;
    // One sheet with empty data; its part is replaced by the given entry, and all other parts are
    // stored.
    parts.sheets = {{QStringLiteral("Anrufliste"), QByteArray()}};
    QList<RawZipEntry> entries;
    for (const auto& [name, content] : parts.parts())
        entries.append(name == u"xl/worksheets/sheet1.xml" ? sheet : storedEntry(name, content));
    return entries;
}

QByteArray zipBombWorkbook(int fillMegabytes, std::optional<quint64> statedSize)
{
    RawZipEntry sheet =
        blankFilledEntry(QStringLiteral("xl/worksheets/sheet1.xml"), kWorksheetHead, fillMegabytes, kWorksheetTail);
    // A stated size lets the entry claim a size other than the one it inflates to.
    if (statedSize)
        sheet.unpackedSize = *statedSize;
    return rawZip(workbookEntries(sheet));
}

QByteArray manyPartsZip(int count)
{
    QList<RawZipEntry> entries;
    entries.reserve(count);
    // Names are zero-padded to five digits from p00000 on; every part is an empty stored entry,
    // and a count above 65,535 makes rawZip write the ZIP64 records.
    for (int i = 0; i < count; ++i)
        entries.append(storedEntry(QStringLiteral("xl/media/p%1.xml").arg(i, 5, 10, QLatin1Char('0')), QByteArray()));
    return rawZip(entries);
}

QList<std::pair<QString, QByteArray>> WorkbookParts::parts() const
{
    // Parts come in a fixed order: content types, package relationships, sheets, optional shared
    // strings and styles, workbook relationships, workbook.
    QList<std::pair<QString, QByteArray>> out;
    out.append({QStringLiteral("[Content_Types].xml"),
                "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
    out.append({QStringLiteral("_rels/.rels"),
                "<Relationships xmlns=\"" + kPkgRelNs + "\"><Relationship Id=\"rId1\" Type=\"" + kRelNs
                    + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    QByteArray sheets;
    QByteArray rels = "<Relationships xmlns=\"" + kPkgRelNs + "\">";
    // Sheet i gets sheetId i + 1, relationship id rIdS followed by that number and part
    // sheet<n>.xml; names and cell XML are inserted as given, so they must already be valid XML.
    for (qsizetype i = 0; i < this->sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        sheets += "<sheet name=\"" + this->sheets[i].first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rIdS" + n + "\"/>";
        rels += "<Relationship Id=\"rIdS" + n + "\" Type=\"" + kRelNs + "/worksheet\" Target=\"worksheets/sheet" + n
            + ".xml\"/>";
        out.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + kMainNs + "\"><sheetData>"
                        + this->sheets[i].second + "</sheetData></worksheet>"});
    }
    // Shared strings and styles, with their relationships, are added only when asked for.
    if (!sharedStrings.isEmpty()) {
        rels += "<Relationship Id=\"rIdSST\" Type=\"" + kRelNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        out.append({QStringLiteral("xl/sharedStrings.xml"), "<sst xmlns=\"" + kMainNs + "\">" + sharedStrings + "</sst>"});
    }
    if (withStyles) {
        // The styles target is package-absolute, while the sheets' targets are relative to xl/.
        rels += "<Relationship Id=\"rIdStyles\" Type=\"" + kRelNs + "/styles\" Target=\"/xl/styles.xml\"/>";
        QByteArray xfs;
        // One xf per number-format id, in order, so cell style index k uses cellXfNumFmts[k].
        for (int id : cellXfNumFmts)
            xfs += "<xf numFmtId=\"" + QByteArray::number(id) + "\"/>";
        out.append({QStringLiteral("xl/styles.xml"), "<styleSheet xmlns=\"" + kMainNs + "\"><numFmts>" + numFmts
                                                         + "</numFmts><cellXfs>" + xfs + "</cellXfs></styleSheet>"});
    }
    rels += "</Relationships>";
    out.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    out.append({QStringLiteral("xl/workbook.xml"),
                "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\"><workbookPr"
                    + (date1904 ? " date1904=\"1\"" : "") + "/><sheets>" + sheets + "</sheets></workbook>"});
    return out;
}

} // namespace tavrel::testing
