/*
 * Checks TextCipher against a second implementation of its stored format, so that a matching
 * mistake in encrypt and decrypt would still show. A cipher text is a version byte, a flags byte
 * and an enciphered block holding one random byte, the integrity bytes and the payload. The
 * hand-written helpers build and open such blocks for the key text "ABCD". The other tests cover
 * how keys are derived, which error each kind of bad input reports, and the empty cases.
 */
#include "toolkit/text/textcipher.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>

namespace {

// Key text "ABCD" derives 0x41424344, so its key bytes are 44 43 42 41 0 0 0 0.
const std::array<uint8_t, 8> kAbcdBytes = {0x44, 0x43, 0x42, 0x41, 0, 0, 0, 0};

// An encipherer written from the stored format alone, to check the class against.
QByteArray encipherByHand(uint8_t flags, const QByteArray& integrity, const QByteArray& payload)
{
    // A fixed byte stands where the class puts a random one. Its value has no effect on the
    // result, since deciphering drops it.
    QByteArray block = QByteArray(1, '\x5A') + integrity + payload;
    uint8_t prev = 0;
    for (int i = 0; i < block.size(); ++i) {
        // Each byte is mixed with its key byte and with the enciphered byte before it. The first
        // one gives 0x5A ^ 0x44 ^ 0 = 0x1E, and 0x1E then goes into the second.
        prev = uint8_t(block[i]) ^ kAbcdBytes[size_t(i % 8)] ^ prev;
        block[i] = char(prev);
    }
    // The version and flags stay in the clear in front of the block, because the reader needs them
    // to interpret it.
    return QByteArray(1, '\x03') + QByteArray(1, char(flags)) + block;
}

QByteArray decipherByHand(const QByteArray& data)
{
    QByteArray plain;
    uint8_t prev = 0;
    // The key position counts from the start of the block, hence i - 2.
    for (int i = 2; i < data.size(); ++i) {
        const uint8_t c = uint8_t(data[i]);
        plain.append(char(c ^ kAbcdBytes[size_t((i - 2) % 8)] ^ prev));
        // The chain runs over enciphered bytes, so c is kept here and not the plain byte just
        // appended.
        prev = c;
    }
    return plain.mid(1);  // drop the random byte
}

QByteArray bigEndian16(quint16 v)
{
    uchar b[2];
    qToBigEndian(v, b);
    return QByteArray(reinterpret_cast<const char*>(b), 2);
}

// Collects Qt messages while it lives and puts the former handler back at the end. Messages are
// not passed on to that handler, so they don't reach the usual output meanwhile.
struct WarningCapture
{
    WarningCapture() { previous = qInstallMessageHandler(&WarningCapture::handler); messages().clear(); }
    ~WarningCapture() { qInstallMessageHandler(previous); }
    // Qt takes a plain function pointer as handler, which can't carry an object, so the list is
    // static. All captures share it, and the constructor clears what an earlier one left.
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& msg) { messages() << msg; }
    QtMessageHandler previous;
};

TEST(TextCipher, KeyDerivation)
{
    struct Case { kelString text; uint64_t key; };
    const Case cases[] = {
        {"", 0},
        {"ABCD", 0x41424344u},
        {"ABCDE", 0x41u + 0x42434445u},              // first byte alone, then the next four
        {"ABCDEFGH", 0x41424344u + 0x45464748u},
        {kelString("\x7F\xFF\xFF\xFF"), 0x7FFFFFFFu},
        {kelString("\x80\x00\x00\x00", 4), 0},       // a group of 2^31 or more counts as 0
        {kelString("\x01\xFF\xFF\xFF\xFF"), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextCipher::deriveKey(c.text), c.key) << c.text.toHex().constData();

    // The lowest byte of the key comes first.
    const auto bytes = TextCipher::makeKeyBytes(0x0102030405060708ull);
    EXPECT_EQ(bytes, (std::array<uint8_t, 8>{8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(TextCipher, CipherTextLayout)
{
    const kelString shortText = "hi there";  // compressing makes it longer: flag 2 only
    TextCipher cipher("ABCD");
    const kelString data = cipher.encrypt(shortText);
    // Two header bytes, one random byte, two checksum bytes and the eight of the text: 13 in all.
    ASSERT_EQ(data.size(), 2 + 1 + 2 + shortText.size());
    EXPECT_EQ(uint8_t(data[0]), 3);
    EXPECT_EQ(uint8_t(data[1]), TextCipher::FlagChecksum);
    const QByteArray plain = decipherByHand(data);
    EXPECT_EQ(plain.left(2), bigEndian16(qChecksum(shortText.constData(), uint(shortText.size()))));
    EXPECT_EQ(plain.mid(2), shortText);

    // Five hundred equal bytes do shrink, so both flags are set.
    const kelString longText(QByteArray(500, 'q'));
    const kelString packed = cipher.encrypt(longText);
    EXPECT_EQ(uint8_t(packed[1]), TextCipher::FlagChecksum | TextCipher::FlagCompressed);
    const QByteArray payload = decipherByHand(packed).mid(2);
    EXPECT_EQ(payload, qCompress(longText, 9));
    // The checksum covers the payload as stored. Compression therefore comes before the checksum
    // when writing, and the checksum is tested before unpacking when reading.
    EXPECT_EQ(decipherByHand(packed).left(2), bigEndian16(qChecksum(payload.constData(), uint(payload.size()))));
}

TEST(TextCipher, DecryptsEveryIntegrityForm)
{
    const QByteArray text = "integrity forms";
    const QByteArray checksum = bigEndian16(qChecksum(text.constData(), uint(text.size())));
    const QByteArray sha1 = QCryptographicHash::hash(text, QCryptographicHash::Sha1);
    TextCipher cipher("ABCD");

    // The flags choose the integrity bytes: 2 means a two-byte checksum, 4 a SHA-1 digest and 0
    // none. Flag 1 marks a compressed payload.
    EXPECT_EQ(cipher.decrypt(encipherByHand(2, checksum, text)), text);
    EXPECT_EQ(cipher.decrypt(encipherByHand(4, sha1, text)), text);
    EXPECT_EQ(cipher.decrypt(encipherByHand(0, QByteArray(), text)), text);
    EXPECT_EQ(cipher.lastError(), TextCipher::NoError);
    const QByteArray packed = qCompress(text, 9);
    EXPECT_EQ(cipher.decrypt(encipherByHand(1, QByteArray(), packed)), text);

    QByteArray badSha1 = sha1;
    // One flipped bit in the digest has to be enough for a refusal.
    badSha1[0] = char(badSha1[0] ^ 1);
    EXPECT_EQ(cipher.decrypt(encipherByHand(4, badSha1, text)), "");
    EXPECT_EQ(cipher.lastError(), TextCipher::IntegrityFailed);
    // With no integrity bytes to fail first, the bad payload gets as far as unpacking and reports
    // that error instead.
    EXPECT_EQ(cipher.decrypt(encipherByHand(1, QByteArray(), "not zlib")), "");
    EXPECT_EQ(cipher.lastError(), TextCipher::DecompressFailed);
}

TEST(TextCipher, RefusesWrongKeyForgedVersionAndShortData)
{
    const kelString data = TextCipher::encryptWithKeyText("attendance record", "right key");
    TextCipher wrong("wrong key");
    EXPECT_EQ(wrong.decrypt(data), "");
    EXPECT_EQ(wrong.lastError(), TextCipher::IntegrityFailed);

    TextCipher right("right key");
    EXPECT_EQ(right.decrypt(data), "attendance record");
    EXPECT_EQ(right.lastError(), TextCipher::NoError);

    // Installed just before the forged version is tried, so the exact comparison below also proves
    // that a single message was written.
    WarningCapture warnings;
    kelString forged = data;
    forged[0] = 2;
    EXPECT_EQ(right.decrypt(forged), "");
    EXPECT_EQ(right.lastError(), TextCipher::UnknownVersion);
    EXPECT_EQ(WarningCapture::messages(), QStringList{"Invalid version or not a cyphertext."});

    // Only the two header bytes, with no block behind them.
    EXPECT_EQ(right.decrypt("\x03\x02"), "");
    EXPECT_EQ(right.lastError(), TextCipher::TooShort);
}

TEST(TextCipher, EmptyKeyTextPassesThrough)
{
    EXPECT_EQ(TextCipher::encryptWithKeyText("as is", ""), "as is");
    EXPECT_EQ(TextCipher::decryptWithKeyText("as is", ""), "as is");
    // An empty plain text is a valid cipher text of its own.
    TextCipher cipher("k");
    // A failed decrypt also returns an empty text, so lastError is what tells the two cases apart.
    EXPECT_EQ(cipher.decrypt(cipher.encrypt("")), "");
    EXPECT_EQ(cipher.lastError(), TextCipher::NoError);
}

TEST(TextCipher, RandomByteVariesAndDoesNotMatter)
{
    TextCipher cipher("k");
    bool differed = false;
    const kelString first = cipher.encrypt("same text");
    // Two random bytes may be equal by chance, so several tries are allowed before the test fails.
    // One differing byte is enough, since the chaining carries it into the rest of the block.
    for (int i = 0; i < 20 && !differed; ++i)
        differed = cipher.encrypt("same text") != first;
    EXPECT_TRUE(differed);
    EXPECT_EQ(cipher.decrypt(first), "same text");
}

} // namespace
