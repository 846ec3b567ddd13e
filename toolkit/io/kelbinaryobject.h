// kelBinaryObject: a named binary stream held in memory (the snapshots a
// model keeps between runs).
//
// Every write appends to the memory stream. load() copies everything written
// so far, from the first byte, into the read buffer; later writes keep
// appending, and a later load copies the whole stream again. Once the memory
// stream has refused a write it refuses every later one and load() fails, so
// a snapshot is never read back with a hole in it.
#pragma once

#include "toolkit/io/kelstreamable.h"

class kelBinaryObject : public kelStreamable
{
public:
    explicit kelBinaryObject(const kelString& name);

    kelString getName() const override;

    // The path is not used: the bytes come from the memory stream.
    bool load(const kelString& path) override;

    // Everything written so far, from the first byte; false (bytes left
    // empty) once the stream has refused a write.
    bool written(QByteArray& bytes) const;

protected:
    bool writeBytes(const char* data, int count) override;

private:
    const kelString mName;
    QByteArray mStream;
    bool mFailed = false;
};
