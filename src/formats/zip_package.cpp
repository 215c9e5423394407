/*
 * Turns a workbook package that may be password-protected into a new, unprotected ZIP held in
 * memory. unprotectZipPackage opens the input with ZipArchive, which decrypts the entries and caps
 * their total unpacked size. It copies each entry by its raw name into a MemoryZipWriter and takes
 * the finished archive's bytes from it. Errors from the ZIP layer become ImportExceptions with
 * German texts, and the writer throws ImportExceptions of its own.
 */
#include "formats/zip_package.h"

#include "core/exceptions.h"
#include "formats/zip_archive.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace tavrel {

namespace {

const QString kWritingFailed = QStringLiteral("Fehler beim Entschlüsseln der Datei.");

// The new archive lives in a memory source that we keep after libzip closes it.
class MemoryZipWriter {
public:
    MemoryZipWriter()
    {
        zip_error_t error;
        zip_error_init(&error);
        m_source = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (m_source) {
            // The extra reference lets the source outlive zip_close, which would otherwise free it
            // along with the archive, so finish() can still read the written bytes back.
            zip_source_keep(m_source);
            m_zip = zip_open_from_source(m_source, ZIP_TRUNCATE, &error);
        }
        zip_error_fini(&error);
        // Any libzip error from creating or opening the source is dropped here; the only sign of
        // it is a null m_zip and the one general message.
        if (!m_zip)
            throw ImportException(kWritingFailed);
    }
    ~MemoryZipWriter()
    {
        if (m_zip)
            zip_discard(m_zip);
        if (m_source)
            zip_source_free(m_source);
    }
    MemoryZipWriter(const MemoryZipWriter&) = delete;
    MemoryZipWriter& operator=(const MemoryZipWriter&) = delete;

    void addDirectory(const QByteArray& name) { zip_dir_add(m_zip, name.constData(), ZIP_FL_ENC_GUESS); }

    void addFile(const QByteArray& name, const QByteArray& data)
    {
        // libzip frees the copy once the archive is written, but only a copy of some
        // length: an empty entry gets no buffer at all.
        void* copy = nullptr;
        if (!data.isEmpty()) {
            copy = std::malloc(size_t(data.size()));
            if (!copy)
                throw ImportException(kWritingFailed);
            std::memcpy(copy, data.constData(), size_t(data.size()));
        }
        // The last argument tells libzip to free the copy itself. If adding the entry fails,
        // freeing the source also frees the copy, so nothing is leaked on either path.
        zip_source_t* source = zip_source_buffer(m_zip, copy, zip_uint64_t(data.size()), copy ? 1 : 0);
        if (!source) {
            std::free(copy);
            throw ImportException(kWritingFailed);
        }
        // ZIP_FL_OVERWRITE makes a second entry with the same name replace the first instead of
        // failing the whole copy.
        const zip_int64_t index = zip_file_add(m_zip, name.constData(), source, ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            throw ImportException(kWritingFailed);
        }
        // Only our own reader sees this archive; storing is quicker than deflating again.
        zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }

    QByteArray finish()
    {
        // On success zip_close writes the archive into m_source and frees m_zip, hence the reset
        // below; on failure m_zip stays set, so the destructor discards it.
        const int closed = zip_close(m_zip);
        if (closed != 0)
            return {};
        m_zip = nullptr;
        QByteArray out;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_source_stat(m_source, &stat) != 0 || zip_source_open(m_source) != 0)
            return {};
        // stat.size is the length of the whole written archive. It is read back in one piece, and
        // a short read counts as a failure.
        out.resize(qsizetype(stat.size));
        const zip_int64_t n = zip_source_read(m_source, out.data(), zip_uint64_t(out.size()));
        zip_source_close(m_source);
        if (n != zip_int64_t(out.size()))
            return {};
        return out;
    }

private:
    zip_source_t* m_source = nullptr;
    zip_t* m_zip = nullptr;
};

} // namespace

QString damagedWorkbookMessage()
{
    return QStringLiteral("Die Datei ist beschädigt oder keine Excel-Arbeitsmappe (.xlsx).");
}

QByteArray unprotectZipPackage(const QByteArray& bytes, const QString& password, qint64 maxUnpackedBytes)
{
    QByteArray result;
    try {
        ZipArchive archive(bytes, password, maxUnpackedBytes);
        MemoryZipWriter writer;
        // Entries are copied in index order. A name ending in '/' becomes a directory entry; every
        // other entry is read whole through readAll, which counts against maxUnpackedBytes.
        for (qint64 i = 0; i < archive.entryCount(); ++i) {
            const QByteArray name = archive.rawName(i);
            if (name.endsWith('/'))
                writer.addDirectory(name);
            else
                writer.addFile(name, archive.readAll(i));
        }
        result = writer.finish();
    } catch (const ZipError& e) {
        if (e.kind() == ZipError::Kind::WrongPassword)
            throw ImportException(QStringLiteral("Falsches Passwort. Bitte überprüfen Sie das Passwort."));
        if (e.kind() == ZipError::Kind::NotAZip || e.kind() == ZipError::Kind::Damaged)
            throw ImportException(damagedWorkbookMessage());
        throw ImportException(QStringLiteral("Fehler beim Entschlüsseln: ") + e.text());
    }
    // An empty result means finish() failed at closing, stating or reading back the archive.
    if (result.isEmpty())
        throw ImportException(kWritingFailed);
    return result;
}

} // namespace tavrel
