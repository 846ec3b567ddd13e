/*
 * Holds two ways of handling text files: an object that keeps one file open and works on it piece
 * by piece, and static operations that take a path and finish in one call. writeTextFile settles
 * the stored form in memory first and then hands the bytes to saveFile, which fills a temporary
 * file and renames it over the target. saveFileKeepingBackup goes through saveFile twice, and
 * readEnvelopeFile builds on readTextFile. Appending is the exception: it writes straight into the
 * existing file.
 */
#include "toolkit/io/keltextfile.h"

#include "toolkit/io/kelfileutils.h"
#include "toolkit/text/kelmacrohook.h"
#include "toolkit/text/keltextcodec.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// Length of the longest envelope mark, "%3CCompressedEncrypted%3E": 3 + 19 + 3 characters. A
// shorter head would cut that mark and readTextFile would take the envelope for a merely
// compressed one.
constexpr int kSniffLength = 25;

kelString expandMacros(const kelString& text) { return kelMacroHook::expand(text); }

// Drops a leading "file:///". On POSIX the path after it is absolute, so one
// "/" stays; on Windows a drive letter follows.
kelString localPath(const kelString& path)
{
    if (!path.startsWith("file:///"))
        return path;
#ifdef Q_OS_WIN
    return path.mid(8);
#else
    int start = 7;
    while (start + 1 < path.size() && path.at(start + 1) == '/')
        ++start;
    return path.mid(start);
#endif
}

QIODevice::OpenMode openModeFor(int mode)
{
    switch (mode) {
    case kelOutputStream::ModeWrite: return QIODevice::WriteOnly | QIODevice::Truncate;
    case kelOutputStream::ModeAppend: return QIODevice::WriteOnly | QIODevice::Append;
    default: return QIODevice::ReadOnly;
    }
}

// The text as it should be stored: wrapped when asked, re-wrapped when it is
// an envelope made with another key. False when that cannot be done.
bool storedForm(const kelString& text, bool compress, const kelString& key,
                const kelString& previousKey, kelString& stored)
{
    // Set first, so that each early "true" below hands the text back unchanged.
    stored = text;
    if ((key.isEmpty() && !compress) || text.isEmpty())
        return true;
    kelString plain = text;
    if (kelTextCodec::isEnvelope(text)) {
        // The envelope already fits the key. This also keeps a compressed text from being wrapped
        // twice when both keys are empty.
        if (previousKey == key)
            return true;
        if (!kelTextCodec::unwrapEnvelope(previousKey, text, plain))
            return false;
        // An envelope around nothing is stored as an empty file, just as an empty text is.
        if (plain.isEmpty()) {
            stored = plain;
            return true;
        }
    }
    return kelTextCodec::wrapEnvelope(key, plain, stored);
}

} // namespace

kelTextFile::kelTextFile(const kelString& path, int mode, QObject* parent)
    : kelOutputStream(parent), mPath(expandMacros(path))
{
    // The result of open() is dropped here; callers learn it from isOpen().
    if (mode != ModeNoOpen)
        open(mode);
}

kelTextFile::~kelTextFile() { close(); }

// Whatever was open is closed first, even when the mode is ModeNoOpen or the new open fails. After
// a failed open the device object remains but is not open, which is why isOpen() tests both.
bool kelTextFile::open(int mode)
{
    close();
    if (mode == ModeNoOpen)
        return false;
    mDevice = std::make_unique<QFile>(mPath.toQString());
    return mDevice->open(openModeFor(mode));
}

bool kelTextFile::close()
{
    if (!mDevice)
        return false;
    if (mDevice->isOpen())
        mDevice->close();
    mDevice.reset();
    // True means that a device was held, not that its file had been opened successfully.
    return true;
}

bool kelTextFile::isOpen() const { return mDevice && mDevice->isOpen(); }

bool kelTextFile::write(const kelString& text)
{
    if (!isOpen())
        return false;
    // Flushed at once so that a failing disk shows in this write's result.
    return mDevice->write(text) == text.size() && mDevice->flush();
}

bool kelTextFile::readLine(kelString& line)
{
    if (!isOpen())
        return false;
    line = mDevice->readLine();
    // A blank line still arrives as its line end, so an empty result means the end of the file or
    // a failed read.
    return !line.isEmpty();
}

bool kelTextFile::readTextFile(const kelString& path, kelString& text, const kelString& key, int* status)
{
    int found = StatusPlain;
    // Every way out passes through here, so the status and the text agree: a failure clears
    // whatever had been read so far.
    auto finish = [&](int result) {
        if (status)
            *status = result;
        if (result == StatusFailed)
            text = kelString();
        return result != StatusFailed;
    };

    QFile file(localPath(path).toQString());
    if (!file.open(QIODevice::ReadOnly))
        return finish(StatusFailed);
    QByteArray content = file.readAll();
    // An empty file counts as a failure, so a file that writeTextFile made from an empty text does
    // not read back as a success.
    if (content.isEmpty() || file.error() != QFileDevice::NoError)
        return finish(StatusFailed);
    content.replace("\r\n", "\n");
    text = content;

    const kelString head = text.left(kSniffLength);
    // The marks are given without their closing bracket, so one test catches both kinds of
    // envelope; the next step tells them apart.
    if (!head.QByteArray::contains("<Compressed") && !head.QByteArray::contains("%3CCompressed"))
        return finish(found);

    found = StatusCompressed;
    const bool enciphered =
        head.QByteArray::contains("<CompressedEncrypted>") || head.QByteArray::contains("%3CCompressedEncrypted%3E");
    if (enciphered) {
        if (key.isEmpty())
            return finish(found);  // left closed: the caller gets the envelope itself
        found = StatusEnciphered;
    }
    kelString opened;
    if (!kelTextCodec::unwrapEnvelope(key, text, opened))
        return finish(StatusFailed);
    text = opened;
    return finish(found);
}

bool kelTextFile::writeTextFile(const kelString& path, const kelString& text, bool compress,
                                const kelString& key, const kelString& previousKey, kelString* reason)
{
    kelString stored;
    if (!storedForm(text, compress, key, previousKey, stored)) {
        if (reason)
            *reason = "the text could not be wrapped in its envelope";
        return false;
    }

    return saveFile(expandMacros(localPath(path)), stored, reason);
}

bool kelTextFile::saveFile(const kelString& path, const QByteArray& bytes, kelString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = kelString::fromQString(why);
        return false;
    };
    // No folder is made for a bare file name or for a file directly under "/", where the slash is
    // at index 0.
    const int slash = path.lastSlashIndex();
    if (slash > 0 && !kelFileUtils::makePath(path.left(slash)))
        return fail("cannot create the folder " + path.left(slash).toQString());

    // The target itself when it is a link, so that the link stays.
    const QFileInfo given(path.toQString());
    const QFileInfo target(given.isSymLink() ? given.symLinkTarget() : given.absoluteFilePath());
    if (target.isDir())
        return fail("Filename refers to a directory");
    // The temporary file lies in the target's own folder because a rename replaces a file in one
    // step only within one file system. Saving "notes.txt" uses a name such as
    // ".notes.txt.saving-Ab12Cd"; isTemporaryName depends on this shape. Until auto-removal is
    // switched off at the end, each failing return deletes the file.
    QTemporaryFile file(target.absolutePath() + "/." + target.fileName() + kTemporaryInfix + "XXXXXX");
    if (!file.open())
        return fail(file.errorString());
    // A short write (a full disk, a size limit) can leave Qt's device without
    // an error flag, and the rename would then put a truncated file in
    // place: check the count, the flush, the size and the sync first.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size() ||
        ::fsync(file.handle()) != 0) {
        // The most telling reason comes first: the device's own error, then a size that falls
        // short, and errno last, for cases such as a failed fsync that Qt knows nothing of.
        const QString why = file.error() != QFileDevice::NoError
                                ? file.errorString()
                                : file.size() != bytes.size()
                                      ? QString("only %1 of %2 bytes were written").arg(file.size()).arg(bytes.size())
                                      : QString::fromLocal8Bit(std::strerror(errno));
        return fail(why);
    }
    // The file keeps the permissions it had; a new one gets the usual
    // owner-writable, all-readable ones rather than the temporary file's.
    const QFileDevice::Permissions permissions =
        target.exists() ? target.permissions()
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                              QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Set before the rename, so that the target does not appear under its name with the temporary
    // file's narrower permissions.
    file.setPermissions(permissions);
    file.close();
    // QFile::rename refuses to replace an existing file, so the system's rename is called
    // directly.
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
    return true;
}

bool kelTextFile::isTemporaryName(const kelString& fileName)
{
    const QString name = fileName.toQString();
    // The last occurrence counts, as the target's own name may contain the infix. In
    // ".a.saving-Ab12Cd" it is at 2, and 2 + 8 + 6 gives the full length of 16. An index of 1 or
    // less would leave no target name between the dot and the infix.
    const int infix = name.lastIndexOf(QLatin1String(kTemporaryInfix));
    if (!name.startsWith('.') || infix <= 1 || name.size() != infix + int(std::strlen(kTemporaryInfix)) + 6)
        return false;
    for (const QChar c : name.mid(infix + int(std::strlen(kTemporaryInfix)))) {
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            return false;
    }
    return true;
}

// Goes by names alone and cannot tell a leftover from a save in progress, so it has to run before
// saving into these folders begins.
int kelTextFile::removeTemporaries(const kelString& folder)
{
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    // The pattern is only a first sieve: ".a.saving-x" passes it and is then turned down by
    // isTemporaryName. Without the Hidden flag the dot names would not be listed.
    QDirIterator it(folder.toQString(), {QString(".*") + kTemporaryInfix + "*"},
                    QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isTemporaryName(kelString::fromQString(it.fileName())) && QFile::remove(path))
            ++removed;
    }
    return removed;
}

bool kelTextFile::saveFileKeepingBackup(const kelString& path, const QByteArray& bytes,
                                        const kelString& backupSuffix, kelString* reason)
{
    QFile previous(path.toQString());
    if (previous.exists()) {
        if (!previous.open(QIODevice::ReadOnly)) {
            if (reason)
                *reason = kelString::fromQString(previous.errorString());
            return false;
        }
        const QByteArray old = previous.readAll();
        // readAll returns what it got even when it fails, so without this test a partial copy
        // could become the backup.
        if (previous.error() != QFileDevice::NoError) {
            if (reason)
                *reason = kelString::fromQString(previous.errorString());
            return false;
        }
        kelString why;
        if (!saveFile(path + backupSuffix, old, &why)) {
            if (reason)
                *reason = path + backupSuffix + ": " + why;
            return false;
        }
    }
    return saveFile(path, bytes, reason);
}

bool kelTextFile::readEnvelopeFile(const kelString& path, kelString& text)
{
    int status = StatusFailed;
    if (!readTextFile(path, text, kelString(), &status))
        return false;
    // Without a key this is the compressed status, which covers both an opened envelope and an
    // enciphered one left closed; in the second case the caller receives the envelope itself.
    if (status != StatusPlain)
        return true;
    kelString opened;
    if (!kelTextCodec::unwrapEnvelope(kelString(), text, opened)) {
        text = kelString();
        return false;
    }
    text = opened;
    return true;
}

kelString kelTextFile::readFileHead(const kelString& path, int count, bool skipWhitespace)
{
    kelString head;
    QFile file(path.toQString());
    if (!file.open(QIODevice::ReadOnly))
        return head;
    char c = 0;
    // Reads byte by byte because skipped characters do not count: with a count of 3, " a b\ncd"
    // gives "abc".
    while (head.size() < count && file.getChar(&c)) {
        if (skipWhitespace && (c == '\t' || c == '\n' || c == '\r' || c == ' '))
            continue;
        head.QByteArray::append(c);
    }
    return head;
}

// Appends in place without a temporary file, so a failed write can leave part of the text behind.
// The folder must already exist.
bool kelTextFile::writeTextFilePlain(const kelString& path, const kelString& text)
{
    QFile file(expandMacros(path).toQString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const kelString content = expandMacros(text);
    // flush() reports a short write that write() and close() let pass.
    return file.write(content) == content.size() && file.flush();
}

bool kelTextFile::fileContainsText(const kelString& path, const kelString& a, const kelString& b)
{
    QFile file(localPath(path).toQString());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // Guards against an endless loop when a read fails before the end is reached.
        if (line.isEmpty())
            break;
        const int at = line.indexOf(a);
        if (at < 0)
            continue;
        // With a = "x" and b = "#", the line "x=1 # y" matches (0 before 4), while "# x=1" does
        // not (2 after 0) and the search goes on.
        const int other = b.isEmpty() ? -1 : line.indexOf(b);
        if (other < 0 || other > at)
            return true;
    }
    return false;
}

// --- kelTextFileThread

namespace {
QMutex& textFileThreadMutex()
{
    // Created on first use, which C++ guards against threads arriving together.
    static QMutex mutex;
    return mutex;
}
} // namespace

kelTextFileThread::kelTextFileThread(const kelString& action, const kelString& path, const kelString& text,
                                     QObject* parent)
    : QThread(parent), mAction(action.toLower()), mPath(path), mText(text)
{
}

void kelTextFileThread::run()
{
    // Held until run() returns, so the signal is emitted under the lock. A directly connected slot
    // must not wait for another kelTextFileThread, which would be waiting for this mutex.
    QMutexLocker lock(&textFileThreadMutex());
    // Any other action touches no file and is reported as a failure.
    const bool success = mAction == "write" && kelTextFile::writeTextFile(mPath, mText);
    Q_EMIT textFileOperationFinished(success, mAction.toQString(), mPath.toQString());
}
