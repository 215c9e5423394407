#include "workbook_builder.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tavrel::testing {

namespace {

QByteArray writeZip(const QList<std::pair<QString, QByteArray>>& parts, bool deflate, const QString& password)
{
    zip_error_t error;
    zip_error_init(&error);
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
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(content.size()), copy ? 1 : 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, zip_uint64_t(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (!password.isEmpty())
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, password.toUtf8().constData());
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close");
    zip_stat_t stat;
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

QByteArray aesZipParts(const QList<std::pair<QString, QByteArray>>& parts, const QString& password)
{
    return writeZip(parts, true, password);
}

QList<std::pair<QString, QByteArray>> WorkbookParts::parts() const
{
    QList<std::pair<QString, QByteArray>> out;
    out.append({QStringLiteral("[Content_Types].xml"),
                "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
    out.append({QStringLiteral("_rels/.rels"),
                "<Relationships xmlns=\"" + kPkgRelNs + "\"><Relationship Id=\"rId1\" Type=\"" + kRelNs
                    + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    QByteArray sheets;
    QByteArray rels = "<Relationships xmlns=\"" + kPkgRelNs + "\">";
    for (qsizetype i = 0; i < this->sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        sheets += "<sheet name=\"" + this->sheets[i].first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rIdS" + n + "\"/>";
        rels += "<Relationship Id=\"rIdS" + n + "\" Type=\"" + kRelNs + "/worksheet\" Target=\"worksheets/sheet" + n
            + ".xml\"/>";
        out.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + kMainNs + "\"><sheetData>"
                        + this->sheets[i].second + "</sheetData></worksheet>"});
    }
    if (!sharedStrings.isEmpty()) {
        rels += "<Relationship Id=\"rIdSST\" Type=\"" + kRelNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        out.append({QStringLiteral("xl/sharedStrings.xml"), "<sst xmlns=\"" + kMainNs + "\">" + sharedStrings + "</sst>"});
    }
    if (withStyles) {
        rels += "<Relationship Id=\"rIdStyles\" Type=\"" + kRelNs + "/styles\" Target=\"/xl/styles.xml\"/>";
        QByteArray xfs;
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
