// Output streams: where long-running work (content preparation, cloud-store
// transfers, child processes of the content tools) writes its progress text
// without knowing where it goes.
//
// kelOutputStream is the interface; its kinds here write to standard output,
// into a string, or to several streams at once (kelTextFile in
// toolkit/io/keltextfile.h writes to a file). A stream can also watch a child
// process and report its start, end, exit code, merged output and errors.
//
// Threading: a stream is used by one thread at a time. Worker threads that
// share a log file emit a signal connected (queued) to the stream's
// openWriteClose slot, so the stream's own thread does the writing; one
// process-wide mutex keeps two open-write-close sequences apart, and the slot
// waits for it rather than writing without it.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QObject>
#include <QPointer>
#include <QProcess>

#include <memory>
#include <vector>

class kelOutputStream : public QObject
{
    Q_OBJECT
public:
    enum Mode { ModeRead = 0, ModeWrite = 1, ModeAppend = 2 };

    explicit kelOutputStream(QObject* parent = nullptr);
    ~kelOutputStream() override;

    virtual bool open(int mode) = 0;
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool write(const kelString& text) = 0;

    // Watches `process` (not owned): merges its standard error into its
    // standard output and reports its start, end and errors through the slots
    // below, on the thread that runs the process (direct connections), so
    // the caller waiting for it has every report when the wait returns.
    // Returns true.
    bool connectProcess(QProcess* process);

    // The report texts, one write each.
    static kelString processStartedText();
    static kelString processFinishedText(int exitCode, QProcess::ExitStatus status, const QByteArray& output);
    static kelString processErrorText(QProcess::ProcessError error);

public Q_SLOTS:
    void onProcessStarted();
    void onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onProcessError(QProcess::ProcessError error);
    // Opens (appending when asked, else truncating), writes the UTF-8 text and
    // closes, under the process-wide mutex of this slot.
    void openWriteClose(const QString& text, bool append);

private:
    QPointer<QProcess> mProcess;
};

// Prints every text to standard output as it is (no line end added).
class kelConsoleOutputStream : public kelOutputStream
{
    Q_OBJECT
public:
    using kelOutputStream::kelOutputStream;
    bool open(int mode) override;
    bool close() override;
    bool isOpen() const override;
    bool write(const kelString& text) override;
};

// Writes into a kelString. Until opened, every write appends; opened with
// ModeWrite each write replaces the whole text; with ModeAppend it appends.
// Closing forgets the target (deleting it when the stream owns it).
class kelStringOutputStream : public kelOutputStream
{
    Q_OBJECT
public:
    explicit kelStringOutputStream(kelString* target = nullptr, bool ownsTarget = false,
                                   QObject* parent = nullptr);
    ~kelStringOutputStream() override;

    bool open(int mode) override;
    bool close() override;
    bool isOpen() const override;
    bool write(const kelString& text) override;

private:
    void releaseTarget();

    kelString* mTarget;
    bool mOwnsTarget;
    int mMode = ModeRead;
};

// Passes every operation to each of its streams, in the order added; true
// only when every stream answered true (an empty hub answers true). The hub
// owns its streams; they must have no QObject parent.
class kelOutputStreamHub : public kelOutputStream
{
    Q_OBJECT
public:
    using kelOutputStream::kelOutputStream;
    ~kelOutputStreamHub() override;

    bool open(int mode) override;
    bool close() override;
    bool isOpen() const override;
    bool write(const kelString& text) override;

    void addStream(kelOutputStream* stream);
    void removeAllStreams();

private:
    std::vector<std::unique_ptr<kelOutputStream>> mStreams;
};
