#include "formats/zip_archive.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tavrel {

namespace {

ZipError::Kind kindOf(int code, bool encryptedEntry)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return ZipError::Kind::NotAZip;
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
        return ZipError::Kind::WrongPassword;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        // Data of an encrypted entry that fails its authentication code, its checksum
        // or decompression was decrypted with the wrong key: a traditional password
        // check lets one wrong password in 256 through to this point.
        return encryptedEntry ? ZipError::Kind::WrongPassword : ZipError::Kind::Damaged;
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return ZipError::Kind::Damaged;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return ZipError::Kind::Unsupported;
    default:
        return ZipError::Kind::Other;
    }
}

} // namespace

QString zipErrorText(int libzipCode)
{
    switch (libzipCode) {
    case ZIP_ER_NOZIP: return QStringLiteral("Die Datei ist kein ZIP-Archiv.");
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD: return QStringLiteral("Falsches Passwort. Bitte überprüfen Sie das Passwort.");
    case ZIP_ER_CRC: return QStringLiteral("Prüfsummenfehler im ZIP-Archiv.");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK: return QStringLiteral("Das ZIP-Archiv ist beschädigt.");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("Die komprimierten Daten im ZIP-Archiv sind beschädigt.");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("Die Komprimierungsmethode des ZIP-Archivs wird nicht unterstützt.");
    case ZIP_ER_ENCRNOTSUPP: return QStringLiteral("Die Verschlüsselungsmethode des ZIP-Archivs wird nicht unterstützt.");
    case ZIP_ER_MEMORY: return QStringLiteral("Nicht genügend Arbeitsspeicher.");
    default: break;
    }
    zip_error_t error;
    zip_error_init_with_code(&error, libzipCode);
    const QString text = QStringLiteral("ZIP-Fehler: ") + QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

ZipArchive::ZipArchive(QByteArray bytes, const QString& password, qint64 maxUnpackedBytes)
    : m_bytes(std::move(bytes)), m_remaining(maxUnpackedBytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The buffer stays owned by m_bytes, which outlives the archive.
    zip_source_t* source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (source)
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_zip) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        if (source)
            zip_source_free(source);
        fail(code == ZIP_ER_OK ? ZIP_ER_NOZIP : code, false);
    }
    zip_error_fini(&error);
    if (zip_get_num_entries(m_zip, 0) > kMaxZipEntries) {
        // No destructor runs for a constructor that throws.
        zip_discard(m_zip);
        m_zip = nullptr;
        throw ZipError(ZipError::Kind::TooManyEntries, QStringLiteral("Das ZIP-Archiv enthält zu viele Einträge."));
    }
    if (!password.isEmpty())
        zip_set_default_password(m_zip, password.toUtf8().constData());
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

void ZipArchive::fail(int libzipCode, bool encryptedEntry) const
{
    throw ZipError(kindOf(libzipCode, encryptedEntry), zipErrorText(libzipCode));
}

void ZipArchive::account(qint64 bytes)
{
    m_remaining -= bytes;
    if (m_remaining < 0)
        throw ZipError(ZipError::Kind::TooLarge, QStringLiteral("Die entpackten Daten sind zu groß."));
}

qint64 ZipArchive::entryCount() const { return zip_get_num_entries(m_zip, 0); }

QByteArray ZipArchive::rawName(qint64 index) const
{
    const char* name = zip_get_name(m_zip, zip_uint64_t(index), ZIP_FL_ENC_RAW);
    return name ? QByteArray(name) : QByteArray();
}

std::optional<qint64> ZipArchive::indexOf(const QString& name) const
{
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0)
        return std::nullopt;
    return qint64(index);
}

namespace {

std::optional<zip_stat_t> statOf(zip_t* archive, qint64 index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0)
        return std::nullopt;
    return stat;
}

zip_uint16_t encryptionOf(zip_t* archive, qint64 index)
{
    const auto stat = statOf(archive, index);
    return stat && (stat->valid & ZIP_STAT_ENCRYPTION_METHOD) ? stat->encryption_method : zip_uint16_t(ZIP_EM_NONE);
}

} // namespace

// The unpacking of a plain entry. libzip reads it through a stack of layers (window,
// decompression in 8 KB steps, checksum) that cost as much as the unpacking itself;
// here zlib unpacks the raw data straight into the caller's buffer, with the checks
// libzip makes: the checksum once the data ends, and a damaged or cut
// stream as damaged data.
struct ZipArchive::Entry::Inflater {
    static constexpr size_t kInputChunk = 1 << 16;

    bool deflated = false;
    bool crcKnown = false;
    uLong expectedCrc = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool rawEnd = false;    // the raw data is read to its end
    bool streamEnd = false; // the deflate stream said it ended
    bool checked = false;
    z_stream stream{};
    std::vector<unsigned char> input;

    // Nothing for entries libzip has to unpack itself: encrypted ones and other methods.
    static std::unique_ptr<Inflater> forEntry(zip_t* archive, qint64 index)
    {
        const auto stat = statOf(archive, index);
        if (!stat || !(stat->valid & ZIP_STAT_COMP_METHOD)
            || (stat->comp_method != ZIP_CM_STORE && stat->comp_method != ZIP_CM_DEFLATE))
            return {};
        auto inflater = std::make_unique<Inflater>();
        inflater->crcKnown = stat->valid & ZIP_STAT_CRC;
        inflater->expectedCrc = stat->crc;
        if (stat->comp_method == ZIP_CM_DEFLATE) {
            if (inflateInit2(&inflater->stream, -MAX_WBITS) != Z_OK)
                throw ZipError(ZipError::Kind::Other, zipErrorText(ZIP_ER_MEMORY));
            inflater->deflated = true;
            inflater->input.resize(kInputChunk);
        }
        return inflater;
    }

    ~Inflater()
    {
        if (deflated)
            inflateEnd(&stream);
    }
    Inflater() = default;
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

bool ZipArchive::isEncrypted(qint64 index) const
{
    return encryptionOf(m_zip, index) != ZIP_EM_NONE;
}

bool ZipArchive::isAesEncrypted(qint64 index) const
{
    const zip_uint16_t method = encryptionOf(m_zip, index);
    return method == ZIP_EM_AES_128 || method == ZIP_EM_AES_192 || method == ZIP_EM_AES_256;
}

qint64 ZipArchive::statedSize(qint64 index) const
{
    const auto stat = statOf(m_zip, index);
    return stat && (stat->valid & ZIP_STAT_SIZE) ? qint64(std::min<zip_uint64_t>(stat->size, INT64_MAX)) : 0;
}

void ZipArchive::verifyAuthentication(qint64 index)
{
    // libzip checks an AES entry's authentication code when the encrypted data has
    // been read to its end, which decompression may stop short of. Reading the
    // decrypted but still compressed data once makes sure the code is checked.
    zip_file_t* raw = zip_fopen_index(m_zip, zip_uint64_t(index), ZIP_FL_COMPRESSED);
    if (!raw)
        fail(zip_error_code_zip(zip_get_error(m_zip)), true);
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(raw, buffer, sizeof buffer)) > 0) {
    }
    const int code = n < 0 ? zip_error_code_zip(zip_file_get_error(raw)) : ZIP_ER_OK;
    zip_fclose(raw);
    if (code != ZIP_ER_OK)
        fail(code, true);
}

ZipArchive::Entry ZipArchive::open(qint64 index, qint64 maxBytes)
{
    if (maxBytes >= 0 && statedSize(index) > maxBytes)
        throw entryTooLarge();
    // libzip 1.7 loses memory when it gives up opening an entry of a method it does not
    // know: such entries are refused before it tries.
    if (const auto stat = statOf(m_zip, index)) {
        if ((stat->valid & ZIP_STAT_ENCRYPTION_METHOD) && !zip_encryption_method_supported(stat->encryption_method, 0))
            fail(ZIP_ER_ENCRNOTSUPP, false);
        if ((stat->valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat->comp_method, 0))
            fail(ZIP_ER_COMPNOTSUPP, false);
    }
    const bool encrypted = isEncrypted(index);
    const bool aes = encrypted && isAesEncrypted(index);
    if (encrypted)
        verifyAuthentication(index);
    else if (auto inflater = Entry::Inflater::forEntry(m_zip, index)) {
        zip_file_t* raw = zip_fopen_index(m_zip, zip_uint64_t(index), ZIP_FL_COMPRESSED);
        if (!raw)
            fail(zip_error_code_zip(zip_get_error(m_zip)), false);
        return Entry(this, raw, false, false, maxBytes < 0 ? INT64_MAX : maxBytes, std::move(inflater));
    }
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        fail(zip_error_code_zip(zip_get_error(m_zip)), encrypted);
    return Entry(this, file, encrypted, aes, maxBytes < 0 ? INT64_MAX : maxBytes);
}

ZipError ZipArchive::entryTooLarge()
{
    return ZipError(ZipError::Kind::TooLarge, QStringLiteral("Ein Teil der Datei ist zu groß."));
}

QByteArray ZipArchive::readAll(qint64 index, qint64 maxBytes)
{
    Entry entry = open(index, maxBytes);
    QByteArray out;
    char buffer[65536];
    for (qint64 n; (n = entry.read(buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    return out;
}

ZipArchive::Entry::Entry(ZipArchive* archive, zip_file* file, bool encrypted, bool authenticated, qint64 maxBytes,
                         std::unique_ptr<Inflater> inflater)
    : m_archive(archive),
      m_file(file),
      m_encrypted(encrypted),
      m_authenticated(authenticated),
      m_remaining(maxBytes),
      m_inflater(std::move(inflater))
{
}

ZipArchive::Entry::Entry(Entry&& other) noexcept
    : m_archive(other.m_archive),
      m_file(other.m_file),
      m_encrypted(other.m_encrypted),
      m_authenticated(other.m_authenticated),
      m_remaining(other.m_remaining),
      m_inflater(std::move(other.m_inflater))
{
    other.m_file = nullptr;
}

ZipArchive::Entry::~Entry()
{
    if (m_file)
        zip_fclose(m_file);
}

qint64 ZipArchive::Entry::readDirect(char* buffer, qint64 max)
{
    Inflater& in = *m_inflater;
    const auto readRaw = [this](void* to, zip_uint64_t count) {
        const zip_int64_t n = zip_fread(m_file, to, count);
        if (n < 0)
            m_archive->fail(zip_error_code_zip(zip_file_get_error(m_file)), false);
        return n;
    };
    // zlib counts in 32 bits.
    const auto room = uInt(std::min<qint64>(max, 1 << 30));
    qint64 n = 0;
    if (!in.deflated) {
        n = in.rawEnd ? 0 : readRaw(buffer, room);
        in.rawEnd = n == 0;
    } else {
        z_stream& z = in.stream;
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = room;
        while (z.avail_out == room && !in.streamEnd) {
            if (z.avail_in == 0 && !in.rawEnd) {
                const zip_int64_t got = readRaw(in.input.data(), in.input.size());
                in.rawEnd = got == 0;
                z.next_in = in.input.data();
                z.avail_in = uInt(got);
            }
            const int result = inflate(&z, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                in.streamEnd = true;
            else if (result == Z_BUF_ERROR && in.rawEnd)
                m_archive->fail(ZIP_ER_COMPRESSED_DATA, false); // the data ends inside the stream
            else if (result != Z_OK && result != Z_BUF_ERROR)
                m_archive->fail(result == Z_MEM_ERROR ? ZIP_ER_MEMORY : ZIP_ER_ZLIB, false);
        }
        n = qint64(room - z.avail_out);
    }
    if (n > 0)
        in.crc = crc32(in.crc, reinterpret_cast<const Bytef*>(buffer), uInt(n));
    else if (!in.checked) {
        in.checked = true;
        if (in.crcKnown && in.crc != in.expectedCrc)
            m_archive->fail(ZIP_ER_CRC, false);
    }
    return n;
}

qint64 ZipArchive::Entry::read(char* buffer, qint64 max)
{
    zip_int64_t n;
    if (m_inflater) {
        n = readDirect(buffer, max);
    } else if ((n = zip_fread(m_file, buffer, zip_uint64_t(max))) < 0) {
        const int code = zip_error_code_zip(zip_file_get_error(m_file));
        // WinZip's AE-2 entries (7-Zip, WinZip) store the checksum 0: their verified
        // authentication code is the integrity check. libzip 1.7 still compares the
        // checksum once the data has been handed over, and reports the mismatch as the
        // end of the data.
        if (code == ZIP_ER_CRC && m_authenticated)
            return 0;
        m_archive->fail(code, m_encrypted);
    }
    m_remaining -= n;
    if (m_remaining < 0)
        throw entryTooLarge();
    m_archive->account(n);
    return n;
}

} // namespace tavrel
