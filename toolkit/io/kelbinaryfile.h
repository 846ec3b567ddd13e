// kelBinaryFile: a binary stream on a file (simulation-data files).
//
// Writing goes to the file opened with openForWriting; while no file is open,
// writes are taken without effect. Reading comes from the whole file read in
// by load, which leaves the file for writing alone. close() tells whether
// everything written reached the file (a full disk shows there at the latest).
#pragma once

#include "toolkit/io/kelstreamable.h"

#include <memory>

class QFile;

class kelBinaryFile : public kelStreamable
{
public:
    kelBinaryFile();
    ~kelBinaryFile() override;

    // The path open for writing; "" when none is open.
    kelString getName() const override;

    // Creates or truncates the file; false when it cannot be opened.
    bool openForWriting(const kelString& path);
    // Closes the output file; false when some of what was written did not
    // reach it.
    bool close();

    bool load(const kelString& path) override;

protected:
    bool writeBytes(const char* data, int count) override;
    const char* sinkWord() const override;

private:
    std::unique_ptr<QFile> mOutput;
    kelString mPath;
};
