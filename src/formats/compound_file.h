#pragma once

// The compound file (MS-CFB) that carries password-protected Office documents: a
// reader for files from anywhere, and a writer for the two streams of an encrypted
// package.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavrel {

namespace cfb {
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr int kMiniCutoff = 4096;
// The header lists at most this many allocation-table sectors; the writer adds no
// DIFAT sectors, which limits its files to about 7 MB.
constexpr int kMaxHeaderFatSectors = 109;

// Thrown for a structurally broken container (as ImportException).
[[noreturn]] void damaged(const QString& what);
} // namespace cfb

// Reads a whole compound file held in memory. Every sector number, offset and chain
// from the file is checked: a broken or crafted file ends in an ImportException,
// never in a read outside the data or an endless loop.
class CfbReader {
public:
    struct DirEntry {
        QString name;
        std::uint8_t type = 0; // 1 storage, 2 stream, 5 root
        std::uint32_t startSector = 0;
        std::uint64_t size = 0;
    };

    explicit CfbReader(QByteArray bytes);

    // The first stream of exactly that name, or nothing.
    std::optional<QByteArray> readStream(const QString& name) const;
    // The same bytes without copying them where they lie in one piece in the file (a
    // large stream whose sectors follow each other, as writers store it): a view into
    // the reader's bytes, valid while the reader lives. Otherwise they are copied into
    // `copy`, which the view then shows.
    std::optional<QByteArrayView> viewStream(const QString& name, QByteArray& copy) const;
    const std::vector<DirEntry>& entries() const { return m_entries; }
    int sectorSize() const { return m_sectorSize; }

private:
    const DirEntry* findStream(const QString& name) const;
    QByteArray readChain(std::uint32_t start, std::uint64_t size) const;
    QByteArray readMiniChain(std::uint32_t start, std::uint64_t size) const;
    // All sectors of a chain in order, each checked and visited once.
    std::vector<std::uint32_t> chainOf(std::uint32_t start, std::uint64_t byteLimit) const;
    const unsigned char* sector(std::uint32_t number) const;
    void readFat();
    void readDirectory();

    QByteArray m_bytes;
    int m_sectorSize = 512;
    int m_miniSectorSize = 64;
    std::uint32_t m_miniCutoff = cfb::kMiniCutoff;
    std::uint32_t m_sectorCount = 0;
    std::vector<std::uint32_t> m_fat;
    std::vector<DirEntry> m_entries;
    std::vector<std::uint32_t> m_miniFat;
    QByteArray m_miniStream;
};

// A version 3 compound file with the streams "EncryptionInfo" and "EncryptedPackage".
// Streams under the 4,096-byte cut-off go to the mini stream, larger ones to whole
// sectors. Throws ExportException::tooLargeForPassword() when the allocation table
// would need more sectors than the header can list.
QByteArray writeCfb(const QByteArray& encryptedPackage, const QByteArray& encryptionInfo);

// The number of allocation-table sectors writeCfb needs for streams of these sizes;
// above cfb::kMaxHeaderFatSectors it refuses.
int cfbFatSectorCount(qsizetype encryptedPackageSize, qsizetype encryptionInfoSize);

} // namespace tavrel
