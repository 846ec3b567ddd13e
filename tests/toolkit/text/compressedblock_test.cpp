// Compressed blocks and envelopes whose claimed size is not what they hold.
#include "tests/support/test_paths.h"
#include "toolkit/text/compressedblock.h"
#include "toolkit/text/keltextcodec.h"
#include "toolkit/xml/kelxmldocument.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>


namespace {

// The name is relative to the test data directory. A file that does not open gives empty text.
kelString fixtureText(const char* name)
{
    QFile file(QString(kelTest::dataPath("/")) + name);
    return file.open(QIODevice::ReadOnly) ? kelString(file.readAll()) : kelString();
}

// Overwrites the first four bytes, which hold the original size in big-endian order, and leaves
// the compressed data alone. The block comes by value, so the caller's copy keeps its true size.
// It must have at least four bytes.
QByteArray withClaim(QByteArray block, quint32 claimed)
{
    qToBigEndian(claimed, block.data());
    return block;
}

TEST(KelCompressedBlock, TrueSizesOpenAndEmptyOriginalsStayEmpty)
{
    // 1.4 million very repetitive bytes: a genuine block with a high compression ratio must not be
    // taken for a false claim.
    const QByteArray text = QByteArray("a model file, ").repeated(100000);
    QByteArray back;
    ASSERT_TRUE(kelCompressedBlock::uncompress(kelCompressedBlock::compress(text), back));
    EXPECT_EQ(back, text);

    EXPECT_TRUE(kelCompressedBlock::uncompress(kelCompressedBlock::compress(QByteArray()), back));
    EXPECT_TRUE(back.isEmpty());
    // Three bytes cannot hold the size field; the next case has the field, claiming one byte, but
    // no data after it.
    EXPECT_FALSE(kelCompressedBlock::uncompress(QByteArray("\0\0\1", 3), back));
    EXPECT_FALSE(kelCompressedBlock::uncompress(QByteArray("\0\0\0\1", 4), back));
}

TEST(KelCompressedBlock, ClaimsThatNoBlockMakesAreRefused)
{
    const QByteArray text = QByteArray("abc").repeated(1000);
    const QByteArray block = kelCompressedBlock::compress(text);
    struct Case
    {
        const char* what;
        quint32 claimed;
        bool opens;
    };
    // The text has 3000 bytes: a claim of 3010 still opens and yields 3000, while 2999 is refused.
    // Deflate reaches a ratio of roughly 1000 to 1, so 2000 times the block's size is impossible.
    const Case cases[] = {
        {"the true size", quint32(text.size()), true},
        {"more than it holds, as Qt's reader allows", quint32(text.size()) + 10, true},
        {"less than it inflates to", quint32(text.size()) - 1, false},
        {"more than the stream could inflate to", quint32(block.size()) * 2000u, false},
        {"more than any stored file", kelCompressedBlock::kMaxOriginalSize + 1, false},
        {"about 2 GiB", 0x7fffff00u, false},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that a refusal also clears the output.
        QByteArray back("left over");
        EXPECT_EQ(kelCompressedBlock::uncompress(withClaim(block, c.claimed), back), c.opens) << c.what;
        EXPECT_EQ(back, c.opens ? text : QByteArray()) << c.what;
    }
    QByteArray back;
    EXPECT_FALSE(kelCompressedBlock::uncompress(block.left(block.size() - 3), back)) << "truncated";
}

TEST(KelCompressedBlock, EnvelopesThatClaimTooMuchGiveFalseAndNothing)
{
    kelString out("left over");
    EXPECT_FALSE(kelTextCodec::unwrapEnvelope("", fixtureText("text/envelope-huge-claim.txt"), out));
    EXPECT_TRUE(out.isEmpty());
    out = "left over";
    EXPECT_FALSE(kelTextCodec::unwrapEnvelope("", fixtureText("text/envelope-short-claim.txt"), out));
    EXPECT_TRUE(out.isEmpty());

    kelXMLDocument model;
    // The refusal has to carry through to loading a document, which reports false and holds no
    // elements.
    EXPECT_FALSE(model.load(kelTest::dataPath("/xml/envelope-huge-claim.xml"), false));
    EXPECT_TRUE(model.getElements().empty());
}

} // namespace
