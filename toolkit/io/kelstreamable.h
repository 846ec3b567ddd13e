// kelStreamable: a flat sequence of typed binary values, written and read back
// in the same order by the caller (simulation-data files, model snapshots).
//
// The stream adds nothing of its own: no header, no lengths, no type tags.
// Multi-byte values are big-endian (littleEndian switches to little-endian;
// nothing in the system sets it); strings are their bytes and one byte 0.
//
// Writing and reading are separate: writes go to the kind's sink (a file, a
// memory stream), reads come from the read buffer that load() fills. A read
// past the end of the buffer throws kelException and consumes nothing. A
// write the sink refuses throws kelException naming the primitive and the
// kind of stream. The base class is a sink that takes everything and keeps
// nothing.
//
// A stream belongs to the one operation that made it; no locking.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QByteArray>

#include <cstdint>

class kelStreamable
{
public:
    kelStreamable() = default;
    kelStreamable(const kelStreamable&) = delete;
    kelStreamable& operator=(const kelStreamable&) = delete;
    virtual ~kelStreamable();

    virtual kelString getName() const;

    virtual void writeString(const kelString& text);
    // "long" is the 32-bit signed integer of the stored formats.
    virtual void writeLongs(const int32_t* values, int count);
    virtual void writeShorts(const int16_t* values, int count);
    virtual void writeUnsignedInts(const uint32_t* values, int count);
    virtual void writeFloats(const float* values, int count);
    virtual void writeInts(const int32_t* values, int count);
    virtual void writeCharData(const char* data, int count);
    virtual void writeChar(char c);

    // Fills the read buffer; false (buffer unchanged) when nothing could be read.
    virtual bool load(const kelString& path);

    char readChar();
    int32_t readInt();
    int16_t readShort();
    float readFloat();
    // The bytes up to the next byte 0, which is consumed.
    kelString readString();

    // Frees the read buffer: size 0, position -1.
    void clearBuffer();
    int32_t getReadPosition() const { return mReadPosition; }
    int32_t getBufferSize() const { return mBuffer.size(); }
    // Whether a read since the buffer was filled asked for more than it held:
    // the data end before the reader did, even where the reader took the
    // failure as a refusal of its own.
    bool ranOut() const { return mRanOut; }

    bool isLittleEndian() const { return mLittleEndian; }
    void setLittleEndian(bool little) { mLittleEndian = little; }

protected:
    // Hands encoded bytes to the sink; false when the sink refused them. The
    // base sink takes everything and keeps nothing.
    virtual bool writeBytes(const char* data, int count);
    // "stream" or "filestream", for the messages of refused writes.
    virtual const char* sinkWord() const;

    // Replaces the read buffer and starts reading at its first byte.
    void setBuffer(const QByteArray& bytes);

private:
    void requireBytes(int count, const char* what);
    template <typename T>
    void writeArray(const T* values, int count, const char* what);
    template <typename T>
    T readValue(const char* what);

    bool mLittleEndian = false;
    QByteArray mBuffer;
    // -1 while there is no buffer.
    int32_t mReadPosition = -1;
    bool mRanOut = false;
};
