#pragma once

// Cryptographic building blocks of the Office document encryption, over OpenSSL 3.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>

namespace tavrel::crypto {

enum class HashAlgorithm { Sha1, Sha256, Sha384, Sha512 };

// The hash a file names ("SHA1", "SHA-256", "sha512", ...). Any other name throws an
// ImportException "Nicht unterstützter Hash-Algorithmus: " plus the name as written.
HashAlgorithm hashFn(const QString& name);

// Output length in bytes.
int hashSize(HashAlgorithm algorithm);

// A reusable hashing context; cheaper than one-shot calls inside spin loops.
class Hasher {
public:
    explicit Hasher(HashAlgorithm algorithm);
    ~Hasher();
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    int size() const { return m_size; }
    // Hash of the concatenation of a and b, written to out (size() bytes).
    void digest(QByteArrayView a, QByteArrayView b, unsigned char* out);
    QByteArray digest(QByteArrayView a, QByteArrayView b = {});

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_size;
};

QByteArray hash(HashAlgorithm algorithm, QByteArrayView a, QByteArrayView b = {});

// The Office key derivation: H0 = hash(salt + password), then spinCount rounds of
// H = hash(i as 4 bytes little-endian + H).
QByteArray iteratedHash(HashAlgorithm algorithm, QByteArrayView salt, QByteArrayView password,
                        std::uint32_t spinCount);

QByteArray hmac(HashAlgorithm algorithm, QByteArrayView key, QByteArrayView data);

// HMAC over data handed over piece by piece.
class HmacStream {
public:
    HmacStream(HashAlgorithm algorithm, QByteArrayView key);
    ~HmacStream();
    HmacStream(const HmacStream&) = delete;
    HmacStream& operator=(const HmacStream&) = delete;
    void add(QByteArrayView data);
    QByteArray result();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// PBKDF2 (RFC 8018) with HMAC over the hash: `length` bytes of key material.
QByteArray pbkdf2(HashAlgorithm algorithm, QByteArrayView password, QByteArrayView salt, int iterations,
                  qsizetype length);

// AES with one key for many runs, each in CBC mode with its own IV or in ECB mode:
// the cipher is set up once, not per run. A key of 16, 24 or 32 bytes chooses
// AES-128/192/256; another length throws an ImportException (a damaged file).
class AesCipher {
public:
    enum class Chaining { ecb, cbc };
    enum class Direction { decrypt, encrypt };
    AesCipher(QByteArrayView key, Chaining chaining, Direction direction);
    ~AesCipher();
    AesCipher(const AesCipher&) = delete;
    AesCipher& operator=(const AesCipher&) = delete;

    // `size` bytes, a multiple of 16, from `in` to `out` (which may be `in`); `iv` of
    // 16 bytes in CBC mode, ignored in ECB mode.
    void run(const unsigned char* in, qsizetype size, const unsigned char* iv, unsigned char* out);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Fetches AES-CBC with a key of `keyLength` bytes (16, 24 or 32; others are left to
// the first use) ahead of that use: the first fetch in a process costs about a
// millisecond, which a thread that would wait anyway can spend.
void prefetchAesCbc(qsizetype keyLength);

// AES in CBC mode (key of 16, 24 or 32 bytes chooses AES-128/192/256). The data is
// zero-padded to a whole number of 16-byte blocks; nothing else is added or removed.
QByteArray aesCbcDecrypt(QByteArrayView data, QByteArrayView key, QByteArrayView iv);
QByteArray aesCbcEncrypt(QByteArrayView data, QByteArrayView key, QByteArrayView iv);
// AES in ECB mode, decryption only; padding as for the CBC mode.
QByteArray aesEcb(QByteArrayView data, QByteArrayView key);

// UTF-16 little-endian code units, no terminator, no byte-order mark.
QByteArray utf16le(const QString& text);
// Exactly n bytes: the first n of the input, or the input padded with 0x36.
QByteArray fitLength(QByteArrayView bytes, qsizetype n);
// Compares every byte; false when the lengths differ.
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

// Source of key material and salts; tests inject a deterministic one.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual QByteArray bytes(qsizetype count) = 0;
};

// The operating system's cryptographically secure generator (OpenSSL's RAND_bytes).
class SecureRandomSource final : public RandomSource {
public:
    QByteArray bytes(qsizetype count) override;
};

RandomSource& secureRandomSource();

// Little-endian helpers shared by the container code.
inline void putLe32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}
inline std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
inline std::uint64_t le64(const unsigned char* p)
{
    return std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32;
}

} // namespace tavrel::crypto
