/*
 * Checks a named stream kept in memory: load ignores its path argument, copies all bytes written
 * so far into the read buffer and sets the read position to 0.
 */
#include "toolkit/io/kelbinaryobject.h"

#include "toolkit/base/kelexception.h"

#include <gtest/gtest.h>

namespace {

TEST(KelBinaryObject, KeepsItsName)
{
    kelBinaryObject stream("snapshot-1");
    EXPECT_EQ(stream.getName(), "snapshot-1");
    stream.writeString("x");
    EXPECT_EQ(stream.getName(), "snapshot-1");
}

TEST(KelBinaryObject, LoadCopiesEverythingWrittenFromTheStart)
{
    kelBinaryObject stream("twice");
    const int32_t first = 7;
    const int32_t second = 8;
    stream.writeInts(&first, 1);
    ASSERT_TRUE(stream.load("ignored/path"));
    EXPECT_EQ(stream.getBufferSize(), 4);
    EXPECT_EQ(stream.readInt(), 7);

    stream.writeInts(&second, 1);
    ASSERT_TRUE(stream.load(""));
    // Reading the first int did not remove it from what was written, so the second load holds
    // both, 4 + 4 = 8 bytes.
    EXPECT_EQ(stream.getBufferSize(), 8);
    EXPECT_EQ(stream.getReadPosition(), 0);
    EXPECT_EQ(stream.readInt(), 7);
    EXPECT_EQ(stream.readInt(), 8);
}

TEST(KelBinaryObject, EmptyStreamLoadsEmpty)
{
    kelBinaryObject stream("empty");
    ASSERT_TRUE(stream.load(""));
    EXPECT_EQ(stream.getBufferSize(), 0);
    EXPECT_EQ(stream.getReadPosition(), 0);
    EXPECT_THROW(stream.readChar(), kelException);
}

} // namespace
