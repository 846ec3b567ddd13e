/*
 * Enciphers and deciphers byte texts with a key reduced to eight bytes. Encrypting packs the
 * payload, puts a random byte and a checksum before it and chains the whole block; decrypting
 * undoes the chain first, then checks, then unpacks. Both directions use the key bytes fixed at
 * construction and both set mLastError, so the code read belongs to the latest call on that
 * object. The static helpers build a cipher for one call, so their callers get no error code.
 */
#include "toolkit/text/textcipher.h"

#include "toolkit/text/compressedblock.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtGlobal>

namespace {

constexpr int kSha1Size = 20;

quint16 checksumOf(const QByteArray& payload)
{
    return qChecksum(payload.constData(), uint(payload.size()), Qt::ChecksumIso3309);
}

} // namespace

TextCipher::TextCipher(const kelString& keyText)
    : mKey(deriveKey(keyText)), mKeyBytes(makeKeyBytes(mKey))
{
}

uint64_t TextCipher::deriveKey(const kelString& keyText)
{
    // Walk the bytes from the end in groups of four: the same as reading the
    // lowercase hex form eight digits at a time from its end.
    uint64_t sum = 0;
    // "abcde" splits into "bcde" (0x62636465) and "a" (0x61), which sum to 0x626364C6.
    int end = keyText.size();
    while (end > 0) {
        const int start = qMax(0, end - 4);
        uint64_t group = 0;
        for (int i = start; i < end; ++i)
            group = (group << 8) | uint8_t(keyText.at(i));
        if (group <= 0x7FFFFFFFu)
            sum += group;
        end = start;
    }
    return sum;
}

std::array<uint8_t, 8> TextCipher::makeKeyBytes(uint64_t key)
{
    std::array<uint8_t, 8> bytes{};
    // The low byte comes first: 0x626364C6 gives C6 64 63 62, then four zero bytes.
    for (int i = 0; i < 8; ++i)
        bytes[size_t(i)] = uint8_t(key >> (8 * i));
    return bytes;
}

kelString TextCipher::encrypt(const kelString& text)
{
    uint8_t flags = FlagChecksum;
    QByteArray payload = text;
    const QByteArray compressed = kelCompressedBlock::compress(text);
    // Equal sizes keep the plain payload. The flag must be set together with the swap, since it
    // alone tells decrypt() to uncompress.
    if (mCompression == Compression::Automatic && compressed.size() < text.size()) {
        payload = compressed;
        flags |= FlagCompressed;
    }

    QByteArray block;
    block.reserve(1 + 2 + payload.size());
    // The chaining carries this byte into each later one, so the same text enciphers differently
    // when the byte differs.
    block.append(char(QRandomGenerator::system()->generate() & 0xFF));
    uchar sum[2];
    // The checksum covers the payload as stored, after any compression, so decrypt() has to verify
    // it before uncompressing.
    qToBigEndian<quint16>(checksumOf(payload), sum);
    block.append(reinterpret_cast<const char*>(sum), 2);
    block.append(payload);

    uint8_t previous = 0;
    for (int i = 0; i < block.size(); ++i) {
        // The key index counts from the random byte, not from the version byte; decrypt() must
        // count the same way.
        const uint8_t c = uint8_t(block[i]) ^ mKeyBytes[size_t(i % 8)] ^ previous;
        block[i] = char(c);
        previous = c;
    }

    QByteArray out;
    out.reserve(2 + block.size());
    out.append(char(kVersion));
    out.append(char(flags));
    out.append(block);
    mLastError = NoError;
    return out;
}

kelString TextCipher::decrypt(const kelString& data)
{
    if (data.size() < 3) {
        mLastError = TooShort;
        return kelString();
    }
    if (uint8_t(data.at(0)) != kVersion) {
        mLastError = UnknownVersion;
        qWarning("Invalid version or not a cyphertext.");
        return kelString();
    }
    const uint8_t flags = uint8_t(data.at(1));

    QByteArray plain(data.size() - 2, '\0');
    uint8_t previous = 0;
    for (int i = 0; i < plain.size(); ++i) {
        const uint8_t c = uint8_t(data.at(i + 2));
        plain[i] = char(c ^ mKeyBytes[size_t(i % 8)] ^ previous);
        // The chain runs on the enciphered byte, so the input byte is kept here, not the decoded
        // one.
        previous = c;
    }
    QByteArray rest = plain.mid(1);

    // encrypt() sets the checksum flag; the digest branch serves blocks that carry flag 4 instead.
    // If both are set, the checksum is the one read.
    if (flags & FlagChecksum) {
        if (rest.size() < 2) {
            mLastError = IntegrityFailed;
            return kelString();
        }
        const quint16 stored = qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(rest.constData()));
        rest.remove(0, 2);
        if (stored != checksumOf(rest)) {
            mLastError = IntegrityFailed;
            return kelString();
        }
    } else if (flags & FlagSha1) {
        if (rest.size() < kSha1Size) {
            mLastError = IntegrityFailed;
            return kelString();
        }
        const QByteArray stored = rest.left(kSha1Size);
        rest.remove(0, kSha1Size);
        if (stored != QCryptographicHash::hash(rest, QCryptographicHash::Sha1)) {
            mLastError = IntegrityFailed;
            return kelString();
        }
    }

    if (flags & FlagCompressed) {
        QByteArray expanded;
        if (!kelCompressedBlock::uncompress(rest, expanded)) {
            mLastError = DecompressFailed;
            return kelString();
        }
        rest = std::move(expanded);
    }
    mLastError = NoError;
    return rest;
}

kelString TextCipher::encryptWithKeyText(const kelString& text, const kelString& keyText)
{
    if (keyText.isEmpty())
        return text;
    TextCipher cipher(keyText);
    return cipher.encrypt(text);
}

kelString TextCipher::decryptWithKeyText(const kelString& data, const kelString& keyText)
{
    if (keyText.isEmpty())
        return data;
    TextCipher cipher(keyText);
    return cipher.decrypt(data);
}
