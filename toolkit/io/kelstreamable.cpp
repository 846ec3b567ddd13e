/*
 * Encodes numbers and strings into bytes for a sink and decodes them from a read buffer. Number
 * writes meet in writeArray, which sets the byte order and hands one block to the virtual
 * writeBytes; characters go there unconverted. Reads share mReadPosition, which moves on only
 * after the bytes are known to be there. A derived class can supply the sink by overriding
 * writeBytes and must call setBuffer before reads can succeed.
 */
#include "toolkit/io/kelstreamable.h"

#include "toolkit/base/kelexception.h"

#include <QtEndian>

#include <climits>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

// The unsigned integer that carries a value's bytes.
template <typename T>
using Bits = std::conditional_t<sizeof(T) == 2, quint16, quint32>;

// Copies the bits instead of converting the value: 1.0f gives 0x3F800000, not 1. T must be two or
// four bytes wide, as Bits has no wider integer.
template <typename T>
Bits<T> bitsOf(T value)
{
    Bits<T> bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

template <typename T>
T valueOf(Bits<T> bits)
{
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

kelStreamable::~kelStreamable()
{
    clearBuffer();
}

kelString kelStreamable::getName() const
{
    return kelString();
}

void kelStreamable::writeString(const kelString& text)
{
    // Empty text is stored as the single byte 0. A byte 0 inside the text would end it early in
    // readString, and the next read would start in its remainder.
    writeCharData(text.constData(), text.size());
    const char terminator = 0;
    writeCharData(&terminator, 1);
}

void kelStreamable::writeLongs(const int32_t* values, int count)
{
    writeArray(values, count, "long data");
}

void kelStreamable::writeShorts(const int16_t* values, int count)
{
    writeArray(values, count, "short data");
}

void kelStreamable::writeUnsignedInts(const uint32_t* values, int count)
{
    writeArray(values, count, "unsigned int data");
}

void kelStreamable::writeFloats(const float* values, int count)
{
    writeArray(values, count, "float data");
}

// Stores the same bytes as writeLongs; only the word in the error message differs.
void kelStreamable::writeInts(const int32_t* values, int count)
{
    writeArray(values, count, "int data");
}

void kelStreamable::writeCharData(const char* data, int count)
{
    if (data == nullptr || count <= 0)
        return;
    if (!writeBytes(data, count))
        throw kelException(kelString("Unable to write char data to ") + sinkWord());
}

void kelStreamable::writeChar(char c)
{
    if (!writeBytes(&c, 1))
        throw kelException(kelString("Unable to write char to ") + sinkWord());
}

bool kelStreamable::load(const kelString&)
{
    return false;
}

bool kelStreamable::writeBytes(const char*, int)
{
    return true;
}

const char* kelStreamable::sinkWord() const
{
    return "stream";
}

template <typename T>
void kelStreamable::writeArray(const T* values, int count, const char* what)
{
    if (values == nullptr || count <= 0)
        return;
    const kelString refused = kelString("Unable to write ") + what + " to " + sinkWord();
    // Keeps the byte count within int: for four-byte values the limit is 536870911, and one more
    // would overflow the multiplication below.
    if (count > INT_MAX / int(sizeof(T)))
        throw kelException(refused);
    // The caller's array stays as it is: the bytes are encoded into a copy.
    QByteArray bytes;
    try {
        bytes.resize(count * int(sizeof(T)));
    } catch (const std::bad_alloc&) {
        throw kelException(refused);
    }
    // The 16-bit value 258 (0x0102) becomes the bytes 1, 2 in big-endian order and 2, 1 in
    // little-endian.
    char* out = bytes.data();
    for (int i = 0; i < count; ++i, out += sizeof(T)) {
        if (mLittleEndian)
            qToLittleEndian(bitsOf(values[i]), out);
        else
            qToBigEndian(bitsOf(values[i]), out);
    }
    if (!writeBytes(bytes.constData(), bytes.size()))
        throw kelException(refused);
}

void kelStreamable::requireBytes(int count, const char* what)
{
    // With 10 bytes and position 8, a four-byte read finds 2 left and throws. The test for a
    // negative position is needed because an empty buffer at -1 would seem to have one byte left.
    if (mReadPosition < 0 || mBuffer.size() - mReadPosition < count) {
        mRanOut = true;
        throw kelException(kelString("Unable to read ") + what + " from buffer");
    }
}

template <typename T>
T kelStreamable::readValue(const char* what)
{
    requireBytes(int(sizeof(T)), what);
    const char* in = mBuffer.constData() + mReadPosition;
    const Bits<T> bits = mLittleEndian ? qFromLittleEndian<Bits<T>>(in) : qFromBigEndian<Bits<T>>(in);
    mReadPosition += int32_t(sizeof(T));
    return valueOf<T>(bits);
}

char kelStreamable::readChar()
{
    requireBytes(1, "char");
    return mBuffer.at(mReadPosition++);
}

int32_t kelStreamable::readInt()
{
    return readValue<int32_t>("int");
}

int16_t kelStreamable::readShort()
{
    return readValue<int16_t>("short");
}

float kelStreamable::readFloat()
{
    return readValue<float>("float");
}

kelString kelStreamable::readString()
{
    requireBytes(1, "char");
    const int end = mBuffer.indexOf('\0', mReadPosition);
    // A string without its terminator would run past the end of the buffer.
    if (end < 0) {
        mRanOut = true;
        throw kelException("Unable to read char from buffer");
    }
    // For the bytes a, b, 0, c read from position 0, end is 2, the text is "ab" and the next read
    // starts at 3.
    kelString text(mBuffer.mid(mReadPosition, end - mReadPosition));
    mReadPosition = end + 1;
    return text;
}

void kelStreamable::clearBuffer()
{
    mBuffer = QByteArray();
    mReadPosition = -1;
    mRanOut = false;
}

void kelStreamable::setBuffer(const QByteArray& bytes)
{
    mBuffer = bytes;
    // Empty bytes also get position 0; the first read then throws and sets mRanOut.
    mReadPosition = 0;
    mRanOut = false;
}
