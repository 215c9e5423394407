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
    enum class Kind { NotAZip, WrongPassword, Damaged, Unsupported, TooLarge, Other };
    ZipError(Kind kind, const QString& text)
        : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text) {}
    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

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

    // Reads one entry piece by piece; every byte counts against the archive's limit.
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
        Entry(ZipArchive* archive, zip_file* file, bool encrypted);
        ZipArchive* m_archive;
        zip_file* m_file;
        bool m_encrypted;
    };
    Entry open(qint64 index);
    QByteArray readAll(qint64 index);

private:
    [[noreturn]] void fail(int libzipCode, bool encryptedEntry) const;
    void account(qint64 bytes);
    void verifyAuthentication(qint64 index);

    QByteArray m_bytes;
    zip* m_zip = nullptr;
    qint64 m_remaining;
};

// The German text for a libzip error code.
QString zipErrorText(int libzipCode);

} // namespace tavrel
