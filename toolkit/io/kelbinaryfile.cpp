/*
 * Connects the binary stream to files through QFile. mOutput is the state of the writing side: set
 * between a successful openForWriting and close, null otherwise. Reading never touches it, as load
 * uses a file of its own.
 */
#include "toolkit/io/kelbinaryfile.h"

#include <QFile>

#include <climits>

kelBinaryFile::kelBinaryFile() = default;

kelBinaryFile::~kelBinaryFile()
{
    close();
}

kelString kelBinaryFile::getName() const
{
    return mPath;
}

bool kelBinaryFile::openForWriting(const kelString& path)
{
    // The earlier file is closed even if the new one then fails to open, which leaves nothing open
    // and the name empty.
    close();
    auto file = std::make_unique<QFile>(path.toQString());
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    mOutput = std::move(file);
    mPath = path;
    return true;
}

bool kelBinaryFile::close()
{
    mPath = kelString();
    if (!mOutput)
        return true;
    // The error is read before closing as well, because a successful close clears it.
    bool complete = mOutput->flush() && mOutput->error() == QFileDevice::NoError;
    mOutput->close();
    complete = complete && mOutput->error() == QFileDevice::NoError;
    mOutput.reset();
    return complete;
}

bool kelBinaryFile::load(const kelString& path)
{
    QFile input(path.toQString());
    if (!input.open(QIODevice::ReadOnly) || input.size() > INT_MAX)
        return false;
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return false;
    // Reached only after a complete read, so a failed load leaves the buffer alone.
    setBuffer(bytes);
    return true;
}

bool kelBinaryFile::writeBytes(const char* data, int count)
{
    if (!mOutput)
        return true;
    return mOutput->write(data, count) == count;
}

const char* kelBinaryFile::sinkWord() const
{
    return "filestream";
}
