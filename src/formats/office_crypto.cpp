/*
 * Reads and writes password-encrypted compound files: decryptOfficeFile picks the scheme from the
 * EncryptionInfo version, and encryptOfficeFile always writes the agile scheme with SHA-512 and
 * AES-256-CBC. For the agile scheme, the XML description is parsed and checked into an AgileInfo,
 * and a hash of the password iterated spinCount times unlocks the verifier, the package key and
 * the integrity values. A helper thread decrypts the package while the key is being derived. The
 * standard scheme is read from a binary header with a fixed SHA-1 derivation and AES-ECB. The
 * async entry points run either direction on a QtConcurrent thread and pass its exception on
 * unchanged.
 */
#include "formats/office_crypto.h"

#include "core/exceptions.h"
#include "core/utils/page_mapping.h"
#include "formats/compound_file.h"
#include "formats/crypto_primitives.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <future>

namespace tavrel {

using namespace crypto;

namespace {

// User-facing messages; the wrong-password text is thrown by both schemes when the decrypted
// verifier hash does not match.
const QString kWrongPassword = QStringLiteral("Falsches Passwort. Bitte überprüfen Sie das Passwort.");
const QString kNoEncryptionInfo = QStringLiteral(
    "Die Datei ist beschädigt oder verwendet ein unbekanntes Verschlüsselungsformat (EncryptionInfo fehlt).");
const QString kIntegrityFailed = QStringLiteral(
    "Die Datei ist beschädigt oder das Passwort ist falsch (Integritätsprüfung fehlgeschlagen).");

// A spin count from a file beyond this would keep the program busy for minutes; the
// standard allows no more.
constexpr std::uint32_t kMaxSpinCount = 10'000'000;
// AES has 16-byte blocks and keys of 128, 192 or 256 bits; the standard allows salts
// of 1 to 65,536 bytes. Sizes from the file are checked against these before
// anything is allocated for them.
constexpr std::uint32_t kAesBlockSize = 16;
constexpr std::uint32_t kMaxSaltSize = 65536;
// The standard scheme has no spin count in the file; this fixed count is always used for it.
constexpr std::uint32_t kStandardSpinCount = 50000;
// Each segment of the agile package gets its own IV, so this size must match between
// encryptOfficeFile and decryption.
constexpr int kSegmentSize = 4096;

// Block keys of the agile scheme: each is hashed together with the password hash or the key-data
// salt to give a separate key or IV for each encrypted value.
const QByteArray kBlockVerifierInput = QByteArray::fromHex("fea7d2763b4b9e79");
const QByteArray kBlockVerifierValue = QByteArray::fromHex("d7aa0f6d3061344e");
const QByteArray kBlockKeyValue = QByteArray::fromHex("146e0be7abacd0d6");
const QByteArray kBlockIntegrityKey = QByteArray::fromHex("5fb2ad010cb9e1f6");
const QByteArray kBlockIntegrityValue = QByteArray::fromHex("a0677f02b22c8433");

const char* const kEncryptionNs = "http://schemas.microsoft.com/office/2006/encryption";
const char* const kPasswordNs = "http://schemas.microsoft.com/office/2006/keyEncryptor/password";

// Four bytes of v, little-endian; the standard derivation hashes the password hash with block
// number 0 in this form.
QByteArray le32Bytes(std::uint32_t v)
{
    QByteArray out(4, Qt::Uninitialized);
    putLe32(reinterpret_cast<unsigned char*>(out.data()), v);
    return out;
}

// ---- reading the agile description ----------------------------------------------

std::string_view localName(const char* qualified)
{
    // Only the part after the last colon counts, so "p:encryptedKey" and "encryptedKey" both
    // match; the namespace itself is not checked.
    std::string_view name(qualified);
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A depth-first search for the first element with the given local name. With needsSpinCount set,
// only an element that also has a spinCount attribute qualifies, so an encryptedKey without one is
// passed over.
pugi::xml_node firstElement(const pugi::xml_document& doc, std::string_view name, bool needsSpinCount)
{
    return doc.find_node([&](pugi::xml_node node) {
        return node.type() == pugi::node_element && localName(node.name()) == name
            && (!needsSpinCount || node.attribute("spinCount"));
    });
}

// Reads typed attributes of one XML element. Every getter reports a missing or malformed attribute
// as a damaged file through cfb::damaged instead of returning a default.
class AttributeReader {
public:
    explicit AttributeReader(pugi::xml_node node) : m_node(node) {}

    QString text(const char* name) const
    {
        const pugi::xml_attribute a = m_node.attribute(name);
        if (!a)
            cfb::damaged(QStringLiteral("Attribut %1 fehlt").arg(QString::fromUtf8(name)));
        return QString::fromUtf8(a.value());
    }
    std::uint32_t number(const char* name) const
    {
        bool ok = false;
        // Surrounding spaces are allowed; a sign, a fraction or a value above the uint range makes
        // ok false.
        const uint v = text(name).trimmed().toUInt(&ok);
        if (!ok)
            cfb::damaged(QStringLiteral("Attribut %1 ist keine Zahl").arg(QString::fromUtf8(name)));
        return v;
    }
    // A block size or key length that AES has; anything else is a damaged file.
    std::uint32_t aesBlockSize(const char* name) const
    {
        const std::uint32_t v = number(name);
        if (v != kAesBlockSize)
            cfb::damaged(QStringLiteral("ungültige Blockgröße %1").arg(v));
        return v;
    }
    std::uint32_t aesKeyBits(const char* name) const
    {
        const std::uint32_t v = number(name);
        if (v != 128 && v != 192 && v != 256)
            cfb::damaged(QStringLiteral("ungültige Schlüssellänge %1").arg(v));
        return v;
    }
    QByteArray salt(const char* name) const
    {
        QByteArray v = base64(name);
        // An empty salt, for example from an empty attribute that decodes to nothing, is rejected
        // as well as one above 65,536 bytes.
        if (v.isEmpty() || v.size() > qsizetype(kMaxSaltSize))
            cfb::damaged(QStringLiteral("ungültige Salt-Länge %1").arg(v.size()));
        return v;
    }
    QByteArray base64(const char* name) const
    {
        // Any character outside Base64 aborts the decoding, so a corrupted value is reported
        // instead of silently shortened.
        const auto decoded = QByteArray::fromBase64Encoding(text(name).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            cfb::damaged(QStringLiteral("Attribut %1 ist kein Base64").arg(QString::fromUtf8(name)));
        return decoded.decoded;
    }

private:
    pugi::xml_node m_node;
};

// The agile parameters as parsed. The defaults are never used for decryption, because
// parseAgileInfo sets every field except the integrity values from the file or fails.
struct AgileInfo {
    // key data: the package cipher
    QByteArray kdSalt;
    HashAlgorithm kdHash = HashAlgorithm::Sha512;
    std::uint32_t kdBlockSize = 16;
    std::uint32_t kdKeyBits = 256;
    // password key encryptor
    std::uint32_t spinCount = 0;
    QByteArray keSalt;
    HashAlgorithm keHash = HashAlgorithm::Sha512;
    std::uint32_t keKeyBits = 256;
    std::uint32_t keBlockSize = 16;
    QByteArray encryptedVerifierHashInput;
    QByteArray encryptedVerifierHashValue;
    QByteArray encryptedKeyValue;
    // data integrity, when the file has it
    bool hasIntegrity = false;
    QByteArray encryptedHmacKey;
    QByteArray encryptedHmacValue;
};

// Builds the AgileInfo from the EncryptionInfo stream. It throws ImportException for a cipher
// other than AES-CBC and a damaged-file failure for missing, non-numeric or out-of-range values.
AgileInfo parseAgileInfo(const QByteArray& info)
{
    pugi::xml_document doc;
    // The XML follows the 8-byte version header that decryptOfficeFile has already read.
    const QByteArray xml = info.mid(8);
    if (!doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default, pugi::encoding_utf8))
        cfb::damaged(QStringLiteral("EncryptionInfo ist kein gültiges XML"));
    // keyData describes the package cipher; the encryptedKey that carries a spinCount holds the
    // password-protected values.
    const pugi::xml_node keyDataNode = firstElement(doc, "keyData", false);
    const pugi::xml_node keyNode = firstElement(doc, "encryptedKey", true);
    if (!keyDataNode || !keyNode)
        cfb::damaged(QStringLiteral("Schlüsselbeschreibung fehlt"));

    const AttributeReader keyData(keyDataNode);
    const QString cipher = keyData.text("cipherAlgorithm");
    const QString chaining = keyData.text("cipherChaining");
    // Both strings are compared exactly, so a differently cased value counts as unsupported, not
    // as damaged.
    if (cipher != u"AES" || chaining != u"ChainingModeCBC")
        throw ImportException(QStringLiteral("Nicht unterstützte Verschlüsselung (%1/%2) — nur AES-CBC wird unterstützt.")
                                  .arg(cipher, chaining));

    AgileInfo a;
    a.kdSalt = keyData.salt("saltValue");
    a.kdHash = hashFn(keyData.text("hashAlgorithm"));
    a.kdBlockSize = keyData.aesBlockSize("blockSize");
    a.kdKeyBits = keyData.aesKeyBits("keyBits");

    const AttributeReader key(keyNode);
    a.spinCount = key.number("spinCount");
    // Checked before any hashing, so a hostile count fails at once instead of hanging the import.
    if (a.spinCount > kMaxSpinCount)
        cfb::damaged(QStringLiteral("Anzahl der Schlüsselrunden zu hoch"));
    a.keSalt = key.salt("saltValue");
    a.keHash = hashFn(key.text("hashAlgorithm"));
    a.keKeyBits = key.aesKeyBits("keyBits");
    a.keBlockSize = key.aesBlockSize("blockSize");
    a.encryptedVerifierHashInput = key.base64("encryptedVerifierHashInput");
    a.encryptedVerifierHashValue = key.base64("encryptedVerifierHashValue");
    a.encryptedKeyValue = key.base64("encryptedKeyValue");

    // The integrity element is optional; without it no HMAC check is made and hasIntegrity stays
    // false.
    if (const pugi::xml_node integrity = firstElement(doc, "dataIntegrity", false)) {
        const AttributeReader r(integrity);
        a.hasIntegrity = true;
        a.encryptedHmacKey = r.base64("encryptedHmacKey");
        a.encryptedHmacValue = r.base64("encryptedHmacValue");
    }
    return a;
}

// The first n bytes, or a damaged-file failure when there are fewer.
QByteArray firstBytes(const QByteArray& bytes, qsizetype n, const char* what)
{
    // n comes from file sizes such as the salt length, so a value the buffer cannot cover is a
    // damaged file, not an out-of-range read.
    if (n < 0 || bytes.size() < n)
        cfb::damaged(QStringLiteral("%1 zu kurz").arg(QString::fromUtf8(what)));
    return bytes.first(n);
}

// Output for `size` bytes of segments: whole AES blocks, pages mapped.
QByteArray segmentOutput(qsizetype size)
{
    // Rounds up to a whole AES block: 5,000 bytes give 5,008, 4,096 stay 4,096, and 0 gives an
    // empty array.
    QByteArray out((size + 15) / 16 * 16, Qt::Uninitialized);
    mapForWriting(out.data(), out.size());
    return out;
}

// The package in 4,096-byte segments, segment j with the IV hash(salt + j as 4 bytes
// little-endian) cut to the block size. One cipher and one hash context serve all
// segments, which go straight into `to` (room for whole blocks); a last segment that is
// not a whole number of blocks is zero-padded. (The output is not cleared first: the
// cipher writes every byte of it, and clearing megabytes that are written over at once
// costs as much as the decryption.)
void cryptSegmentsInto(QByteArrayView data, unsigned char* to, QByteArrayView key, HashAlgorithm hashAlgorithm,
                       QByteArrayView salt, AesCipher::Direction direction)
{
    // CBC starts over in each segment from that segment's IV, which is passed to every run call.
    AesCipher cipher(key, AesCipher::Chaining::cbc, direction);
    Hasher hasher(hashAlgorithm);
    // hasher.digest writes the full digest here; 64 bytes fit every hash that hashFn can choose.
    unsigned char digest[64]; // the longest hash, SHA-512
    unsigned char number[4];
    const auto* from = reinterpret_cast<const unsigned char*>(data.data());
    // Example for 5,000 bytes: segment 0 covers bytes 0 to 4,095, and segment 1 has 904 bytes that
    // are rounded up to 912, with 8 zero bytes padded in.
    for (qsizetype offset = 0, j = 0; offset < data.size(); offset += kSegmentSize, ++j) {
        putLe32(number, std::uint32_t(j));
        hasher.digest(salt, QByteArrayView(number, 4), digest);
        // Only the last segment can be shorter than kSegmentSize.
        const qsizetype length = std::min<qsizetype>(kSegmentSize, data.size() - offset);
        const qsizetype rounded = (length + 15) / 16 * 16;
        if (rounded != length) { // padded in place
            std::memcpy(to + offset, from + offset, size_t(length));
            std::memset(to + offset + length, 0, size_t(rounded - length));
        }
        // A padded segment has been copied into the output and is transformed there in place; a
        // whole segment is read straight from the input.
        cipher.run(rounded != length ? to + offset : from + offset, rounded, digest, to + offset);
    }
}

// Encrypting or decrypting into a fresh array; the result keeps the block padding, and callers cut
// it to the real size.
QByteArray cryptSegments(QByteArrayView data, QByteArrayView key, HashAlgorithm hashAlgorithm, QByteArrayView salt,
                         AesCipher::Direction direction)
{
    QByteArray out = segmentOutput(data.size());
    cryptSegmentsInto(data, reinterpret_cast<unsigned char*>(out.data()), key, hashAlgorithm, salt, direction);
    return out;
}

// Decrypts the package on a helper thread. Most of a large package's first decryption
// is not the cipher but the pages of the package and of the output touched for the
// first time, the cipher's first fetch and the thread's start, and none of that needs
// the key: the helper does it while the caller derives the key, then waits for the key
// and decrypts. The caller meanwhile checks the data integrity over the encrypted
// bytes; the result is taken only after that check.
class PackageDecryption {
public:
    PackageDecryption(QByteArrayView package, const AgileInfo& a)
    {
        // The lambda copies the AgileInfo and the view, not the package bytes; the view stays
        // valid because a future from std::async waits in its destructor until the helper ends,
        // and this object lives in decryptAgile's frame.
        m_result = std::async(std::launch::async, [package, a, key = m_key.get_future()]() mutable {
            // The checks come first, but their failure is seen only once the password
            // has been found right, as if the package were read after it.
            if (package.size() < 8)
                cfb::damaged(QStringLiteral("EncryptedPackage zu kurz"));
            // The first 8 bytes are the unencrypted plain size, little-endian; the rest is the
            // ciphertext.
            const std::uint64_t size = le64(reinterpret_cast<const unsigned char*>(package.constData()));
            const QByteArrayView data = package.sliced(8);
            // A size larger than the ciphertext would make the truncate below grow the array
            // instead of cutting it.
            if (size > std::uint64_t(data.size()))
                cfb::damaged(QStringLiteral("Paketgröße passt nicht zu den Daten"));
            touchForReading(package.data(), package.size()); // the integrity check reads it first
            QByteArray out = segmentOutput(data.size());
            prefetchAesCbc(a.keKeyBits / 8); // for the password's check
            prefetchAesCbc(a.kdKeyBits / 8);
            cryptSegmentsInto(data, reinterpret_cast<unsigned char*>(out.data()), key.get(), a.kdHash, a.kdSalt,
                              AesCipher::Direction::decrypt);
            // Drops the block padding of the last segment.
            out.truncate(qsizetype(size));
            return out;
        });
    }
    // Without a key the helper ends (its wait fails); the result's end waits for it.
    ~PackageDecryption() { m_key = {}; }
    PackageDecryption(const PackageDecryption&) = delete;
    PackageDecryption& operator=(const PackageDecryption&) = delete;

    // Must be called at most once; a second set_value throws std::future_error.
    void start(const QByteArray& secretKey) { m_key.set_value(secretKey); }
    // The decrypted package, or the helper's failure.
    QByteArray result() { return m_result.get(); }

private:
    // Reset in the destructor body, before m_result is destroyed; without that, destroying
    // m_result would wait forever on a helper blocked in key.get().
    std::promise<QByteArray> m_key;
    std::future<QByteArray> m_result;
};

// Checks the password against the verifier, starts the helper with the package key, checks the
// HMAC when the file has one, and only then takes the decrypted package.
QByteArray decryptAgile(const QByteArray& info, QByteArrayView package, const QString& password)
{
    const AgileInfo a = parseAgileInfo(info);
    PackageDecryption decryption(package, a);
    Hasher keHasher(a.keHash);
    // The slow step: the spin count iterations run here while the helper is already touching
    // pages.
    const QByteArray h = iteratedHash(a.keHash, a.keSalt, utf16le(password), a.spinCount);
    const QByteArray iv = fitLength(a.keSalt, a.keBlockSize);
    // For example, 256 key bits give a 32-byte key, cut by fitLength from the 64-byte SHA-512
    // digest.
    const qsizetype k = a.keKeyBits / 8;
    // Each encrypted value gets its own key: hash(h + block key) fitted to the key-encryptor key
    // length.
    auto blockKey = [&](const QByteArray& block) { return fitLength(keHasher.digest(h, block), k); };

    // All three password-encrypted values use the same IV, derived from the key-encryptor salt.
    const QByteArray input = aesCbcDecrypt(a.encryptedVerifierHashInput, blockKey(kBlockVerifierInput), iv);
    const QByteArray value = aesCbcDecrypt(a.encryptedVerifierHashValue, blockKey(kBlockVerifierValue), iv);
    // The verifier input has the salt's length, for example 16 bytes; its hash, for example 64
    // bytes with SHA-512, must equal the start of the decrypted hash value.
    const QByteArray expected = keHasher.digest(firstBytes(input, a.keSalt.size(), "Prüfwert"));
    if (!constantTimeEquals(expected, firstBytes(value, expected.size(), "Prüfsumme")))
        throw ImportException(kWrongPassword);

    // A decrypted key shorter than kdKeyBits/8 is a damaged file, not a short key.
    const QByteArray secretKey = firstBytes(aesCbcDecrypt(a.encryptedKeyValue, blockKey(kBlockKeyValue), iv),
                                            a.kdKeyBits / 8, "Schlüssel");
    // Reached only after the password check, so a wrong password ends the helper through the
    // broken promise and never shows its errors.
    decryption.start(secretKey);

    // The HMAC runs over the whole EncryptedPackage stream, size field included, while the helper
    // decrypts.
    if (a.hasIntegrity) {
        Hasher kdHasher(a.kdHash);
        auto integrityPart = [&](const QByteArray& encrypted, const QByteArray& block) {
            // The IV is hash(key-data salt + block key) fitted to the cipher's block size, and the
            // package key decrypts the value.
            const QByteArray ivPart = fitLength(kdHasher.digest(a.kdSalt, block), a.kdBlockSize);
            return firstBytes(aesCbcDecrypt(encrypted, secretKey, ivPart), kdHasher.size(), "Integritätswert");
        };
        const QByteArray hmacKey = integrityPart(a.encryptedHmacKey, kBlockIntegrityKey);
        const QByteArray hmacValue = integrityPart(a.encryptedHmacValue, kBlockIntegrityValue);
        // The check's verdict comes first, as if it had run before the decryption.
        if (!constantTimeEquals(hmac(a.kdHash, hmacKey, package), hmacValue))
            throw ImportException(kIntegrityFailed);
    }
    // Rethrows a damaged-package failure from the helper here.
    return decryption.result();
}

// Reads the binary header and verifier, derives the key from the password with SHA-1, checks the
// verifier, and decrypts the whole package with AES-ECB.
QByteArray decryptStandard(const QByteArray& info, QByteArrayView package, const QString& password)
{
    const auto* p = reinterpret_cast<const unsigned char*>(info.constData());
    const auto need = [&](std::uint64_t end) {
        if (end > std::uint64_t(info.size()))
            cfb::damaged(QStringLiteral("EncryptionInfo zu kurz"));
    };
    // Covers the fixed fields read next: the header size at offset 8, the algorithm at 20 and the
    // key bits at 28.
    need(32);
    // The header starts at offset 12 and is headerSize bytes long; the salt size follows it.
    const std::uint64_t headerSize = le32(p + 8);
    const std::uint32_t algorithm = le32(p + 20);
    const std::uint32_t keyBits = le32(p + 28);
    if (algorithm != 0x660E && algorithm != 0x660F && algorithm != 0x6610)
        throw ImportException(QStringLiteral(
            "Nicht unterstützter Verschlüsselungsalgorithmus — nur AES wird unterstützt (RC4-Dateien bitte in Excel neu speichern)."));
    if (keyBits != 128 && keyBits != 192 && keyBits != 256)
        cfb::damaged(QStringLiteral("ungültige Schlüssellänge %1").arg(keyBits));
    // Covers the 4-byte salt size at 12 + headerSize. All sums are 64-bit, so no 32-bit value from
    // the file can overflow them.
    need(16 + headerSize);
    const std::uint64_t saltSize = le32(p + 12 + headerSize);
    // Example with headerSize 32 and saltSize 16: the salt lies at 48 to 63, the verifier at 64 to
    // 79, the hash size at 80 to 83 and the 32-byte hash at 84 to 115, so 116 bytes are needed.
    need(36 + headerSize + saltSize + 32);
    const QByteArray salt = info.sliced(qsizetype(16 + headerSize), qsizetype(saltSize));
    const QByteArray encryptedVerifier = info.sliced(qsizetype(16 + headerSize + saltSize), 16);
    const std::uint32_t verifierHashSize = le32(p + 32 + headerSize + saltSize);
    const QByteArray encryptedVerifierHash = info.sliced(qsizetype(36 + headerSize + saltSize), 32);
    // SHA-1 gives 20 bytes; a smaller size would let any password through.
    if (verifierHashSize != 20)
        cfb::damaged(QStringLiteral("ungültige Prüfsummenlänge"));

    // The same password hash as the agile scheme, with SHA-1 and the fixed spin count.
    const QByteArray h = iteratedHash(HashAlgorithm::Sha1, salt, utf16le(password), kStandardSpinCount);
    const QByteArray hFinal = hash(HashAlgorithm::Sha1, h, le32Bytes(0));
    // XORs the 20-byte final hash into a 64-byte block of the pad byte and hashes it; with 0x36
    // and 0x5C this gives two 20-byte digests.
    auto derive = [&](char pad) {
        QByteArray buffer(64, pad);
        for (qsizetype i = 0; i < hFinal.size(); ++i)
            buffer[i] = char(hFinal[i] ^ pad);
        return hash(HashAlgorithm::Sha1, buffer);
    };
    // 40 bytes in all, enough for any allowed key length.
    const QByteArray derived = derive(0x36) + derive(0x5C);
    // 128 bits take 16 bytes and 256 bits take 32; the min keeps the slice inside the 40 derived
    // bytes.
    const QByteArray key = derived.first(std::min<qsizetype>(keyBits / 8, derived.size()));

    // The verifier and its hash are decrypted separately with the same key; only 20 bytes of the
    // 32-byte hash field are compared.
    const QByteArray verifier = aesEcb(encryptedVerifier, key);
    const QByteArray verifierHash = aesEcb(encryptedVerifierHash, key);
    if (!constantTimeEquals(hash(HashAlgorithm::Sha1, verifier).first(20), verifierHash.first(20)))
        throw ImportException(kWrongPassword);

    if (package.size() < 8)
        cfb::damaged(QStringLiteral("EncryptedPackage zu kurz"));
    const std::uint64_t size = le64(reinterpret_cast<const unsigned char*>(package.constData()));
    // The whole package after the size field is decrypted in one pass, unlike the agile segments.
    QByteArray out = aesEcb(package.sliced(8), key);
    // Checked after decryption so that truncate can only shorten.
    if (size > std::uint64_t(out.size()))
        cfb::damaged(QStringLiteral("Paketgröße passt nicht zu den Daten"));
    out.truncate(qsizetype(size));
    return out;
}

// ---- writing -------------------------------------------------------------------

QString b64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

// The encrypted values of the agile description, as written.
struct AgileFields {
    // Written as given, with no range check.
    std::uint32_t spinCount = 0;
    QByteArray keyDataSalt;
    QByteArray passwordSalt;
    QByteArray verifierHashInput;
    QByteArray verifierHashValue;
    QByteArray keyValue;
    QByteArray hmacKey;
    QByteArray hmacValue;
};

// The EncryptionInfo stream: version 4.4, reserved 0x40, the XML description.
QByteArray encryptionInfo(const AgileFields& f)
{
    // Written on both keyData and encryptedKey; they match the fixed sizes used in
    // encryptOfficeFile: 16-byte salts, 32-byte keys and 64-byte SHA-512 digests.
    const QString cipherAttributes = QStringLiteral(
        "saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" "
        "cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\"");
    const QString xml
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n")
        + QStringLiteral("<encryption xmlns=\"%1\" xmlns:p=\"%2\">").arg(QLatin1String(kEncryptionNs), QLatin1String(kPasswordNs))
        + QStringLiteral("<keyData %1 saltValue=\"%2\"/>").arg(cipherAttributes, b64(f.keyDataSalt))
        + QStringLiteral("<dataIntegrity encryptedHmacKey=\"%1\" encryptedHmacValue=\"%2\"/>")
              .arg(b64(f.hmacKey), b64(f.hmacValue))
        + QStringLiteral("<keyEncryptors><keyEncryptor uri=\"%1\">").arg(QLatin1String(kPasswordNs))
        + QStringLiteral("<p:encryptedKey spinCount=\"%1\" %2 saltValue=\"%3\" encryptedVerifierHashInput=\"%4\" "
                         "encryptedVerifierHashValue=\"%5\" encryptedKeyValue=\"%6\"/>")
              .arg(QString::number(f.spinCount), cipherAttributes, b64(f.passwordSalt), b64(f.verifierHashInput),
                   b64(f.verifierHashValue), b64(f.keyValue))
        + QStringLiteral("</keyEncryptor></keyEncryptors></encryption>");
    // decryptOfficeFile reads 4.4 from the first four bytes and dispatches to decryptAgile, which
    // skips all eight.
    return QByteArray::fromHex("0400040040000000") + xml.toUtf8();
}

// Runs fn on the Qt thread pool and returns its QByteArray as a QFuture.
template <typename Fn>
QFuture<QByteArray> runOffThread(Fn fn)
{
    // Rethrows the worker's own exception (not a wrapper) from QFuture::result().
    return QtConcurrent::run([fn = std::move(fn)](QPromise<QByteArray>& promise) {
        try {
            promise.addResult(fn());
        } catch (...) {
            // Stored so that QFuture::result() rethrows the same exception type, such as
            // ImportException, in the waiting thread.
            promise.setException(std::current_exception());
        }
    });
}

} // namespace

// True for any bytes that start with the compound-file signature; it does not look for encryption
// streams.
bool isEncryptedOfficeFile(const QByteArray& bytes)
{
    static const QByteArray signature = QByteArray::fromHex("d0cf11e0a1b11ae1");
    return bytes.size() >= 8 && bytes.startsWith(signature);
}

// True only when the compound file parses and has an entry of type 2 named EncryptedPackage.
bool isPasswordProtectedOfficeFile(const QByteArray& bytes)
{
    if (!isEncryptedOfficeFile(bytes))
        return false;
    try {
        const CfbReader reader(bytes);
        return std::any_of(reader.entries().begin(), reader.entries().end(), [](const CfbReader::DirEntry& entry) {
            return entry.type == 2 && entry.name == QLatin1String("EncryptedPackage");
        });
    } catch (const ImportException&) {
        // An unreadable compound file counts as not password-protected instead of failing.
        return false;
    }
}

QByteArray decryptOfficeFile(const QByteArray& bytes, const QString& password)
{
    const CfbReader reader(bytes);
    const auto info = reader.readStream(QStringLiteral("EncryptionInfo"));
    // The package is read where it lies in the file: megabytes not copied.
    QByteArray packageCopy;
    // packageCopy is declared before the view and lives as long as it, since viewStream may fill
    // it and point the view there.
    const auto package = reader.viewStream(QStringLiteral("EncryptedPackage"), packageCopy);
    if (!info || !package)
        throw ImportException(kNoEncryptionInfo);
    if (info->size() < 8)
        cfb::damaged(QStringLiteral("EncryptionInfo zu kurz"));
    const auto* p = reinterpret_cast<const unsigned char*>(info->constData());
    // Both fields are read only after the 8-byte length check above.
    const int major = le16(p);
    const int minor = le16(p + 2);
    if (major == 4 && minor == 4)
        return decryptAgile(*info, *package, password);
    if ((major == 2 || major == 3 || major == 4) && minor == 2)
        return decryptStandard(*info, *package, password);
    throw ImportException(QStringLiteral("Nicht unterstütztes Verschlüsselungsschema (Version %1.%2). "
                                         "Bitte die Datei in Excel öffnen, entsperren und ohne Passwort speichern.")
                              .arg(major)
                              .arg(minor));
}

// The random source from options serves when given; otherwise the secure system source provides
// every salt, key and verifier.
QByteArray encryptOfficeFile(const QByteArray& package, const QString& password,
                             const OfficeEncryptionOptions& options)
{
    RandomSource& random = options.random ? *options.random : secureRandomSource();
    const QByteArray keyDataSalt = random.bytes(16);
    const QByteArray passwordSalt = random.bytes(16);
    const QByteArray secretKey = random.bytes(32);
    const QByteArray verifierInput = random.bytes(16);
    const QByteArray hmacKey = random.bytes(64);

    Hasher hasher(HashAlgorithm::Sha512);

    // The 8-byte size field, little-endian, written as two 32-bit halves below; the segments
    // follow it.
    QByteArray encryptedPackage(8, '\0');
    auto* sizeField = reinterpret_cast<unsigned char*>(encryptedPackage.data());
    putLe32(sizeField, std::uint32_t(std::uint64_t(package.size())));
    putLe32(sizeField + 4, std::uint32_t(std::uint64_t(package.size()) >> 32));
    encryptedPackage += cryptSegments(package, secretKey, HashAlgorithm::Sha512, keyDataSalt, AesCipher::Direction::encrypt);

    AgileFields fields;
    fields.spinCount = options.spinCount;
    // The description's length depends only on the field lengths: refuse a package
    // that is too large before spending the key derivation on it.
    fields.keyDataSalt = fields.passwordSalt = fields.verifierHashInput = QByteArray(16, '\0');
    fields.keyValue = QByteArray(32, '\0');
    fields.verifierHashValue = fields.hmacKey = fields.hmacValue = QByteArray(64, '\0');
    // The FAT sector count needs the final size of both streams; with placeholders of real lengths
    // the check runs before the slow key derivation.
    if (cfbFatSectorCount(encryptedPackage.size(), encryptionInfo(fields).size()) > cfb::kMaxHeaderFatSectors)
        throw ExportException::tooLargeForPassword();

    // Uses options.spinCount for the hash and also writes it into the description, so the reader
    // runs the same number of iterations.
    const QByteArray h = iteratedHash(HashAlgorithm::Sha512, passwordSalt, utf16le(password), options.spinCount);
    // SHA-512 gives 64 bytes; the first 32 form the AES-256 key for each value.
    auto blockKey = [&](const QByteArray& block) { return hasher.digest(h, block).first(32); };
    // The 16-byte password salt already equals the block size, so it serves as the IV unchanged.
    const QByteArray& iv = passwordSalt;
    fields.keyDataSalt = keyDataSalt;
    fields.passwordSalt = passwordSalt;
    fields.verifierHashInput = aesCbcEncrypt(verifierInput, blockKey(kBlockVerifierInput), iv);
    fields.verifierHashValue = aesCbcEncrypt(hasher.digest(verifierInput), blockKey(kBlockVerifierValue), iv);
    fields.keyValue = aesCbcEncrypt(secretKey, blockKey(kBlockKeyValue), iv);

    // Computed over the encrypted stream with its size field, as decryptAgile checks it.
    const QByteArray hmacValue = hmac(HashAlgorithm::Sha512, hmacKey, encryptedPackage);
    auto integrityIv = [&](const QByteArray& block) { return hasher.digest(keyDataSalt, block).first(16); };
    // The integrity values are encrypted with the package key, under IVs from the key-data salt,
    // so they can be read only after the password check.
    fields.hmacKey = aesCbcEncrypt(hmacKey, secretKey, integrityIv(kBlockIntegrityKey));
    fields.hmacValue = aesCbcEncrypt(hmacValue, secretKey, integrityIv(kBlockIntegrityValue));

    // The description is rebuilt with the real values; its length matches the placeholder version
    // checked above.
    return writeCfb(encryptedPackage, encryptionInfo(fields));
}

// Takes both arguments by value and moves them into the worker, so the caller's copies need not
// outlive the future.
QFuture<QByteArray> encryptOfficeFileAsync(QByteArray package, QString password)
{
    return runOffThread([package = std::move(package), password = std::move(password)] {
        return encryptOfficeFile(package, password);
    });
}

// The future rethrows the ImportException for a wrong password or a damaged file from result().
QFuture<QByteArray> decryptOfficeFileAsync(QByteArray bytes, QString password)
{
    return runOffThread([bytes = std::move(bytes), password = std::move(password)] {
        return decryptOfficeFile(bytes, password);
    });
}

} // namespace tavrel
