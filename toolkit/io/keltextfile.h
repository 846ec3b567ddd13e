// kelTextFile: every text file of the system is read and written through it.
//
// As an output stream it is opened on one file and written piece by piece
// (logs, progress). Its static whole-file operations read a file (opening the
// "<Compressed>" and "<CompressedEncrypted>" envelopes of kelTextCodec),
// write a file (creating its folder, wrapping the text on request), read a
// file's first characters, append a text and search a file for a text.
//
// Whole-file writes go to a temporary file that replaces the target only
// once everything was written, so a failed or interrupted write leaves the
// old file as it was. saveFile is that one checked writer (every whole-file
// write of the system ends in it); saveFileKeepingBackup first keeps the
// previous file beside it, written the same way. Both say why a write
// failed, for the message that names the file. Reads accept LF and CR LF line ends (CR LF is read as LF).
//
// Paths are UTF-8. A leading "file:///" is dropped where noted; on POSIX the
// path keeps its leading "/" ("file:///home/u/x" is "/home/u/x").
//
// Macros in paths: the data-holder layer expands "$$_" group "::" name "_$$"
// macros and installs its expander through kelMacroHook; until then nothing
// is expanded. It is applied to the path given to the constructor, to the
// path of writeTextFile, and to the path and text of writeTextFilePlain —
// and nowhere else. Expansion is meant for author-written path templates: a
// caller whose path comes from content, a page or a data holder checks the
// expanded path with kelFileUtils::isPathInFolder against the folder it
// belongs in before reading or writing.
//
// Threading: a kelTextFile object is used by one thread at a time; the static
// operations may run on any thread (the expander must then be safe to call
// from that thread). kelTextFileThread bodies run one after another under one
// process-wide mutex.
#pragma once

#include "toolkit/io/keloutputstream.h"
#include "toolkit/text/kelstring.h"

#include <QThread>

#include <functional>
#include <memory>

class QFile;

class kelTextFile : public kelOutputStream
{
    Q_OBJECT
public:
    // Modes 0-2 of kelOutputStream::Mode; any other value opens for reading.
    static constexpr int ModeNoOpen = 3;

    // What readTextFile found.
    enum Status {
        StatusPlain = 1,
        StatusCompressed = 2,  // also: an enciphered envelope left closed for want of a key
        StatusEnciphered = 3,
        StatusFailed = 4
    };

    kelTextFile(const kelString& path, int mode, QObject* parent = nullptr);
    ~kelTextFile() override;

    bool open(int mode) override;
    bool close() override;
    bool isOpen() const override;
    bool write(const kelString& text) override;
    // The next line, line end included; true when at least one byte was read.
    bool readLine(kelString& line);
    kelString path() const { return mPath; }

    // Reads a whole file (leading "file:///" dropped). Plain text: status 1.
    // An envelope within the first 25 characters is opened with the key
    // (status 2 compressed, 3 enciphered); an enciphered one without a key is
    // handed back as it is (status 2). False with status 4 and an empty text
    // when the file cannot be read, is empty, or its envelope does not open.
    static bool readTextFile(const kelString& path, kelString& text, const kelString& key = kelString(),
                             int* status = nullptr);

    // Writes a whole file, creating its folder. With a key or `compress` the
    // text is wrapped ("<CompressedEncrypted>" for a key, else "<Compressed>");
    // a text that already is an envelope is kept when `previousKey` equals the
    // key, else opened with `previousKey` and wrapped again. False when the
    // envelope cannot be opened or made, or the file cannot be written (then
    // `reason`, when given, says why); an empty text is written as an empty
    // file.
    static bool writeTextFile(const kelString& path, const kelString& text, bool compress = false,
                              const kelString& key = kelString(),
                              const kelString& previousKey = kelString(), kelString* reason = nullptr);

    // Writes the bytes as the whole file (no macros, no envelope), creating
    // its folder. The count, the flush and the size are checked before the
    // temporary file is renamed over the target, because a full disk can
    // fail the last flush without the rename noticing. False when any of it
    // fails; then `reason`, when given, holds the system's words and the
    // previous file is untouched.
    static bool saveFile(const kelString& path, const QByteArray& bytes, kelString* reason = nullptr);

    // The temporary file saveFile writes beside its target is hidden (its
    // name begins with ".", so no file dialog lists it) and named
    // "." + target name + kTemporaryInfix + six characters. A write cut short
    // (the program killed mid-save) can leave one behind: the program
    // removes them at its next start from the folders it writes to, and
    // only names of this pattern.
    static constexpr const char* kTemporaryInfix = ".saving-";
    static bool isTemporaryName(const kelString& fileName);
    // Removes every such file below the folder (all depths); how many.
    static int removeTemporaries(const kelString& folder);

    // saveFile, after keeping the previous file (when there is one) as path
    // + backupSuffix through saveFile too. A failed backup writes nothing
    // more; a failed save leaves the previous file and the new backup.
    static bool saveFileKeepingBackup(const kelString& path, const QByteArray& bytes,
                                      const kelString& backupSuffix, kelString* reason = nullptr);

    // Reads a file whose envelope may start anywhere (no key): a file read as
    // plain is passed through kelTextCodec::unwrapEnvelope. False when the file
    // cannot be read or such an envelope does not open.
    static bool readEnvelopeFile(const kelString& path, kelString& text);

    // The first `count` bytes of the file; with `skipWhitespace`, tab, line
    // feed, carriage return and space are passed over and not counted. Empty
    // when the file cannot be opened.
    static kelString readFileHead(const kelString& path, int count, bool skipWhitespace);

    // Appends the text to the file, creating it when missing.
    static bool writeTextFilePlain(const kelString& path, const kelString& text);

    // True at the first line holding `a` where `b` does not occur or first
    // occurs after `a`'s first occurrence (an empty `b` never occurs).
    static bool fileContainsText(const kelString& path, const kelString& a, const kelString& b);

private:
    std::unique_ptr<QFile> mDevice;
    kelString mPath;
};

// Writes a whole plain file on a thread of its own and reports when done, so
// the user interface does not wait for the disk. The only action is "write".
// Usually: connect finished() to deleteLater() and start().
class kelTextFileThread : public QThread
{
    Q_OBJECT
public:
    kelTextFileThread(const kelString& action, const kelString& path, const kelString& text,
                      QObject* parent = nullptr);

Q_SIGNALS:
    void textFileOperationFinished(bool success, QString action, QString path);

protected:
    void run() override;

private:
    kelString mAction;  // lower-cased
    kelString mPath;
    kelString mText;
};
