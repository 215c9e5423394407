/*
 * Wraps OpenSSL 3 for the Office encryption code: hashing, the iterated key hash, HMAC, PBKDF2 and
 * AES in CBC or ECB mode without padding, plus byte helpers and a random source. Algorithm objects
 * are fetched lazily into function-local statics that every context shares. Hasher, HmacStream and
 * AesCipher each own one OpenSSL context through an Impl, and Hasher and AesCipher reuse theirs
 * across calls. OpenSSL failures become std::runtime_error, while bad values read from a file (an
 * unknown hash name, an AES key length or an IV length) become ImportException.
 */
#include "formats/crypto_primitives.h"

#include "core/exceptions.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <cstring>
#include <stdexcept>

namespace tavrel::crypto {

namespace {

// Each algorithm is fetched once, when it is first used (OpenSSL's implicit fetch on
// every init costs more than a SHA-512 block, and fetching the ones a file does not
// use costs its first decryption).
const EVP_MD* digestOf(HashAlgorithm algorithm)
{
    // SHA-512 leaves the switch and shares the fetch below with any value outside the enum. Each
    // static is initialised once, thread-safely, and a null result is kept too; Hasher's
    // constructor turns that null into an error.
    switch (algorithm) {
    case HashAlgorithm::Sha1: {
        static EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
        return sha1;
    }
    case HashAlgorithm::Sha256: {
        static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        return sha256;
    }
    case HashAlgorithm::Sha384: {
        static EVP_MD* const sha384 = EVP_MD_fetch(nullptr, "SHA384", nullptr);
        return sha384;
    }
    case HashAlgorithm::Sha512: break;
    }
    static EVP_MD* const sha512 = EVP_MD_fetch(nullptr, "SHA512", nullptr);
    return sha512;
}

EVP_MAC* hmacAlgorithm()
{
    // Shared by every HmacStream; when the fetch yields null, HmacStream's constructor throws.
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

const char* digestName(HashAlgorithm algorithm)
{
    // These names go to the HMAC "digest" parameter, so they match the ones digestOf fetches;
    // values outside the enum fall back to SHA512 there as well.
    switch (algorithm) {
    case HashAlgorithm::Sha1: return "SHA1";
    case HashAlgorithm::Sha256: return "SHA256";
    case HashAlgorithm::Sha384: return "SHA384";
    case HashAlgorithm::Sha512: return "SHA512";
    }
    return "SHA512";
}

// Fetched once each, when first used.
template <const char* name>
const EVP_CIPHER* fetchedCipher()
{
    // One static per instantiation, so each of the six cipher names below gets its own cached
    // fetch.
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    return cipher;
}
// Named arrays rather than literals, because a pointer template argument must refer to an object
// with static storage, which a string literal cannot be.
constexpr char kAes128Cbc[] = "AES-128-CBC";
constexpr char kAes192Cbc[] = "AES-192-CBC";
constexpr char kAes256Cbc[] = "AES-256-CBC";
constexpr char kAes128Ecb[] = "AES-128-ECB";
constexpr char kAes192Ecb[] = "AES-192-ECB";
constexpr char kAes256Ecb[] = "AES-256-ECB";

// The key length picks the AES size and the mode picks CBC or ECB, so a 24-byte key with ECB
// yields AES-192-ECB.
const EVP_CIPHER* cipherOf(qsizetype keyLength, AesCipher::Chaining chaining)
{
    const bool cbc = chaining == AesCipher::Chaining::cbc;
    switch (keyLength) {
    case 16: return cbc ? fetchedCipher<kAes128Cbc>() : fetchedCipher<kAes128Ecb>();
    case 24: return cbc ? fetchedCipher<kAes192Cbc>() : fetchedCipher<kAes192Ecb>();
    case 32: return cbc ? fetchedCipher<kAes256Cbc>() : fetchedCipher<kAes256Ecb>();
    default: break;
    }
    // Key lengths come from files; a length AES does not have means a damaged file.
    throw ImportException(QStringLiteral("Die Datei ist beschädigt (ungültige Schlüssellänge)."));
}

} // namespace

struct AesCipher::Impl {
    // Created with the Impl; a null context is caught by the AesCipher constructor.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    bool cbc = false;
    ~Impl() { EVP_CIPHER_CTX_free(ctx); }
};

// cipherOf runs first, so a bad key length throws an ImportException before OpenSSL is touched.
// The IV is left null here and set per run; padding is switched off so every run returns exactly
// as many bytes as it gets, which run checks.
AesCipher::AesCipher(QByteArrayView key, Chaining chaining, Direction direction) : m_impl(std::make_unique<Impl>())
{
    const EVP_CIPHER* cipher = cipherOf(key.size(), chaining);
    m_impl->cbc = chaining == Chaining::cbc;
    const bool ok = m_impl->ctx
        && EVP_CipherInit_ex2(m_impl->ctx, cipher, reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                              direction == Direction::encrypt ? 1 : 0, nullptr)
            == 1
        && EVP_CIPHER_CTX_set_padding(m_impl->ctx, 0) == 1;
    if (!ok)
        throw std::runtime_error("AES-Verschlüsselung fehlgeschlagen");
}

AesCipher::~AesCipher() = default;

// In ECB mode the reinitialisation is skipped and iv is never read. The -1 keeps the direction
// chosen in the constructor; size is narrowed to int for OpenSSL.
void AesCipher::run(const unsigned char* in, qsizetype size, const unsigned char* iv, unsigned char* out)
{
    int outLength = 0;
    // Setting only the IV keeps the key schedule made in the constructor.
    const bool ok = (!m_impl->cbc || EVP_CipherInit_ex2(m_impl->ctx, nullptr, nullptr, iv, -1, nullptr) == 1)
        && EVP_CipherUpdate(m_impl->ctx, out, &outLength, in, int(size)) == 1;
    // Without padding the output must equal the input; a size that is not a multiple of 16 makes
    // OpenSSL hold back a partial block, so outLength falls short and this throws.
    if (!ok || outLength != size)
        throw std::runtime_error("AES-Verschlüsselung fehlgeschlagen");
}

void prefetchAesCbc(qsizetype keyLength)
{
    // Other lengths are skipped so that this call never throws for them.
    if (keyLength == 16 || keyLength == 24 || keyLength == 32)
        cipherOf(keyLength, AesCipher::Chaining::cbc);
}

namespace {

// Common body of CBC and ECB: zero-pad to whole blocks, run the cipher without padding.
QByteArray processBlocks(QByteArrayView data, QByteArrayView key, QByteArrayView iv, AesCipher::Chaining chaining,
                         AesCipher::Direction direction)
{
    // Built before the IV check, so a bad key length is reported ahead of a bad IV; ECB passes an
    // empty IV and skips the check.
    AesCipher cipher(key, chaining, direction);
    if (chaining == AesCipher::Chaining::cbc && iv.size() != 16)
        throw ImportException(QStringLiteral("Die Datei ist beschädigt (ungültiger Initialisierungsvektor)."));
    // Rounded up to whole blocks: 33 bytes become 48, 16 stay 16, and 0 gives an empty result
    // without running the cipher.
    const qsizetype rounded = (data.size() + 15) / 16 * 16;
    QByteArray output(rounded, Qt::Uninitialized);
    if (rounded == 0)
        return output;
    std::memcpy(output.data(), data.data(), size_t(data.size()));
    std::memset(output.data() + data.size(), 0, size_t(rounded - data.size()));
    auto* bytes = reinterpret_cast<unsigned char*>(output.data());
    cipher.run(bytes, rounded, reinterpret_cast<const unsigned char*>(iv.data()), bytes);
    return output;
}

} // namespace

HashAlgorithm hashFn(const QString& name)
{
    // The comparison ignores case: "sha-256" and "Sha256" both give Sha256.
    const QString upper = name.toUpper();
    if (upper == u"SHA1" || upper == u"SHA-1")
        return HashAlgorithm::Sha1;
    if (upper == u"SHA256" || upper == u"SHA-256")
        return HashAlgorithm::Sha256;
    if (upper == u"SHA384" || upper == u"SHA-384")
        return HashAlgorithm::Sha384;
    if (upper == u"SHA512" || upper == u"SHA-512")
        return HashAlgorithm::Sha512;
    throw ImportException(QStringLiteral("Nicht unterstützter Hash-Algorithmus: %1.").arg(name));
}

int hashSize(HashAlgorithm algorithm)
{
    switch (algorithm) {
    case HashAlgorithm::Sha1: return 20;
    case HashAlgorithm::Sha256: return 32;
    case HashAlgorithm::Sha384: return 48;
    case HashAlgorithm::Sha512: return 64;
    }
    return 64;
}

struct Hasher::Impl {
    const EVP_MD* md = nullptr;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Impl() { EVP_MD_CTX_free(ctx); }
};

Hasher::Hasher(HashAlgorithm algorithm)
    : m_impl(std::make_unique<Impl>()), m_size(hashSize(algorithm))
{
    m_impl->md = digestOf(algorithm);
    if (!m_impl->md || !m_impl->ctx)
        throw std::runtime_error("Hash-Verfahren nicht verfügbar");
}

Hasher::~Hasher() = default;

// Reinitialising with the stored digest on every call lets one context serve many hashes; an empty
// b is skipped. out must hold size() bytes.
void Hasher::digest(QByteArrayView a, QByteArrayView b, unsigned char* out)
{
    unsigned int length = 0;
    const bool ok = EVP_DigestInit_ex2(m_impl->ctx, m_impl->md, nullptr) == 1
        && EVP_DigestUpdate(m_impl->ctx, a.data(), size_t(a.size())) == 1
        && (b.isEmpty() || EVP_DigestUpdate(m_impl->ctx, b.data(), size_t(b.size())) == 1)
        && EVP_DigestFinal_ex(m_impl->ctx, out, &length) == 1;
    if (!ok)
        throw std::runtime_error("Hash-Berechnung fehlgeschlagen");
}

QByteArray Hasher::digest(QByteArrayView a, QByteArrayView b)
{
    QByteArray out(m_size, Qt::Uninitialized);
    digest(a, b, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

QByteArray hash(HashAlgorithm algorithm, QByteArrayView a, QByteArrayView b)
{
    return Hasher(algorithm).digest(a, b);
}

QByteArray iteratedHash(HashAlgorithm algorithm, QByteArrayView salt, QByteArrayView password,
                        std::uint32_t spinCount)
{
    Hasher hasher(algorithm);
    const int n = hasher.size();
    // buffer = 4-byte counter followed by the running hash, rehashed in place.
    QByteArray buffer(4 + n, Qt::Uninitialized);
    auto* p = reinterpret_cast<unsigned char*>(buffer.data());
    // H0 lands directly behind the counter slot, so the buffer is ready for the first round.
    hasher.digest(salt, password, p + 4);
    // With SHA-1 the buffer is 24 bytes: round i writes i into bytes 0 to 3, hashes all 24 and
    // overwrites bytes 4 to 23. Reading the buffer while writing into it works because the whole
    // input is consumed before the digest is written. A spinCount of 0 returns H0.
    for (std::uint32_t i = 0; i < spinCount; ++i) {
        putLe32(p, i);
        hasher.digest(QByteArrayView(buffer), {}, p + 4);
    }
    return buffer.mid(4);
}

QByteArray hmac(HashAlgorithm algorithm, QByteArrayView key, QByteArrayView data)
{
    HmacStream stream(algorithm, key);
    stream.add(data);
    return stream.result();
}

struct HmacStream::Impl {
    EVP_MAC_CTX* context = nullptr;
    ~Impl() { EVP_MAC_CTX_free(context); }
};

HmacStream::HmacStream(HashAlgorithm algorithm, QByteArrayView key) : m_impl(std::make_unique<Impl>())
{
    EVP_MAC* mac = hmacAlgorithm();
    m_impl->context = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    // A size of 0 makes OpenSSL take the name's length from its terminator; the const_cast only
    // suits the parameter type.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string("digest", const_cast<char*>(digestName(algorithm)), 0),
        OSSL_PARAM_construct_end(),
    };
    if (!m_impl->context
        || EVP_MAC_init(m_impl->context, reinterpret_cast<const unsigned char*>(key.data()), size_t(key.size()), params)
            != 1)
        throw std::runtime_error("HMAC-Berechnung fehlgeschlagen");
}

HmacStream::~HmacStream() = default;

void HmacStream::add(QByteArrayView data)
{
    if (EVP_MAC_update(m_impl->context, reinterpret_cast<const unsigned char*>(data.data()), size_t(data.size())) != 1)
        throw std::runtime_error("HMAC-Berechnung fehlgeschlagen");
}

QByteArray HmacStream::result()
{
    // Sized for the largest digest, then cut to the length OpenSSL reports, for example 32 bytes
    // with SHA-256.
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    size_t length = 0;
    if (EVP_MAC_final(m_impl->context, reinterpret_cast<unsigned char*>(out.data()), &length, size_t(out.size())) != 1)
        throw std::runtime_error("HMAC-Berechnung fehlgeschlagen");
    out.resize(qsizetype(length));
    return out;
}

QByteArray pbkdf2(HashAlgorithm algorithm, QByteArrayView password, QByteArrayView salt, int iterations,
                  qsizetype length)
{
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                          int(salt.size()), iterations, digestOf(algorithm), int(length),
                          reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        throw std::runtime_error("Schlüsselableitung fehlgeschlagen");
    return out;
}

QByteArray aesCbcDecrypt(QByteArrayView data, QByteArrayView key, QByteArrayView iv)
{
    return processBlocks(data, key, iv, AesCipher::Chaining::cbc, AesCipher::Direction::decrypt);
}

QByteArray aesCbcEncrypt(QByteArrayView data, QByteArrayView key, QByteArrayView iv)
{
    return processBlocks(data, key, iv, AesCipher::Chaining::cbc, AesCipher::Direction::encrypt);
}

QByteArray aesEcb(QByteArrayView data, QByteArrayView key)
{
    // Always decrypts; the empty IV is never read in ECB mode.
    return processBlocks(data, key, {}, AesCipher::Chaining::ecb, AesCipher::Direction::decrypt);
}

QByteArray utf16le(const QString& text)
{
    // Each QChar is one UTF-16 code unit, so a character outside the BMP stays a surrogate pair of
    // four bytes; "A" becomes 0x41 0x00.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        out[2 * i] = char(unit & 0xFF);
        out[2 * i + 1] = char(unit >> 8);
    }
    return out;
}

QByteArray fitLength(QByteArrayView bytes, qsizetype n)
{
    // Longer input is cut, shorter input padded: "ab" with n of 4 gives 'a', 'b', 0x36, 0x36.
    if (bytes.size() >= n)
        return bytes.first(n).toByteArray();
    QByteArray out = bytes.toByteArray();
    out.append(n - bytes.size(), char(0x36));
    return out;
}

bool constantTimeEquals(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    // Differences are ORed together instead of returning early, so the loop time depends on the
    // length only, not on where the bytes differ.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray SecureRandomSource::bytes(qsizetype count)
{
    QByteArray out(count, Qt::Uninitialized);
    // A count of 0 skips RAND_bytes and returns an empty array.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), int(count)) != 1)
        throw std::runtime_error("Sichere Zufallsquelle nicht verfügbar");
    return out;
}

RandomSource& secureRandomSource()
{
    static SecureRandomSource source;
    return source;
}

} // namespace tavrel::crypto
