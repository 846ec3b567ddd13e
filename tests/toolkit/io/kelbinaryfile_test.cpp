/*
 * Checks the binary stream that writes to a file on disk and reads a file back through a memory
 * buffer. Writing goes through openForWriting, the write calls and close; reading needs only load,
 * after which the read calls take values in the order they were written. The write tests compare
 * the raw bytes on disk, so the file format is held fixed as well as the round trip. Failures show
 * up in two ways: opening, loading and closing return false, while reads and writes raise
 * kelException.
 */
#include "toolkit/io/kelbinaryfile.h"

#include "toolkit/base/kelexception.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

kelString pathIn(const QTemporaryDir& dir, const char* name)
{
    return kelString::fromQString(dir.filePath(name));
}

QByteArray fileBytes(const kelString& path)
{
    // Plain QFile reads the bytes, so the result does not depend on the class being tested.
    QFile file(path.toQString());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(KelBinaryFile, WritesPrimitivesAndReadsThemBack)
{
    QTemporaryDir dir;
    const kelString path = pathIn(dir, "data.bin");
    const int32_t ints[] = {1, -2};
    const float value = 1.0f;
    {
        kelBinaryFile out;
        EXPECT_EQ(out.getName(), "");
        ASSERT_TRUE(out.openForWriting(path));
        EXPECT_EQ(out.getName(), path);
        out.writeInts(ints, 2);
        out.writeString("site");
        out.writeFloats(&value, 1);
        EXPECT_TRUE(out.close());
        EXPECT_EQ(out.getName(), "");
    }
    // Two ints take 8 bytes, "site" with its closing 0 takes 5 and the float 4, which makes 17.
    // The length is passed because the text holds zero bytes, and QByteArray would otherwise stop
    // at the first one.
    EXPECT_EQ(fileBytes(path), QByteArray("\x00\x00\x00\x01\xFF\xFF\xFF\xFEsite\x00\x3F\x80\x00\x00", 17));

    kelBinaryFile in;
    ASSERT_TRUE(in.load(path));
    EXPECT_EQ(in.getName(), ""); // loading does not open the file for writing
    EXPECT_EQ(in.getBufferSize(), 17);
    EXPECT_EQ(in.readInt(), 1);
    EXPECT_EQ(in.readInt(), -2);
    EXPECT_EQ(in.readString(), "site");
    EXPECT_EQ(in.readFloat(), 1.0f);
}

TEST(KelBinaryFile, OpeningTruncatesAnExistingFile)
{
    QTemporaryDir dir;
    const kelString path = pathIn(dir, "old.bin");
    {
        QFile file(path.toQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old content");
    }
    kelBinaryFile out;
    ASSERT_TRUE(out.openForWriting(path));
    out.writeChar('n');
    EXPECT_TRUE(out.close());
    EXPECT_EQ(fileBytes(path), QByteArray("n"));
}

TEST(KelBinaryFile, WritesWithoutAnOpenFileDoNothing)
{
    kelBinaryFile out;
    const int32_t value = 3;
    EXPECT_NO_THROW(out.writeInts(&value, 1));
    EXPECT_NO_THROW(out.writeString("abc"));
    // Closing a file that was never opened counts as success.
    EXPECT_TRUE(out.close());
}

TEST(KelBinaryFile, UnopenableFiles)
{
    QTemporaryDir dir;
    kelBinaryFile out;
    EXPECT_FALSE(out.openForWriting(pathIn(dir, "missing-folder/data.bin")));
    EXPECT_EQ(out.getName(), "");

    kelBinaryFile in;
    EXPECT_FALSE(in.load(pathIn(dir, "missing.bin")));
    // -1 means that nothing is loaded; a loaded but empty file gives 0 instead.
    EXPECT_EQ(in.getReadPosition(), -1);
    try {
        in.readChar();
        FAIL() << "reading an unloaded stream raised nothing";
    } catch (const kelException& e) {
        EXPECT_EQ(e.getMessage(), "Unable to read char from buffer");
    }
}

TEST(KelBinaryFile, FailedLoadKeepsTheBuffer)
{
    QTemporaryDir dir;
    const kelString path = pathIn(dir, "good.bin");
    kelBinaryFile out;
    ASSERT_TRUE(out.openForWriting(path));
    out.writeChar('g');
    ASSERT_TRUE(out.close());

    kelBinaryFile in;
    ASSERT_TRUE(in.load(path));
    // A failed load must leave the earlier buffer in place, so the byte from good.bin can still be
    // read.
    EXPECT_FALSE(in.load(pathIn(dir, "missing.bin")));
    EXPECT_EQ(in.getBufferSize(), 1);
    EXPECT_EQ(in.readChar(), 'g');
}

TEST(KelBinaryFile, EmptyFileLoadsEmpty)
{
    QTemporaryDir dir;
    const kelString path = pathIn(dir, "empty.bin");
    kelBinaryFile out;
    ASSERT_TRUE(out.openForWriting(path));
    ASSERT_TRUE(out.close());

    kelBinaryFile in;
    ASSERT_TRUE(in.load(path));
    EXPECT_EQ(in.getBufferSize(), 0);
    EXPECT_EQ(in.getReadPosition(), 0);
    EXPECT_THROW(in.readChar(), kelException);
}

TEST(KelBinaryFile, FullDiskIsReported)
{
    // On Linux /dev/full can be opened, but writes that reach it fail with a "no space left"
    // error, just as on a full disk.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    {
        // A write larger than the file buffer reaches the disk at once.
        kelBinaryFile out;
        ASSERT_TRUE(out.openForWriting("/dev/full"));
        const QByteArray big(1 << 20, 'x');
        try {
            out.writeCharData(big.constData(), big.size());
            FAIL() << "a write to a full disk raised nothing";
        } catch (const kelException& e) {
            EXPECT_EQ(e.getMessage(), "Unable to write char data to filestream");
        }
        // The exception does not settle the matter: close still returns false for the failed file.
        EXPECT_FALSE(out.close());
    }
    {
        // A small write sits in the buffer; closing tells that it was lost.
        kelBinaryFile out;
        ASSERT_TRUE(out.openForWriting("/dev/full"));
        const int32_t value = 1;
        out.writeInts(&value, 1);
        EXPECT_FALSE(out.close());
    }
}

} // namespace
