/*
 * Turns the events of a child process into text reports and carries text to standard output, a
 * string or a group of streams. Signals of the process land in three slots, which build a text and
 * hand it to the virtual write, so the derived class decides where it ends up. Those slots neither
 * open nor close, while openWriteClose does both around its write. A stream that must be open to
 * take text therefore has to be opened before a watched process starts.
 */
#include "toolkit/io/keloutputstream.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {

QMutex& openWriteCloseMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

kelOutputStream::kelOutputStream(QObject* parent) : QObject(parent) {}

kelOutputStream::~kelOutputStream() = default;

bool kelOutputStream::connectProcess(QProcess* process)
{
    // Without this, a process watched earlier would go on reporting here, and connecting the same
    // one twice would double its reports. Null just ends the watching.
    if (mProcess)
        disconnect(mProcess, nullptr, this, nullptr);
    mProcess = process;
    if (!process)
        return true;
    // QProcess applies this at its next start, so connect before starting.
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Direct: the reports run on the thread that runs the process, while the
    // process still exists and holds its output. A stream made on another
    // thread (a worker's log hub) would otherwise get them queued: too late
    // for the output, and the exit status cannot be queued at all.
    connect(process, &QProcess::started, this, &kelOutputStream::onProcessStarted, Qt::DirectConnection);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &kelOutputStream::onProcessFinished, Qt::DirectConnection);
    connect(process, &QProcess::errorOccurred, this, &kelOutputStream::onProcessError, Qt::DirectConnection);
    return true;
}

kelString kelOutputStream::processStartedText() { return "Process started\n"; }

kelString kelOutputStream::processFinishedText(int exitCode, QProcess::ExitStatus status,
                                               const QByteArray& output)
{
    kelString text = "Process finished with exit code: ";
    text.append(kelString::fromInt(exitCode));
    text.append(" and exit status: ");
    text.append(status == QProcess::NormalExit ? "normal\n" : "crashed\n");
    text.append("Process output:\n");
    text.append(output);
    return text;
}

kelString kelOutputStream::processErrorText(QProcess::ProcessError error)
{
    const char* kind = "unknown error\n";
    switch (error) {
    case QProcess::FailedToStart: kind = "failed to start\n"; break;
    case QProcess::Crashed: kind = "crash\n"; break;
    case QProcess::Timedout: kind = "timeout\n"; break;
    case QProcess::ReadError: kind = "read error\n"; break;
    case QProcess::WriteError: kind = "write error\n"; break;
    case QProcess::UnknownError: break;
    }
    return kelString("Process error: ").append(kelString(kind));
}

void kelOutputStream::onProcessStarted() { write(processStartedText()); }

void kelOutputStream::onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // Reading empties the output buffer of the process. The QPointer is null once the process is
    // destroyed; the report then carries no output.
    const QByteArray output = mProcess ? mProcess->readAllStandardOutput() : QByteArray();
    write(processFinishedText(exitCode, exitStatus, output));
}

// A failed start brings this report alone, as Qt emits no finished signal then; a crash brings
// both.
void kelOutputStream::onProcessError(QProcess::ProcessError error) { write(processErrorText(error)); }

void kelOutputStream::openWriteClose(const QString& text, bool append)
{
    // Waits as long as it takes: writing without the lock would let two
    // truncate-and-write sequences interleave in the shared file.
    QMutexLocker lock(&openWriteCloseMutex());
    // The mutex is not recursive: an open, write or close that called this slot directly would
    // block forever.
    if (open(append ? ModeAppend : ModeWrite)) {
        write(kelString::fromQString(text));
        close();
    }
}

// --- kelConsoleOutputStream

bool kelConsoleOutputStream::open(int) { return true; }
bool kelConsoleOutputStream::close() { return true; }
bool kelConsoleOutputStream::isOpen() const { return true; }

bool kelConsoleOutputStream::write(const kelString& text)
{
    const size_t written = std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // Standard output is often fully buffered when it is not a terminal; unflushed progress would
    // show up late.
    std::fflush(stdout);
    return written == size_t(text.size());
}

// --- kelStringOutputStream

kelStringOutputStream::kelStringOutputStream(kelString* target, bool ownsTarget, QObject* parent)
    : kelOutputStream(parent), mTarget(target), mOwnsTarget(ownsTarget)
{
}

kelStringOutputStream::~kelStringOutputStream() { releaseTarget(); }

// Clearing both members lets close and the destructor each call this without deleting twice.
void kelStringOutputStream::releaseTarget()
{
    if (mOwnsTarget)
        delete mTarget;
    mTarget = nullptr;
    mOwnsTarget = false;
}

bool kelStringOutputStream::open(int mode)
{
    // After close there is no target left, so the stream cannot be opened again.
    if (!mTarget || mode == ModeRead)
        return false;
    mMode = mode;
    return true;
}

bool kelStringOutputStream::close()
{
    releaseTarget();
    mMode = ModeRead;
    return true;
}

// ModeRead doubles as the closed state, since open refuses it.
bool kelStringOutputStream::isOpen() const { return mMode != ModeRead; }

bool kelStringOutputStream::write(const kelString& text)
{
    if (!mTarget)
        return false;
    // Writing "a" then "b" leaves just "b" in ModeWrite; otherwise both are added to the end.
    if (mMode == ModeWrite)
        *mTarget = text;
    else
        mTarget->append(text);
    return true;
}

// --- kelOutputStreamHub

kelOutputStreamHub::~kelOutputStreamHub() { removeAllStreams(); }

bool kelOutputStreamHub::open(int mode)
{
    // The call stands before && so that it runs even after an earlier stream failed.
    bool all = true;
    for (auto& stream : mStreams)
        all = stream->open(mode) && all;
    return all;
}

bool kelOutputStreamHub::close()
{
    bool all = true;
    for (auto& stream : mStreams)
        all = stream->close() && all;
    return all;
}

bool kelOutputStreamHub::isOpen() const
{
    for (const auto& stream : mStreams)
        if (!stream->isOpen())
            return false;
    return true;
}

bool kelOutputStreamHub::write(const kelString& text)
{
    bool all = true;
    for (auto& stream : mStreams)
        all = stream->write(text) && all;
    return all;
}

void kelOutputStreamHub::addStream(kelOutputStream* stream)
{
    // Each entry deletes its stream, so the same one must not be added twice.
    if (stream)
        mStreams.emplace_back(stream);
}

// Deletes the streams without calling close on them first.
void kelOutputStreamHub::removeAllStreams() { mStreams.clear(); }
