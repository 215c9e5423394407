/*
 * Tests the password-protected Office file support. It covers recognising the compound-file
 * signature, decrypting files made by another implementation, and round-tripping our own
 * encryption. It also covers the container's layout and size limit, the asynchronous wrappers, and
 * the exact message each damaged or unsupported file produces. Most tests encrypt with a seeded
 * random source and a low spin count, so files are reproducible and quick. The damaged-file cases
 * start from one cached file, take its two streams out with CfbReader, alter bytes, and rebuild
 * the container with writeCfb before decrypting.
 */
#include "file_format_support.h"

#include "core/exceptions.h"
#include "formats/compound_file.h"
#include "formats/crypto_primitives.h"
#include "formats/office_crypto.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Password for every encryption and fixture; the wrong-password checks use the same text with a
// lower-case first letter, so a password differing only in case must still be refused.
const QString kPassword = QStringLiteral("Geheim123");
// The message the decryption reports for a wrong password; several tests compare against it, so it
// must match the reader's text character for character.
const QString kWrongPassword = QStringLiteral("Falsches Passwort. Bitte überprüfen Sie das Passwort.");

// Key derivation with the real spin count costs tens of milliseconds; the layout and
// failure tests do not need it.
OfficeEncryptionOptions cheapOptions(SeededRandomSource& random)
{
    // A spin count of 100 and the caller's seeded source, so the same seed gives the same salts
    // and keys. The source is held by pointer, so it must outlive the encryption call.
    return {100, &random};
}

// Runs action and returns the message of the ImportException it throws, or a marker text when it
// finishes normally, so an unexpected success shows as a readable mismatch. Other exception types
// are not caught and fail the test on their own.
QString importFailure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ImportException& e) {
        return e.message();
    }
    return QStringLiteral("<no ImportException>");
}

std::uint32_t headerField(const QByteArray& file, int offset)
{
    // Reads the little-endian 32-bit value at offset; the caller must leave four bytes behind
    // offset. Used on whole files for header fields and on the EncryptionInfo stream.
    return crypto::le32(reinterpret_cast<const unsigned char*>(file.constData()) + offset);
}

const CfbReader::DirEntry& entryNamed(const CfbReader& reader, const QString& name)
{
    // Linear search by exact name; the returned reference points into the reader's entry list, so
    // the reader must outlive its use.
    for (const auto& e : reader.entries())
        if (e.name == name)
            return e;
    // A missing entry throws an exception that is not an ImportException, so it fails the test
    // instead of matching an expected message.
    throw std::runtime_error("entry missing");
}

// A package that the external tool accepts as a ZIP: filler ending in an empty
// central directory.
QByteArray zipShapedPackage(qsizetype size)
{
    // Holds the central directory's offset, size - 22, which is exactly where the 22-byte end
    // record begins: an empty directory that ends right before it. For size 100 that is 78 filler
    // bytes and offset 78; size must be at least 22.
    QByteArray offset(4, '\0');
    crypto::putLe32(reinterpret_cast<unsigned char*>(offset.data()), std::uint32_t(size - 22));
    // End-of-central-directory record: signature, zero disk and entry fields, size 0,
    // offset, no comment.
    const QByteArray end = QByteArray::fromHex("504b0506") + QByteArray(12, '\0') + offset + QByteArray(2, '\0');
    return patternedBytes(size - 22, quint32(size)) + end;
}

} // namespace

TEST(OfficeCryptoTest, RecognisesTheCompoundFileSignatureOnly)
{
    const QByteArray signature = QByteArray::fromHex("d0cf11e0a1b11ae1");
    struct Case {
        QByteArray bytes;
        bool expected;
    };
    // Only the exact eight signature bytes at the start count: seven of them, an empty array, a
    // ZIP package or a last byte off by one are refused, while any length after the signature is
    // accepted.
    const Case cases[] = {
        {signature, true},
        {signature + QByteArray(600, '\0'), true},
        {signature.first(7), false},
        {QByteArray(), false},
        {readFixture(QStringLiteral("openpyxl_members.xlsx")), false},
        {QByteArray::fromHex("d0cf11e0a1b11ae0") + QByteArray(10, '\0'), false},
    };
    // The hex prefix in the failure text shows which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(isEncryptedOfficeFile(c.bytes), c.expected) << c.bytes.toHex().left(20).toStdString();
}

// ---- files made by an independent implementation ----------------------------------

struct FixtureCase {
    const char* encrypted;
    const char* plain;
};

// Each parameter pairs an encrypted fixture with the plain package it must decrypt to byte for
// byte.
class IndependentFixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(IndependentFixtureTest, DecryptsToTheOriginalPackageAndRefusesAWrongPassword)
{
    const QByteArray file = readFixture(QString::fromLatin1(GetParam().encrypted));
    ASSERT_TRUE(isEncryptedOfficeFile(file));
    EXPECT_EQ(decryptOfficeFile(file, kPassword), readFixture(QString::fromLatin1(GetParam().plain)));
    // The wrong password differs from the right one only in the case of its first letter, so any
    // case folding in the key derivation would let it through.
    EXPECT_EQ(importFailure([&] { decryptOfficeFile(file, QStringLiteral("geheim123")); }), kWrongPassword);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, IndependentFixtureTest,
                         ::testing::Values(FixtureCase{"agile_sha512_aes256.bin", "openpyxl_members.xlsx"},
                                           FixtureCase{"agile_sha1_aes128_small.bin", "small_workbook.xlsx"},
                                           FixtureCase{"standard_aes128_v4.bin", "openpyxl_members.xlsx"}));

// ---- our own encryption ---------------------------------------------------------

class RoundTripTest : public ::testing::TestWithParam<qsizetype> {};

TEST_P(RoundTripTest, ReadsBackWhatItWrote)
{
    const qsizetype size = GetParam();
    const QByteArray package = patternedBytes(size);
    SeededRandomSource random(1);
    const QByteArray file = encryptOfficeFile(package, kPassword, cheapOptions(random));
    // The container is built from whole 512-byte sectors, so its length is a multiple of 512
    // whatever the package size.
    EXPECT_EQ(file.size() % 512, 0);
    EXPECT_EQ(decryptOfficeFile(file, kPassword), package);

    // One segment per 4,096 bytes, the last filled up to whole AES blocks.
    const CfbReader reader(file);
    const auto& stream = entryNamed(reader, QStringLiteral("EncryptedPackage"));
    // The stream is an 8-byte size prefix plus the package padded to 16-byte blocks: 4081 bytes
    // give 8 + 4096 = 4104, and 0 bytes give just 8.
    EXPECT_EQ(stream.size, std::uint64_t(8 + (size + 15) / 16 * 16));
    // Below the cut-off a stream belongs in the mini stream, which the root holds.
    const auto& root = entryNamed(reader, QStringLiteral("Root Entry"));
    const auto& info = entryNamed(reader, QStringLiteral("EncryptionInfo"));
    // EncryptionInfo is expected in the mini stream for every size, and the package joins it only
    // when its stream is under 4,096 bytes, each rounded to 64-byte mini sectors. For a 100-byte
    // package the 120-byte stream takes 128.
    const std::uint64_t miniBytes = (info.size + 63) / 64 * 64 + (stream.size < 4096 ? (stream.size + 63) / 64 * 64 : 0);
    EXPECT_EQ(root.size, miniBytes);
}

// 4080 and 4081 straddle the mini-stream cut-off (8 + 4080 = 4088 stays, 8 + 4096 = 4104 does
// not); the others sit around the 4,096-byte segments, and 64512 needs a second allocation table
// sector.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundTripTest,
                         ::testing::Values(0, 1, 100, 4080, 4081, 4095, 4096, 4097, 8191, 8192, 8193, 12288, 64512));

TEST(OfficeCryptoTest, WritesTheAgileDescriptionExactly)
{
    SeededRandomSource random(3);
    // The real spin count of 100000 is used here because the description must state it exactly.
    const QByteArray file = encryptOfficeFile(patternedBytes(5000), kPassword, {100000, &random});
    const QByteArray info = *CfbReader(file).readStream(QStringLiteral("EncryptionInfo"));
    // The first eight bytes are the version, 4.4 as two little-endian 16-bit fields, followed by a
    // 32-bit flags field.
    EXPECT_EQ(info.first(8), QByteArray::fromHex("0400040040000000"));

    // A second source with the same seed replays the writer's draws, so the two salts can be
    // predicted; this relies on the writer drawing the key-data salt and then the password salt,
    // 16 bytes each, before anything else.
    SeededRandomSource again(3);
    const QString keyDataSalt = QString::fromLatin1(again.bytes(16).toBase64());
    const QString passwordSalt = QString::fromLatin1(again.bytes(16).toBase64());
    // Encrypted and hashed values can't be predicted, so they only have to be non-empty Base64.
    const QString b64 = QStringLiteral("[A-Za-z0-9+/]+=*");
    const QString attrs = QStringLiteral(
        "saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" "
        "cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\"");
    // The fixed text is escaped so that '?', '.' and similar characters match literally; only the
    // Base64 gaps stay regular expressions.
    const QString pattern = QRegularExpression::escape(
                                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                               "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
                                               "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
                                               "<keyData ")
                                + attrs + QStringLiteral(" saltValue=\"") + keyDataSalt
                                + QStringLiteral("\"/><dataIntegrity encryptedHmacKey=\""))
        + b64 + QStringLiteral("\" encryptedHmacValue=\"") + b64
        + QRegularExpression::escape(QStringLiteral("\"/><keyEncryptors><keyEncryptor "
                                                    "uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
                                                    "<p:encryptedKey spinCount=\"100000\" ")
                                     + attrs + QStringLiteral(" saltValue=\"") + passwordSalt
                                     + QStringLiteral("\" encryptedVerifierHashInput=\""))
        + b64 + QStringLiteral("\" encryptedVerifierHashValue=\"") + b64 + QStringLiteral("\" encryptedKeyValue=\"") + b64
        + QRegularExpression::escape(QStringLiteral("\"/></keyEncryptor></keyEncryptors></encryption>"));
    // Anchored at both ends, so no extra attribute, element or trailing byte is tolerated.
    const QRegularExpression expected(QStringLiteral("^") + pattern + QStringLiteral("$"));
    // The XML begins after the eight-byte version and flags header.
    EXPECT_TRUE(expected.match(QString::fromUtf8(info.sliced(8))).hasMatch()) << info.sliced(8).toStdString();
}

TEST(OfficeCryptoTest, FreshSaltsAndKeysForEveryCall)
{
    const QByteArray package = patternedBytes(3000);
    // No random source is given, so the test expects the writer to use its own randomness: two
    // calls on the same input must differ, yet both decrypt.
    const OfficeEncryptionOptions options{50, nullptr};
    const QByteArray first = encryptOfficeFile(package, kPassword, options);
    const QByteArray second = encryptOfficeFile(package, kPassword, options);
    EXPECT_NE(first, second);
    EXPECT_EQ(decryptOfficeFile(first, kPassword), package);
    EXPECT_EQ(decryptOfficeFile(second, kPassword), package);
}

TEST(CompoundFileTest, SecondAllocationTableSectorMovesTheDirectory)
{
    SeededRandomSource random(2);
    const QByteArray file = encryptOfficeFile(patternedBytes(64512), kPassword, cheapOptions(random));
    // The 64,512-byte package becomes a 64,520-byte stream of 127 sectors. Together with the other
    // sectors, this exceeds the 128 entries of one 512-byte table sector, so two table sectors are
    // needed and the directory moves to sector 2.
    EXPECT_EQ(headerField(file, 44), 2u); // FAT sectors
    EXPECT_EQ(headerField(file, 48), 2u); // directory
    // The header's list of table sectors names sectors 0 and 1 and marks the third slot unused.
    EXPECT_EQ(headerField(file, 76), 0u);
    EXPECT_EQ(headerField(file, 80), 1u);
    EXPECT_EQ(headerField(file, 84), 0xFFFFFFFFu);
}

TEST(CompoundFileTest, StreamsEndingAtAndInsideTheirLastSector)
{
    // 512-byte sectors: streams of whole sectors, one byte short of them and one byte
    // over, from the mini stream's cut-off on.
    const QByteArray info(300, 'i');
    // 4607 to 4609 straddle nine sectors (4,608 bytes), 5,120 is exactly ten, and 65,535 to 65,537
    // straddle 128 sectors.
    for (const qsizetype size : {4096, 4097, 4607, 4608, 4609, 5120, 65535, 65536, 65537}) {
        const QByteArray stream = patternedBytes(size, quint32(size));
        // writeCfb gets the streams directly, with no encryption, so only the container is under
        // test.
        const CfbReader reader(writeCfb(stream, info));
        EXPECT_EQ(reader.readStream(QStringLiteral("EncryptedPackage")), stream) << size;
        EXPECT_EQ(reader.readStream(QStringLiteral("EncryptionInfo")), info) << size;
    }
}

// A large stream is read where it lies when its sectors follow each other, and copied
// together when they do not; both ways give the stream, and so does its decryption.
TEST(CompoundFileTest, AStreamInOnePieceIsReadInPlaceAndAScatteredOneIsCopied)
{
    SeededRandomSource random(3);
    const QByteArray package = patternedBytes(20000);
    const QByteArray whole = encryptOfficeFile(package, kPassword, cheapOptions(random));
    const QByteArray stored = CfbReader(whole).readStream(QStringLiteral("EncryptedPackage")).value();

    // The second and third sector of the package's chain change places, in the file
    // and in its allocation table: the stream's bytes stay the same.
    QByteArray scattered = whole;
    const std::uint32_t first = entryNamed(CfbReader(whole), QStringLiteral("EncryptedPackage")).startSector;
    // Sector n starts one sector later than its number because the 512-byte header comes before
    // sector 0.
    const auto at = [](std::uint32_t sector) { return qsizetype(sector + 1) * 512; };
    const QByteArray second = scattered.mid(at(first + 1), 512);
    scattered.replace(at(first + 1), 512, scattered.mid(at(first + 2), 512));
    scattered.replace(at(first + 2), 512, second);
    // Offset of the first allocation table sector; this assumes the entries of the package's first
    // four sectors all lie in it.
    const qsizetype fat = at(headerField(whole, 76));
    const auto link = [&](std::uint32_t from, std::uint32_t to) {
        crypto::putLe32(reinterpret_cast<unsigned char*>(scattered.data() + fat + 4 * from), to);
    };
    // New chain: first, then first + 2 (now holding the original second sector), then first + 1
    // (the original third), then on as before, so the stream reads in its old order. The
    // 20,008-byte stream spans 40 sectors, so first + 3 exists.
    link(first, first + 2);
    link(first + 2, first + 1);
    link(first + 1, first + 3);

    for (const bool inOnePiece : {true, false}) {
        SCOPED_TRACE(inOnePiece ? "in one piece" : "scattered");
        const QByteArray& file = inOnePiece ? whole : scattered;
        const CfbReader reader(file);
        QByteArray copy;
        // viewStream fills copy only when it has to join scattered sectors; otherwise the view
        // points into the file and copy stays empty, which the check below relies on.
        const std::optional<QByteArrayView> view = reader.viewStream(QStringLiteral("EncryptedPackage"), copy);
        ASSERT_TRUE(view);
        EXPECT_EQ(*view, stored);
        EXPECT_EQ(reader.readStream(QStringLiteral("EncryptedPackage")), stored);
        EXPECT_EQ(copy.isEmpty(), inOnePiece);
        EXPECT_EQ(decryptOfficeFile(file, kPassword), package);
    }
    QByteArray unused;
    // A missing stream gives an empty optional rather than an exception.
    EXPECT_FALSE(CfbReader(whole).viewStream(QStringLiteral("Fehlt"), unused));
}

TEST(CompoundFileTest, WritesUpTo109TableSectorsAndRefusesMore)
{
    const QByteArray info(1500, 'i');
    qsizetype largest = 7'000'000;
    // Grows the stream in 512-byte steps until one more step would need more table sectors than
    // the header can list; the starting size of 7,000,000 bytes must itself fit.
    while (cfbFatSectorCount(largest + 512, info.size()) <= cfb::kMaxHeaderFatSectors)
        largest += 512;
    // The largest fitting size needs exactly 109 table sectors, so the writer is exercised right
    // at its limit.
    ASSERT_EQ(cfbFatSectorCount(largest, info.size()), 109);

    const QByteArray stream = patternedBytes(largest);
    const QByteArray file = writeCfb(stream, info);
    EXPECT_EQ(headerField(file, 44), 109u);
    const CfbReader reader(file);
    EXPECT_EQ(reader.readStream(QStringLiteral("EncryptedPackage")), stream);
    EXPECT_EQ(reader.readStream(QStringLiteral("EncryptionInfo")), info);

    try {
        // One sector more must be refused with an ExportException rather than written.
        writeCfb(stream + QByteArray(512, 'x'), info);
        FAIL() << "no ExportException";
    } catch (const ExportException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Die Excel-Datei ist zu groß für den Passwortschutz (max. ca. 6 MB). "
                                              "Bitte ohne Passwort exportieren."));
    }
}

TEST(OfficeCryptoTest, WorkersReturnResultsAndTheirOwnFailures)
{
    const QByteArray file = readFixture(QStringLiteral("agile_sha1_aes128_small.bin"));
    // result() waits for the worker and returns its value.
    EXPECT_EQ(decryptOfficeFileAsync(file, kPassword).result(), readFixture(QStringLiteral("small_workbook.xlsx")));

    // 7,500,000 bytes lie past the limit found above, so the worker's ExportException must reach
    // the caller through result(), as must the ImportException for a wrong password.
    auto tooLarge = encryptOfficeFileAsync(QByteArray(7'500'000, 'a'), kPassword);
    EXPECT_THROW(tooLarge.result(), ExportException);
    auto wrong = decryptOfficeFileAsync(file, QStringLiteral("x"));
    EXPECT_THROW(wrong.result(), ImportException);
}

// ---- damaged, crafted and unsupported files ---------------------------------------

namespace {

// The two streams of an encrypted file, taken out so that a case can alter one and rebuild the
// container with writeCfb.
struct Streams {
    QByteArray info;
    QByteArray package;
};

Streams streamsOf(const QByteArray& file)
{
    const CfbReader reader(file);
    // Both optionals are dereferenced, so the file must contain both streams.
    return {*reader.readStream(QStringLiteral("EncryptionInfo")), *reader.readStream(QStringLiteral("EncryptedPackage"))};
}

QByteArray ourFile()
{
    // Built once, from a fixed seed, and shared by every case; callers get a copy, so patching
    // never changes the cached file.
    static const QByteArray file = [] {
        SeededRandomSource random(9);
        return encryptOfficeFile(patternedBytes(6000), kPassword, cheapOptions(random));
    }();
    return file;
}

QByteArray withInfoText(const QString& from, const QString& to)
{
    Streams s = streamsOf(ourFile());
    // Replaces every UTF-8 occurrence of from in the stream; if from does not occur, the file is
    // rebuilt unchanged and the case would decrypt normally.
    s.info.replace(from.toUtf8(), to.toUtf8());
    return writeCfb(s.package, s.info);
}

// Our file without its data-integrity element (older writers leave it out), its
// package stream changed by `patch`.
QByteArray withoutIntegrity(const std::function<void(QByteArray& package)>& patch = {})
{
    Streams s = streamsOf(ourFile());
    // The first eight bytes are the binary version header; the XML after them is edited as text,
    // and the header is put back in front.
    QString info = QString::fromUtf8(s.info.mid(8));
    info.remove(QRegularExpression(QStringLiteral("<dataIntegrity [^>]*/>")));
    s.info = s.info.first(8) + info.toUtf8();
    if (patch)
        patch(s.package);
    return writeCfb(s.package, s.info);
}

QByteArray withStandardInfo(const std::function<void(QByteArray& info, int headerSize)>& patch)
{
    Streams s = streamsOf(readFixture(QStringLiteral("standard_aes128_v4.bin")));
    // The standard scheme's header size sits at offset 8 of EncryptionInfo. Patches use it to
    // reach the fields after the header: the salt size at 12 + h and the verifier hash size 36
    // bytes further on.
    patch(s.info, int(headerField(s.info, 8)));
    return writeCfb(s.package, s.info);
}

void setLe32(QByteArray& bytes, qsizetype offset, std::uint32_t value)
{
    crypto::putLe32(reinterpret_cast<unsigned char*>(bytes.data()) + offset, value);
}

// Offsets into our own files (version 3, two FAT-free streams of 6,000 bytes):
// sector n starts at (n + 1) * 512, the directory is sector 1.
QByteArray patchedFile(const std::function<void(QByteArray&)>& patch)
{
    QByteArray file = ourFile();
    patch(file);
    return file;
}

struct FailureCase {
    const char* name;
    std::function<QByteArray()> file;
    QString message;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const QString kNotCfb = QStringLiteral("Kein gültiger CFB-Container.");

std::vector<FailureCase> failureCases()
{
    // Each case builds its file only when its test runs, and its message must match the reader's
    // text exactly.
    return {
        {"plain workbook", [] { return readFixture(QStringLiteral("openpyxl_members.xlsx")); }, kNotCfb},
        {"header only", [] { return ourFile().first(300); }, kNotCfb},
        {"sector shift 10", [] { return patchedFile([](QByteArray& f) { f[30] = 10; }); }, kNotCfb},
        {"stream names differ in case",
         [] {
             return patchedFile([](QByteArray& f) {
                 const QByteArray name = crypto::utf16le(QStringLiteral("EncryptionInfo"));
                 // Turns the name's first UTF-16 character 'E' into 'e'; the lookup is
                 // case-sensitive, so the stream counts as missing.
                 f.replace(f.indexOf(name), 2, QByteArray("e\0", 2));
             });
         },
         QStringLiteral("Die Datei ist beschädigt oder verwendet ein unbekanntes Verschlüsselungsformat (EncryptionInfo fehlt).")},
        {"version 3.3",
         [] {
             Streams s = streamsOf(ourFile());
             // Bytes 0 and 2 are the low bytes of the major and minor version, giving 3.3; the
             // next case changes only the minor version, giving 4.3.
             s.info[0] = 3;
             s.info[2] = 3;
             return writeCfb(s.package, s.info);
         },
         QStringLiteral("Nicht unterstütztes Verschlüsselungsschema (Version 3.3). Bitte die Datei in Excel öffnen, "
                        "entsperren und ohne Passwort speichern.")},
        {"version 4.3",
         [] {
             Streams s = streamsOf(ourFile());
             s.info[2] = 3;
             return writeCfb(s.package, s.info);
         },
         QStringLiteral("Nicht unterstütztes Verschlüsselungsschema (Version 4.3). Bitte die Datei in Excel öffnen, "
                        "entsperren und ohne Passwort speichern.")},
        {"cipher DES",
         [] { return withInfoText(QStringLiteral("<keyData saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\""),
                                  QStringLiteral("<keyData saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"DES\"")); },
         QStringLiteral("Nicht unterstützte Verschlüsselung (DES/ChainingModeCBC) — nur AES-CBC wird unterstützt.")},
        {"hash MD5", [] { return withInfoText(QStringLiteral("hashAlgorithm=\"SHA512\""), QStringLiteral("hashAlgorithm=\"MD5\"")); },
         QStringLiteral("Nicht unterstützter Hash-Algorithmus: MD5.")},
        {"standard RC4",
         [] { return withStandardInfo([](QByteArray& info, int) { setLe32(info, 20, 0x6801); }); },
         QStringLiteral("Nicht unterstützter Verschlüsselungsalgorithmus — nur AES wird unterstützt (RC4-Dateien bitte in "
                        "Excel neu speichern).")},
        // Faults of the format's plain reading that a crafted file could exploit.
        {"standard verifier hash size 0",
         [] { return withStandardInfo([](QByteArray& info, int h) { setLe32(info, 32 + h + 16, 0); }); },
         QStringLiteral("Die Datei ist beschädigt (ungültige Prüfsummenlänge).")},
        {"standard salt size beyond the stream",
         [] { return withStandardInfo([](QByteArray& info, int h) { setLe32(info, 12 + h, 0x7FFFFFFF); }); },
         QStringLiteral("Die Datei ist beschädigt (EncryptionInfo zu kurz).")},
        {"spin count 20 million",
         [] { return withInfoText(QStringLiteral("spinCount=\"100\""), QStringLiteral("spinCount=\"20000000\"")); },
         QStringLiteral("Die Datei ist beschädigt (Anzahl der Schlüsselrunden zu hoch).")},
        {"spin count not a number",
         [] { return withInfoText(QStringLiteral("spinCount=\"100\""), QStringLiteral("spinCount=\"1e5\"")); },
         QStringLiteral("Die Datei ist beschädigt (Attribut spinCount ist keine Zahl).")},
        // Size fields checked against AES before anything is allocated for them:
        // 4294967295 once made the reader allocate and fill 4 GB.
        {"key encryptor block size 4294967295",
         [] {
             // Only the encryptor element carries spinCount, so this text picks out its attributes
             // and leaves keyData's alone; the next case reaches keyData through its opening tag
             // instead.
             return withInfoText(QStringLiteral("spinCount=\"100\" saltSize=\"16\" blockSize=\"16\""),
                                 QStringLiteral("spinCount=\"100\" saltSize=\"16\" blockSize=\"4294967295\""));
         },
         QStringLiteral("Die Datei ist beschädigt (ungültige Blockgröße 4294967295).")},
        {"key data block size 4294967295",
         [] {
             return withInfoText(QStringLiteral("<keyData saltSize=\"16\" blockSize=\"16\""),
                                 QStringLiteral("<keyData saltSize=\"16\" blockSize=\"4294967295\""));
         },
         QStringLiteral("Die Datei ist beschädigt (ungültige Blockgröße 4294967295).")},
        {"key bits 4294967295",
         [] {
             return withInfoText(QStringLiteral("spinCount=\"100\" saltSize=\"16\" blockSize=\"16\" keyBits=\"256\""),
                                 QStringLiteral("spinCount=\"100\" saltSize=\"16\" blockSize=\"16\" keyBits=\"4294967295\""));
         },
         QStringLiteral("Die Datei ist beschädigt (ungültige Schlüssellänge 4294967295).")},
        {"standard key bits 4294967295",
         [] { return withStandardInfo([](QByteArray& info, int) { setLe32(info, 28, 0xFFFFFFFF); }); },
         QStringLiteral("Die Datei ist beschädigt (ungültige Schlüssellänge 4294967295).")},
        // A salt longer than the verifier: the detail is spelled right (it once went
        // through Latin-1: "PrÃ¼fwert").
        {"key encryptor salt longer than the verifier",
         [] {
             Streams s = streamsOf(ourFile());
             // Matches the saltValue of the encryptor element only, keeping the keyData salt, and
             // puts in the Base64 of 32 bytes.
             const QRegularExpression salt(QStringLiteral("(<p:encryptedKey [^>]*saltValue=\")[^\"]*\""));
             QString info = QString::fromUtf8(s.info.mid(8));
             info.replace(salt, QStringLiteral("\\1") + QString::fromLatin1(QByteArray(32, 'x').toBase64())
                                    + QStringLiteral("\""));
             s.info = s.info.first(8) + info.toUtf8();
             return writeCfb(s.package, s.info);
         },
         QStringLiteral("Die Datei ist beschädigt (Prüfwert zu kurz).")},
        {"package data altered",
         [] {
             Streams s = streamsOf(ourFile());
             // Flips the lowest bit of one byte inside the encrypted data; the integrity check
             // must catch it.
             s.package[100] = char(s.package[100] ^ 1);
             return writeCfb(s.package, s.info);
         },
         QStringLiteral("Die Datei ist beschädigt oder das Passwort ist falsch (Integritätsprüfung fehlgeschlagen).")},
        // Without the integrity check, the package's own checks speak (the
        // decryption runs beside the key derivation, and its failures must still
        // arrive as the file's).
        {"package of 5 bytes, no integrity element",
         [] { return withoutIntegrity([](QByteArray& package) { package.truncate(5); }); },
         QStringLiteral("Die Datei ist beschädigt (EncryptedPackage zu kurz).")},
        {"package size beyond its data, no integrity element",
         [] { return withoutIntegrity([](QByteArray& package) { setLe32(package, 0, 6001); }); },
         QStringLiteral("Die Datei ist beschädigt (Paketgröße passt nicht zu den Daten).")},
        {"package chain loops",
         [] {
             return patchedFile([](QByteArray& f) {
                 // The package starts at sector C; point its first FAT entry at itself.
                 const CfbReader r(f);
                 const std::uint32_t start = entryNamed(r, QStringLiteral("EncryptedPackage")).startSector;
                 // The table starts at sector 0, offset 512, with four bytes per entry.
                 setLe32(f, 512 + 4 * start, start);
             });
         },
         QStringLiteral("Die Datei ist beschädigt (Sektorkette mit Schleife).")},
        {"directory beyond the file",
         [] { return patchedFile([](QByteArray& f) { setLe32(f, 48, 5000); }); },
         QStringLiteral("Die Datei ist beschädigt (Sektorverweis außerhalb der Datei).")},
        {"table sector beyond the file",
         [] { return patchedFile([](QByteArray& f) { setLe32(f, 76, 0x00FFFFFF); }); },
         QStringLiteral("Die Datei ist beschädigt (Sektorverweis außerhalb der Datei).")},
        {"mini chain beyond the mini stream",
         [] {
             return patchedFile([](QByteArray& f) {
                 // Header offset 60 holds the first mini table sector; its first entry is set to
                 // 4000, a mini sector far past the mini stream's end.
                 const std::uint32_t miniFat = headerField(f, 60);
                 setLe32(f, (miniFat + 1) * 512, 4000);
             });
         },
         QStringLiteral("Die Datei ist beschädigt (Mini-Sektorverweis außerhalb des Mini-Streams).")},
        {"no root entry",
         [] {
             return patchedFile([](QByteArray& f) {
                 const std::uint32_t dir = headerField(f, 48);
                 // Byte 66 of the first directory entry is its type field.
                 f[(dir + 1) * 512 + 66] = 1; // root becomes a plain storage
             });
         },
         QStringLiteral("Die Datei ist beschädigt (Stammeintrag fehlt).")},
        {"truncated file",
         [] { return ourFile().first(ourFile().size() - 1024); },
         QStringLiteral("Die Datei ist beschädigt (Sektorverweis außerhalb der Datei).")},
    };
}

} // namespace

class DamagedFileTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DamagedFileTest, FailsWithItsMessage)
{
    // The file is built inside the test, so a builder that throws fails only its own case.
    const QByteArray file = GetParam().file();
    EXPECT_EQ(importFailure([&] { decryptOfficeFile(file, kPassword); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, ::testing::ValuesIn(failureCases()));

TEST(OfficeCryptoTest, AcceptsAHashNameInLowerCaseAndAFileWithoutIntegrityElement)
{
    const QByteArray files[] = {
        withInfoText(QStringLiteral("hashAlgorithm=\"SHA512\""), QStringLiteral("hashAlgorithm=\"sha512\"")),
        withoutIntegrity(),
    };
    for (const QByteArray& file : files) {
        // Both variants must still decrypt to the 6,000-byte package ourFile was built from.
        EXPECT_EQ(decryptOfficeFile(file, kPassword), patternedBytes(6000));
        // A wrong password is found before the package is looked at.
        EXPECT_EQ(importFailure([&] { decryptOfficeFile(file, QStringLiteral("geheim123")); }), kWrongPassword);
    }
    // The truncated package would fail on its own, yet with a wrong password it is the password
    // error that arrives.
    const QByteArray damaged = withoutIntegrity([](QByteArray& package) { package.truncate(5); });
    EXPECT_EQ(importFailure([&] { decryptOfficeFile(damaged, QStringLiteral("geheim123")); }), kWrongPassword);
}

// ---- interoperability with Debian's msoffcrypto-tool --------------------------------

class MsoffcryptoInteropTest : public ::testing::TestWithParam<qsizetype> {};

TEST_P(MsoffcryptoInteropTest, OurFilesDecryptToThePackage)
{
    // Skipped rather than failed where the tool is absent.
    if (!QFileInfo::exists(kMsoffcryptoTool))
        GTEST_SKIP() << "msoffcrypto-tool is not installed";
    // The tool opens the decrypted result as a ZIP, so the package must end in a valid, empty
    // central directory.
    const QByteArray package = zipShapedPackage(GetParam());
    const QByteArray file = encryptOfficeFile(package, kPassword); // the real spin count
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("in.xlsx")), file);
    // The tool reads in.xlsx with the password and writes the decrypted package to out.xlsx; its
    // output is kept for the failure message.
    const ToolRun run = runTool(kMsoffcryptoTool, {QStringLiteral("-p"), kPassword, dir.filePath(QStringLiteral("in.xlsx")),
                                                   dir.filePath(QStringLiteral("out.xlsx"))});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    QFile out(dir.filePath(QStringLiteral("out.xlsx")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), package);
    EXPECT_EQ(decryptOfficeFile(file, kPassword), package);
}

// Sizes around the block and segment boundaries, a file needing two table sectors, and one of
// 6,500,000 bytes close to the size limit.
INSTANTIATE_TEST_SUITE_P(Sizes, MsoffcryptoInteropTest,
                         ::testing::Values(100, 4095, 4096, 4097, 8191, 8192, 8193, 64512, 6'500'000));
