#pragma once

// Reading ZIP archives held in memory (libzip), also password-protected ones, with a
// limit on how many bytes all entries together may unpack to.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

struct zip;
struct zip_file;

namespace tavrel {

// A failure of the ZIP layer; the callers turn it into the message their users see.
class ZipError : public std::runtime_error {
public:
    // NeedsPassword: an entry is encrypted and no password was given. TooLarge: all
    // entries together unpack to more than the archive's limit; EntryTooLarge: one
    // entry to more than its own.
    enum class Kind {
        NotAZip,
        NeedsPassword,
        WrongPassword,
        Damaged,
        Unsupported,
        TooLarge,
        EntryTooLarge,
        TooManyEntries,
        Other
    };
    ZipError(Kind kind, const QString& text)
        : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text) {}
    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

// More entries than any workbook package has (one part per worksheet, image or
// relationship list, a few thousand at most); a directory beyond it is refused before
// any entry is read.
constexpr qint64 kMaxZipEntries = 20000;

class ZipArchive {
public:
    // Throws ZipError. The bytes are shared, not copied.
    explicit ZipArchive(QByteArray bytes, const QString& password = {}, qint64 maxUnpackedBytes = 512LL << 20);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    qint64 entryCount() const;
    QByteArray rawName(qint64 index) const;
    // Part names of a package compare without regard to letter case.
    std::optional<qint64> indexOf(const QString& name) const;
    bool isEncrypted(qint64 index) const;
    // WinZip AES (AE-1 or AE-2) rather than the traditional ZIP encryption.
    bool isAesEncrypted(qint64 index) const;
    // The unpacked size the entry states; the data may hold more or less.
    qint64 statedSize(qint64 index) const;

    // Reads one entry piece by piece; every byte counts against the archive's limit
    // and the entry's own.
    class Entry {
    public:
        ~Entry();
        Entry(Entry&& other) noexcept;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        // Up to max bytes; 0 at the end. Throws ZipError.
        qint64 read(char* buffer, qint64 max);

    private:
        friend class ZipArchive;
        struct Inflater;
        Entry(ZipArchive* archive, zip_file* file, bool encrypted, bool authenticated, qint64 maxBytes);
        ZipArchive* m_archive;
        zip_file* m_file;
        bool m_encrypted;
        // An AES entry whose authentication code was verified before reading.
        bool m_authenticated;
        qint64 m_remaining;
        // Set for an unencrypted stored or deflated entry: m_file then gives the raw
        // data, which are unpacked and checked here rather than in libzip's layers.
        std::unique_ptr<Inflater> m_inflater;
    };
    // `maxBytes` limits what this entry may unpack to (-1: only the archive's limit);
    // an entry that states a larger size is refused before it is read, one that
    // unpacks to more when read: ZipError::Kind::EntryTooLarge. An entry that states
    // more than the archive's limit leaves is refused as ZipError::Kind::TooLarge.
    Entry open(qint64 index, qint64 maxBytes = -1);
    QByteArray readAll(qint64 index, qint64 maxBytes = -1);
    // What all entries together may still unpack to.
    qint64 remainingUnpackedBytes() const { return m_remaining; }

private:
    [[noreturn]] void fail(int libzipCode, bool encryptedEntry) const;
    static ZipError entryTooLarge();
    static ZipError archiveTooLarge();
    void account(qint64 bytes);
    void verifyAuthentication(qint64 index);
    void verifyStoredAesEntry(qint64 index, unsigned encryptionMethod);

    QByteArray m_bytes;
    QByteArray m_password; // UTF-8, as libzip gets it
    zip* m_zip = nullptr;
    qint64 m_remaining;
};

// The German text for a libzip error code (never the library's English one).
QString zipErrorText(int libzipCode);

} // namespace tavrel
