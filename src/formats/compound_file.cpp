/*
 * Reads and writes Compound File Binary containers: a header, a sector allocation table (FAT)
 * reached through the header's DIFAT list, a directory of 128-byte entries, and a mini stream with
 * its own mini FAT that holds small streams in 64-byte units. CfbReader checks and pads the bytes
 * in its constructor, loads the FAT and then the directory, mini FAT and mini stream, so every
 * later stream read only follows chains through those tables. The writer plans a fixed layout of
 * 512-byte sectors holding two streams, EncryptionInfo and EncryptedPackage, then fills header,
 * tables, data and directory into one zeroed buffer.
 */
#include "formats/compound_file.h"

#include "core/exceptions.h"
#include "formats/crypto_primitives.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace tavrel {

using crypto::le16;
using crypto::le32;
using crypto::le64;
using crypto::putLe32;

namespace {

constexpr std::array<unsigned char, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr int kDirEntrySize = 128;
// The header lists at most this many FAT sectors itself; further ones come from DIFAT sectors.
constexpr int kHeaderDifatEntries = 109;

[[noreturn]] void notACompoundFile()
{
    throw ImportException(QStringLiteral("Kein gültiger CFB-Container."));
}

// Either marker ends a chain, so a free entry met while walking stops the walk instead of being
// followed.
bool isChainEnd(std::uint32_t n) { return n == cfb::kEndOfChain || n == cfb::kFreeSector; }

} // namespace

void cfb::damaged(const QString& what)
{
    throw ImportException(QStringLiteral("Die Datei ist beschädigt (%1).").arg(what));
}

// Sector n lives at byte (n + 1) * sector size, because the header takes the first sector's slot;
// the checks below keep that arithmetic in range.
CfbReader::CfbReader(QByteArray bytes) : m_bytes(std::move(bytes))
{
    if (m_bytes.size() < 512
        || std::memcmp(m_bytes.constData(), kSignature.data(), kSignature.size()) != 0)
        notACompoundFile();
    const auto* h = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    const std::uint16_t shift = le16(h + 30);
    const std::uint16_t miniShift = le16(h + 32);
    // Version 3 files use 512-byte sectors, version 4 files 4,096; mini sectors are
    // always 64 bytes. Anything else is not a file we can trust our arithmetic with.
    if ((shift != 9 && shift != 12) || miniShift != 6)
        notACompoundFile();
    m_sectorSize = 1 << shift;
    m_miniSectorSize = 1 << miniShift;
    m_miniCutoff = le32(h + 56);

    // A last sector cut short by the writer is read as if zero-filled.
    const qsizetype body = m_bytes.size() - m_sectorSize;
    // Example with 512-byte sectors and a 1,300-byte file: body is 788, giving 2 sectors, and 236
    // zero bytes are appended to reach 1,536.
    const qsizetype sectors = body > 0 ? (body + m_sectorSize - 1) / m_sectorSize : 0;
    // Counts reaching cfb::kFatSector are refused, so every real sector number stays below that
    // marker.
    if (sectors >= qsizetype(cfb::kFatSector))
        cfb::damaged(QStringLiteral("zu viele Sektoren"));
    m_sectorCount = std::uint32_t(sectors);
    const qsizetype fullSize = (sectors + 1) * m_sectorSize;
    if (m_bytes.size() < fullSize)
        m_bytes.append(fullSize - m_bytes.size(), '\0');

    // The FAT must be loaded first, since readDirectory follows chains through it.
    readFat();
    readDirectory();
}

// Every sector access goes through this bounds check, so a damaged reference throws instead of
// reading past the buffer.
const unsigned char* CfbReader::sector(std::uint32_t number) const
{
    if (number >= m_sectorCount)
        cfb::damaged(QStringLiteral("Sektorverweis außerhalb der Datei"));
    return reinterpret_cast<const unsigned char*>(m_bytes.constData())
        + (qsizetype(number) + 1) * m_sectorSize;
}

void CfbReader::readFat()
{
    const auto* h = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    // Each 32-bit entry covers one sector: 128 entries for 512-byte sectors, 1,024 for 4,096.
    const int perSector = m_sectorSize / 4;
    std::vector<std::uint32_t> fatSectors;
    for (int i = 0; i < kHeaderDifatEntries; ++i) {
        const std::uint32_t v = le32(h + 76 + 4 * i);
        if (!isChainEnd(v))
            fatSectors.push_back(v);
    }

    const std::uint32_t difatCount = le32(h + 72);
    std::vector<bool> seen(m_sectorCount, false);
    std::uint32_t d = le32(h + 68);
    // The walk is bounded by the header's DIFAT count as well as by end markers.
    for (std::uint32_t visited = 0; visited < difatCount && !isChainEnd(d); ++visited) {
        // sector() checks d against the sector count before seen[d] is indexed, so this order
        // matters.
        const unsigned char* p = sector(d);
        if (seen[d])
            cfb::damaged(QStringLiteral("DIFAT-Kette mit Schleife"));
        seen[d] = true;
        // The last slot of a DIFAT sector is not a FAT sector but the number of the next DIFAT
        // sector, read below.
        for (int k = 0; k < perSector - 1; ++k) {
            const std::uint32_t v = le32(p + 4 * k);
            if (!isChainEnd(v))
                fatSectors.push_back(v);
        }
        // A table larger than the file cannot be genuine; stop before it costs memory.
        if (fatSectors.size() > m_sectorCount)
            cfb::damaged(QStringLiteral("Zuordnungstabelle größer als die Datei"));
        d = le32(p + 4 * (perSector - 1));
    }
    if (fatSectors.size() > m_sectorCount)
        cfb::damaged(QStringLiteral("Zuordnungstabelle größer als die Datei"));

    // The FAT is the concatenation of all listed FAT sectors, in listed order.
    m_fat.reserve(fatSectors.size() * size_t(perSector));
    for (std::uint32_t s : fatSectors) {
        const unsigned char* p = sector(s);
        for (int k = 0; k < perSector; ++k)
            m_fat.push_back(le32(p + 4 * k));
    }
}

// Follows FAT links from start until an end marker or until byteLimit bytes' worth of sectors are
// gathered; e.g. a limit of 1,000 with 512-byte sectors stops after 2 sectors even if the chain
// goes on.
std::vector<std::uint32_t> CfbReader::chainOf(std::uint32_t start, std::uint64_t byteLimit) const
{
    std::vector<std::uint32_t> chain;
    std::vector<bool> seen(m_sectorCount, false);
    std::uint64_t collected = 0;
    for (std::uint32_t n = start; !isChainEnd(n) && collected < byteLimit; n = m_fat[n]) {
        // Both checks run before n indexes seen or m_fat, and the seen flags turn a cyclic chain
        // into an error rather than an endless loop.
        if (n >= m_sectorCount || n >= m_fat.size())
            cfb::damaged(QStringLiteral("Sektorverweis außerhalb der Datei"));
        if (seen[n])
            cfb::damaged(QStringLiteral("Sektorkette mit Schleife"));
        seen[n] = true;
        chain.push_back(n);
        collected += std::uint64_t(m_sectorSize);
    }
    return chain;
}

QByteArray CfbReader::readChain(std::uint32_t start, std::uint64_t size) const
{
    // A chain shorter than size yields a shorter result instead of an error.
    const auto chain = chainOf(start, size);
    const std::uint64_t collected = std::uint64_t(chain.size()) * std::uint64_t(m_sectorSize);
    // Sized once: the last sector gives only the bytes the stream still has.
    QByteArray out(qsizetype(std::min(size, collected)), Qt::Uninitialized);
    char* to = out.data();
    qsizetype left = out.size();
    for (std::uint32_t n : chain) {
        const qsizetype part = std::min<qsizetype>(left, m_sectorSize);
        std::memcpy(to, sector(n), size_t(part));
        to += part;
        left -= part;
    }
    return out;
}

// Same walk as chainOf, but over the mini FAT, with mini sector n taken from the mini stream at n
// * 64 bytes.
QByteArray CfbReader::readMiniChain(std::uint32_t start, std::uint64_t size) const
{
    const qsizetype miniCount = (m_miniStream.size() + m_miniSectorSize - 1) / m_miniSectorSize;
    std::vector<bool> seen(size_t(miniCount), false);
    QByteArray out;
    // The loop stops once size bytes are gathered; the last piece may overshoot and is cut below.
    for (std::uint32_t n = start; !isChainEnd(n) && std::uint64_t(out.size()) < size;
         n = m_miniFat[n]) {
        if (qsizetype(n) >= miniCount || n >= m_miniFat.size())
            cfb::damaged(QStringLiteral("Mini-Sektorverweis außerhalb des Mini-Streams"));
        if (seen[n])
            cfb::damaged(QStringLiteral("Mini-Sektorkette mit Schleife"));
        seen[n] = true;
        // mid() returns fewer bytes for a short final mini sector at the end of the mini stream.
        out.append(m_miniStream.mid(qsizetype(n) * m_miniSectorSize, m_miniSectorSize));
    }
    if (std::uint64_t(out.size()) > size)
        out.truncate(qsizetype(size));
    return out;
}

void CfbReader::readDirectory()
{
    const auto* h = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    const auto unlimited = std::numeric_limits<std::uint64_t>::max();
    // The directory's first sector number is read from header offset 48 and its chain followed to
    // the end.
    for (std::uint32_t s : chainOf(le32(h + 48), unlimited)) {
        const unsigned char* p = sector(s);
        // Each sector holds sector size / 128 entries: 4 in 512-byte sectors, 32 in 4,096-byte
        // ones.
        for (int offset = 0; offset + kDirEntrySize <= m_sectorSize; offset += kDirEntrySize) {
            const unsigned char* e = p + offset;
            const std::uint8_t type = e[66];
            if (type == 0)
                continue;
            // The length counts bytes including the terminating zero; 64 at most.
            const int nameBytes = std::min<int>(le16(e + 64), 64);
            // Drops the two-byte terminator; e.g. a length of 22 gives 10 UTF-16 units, an odd 23
            // gives 11.
            const int units = nameBytes > 2 ? (nameBytes - 2 + 1) / 2 : 0;
            QString name(units, Qt::Uninitialized);
            for (int i = 0; i < units; ++i)
                name[i] = QChar(le16(e + 2 * i));
            // Entries keep directory order; their tree links are not read, so lookups scan the
            // whole list.
            m_entries.push_back({name, type, le32(e + 116), le64(e + 120)});
        }
    }

    // The mini FAT is followed to its chain end; the header's mini FAT count is not consulted.
    for (std::uint32_t s : chainOf(le32(h + 60), unlimited)) {
        const unsigned char* p = sector(s);
        for (int k = 0; k < m_sectorSize / 4; ++k)
            m_miniFat.push_back(le32(p + 4 * k));
    }

    const auto root = std::find_if(m_entries.begin(), m_entries.end(),
                                   [](const DirEntry& e) { return e.type == 5; });
    if (root == m_entries.end())
        cfb::damaged(QStringLiteral("Stammeintrag fehlt"));
    // The root entry's start and size locate the mini stream among regular sectors; it must be
    // loaded before readMiniChain can serve small streams.
    m_miniStream = readChain(root->startSector, root->size);
}

// Returns the first stream-type entry whose name matches exactly; other entry types with that name
// are ignored.
const CfbReader::DirEntry* CfbReader::findStream(const QString& name) const
{
    for (const DirEntry& e : m_entries)
        if (e.type == 2 && e.name == name)
            return &e;
    return nullptr;
}

std::optional<QByteArray> CfbReader::readStream(const QString& name) const
{
    const DirEntry* e = findStream(name);
    if (!e)
        return std::nullopt;
    // Streams below the header's cut-off live in the mini stream, all others in regular sectors.
    return e->size < m_miniCutoff ? readMiniChain(e->startSector, e->size) : readChain(e->startSector, e->size);
}

// Gives a view into the file's own bytes when the stream's sectors are consecutive, since sector k
// + 1 then follows sector k directly in the buffer; otherwise it fills copy and views that, so the
// result stays valid only while both the reader and copy live.
std::optional<QByteArrayView> CfbReader::viewStream(const QString& name, QByteArray& copy) const
{
    const DirEntry* e = findStream(name);
    if (!e)
        return std::nullopt;
    if (e->size >= m_miniCutoff) {
        const std::vector<std::uint32_t> chain = chainOf(e->startSector, e->size);
        const bool inOnePiece = !chain.empty()
            && std::adjacent_find(chain.begin(), chain.end(),
                                  [](std::uint32_t a, std::uint32_t b) { return b != a + 1; })
                == chain.end();
        if (inOnePiece) {
            const std::uint64_t collected = std::uint64_t(chain.size()) * std::uint64_t(m_sectorSize);
            return QByteArrayView(sector(chain.front()), qsizetype(std::min(e->size, collected)));
        }
    }
    // findStream succeeded above, so readStream returns a value here.
    copy = *readStream(name);
    return QByteArrayView(copy);
}

// ---------------------------------------------------------------------------------

namespace {

// The writer always produces 512-byte sectors, version 3, with 64-byte mini sectors.
constexpr int kSector = 512;
constexpr int kMini = 64;
// 128 four-byte entries per table sector, used for both FAT and mini FAT.
constexpr int kEntriesPerSector = kSector / 4;

// Rounds up; e.g. ceilDiv(1000, 64) is 16, and 0 stays 0.
qsizetype ceilDiv(qsizetype a, qsizetype b) { return (a + b - 1) / b; }

struct StreamPlacement {
    const QByteArray* data;
    bool inMiniStream;
    std::uint32_t start; // mini-sector or sector number
};

// Chains `count` consecutive entries from `first` in a table of 32-bit entries.
void chainRun(unsigned char* table, std::uint32_t first, std::uint32_t count)
{
    // Example: first 5, count 3 writes 5→6, 6→7 and 7→end of chain; a count of 0 writes nothing.
    for (std::uint32_t i = 0; i < count; ++i)
        putLe32(table + 4 * size_t(first + i), i + 1 < count ? first + i + 1 : cfb::kEndOfChain);
}

void writeDirEntry(unsigned char* dir, int index, const QString& name, std::uint8_t type,
                   std::uint32_t child = cfb::kNoEntry, std::uint32_t left = cfb::kNoEntry,
                   std::uint32_t right = cfb::kNoEntry, std::uint32_t start = 0,
                   std::uint64_t size = 0)
{
    unsigned char* e = dir + index * kDirEntrySize;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        e[2 * i] = static_cast<unsigned char>(unit & 0xFF);
        e[2 * i + 1] = static_cast<unsigned char>(unit >> 8);
    }
    // The length byte counts UTF-16 bytes plus the two-byte terminator, as the reader expects.
    e[64] = static_cast<unsigned char>(name.size() * 2 + 2);
    e[66] = type;
    e[67] = 1; // black
    putLe32(e + 68, left);
    putLe32(e + 72, right);
    putLe32(e + 76, child);
    putLe32(e + 116, start);
    // The 64-bit size is stored as low word then high word.
    putLe32(e + 120, std::uint32_t(size));
    putLe32(e + 124, std::uint32_t(size >> 32));
}


// Sector counts for the fixed layout: FAT, one directory sector, mini FAT, mini stream, then
// regular stream data from sector C.
struct CfbPlan {
    std::array<StreamPlacement, 2> streams;
    qsizetype miniSectors = 0;
    qsizetype packageSectors = 0;
    qsizetype miniStreamSectors = 0;
    qsizetype miniFatSectors = 0;
    qsizetype fatSectors = 1;
};

// Directory order: 1 EncryptionInfo, 2 EncryptedPackage. Every conforming reader
// looks for a stream below the cut-off in the mini stream, so that is where it has
// to be, whatever its name.
CfbPlan planCfb(const QByteArray* info, qsizetype infoSize, const QByteArray* package,
                qsizetype packageSize)
{
    CfbPlan plan{{{{info, false, 0}, {package, false, 0}}}};
    const std::array<qsizetype, 2> sizes = {infoSize, packageSize};
    for (size_t i = 0; i < sizes.size(); ++i) {
        StreamPlacement& s = plan.streams[i];
        // Mini streams get consecutive mini sector numbers, regular ones consecutive sector
        // numbers in listing order.
        s.inMiniStream = sizes[i] < cfb::kMiniCutoff;
        if (s.inMiniStream) {
            s.start = std::uint32_t(plan.miniSectors);
            plan.miniSectors += ceilDiv(sizes[i], kMini);
        } else {
            s.start = std::uint32_t(plan.packageSectors); // relative to C until C is known
            plan.packageSectors += ceilDiv(sizes[i], kSector);
        }
    }
    plan.miniStreamSectors = ceilDiv(plan.miniSectors * kMini, kSector);
    plan.miniFatSectors = ceilDiv(plan.miniSectors, kEntriesPerSector);
    // The FAT has to cover its own sectors, so its size is iterated until it stops changing.
    // Example: a 1,000,000-byte package (1,954 sectors) and info placed in the mini stream at
    // 1,000 bytes (16 mini sectors, 2 stream sectors, 1 mini FAT sector): 1 gives 16, and 16 gives
    // 16 again.
    for (;;) {
        const qsizetype next = ceilDiv(plan.fatSectors + 1 + plan.miniFatSectors + plan.miniStreamSectors
                                           + plan.packageSectors,
                                       kEntriesPerSector);
        if (next == plan.fatSectors)
            break;
        plan.fatSectors = next;
    }
    return plan;
}

} // namespace

// Only the sizes are used for planning, so null data pointers are passed; note the argument order
// differs from planCfb's.
int cfbFatSectorCount(qsizetype encryptedPackageSize, qsizetype encryptionInfoSize)
{
    return int(planCfb(nullptr, encryptionInfoSize, nullptr, encryptedPackageSize).fatSectors);
}

QByteArray writeCfb(const QByteArray& encryptedPackage, const QByteArray& encryptionInfo)
{
    CfbPlan plan = planCfb(&encryptionInfo, encryptionInfo.size(), &encryptedPackage, encryptedPackage.size());
    auto& streams = plan.streams;
    const qsizetype miniSectors = plan.miniSectors;
    const qsizetype packageSectors = plan.packageSectors;
    const qsizetype miniStreamSectors = plan.miniStreamSectors;
    const qsizetype miniFatSectors = plan.miniFatSectors;
    const qsizetype fatSectors = plan.fatSectors;
    // Only the header's 109 DIFAT slots are written and the DIFAT chain is left empty, so a larger
    // FAT cannot be described.
    if (fatSectors > cfb::kMaxHeaderFatSectors)
        throw ExportException::tooLargeForPassword();

    const auto F = std::uint32_t(fatSectors);
    const std::uint32_t dirSector = F;
    const std::uint32_t miniFatStart = F + 1;
    const std::uint32_t miniStreamStart = miniFatStart + std::uint32_t(miniFatSectors);
    const std::uint32_t C = miniStreamStart + std::uint32_t(miniStreamSectors);
    const qsizetype totalSectors = qsizetype(C) + packageSectors;

    // The file is zeroed up front, so unwritten header fields, padding and unused directory bytes
    // read as zero.
    QByteArray file((totalSectors + 1) * kSector, '\0');
    auto* base = reinterpret_cast<unsigned char*>(file.data());
    auto sectorAt = [base](qsizetype n) { return base + (n + 1) * kSector; };

    // Header.
    std::memcpy(base, kSignature.data(), kSignature.size());
    base[24] = 0x3E;
    base[26] = 3;
    base[28] = 0xFE;
    base[29] = 0xFF;
    base[30] = 9;
    base[32] = 6;
    putLe32(base + 44, F);
    putLe32(base + 48, dirSector);
    putLe32(base + 56, cfb::kMiniCutoff);
    putLe32(base + 60, miniFatSectors > 0 ? miniFatStart : cfb::kEndOfChain);
    putLe32(base + 64, std::uint32_t(miniFatSectors));
    putLe32(base + 68, cfb::kEndOfChain);
    // FAT sectors are sectors 0 to F − 1, so header slot i simply holds i.
    for (int i = 0; i < kHeaderDifatEntries; ++i)
        putLe32(base + 76 + 4 * i, std::uint32_t(i) < F ? std::uint32_t(i) : cfb::kFreeSector);

    // Allocation table: the table sectors are consecutive, so entry k is simply at
    // byte 4k from the start of sector 0.
    unsigned char* fat = sectorAt(0);
    // All entries not set below keep all-ones bytes.
    std::memset(fat, 0xFF, size_t(F) * kSector);
    for (std::uint32_t i = 0; i < F; ++i)
        putLe32(fat + 4 * i, cfb::kFatSector);
    putLe32(fat + 4 * dirSector, cfb::kEndOfChain);
    chainRun(fat, miniFatStart, std::uint32_t(miniFatSectors));
    chainRun(fat, miniStreamStart, std::uint32_t(miniStreamSectors));

    unsigned char* miniFat = sectorAt(miniFatStart);
    std::memset(miniFat, 0xFF, size_t(miniFatSectors) * kSector);
    for (StreamPlacement& s : streams) {
        const auto length = std::uint32_t(s.data->size());
        if (s.inMiniStream) {
            chainRun(miniFat, s.start, std::uint32_t(ceilDiv(length, kMini)));
            std::memcpy(sectorAt(miniStreamStart) + size_t(s.start) * kMini, s.data->constData(), length);
        } else {
            // Regular streams were planned relative to C; they become absolute here, and the
            // directory entry below uses this updated start.
            s.start += C;
            chainRun(fat, s.start, std::uint32_t(ceilDiv(length, kSector)));
            std::memcpy(sectorAt(s.start), s.data->constData(), length);
        }
    }

    unsigned char* dir = sectorAt(dirSector);
    // The root's child is entry 2, whose left sibling is entry 1; the root start and size describe
    // the mini stream, or an end-of-chain start when it is empty.
    writeDirEntry(dir, 0, QStringLiteral("Root Entry"), 5, 2, cfb::kNoEntry, cfb::kNoEntry,
                  miniStreamSectors > 0 ? miniStreamStart : cfb::kEndOfChain,
                  std::uint64_t(miniSectors) * kMini);
    writeDirEntry(dir, 1, QStringLiteral("EncryptionInfo"), 2, cfb::kNoEntry, cfb::kNoEntry,
                  cfb::kNoEntry, streams[0].start, std::uint64_t(encryptionInfo.size()));
    writeDirEntry(dir, 2, QStringLiteral("EncryptedPackage"), 2, cfb::kNoEntry, 1, cfb::kNoEntry,
                  streams[1].start, std::uint64_t(encryptedPackage.size()));
    // Fills the sector's fourth and last slot with an unused entry, whose three links still hold
    // cfb::kNoEntry.
    writeDirEntry(dir, 3, QString(), 0);
    return file;
}

} // namespace tavrel
