#include "formats/zip_archive.h"

#include "formats/crypto_primitives.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tavrel {

namespace {

ZipError::Kind kindOf(int code, bool encryptedEntry)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return ZipError::Kind::NotAZip;
    case ZIP_ER_NOPASSWD:
        return ZipError::Kind::NeedsPassword;
    case ZIP_ER_WRONGPASSWD:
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
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("Falsches Passwort. Bitte überprüfen Sie das Passwort.");
    case ZIP_ER_NOPASSWD: return QStringLiteral("Die Datei ist mit einem Passwort geschützt.");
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
    case ZIP_ER_MULTIDISK: return QStringLiteral("Das ZIP-Archiv ist auf mehrere Dateien verteilt.");
    default: break;
    }
    // The library's own texts are English; its number tells a developer which one it was.
    return QStringLiteral("Das ZIP-Archiv kann nicht gelesen werden (ZIP-Fehler %1).").arg(libzipCode);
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
    m_password = password.toUtf8();
    if (!password.isEmpty())
        zip_set_default_password(m_zip, m_password.constData());
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
    m_password.fill('\0');
}

void ZipArchive::fail(int libzipCode, bool encryptedEntry) const
{
    throw ZipError(kindOf(libzipCode, encryptedEntry), zipErrorText(libzipCode));
}

void ZipArchive::account(qint64 bytes)
{
    m_remaining -= bytes;
    if (m_remaining < 0)
        throw archiveTooLarge();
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
// libzip makes: the checksum once the data ends, and a damaged or cut stream as
// damaged data.
//
// A large deflated entry (a worksheet, the shared texts) is unpacked by a thread of its
// own a few blocks ahead of its reader, so that unpacking and reading the XML overlap.
// That thread uses no libzip (the archive is not for two threads): the raw data are
// copied out first, which costs one copy of the compressed entry.
struct ZipArchive::Entry::Inflater {
    static constexpr size_t kInputChunk = 1 << 16;
    static constexpr size_t kBlockSize = 1 << 18;
    static constexpr int kBlocks = 4; // how far the unpacking runs ahead of the reader
    static constexpr zip_uint64_t kReadAheadFrom = 1 << 18; // compressed bytes

    const ZipArchive* archive = nullptr;
    zip_file* file = nullptr; // the raw data, unless they were copied out
    std::vector<unsigned char> copied;
    size_t copiedTaken = 0;
    bool deflated = false;
    bool crcKnown = false;
    uLong expectedCrc = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool rawEnd = false;    // the raw data are read to their end
    bool streamEnd = false; // the deflate stream said it ended
    bool checked = false;
    z_stream stream{};
    std::vector<unsigned char> input;

    struct Block {
        std::unique_ptr<char[]> data;
        size_t size = 0;
    };
    std::thread ahead;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Block> ready;
    std::vector<Block> spare;
    Block current;
    size_t currentTaken = 0;
    bool stop = false;
    bool done = false;
    std::exception_ptr failure;

    // Nothing for entries libzip has to unpack itself: encrypted ones and other methods.
    static std::unique_ptr<Inflater> forEntry(const ZipArchive* archive, zip_t* zip, qint64 index)
    {
        const auto stat = statOf(zip, index);
        if (!stat || !(stat->valid & ZIP_STAT_COMP_METHOD)
            || (stat->comp_method != ZIP_CM_STORE && stat->comp_method != ZIP_CM_DEFLATE))
            return {};
        auto inflater = std::make_unique<Inflater>();
        inflater->archive = archive;
        inflater->crcKnown = stat->valid & ZIP_STAT_CRC;
        inflater->expectedCrc = stat->crc;
        if (stat->comp_method == ZIP_CM_DEFLATE) {
            if (inflateInit2(&inflater->stream, -MAX_WBITS) != Z_OK)
                throw ZipError(ZipError::Kind::Other, zipErrorText(ZIP_ER_MEMORY));
            inflater->deflated = true;
        }
        return inflater;
    }

    // Reads from the entry's raw data, opened by the caller; for a large deflated entry
    // they are copied out here and the unpacking thread starts.
    void start(zip_file* raw, zip_uint64_t compressedSize, qsizetype archiveSize)
    {
        file = raw;
        if (!deflated || compressedSize < kReadAheadFrom) {
            input.resize(kInputChunk);
            return;
        }
        // The stated size may be made up; the data cannot be longer than the archive.
        copied.reserve(size_t(std::min<zip_uint64_t>(compressedSize, zip_uint64_t(archiveSize))));
        unsigned char buffer[kInputChunk];
        for (qint64 n; (n = readRaw(buffer, sizeof buffer)) > 0;)
            copied.insert(copied.end(), buffer, buffer + n);
        file = nullptr;
        for (int i = 0; i < kBlocks; ++i)
            spare.push_back({std::make_unique<char[]>(kBlockSize), 0});
        ahead = std::thread([this] { unpackAhead(); });
    }

    ~Inflater()
    {
        if (ahead.joinable()) {
            {
                const std::lock_guard lock(mutex);
                stop = true;
            }
            changed.notify_all();
            ahead.join();
        }
        if (deflated)
            inflateEnd(&stream);
    }
    Inflater() = default;
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    qint64 readRaw(void* to, size_t count)
    {
        if (!file) {
            const size_t n = std::min(count, copied.size() - copiedTaken);
            std::memcpy(to, copied.data() + copiedTaken, n);
            copiedTaken += n;
            return qint64(n);
        }
        const zip_int64_t n = zip_fread(file, to, count);
        if (n < 0)
            archive->fail(zip_error_code_zip(zip_file_get_error(file)), false);
        return n;
    }

    // Up to max bytes of the entry; 0 at its end, where the checksum is compared.
    qint64 unpack(char* buffer, qint64 max)
    {
        // zlib counts in 32 bits.
        const auto room = uInt(std::min<qint64>(max, 1 << 30));
        qint64 n = 0;
        if (!deflated) {
            n = rawEnd ? 0 : readRaw(buffer, room);
            rawEnd = n == 0;
        } else {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = room;
            while (stream.avail_out == room && !streamEnd) {
                if (stream.avail_in == 0 && !rawEnd) {
                    if (file) {
                        stream.next_in = input.data();
                        stream.avail_in = uInt(readRaw(input.data(), input.size()));
                    } else {
                        // Straight from the copy, in pieces zlib can count.
                        stream.next_in = copied.data() + copiedTaken;
                        stream.avail_in = uInt(std::min<size_t>(copied.size() - copiedTaken, 1 << 30));
                        copiedTaken += stream.avail_in;
                    }
                    rawEnd = stream.avail_in == 0;
                }
                const int result = inflate(&stream, Z_NO_FLUSH);
                if (result == Z_STREAM_END)
                    streamEnd = true;
                else if (result == Z_BUF_ERROR && rawEnd)
                    archive->fail(ZIP_ER_COMPRESSED_DATA, false); // the data end inside the stream
                else if (result != Z_OK && result != Z_BUF_ERROR)
                    archive->fail(result == Z_MEM_ERROR ? ZIP_ER_MEMORY : ZIP_ER_ZLIB, false);
            }
            n = qint64(room - stream.avail_out);
        }
        if (n > 0) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), uInt(n));
        } else if (!checked) {
            checked = true;
            if (crcKnown && crc != expectedCrc)
                archive->fail(ZIP_ER_CRC, false);
        }
        return n;
    }

    // The unpacking thread: fills spare blocks until the data end, a failure (handed
    // to the reader after the data before it) or the reader stops.
    void unpackAhead()
    {
        for (;;) {
            Block block;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return stop || !spare.empty(); });
                if (stop)
                    return;
                block = std::move(spare.back());
                spare.pop_back();
            }
            block.size = 0;
            std::exception_ptr failed;
            qint64 n = 1;
            try {
                while (block.size < kBlockSize
                       && (n = unpack(block.data.get() + block.size, qint64(kBlockSize - block.size))) > 0)
                    block.size += size_t(n);
            } catch (...) {
                failed = std::current_exception();
            }
            const bool end = n == 0 || failed;
            {
                const std::lock_guard lock(mutex);
                ready.push_back(std::move(block)); // the data before a failure come first
                failure = failed;
                done = end;
            }
            changed.notify_all();
            if (end)
                return;
        }
    }

    qint64 read(char* buffer, qint64 max)
    {
        if (!ahead.joinable())
            return unpack(buffer, max);
        while (currentTaken == current.size) {
            std::unique_lock lock(mutex);
            if (current.data) {
                spare.push_back(std::move(current));
                current = {};
                currentTaken = 0;
                changed.notify_all();
            }
            changed.wait(lock, [this] { return done || !ready.empty(); });
            if (ready.empty()) {
                if (failure)
                    std::rethrow_exception(failure);
                return 0;
            }
            current = std::move(ready.front());
            ready.pop_front();
        }
        const size_t n = std::min(size_t(max), current.size - currentTaken);
        std::memcpy(buffer, current.data.get() + currentTaken, n);
        currentTaken += n;
        return qint64(n);
    }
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
    if (const auto stat = statOf(m_zip, index); stat && isAesEncrypted(index)
        && (stat->valid & ZIP_STAT_COMP_METHOD) && stat->comp_method == ZIP_CM_STORE) {
        verifyStoredAesEntry(index, stat->encryption_method);
        return;
    }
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

void ZipArchive::verifyStoredAesEntry(qint64 index, unsigned encryptionMethod)
{
    // For a stored entry libzip compares the checksum right after the authentication
    // code, and reports a failure of either as a checksum error; AE-2 entries (7-Zip,
    // WinZip) store the checksum 0, so that error always comes. The code is therefore
    // checked here, over the entry's raw bytes as WinZip's AES format lays them out:
    // salt (half the key's length), 2-byte password verifier, encrypted data, and the
    // first 10 bytes of HMAC-SHA1 over the encrypted data. The keys come from PBKDF2
    // with HMAC-SHA1, 1,000 rounds: encryption key, authentication key, verifier.
    constexpr qsizetype kVerifierLength = 2;
    constexpr qsizetype kCodeLength = 10;
    const qsizetype keyLength = encryptionMethod == ZIP_EM_AES_128 ? 16 : encryptionMethod == ZIP_EM_AES_192 ? 24 : 32;
    const qsizetype saltLength = keyLength / 2;

    zip_file_t* raw = zip_fopen_index(m_zip, zip_uint64_t(index), ZIP_FL_ENCRYPTED);
    if (!raw)
        fail(zip_error_code_zip(zip_get_error(m_zip)), true);
    QByteArray head;     // salt and verifier
    QByteArray held;     // the last bytes read, which may be the code
    std::optional<crypto::HmacStream> code;
    QByteArray keys;
    char buffer[65536];
    zip_int64_t n;
    int failure = ZIP_ER_OK;
    try {
        while ((n = zip_fread(raw, buffer, sizeof buffer)) > 0) {
            QByteArrayView piece(buffer, qsizetype(n));
            if (head.size() < saltLength + kVerifierLength) {
                const qsizetype take = std::min(piece.size(), saltLength + kVerifierLength - head.size());
                head.append(piece.first(take));
                piece = piece.sliced(take);
                if (head.size() < saltLength + kVerifierLength)
                    continue;
                keys = crypto::pbkdf2(crypto::HashAlgorithm::Sha1, m_password, QByteArrayView(head).first(saltLength),
                                      1000, 2 * keyLength + kVerifierLength);
                if (!crypto::constantTimeEquals(QByteArrayView(keys).sliced(2 * keyLength),
                                                QByteArrayView(head).sliced(saltLength))) {
                    failure = ZIP_ER_WRONGPASSWD;
                    break;
                }
                code.emplace(crypto::HashAlgorithm::Sha1, QByteArrayView(keys).sliced(keyLength, keyLength));
            }
            held.append(piece);
            if (held.size() > kCodeLength) {
                code->add(QByteArrayView(held).first(held.size() - kCodeLength));
                held = held.last(kCodeLength);
            }
        }
        // Over the raw bytes, libzip's checksum cannot match: that is no failure.
        if (failure == ZIP_ER_OK && n < 0) {
            const int readFailure = zip_error_code_zip(zip_file_get_error(raw));
            if (readFailure != ZIP_ER_CRC)
                failure = readFailure;
        }
    } catch (...) {
        zip_fclose(raw);
        throw;
    }
    zip_fclose(raw);
    if (failure != ZIP_ER_OK)
        fail(failure, true);
    if (!code || held.size() < kCodeLength)
        fail(ZIP_ER_INCONS, false);
    // A wrong code: altered data, or a wrong password that passed the 2-byte verifier.
    if (!crypto::constantTimeEquals(code->result().first(kCodeLength), held))
        fail(ZIP_ER_WRONGPASSWD, true);
}

ZipArchive::Entry ZipArchive::open(qint64 index, qint64 maxBytes)
{
    const qint64 stated = statedSize(index);
    if (maxBytes >= 0 && stated > maxBytes)
        throw entryTooLarge();
    if (stated > m_remaining)
        throw archiveTooLarge();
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
    else if (auto inflater = Entry::Inflater::forEntry(this, m_zip, index)) {
        zip_file_t* raw = zip_fopen_index(m_zip, zip_uint64_t(index), ZIP_FL_COMPRESSED);
        if (!raw)
            fail(zip_error_code_zip(zip_get_error(m_zip)), false);
        Entry entry(this, raw, false, false, maxBytes < 0 ? INT64_MAX : maxBytes);
        const auto stat = statOf(m_zip, index);
        inflater->start(raw, stat && (stat->valid & ZIP_STAT_COMP_SIZE) ? stat->comp_size : 0, m_bytes.size());
        entry.m_inflater = std::move(inflater);
        return entry;
    }
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        fail(zip_error_code_zip(zip_get_error(m_zip)), encrypted);
    return Entry(this, file, encrypted, aes, maxBytes < 0 ? INT64_MAX : maxBytes);
}

ZipError ZipArchive::entryTooLarge()
{
    return ZipError(ZipError::Kind::EntryTooLarge, QStringLiteral("Ein Teil der Datei ist zu groß."));
}

ZipError ZipArchive::archiveTooLarge()
{
    return ZipError(ZipError::Kind::TooLarge, QStringLiteral("Die entpackten Daten sind zu groß."));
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

ZipArchive::Entry::Entry(ZipArchive* archive, zip_file* file, bool encrypted, bool authenticated, qint64 maxBytes)
    : m_archive(archive), m_file(file), m_encrypted(encrypted), m_authenticated(authenticated), m_remaining(maxBytes)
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

qint64 ZipArchive::Entry::read(char* buffer, qint64 max)
{
    zip_int64_t n;
    if (m_inflater) {
        n = m_inflater->read(buffer, max);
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
