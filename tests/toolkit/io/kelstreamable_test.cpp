/*
 * Fixes the byte format and the error messages that the binary streams share, mostly through a
 * kelBinaryObject, which keeps its bytes in memory. Written values become bytes, big-endian unless
 * switched, and load makes them readable from the start, in the order they were written. Failed
 * reads and writes raise kelException with a text naming the kind of value, and a helper turns
 * that into a string to compare. Two further streams show the edges: one refuses its writes, and
 * the plain base class accepts them but keeps nothing.
 */
#include "toolkit/io/kelstreamable.h"

#include "toolkit/base/kelexception.h"
#include "toolkit/io/kelbinaryobject.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Everything written so far, as bytes (the object's stream read back whole).
QByteArray bytesOf(kelBinaryObject& stream)
{
    EXPECT_TRUE(stream.load(""));
    QByteArray bytes;
    // Reading moves the read position but leaves the buffer size alone, so the loop stops just
    // after the last byte.
    for (int i = 0; i < stream.getBufferSize(); ++i)
        bytes.append(stream.readChar());
    return bytes;
}

// Turns the outcome into text, so one comparison covers both whether something was raised and what
// it said. Other exception types are not caught here and go on to the framework.
kelString messageOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const kelException& e) {
        return e.getMessage();
    }
    return "(nothing raised)";
}

TEST(KelStreamable, MultiByteValuesAreBigEndian)
{
    const int32_t one = 1;
    const int32_t minusTwo = -2;
    const int16_t shortOne = 1;
    const int16_t shortMinusTwo = -2;
    const uint32_t unsignedValue = 0x89ABCDEFu;
    const float floatOne = 1.0f;
    const float floatMinusHalf = -0.5f;
    // Each row writes one value and gives its exact bytes. For example, -0.5f has the bit pattern
    // BF000000 and must come out as BF 00 00 00. Longs take 4 bytes like ints, and strings end
    // with a 0 byte, so even an empty one takes 1. Lengths are given because many rows contain
    // zero bytes.
    const struct
    {
        const char* name;
        std::function<void(kelStreamable&)> write;
        QByteArray bytes;
    } cases[] = {
        {"int 1", [&](kelStreamable& s) { s.writeInts(&one, 1); }, QByteArray("\x00\x00\x00\x01", 4)},
        {"int -2", [&](kelStreamable& s) { s.writeInts(&minusTwo, 1); }, QByteArray("\xFF\xFF\xFF\xFE", 4)},
        {"long -2", [&](kelStreamable& s) { s.writeLongs(&minusTwo, 1); }, QByteArray("\xFF\xFF\xFF\xFE", 4)},
        {"short 1", [&](kelStreamable& s) { s.writeShorts(&shortOne, 1); }, QByteArray("\x00\x01", 2)},
        {"short -2", [&](kelStreamable& s) { s.writeShorts(&shortMinusTwo, 1); }, QByteArray("\xFF\xFE", 2)},
        {"unsigned", [&](kelStreamable& s) { s.writeUnsignedInts(&unsignedValue, 1); },
         QByteArray("\x89\xAB\xCD\xEF", 4)},
        {"float 1", [&](kelStreamable& s) { s.writeFloats(&floatOne, 1); }, QByteArray("\x3F\x80\x00\x00", 4)},
        {"float -0.5", [&](kelStreamable& s) { s.writeFloats(&floatMinusHalf, 1); },
         QByteArray("\xBF\x00\x00\x00", 4)},
        {"char", [&](kelStreamable& s) { s.writeChar('A'); }, QByteArray("A")},
        {"char data", [&](kelStreamable& s) { s.writeCharData("ab\0c", 4); }, QByteArray("ab\0c", 4)},
        {"string", [&](kelStreamable& s) { s.writeString("ab"); }, QByteArray("ab\0", 3)},
        {"empty string", [&](kelStreamable& s) { s.writeString(""); }, QByteArray("\0", 1)},
        {"no ints", [&](kelStreamable& s) { s.writeInts(&one, 0); }, QByteArray()},
    };
    for (const auto& c : cases) {
        kelBinaryObject stream("bytes");
        c.write(stream);
        // Hex text keeps unprintable bytes readable when a comparison fails.
        EXPECT_EQ(bytesOf(stream).toHex(' '), c.bytes.toHex(' ')) << c.name;
    }
}

TEST(KelStreamable, ArraysAreWrittenInOrderAndLeftUntouched)
{
    int32_t values[] = {1, 0x01020304};
    kelBinaryObject stream("array");
    stream.writeInts(values, 2);
    EXPECT_EQ(bytesOf(stream), QByteArray("\x00\x00\x00\x01\x01\x02\x03\x04", 8));
    // The caller's array must keep its values, so any change of byte order has to be made on a
    // copy.
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 0x01020304);
}

TEST(KelStreamable, ValuesReadBackInWrittenOrder)
{
    const int32_t ints[] = {0, -1, std::numeric_limits<int32_t>::min(), 123456789};
    const int16_t shorts[] = {-32768, 32767, 7};
    // The smallest denormal float has only its lowest bit set, so it would be lost if the value
    // were rounded or flushed to zero on the way. Exact equality is meant here, since the bits are
    // stored as they are.
    const float floats[] = {0.1f, -3.5e30f, std::numeric_limits<float>::denorm_min()};
    kelBinaryObject stream("roundtrip");
    stream.writeInts(ints, 4);
    stream.writeString("name");
    stream.writeShorts(shorts, 3);
    stream.writeFloats(floats, 3);
    stream.writeChar('x');
    ASSERT_TRUE(stream.load(""));
    for (int32_t v : ints)
        EXPECT_EQ(stream.readInt(), v);
    EXPECT_EQ(stream.readString(), "name");
    for (int16_t v : shorts)
        EXPECT_EQ(stream.readShort(), v);
    for (float v : floats)
        EXPECT_EQ(stream.readFloat(), v);
    EXPECT_EQ(stream.readChar(), 'x');
    // Both being equal shows that each read took exactly as many bytes as its write produced.
    EXPECT_EQ(stream.getReadPosition(), stream.getBufferSize());
}

TEST(KelStreamable, StringsAreNulTerminated)
{
    kelBinaryObject stream("strings");
    // The explicit length 3 puts the inner 0 byte into the string; without it the text would end
    // after "a".
    stream.writeString(kelString("a\0b", 3));
    stream.writeString("");
    ASSERT_TRUE(stream.load(""));
    // The bytes are a, 0, b and a closing 0, then a single 0 for the empty string: 4 + 1 = 5.
    EXPECT_EQ(stream.getBufferSize(), 5);
    // Reading stops at the byte 0 inside: the rest comes back as the next string.
    EXPECT_EQ(stream.readString(), "a");
    EXPECT_EQ(stream.readString(), "b");
    EXPECT_EQ(stream.readString(), "");
    EXPECT_EQ(messageOf([&] { stream.readString(); }), "Unable to read char from buffer");
}

TEST(KelStreamable, LittleEndianSwitch)
{
    const int32_t one = 1;
    const float floatOne = 1.0f;
    kelBinaryObject stream("little");
    // The switch applies to reading as well as writing, so it must be set the same way for both.
    stream.setLittleEndian(true);
    stream.writeInts(&one, 1);
    stream.writeFloats(&floatOne, 1);
    EXPECT_EQ(bytesOf(stream), QByteArray("\x01\x00\x00\x00\x00\x00\x80\x3F", 8));
    // Collecting the bytes moved the read position to the end; loading again sets it back to 0.
    ASSERT_TRUE(stream.load(""));
    EXPECT_EQ(stream.readInt(), 1);
    EXPECT_EQ(stream.readFloat(), 1.0f);
}

TEST(KelStreamable, ReadsPastTheEndRaiseAndConsumeNothing)
{
    kelBinaryObject stream("short");
    // Three bytes are too few for an int or a float but enough for one short, 00 05 = 5, which
    // leaves the single byte 41, the letter A.
    stream.writeCharData("\x00\x05\x41", 3);
    ASSERT_TRUE(stream.load(""));
    EXPECT_EQ(messageOf([&] { stream.readInt(); }), "Unable to read int from buffer");
    EXPECT_EQ(messageOf([&] { stream.readFloat(); }), "Unable to read float from buffer");
    EXPECT_EQ(stream.getReadPosition(), 0);
    EXPECT_EQ(stream.readShort(), 5);
    EXPECT_EQ(messageOf([&] { stream.readShort(); }), "Unable to read short from buffer");
    EXPECT_EQ(messageOf([&] { stream.readString(); }), "Unable to read char from buffer");
    // The failed string read had a letter to take but no closing 0 after it. The position must
    // still be 2, so that the letter can be read by the next call.
    EXPECT_EQ(stream.getReadPosition(), 2);
    EXPECT_EQ(stream.readChar(), 'A');
    EXPECT_EQ(messageOf([&] { stream.readChar(); }), "Unable to read char from buffer");
}

TEST(KelStreamable, NothingLoadedMeansNothingToRead)
{
    kelBinaryObject stream("empty");
    // -1 stands for "nothing loaded", as opposed to 0 for the start of a buffer.
    EXPECT_EQ(stream.getReadPosition(), -1);
    EXPECT_EQ(stream.getBufferSize(), 0);
    EXPECT_EQ(messageOf([&] { stream.readChar(); }), "Unable to read char from buffer");
    EXPECT_EQ(messageOf([&] { stream.readInt(); }), "Unable to read int from buffer");
    stream.writeChar('a');
    ASSERT_TRUE(stream.load(""));
    // Clearing leads back to the state before any load, not to an empty loaded buffer.
    stream.clearBuffer();
    EXPECT_EQ(stream.getReadPosition(), -1);
    EXPECT_EQ(stream.getBufferSize(), 0);
    EXPECT_EQ(messageOf([&] { stream.readChar(); }), "Unable to read char from buffer");
}

// A sink that refuses every write: each primitive names itself and the kind.
class RefusingStream : public kelStreamable
{
protected:
    bool writeBytes(const char*, int) override { return false; }
};

TEST(KelStreamable, RefusedWritesNameThePrimitive)
{
    RefusingStream stream;
    const int32_t i = 1;
    const int16_t s = 1;
    const uint32_t u = 1;
    const float f = 1;
    EXPECT_EQ(messageOf([&] { stream.writeChar('a'); }), "Unable to write char to stream");
    EXPECT_EQ(messageOf([&] { stream.writeCharData("a", 1); }), "Unable to write char data to stream");
    // A string is reported as char data, with the same text as writeCharData.
    EXPECT_EQ(messageOf([&] { stream.writeString("a"); }), "Unable to write char data to stream");
    EXPECT_EQ(messageOf([&] { stream.writeShorts(&s, 1); }), "Unable to write short data to stream");
    EXPECT_EQ(messageOf([&] { stream.writeInts(&i, 1); }), "Unable to write int data to stream");
    EXPECT_EQ(messageOf([&] { stream.writeUnsignedInts(&u, 1); }),
              "Unable to write unsigned int data to stream");
    EXPECT_EQ(messageOf([&] { stream.writeLongs(&i, 1); }), "Unable to write long data to stream");
    EXPECT_EQ(messageOf([&] { stream.writeFloats(&f, 1); }), "Unable to write float data to stream");
    // Nothing to write is not a failure.
    EXPECT_EQ(messageOf([&] { stream.writeInts(&i, 0); }), "(nothing raised)");
}

TEST(KelStreamable, BaseStreamKeepsNothing)
{
    kelStreamable stream;
    const int32_t i = 1;
    stream.writeInts(&i, 1);
    stream.writeString("abc");
    EXPECT_EQ(stream.getName(), "");
    // The base class has no source to load from, so load returns false whatever the path, while
    // the writes above pass without an exception.
    EXPECT_FALSE(stream.load("anything"));
    EXPECT_EQ(stream.getBufferSize(), 0);
}

} // namespace
