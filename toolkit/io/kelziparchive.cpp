/*
 * Unpacks and creates zip archives through QuaZip. For reading, openZip checks the file and keeps
 * the reader, and unzip judges all entries before it lets unpackEntries write the first one,
 * taking back what was created if that fails. For writing, newZip starts a list, the append calls
 * only note entry names and source paths in it, and writeZipAndClose reads the sources and
 * produces the archive. The two directions have separate state but share the last error message,
 * which fail() sets and a completed open, unzip, start or write clears.
 */
#include "toolkit/io/kelziparchive.h"

#include "toolkit/io/kelfileutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

#include <algorithm>

namespace {

// Bounds the memory used for one copy, however large the entry is.
constexpr qint64 kCopyChunk = 64 * 1024;

// Unix file-type bits in the high half of an entry's external attributes.
constexpr quint32 kUnixTypeMask = 0170000;
constexpr quint32 kUnixSymbolicLink = 0120000;

QString qs(const kelString& s) { return s.toQString(); }
kelString ks(const QString& s) { return kelString::fromQString(s); }

kelString quoted(const kelString& text) { return "\"" + text + "\""; }

// Entry names use "/", but archives made on Windows may hold "\".
QString entryPath(const QString& name)
{
    // Both the check in entryProblem and the writing in unpackEntries go through this, so they
    // judge and use the same path: "a\..\b" is seen as "a/../b" in both.
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// Copies the whole device; false on any read or write failure. With a
// budget (> 0 bytes left, -1 for none), false once more than it would be
// written; the budget is lowered by what was written.
bool copyData(QIODevice& from, QIODevice& to, qint64* budget = nullptr)
{
    QByteArray buffer;
    for (;;) {
        buffer = from.read(kCopyChunk);
        // An empty read means either the end or a failure; only atEnd() tells them apart.
        if (buffer.isEmpty())
            return from.atEnd();
        if (budget && *budget >= 0) {
            // Tested before writing, so the limit is not passed even by part of a chunk. With
            // 100000 bytes left, a first chunk of 65536 leaves 34464 and a second full chunk is
            // refused. The value -2 differs from -1, so the caller can tell a spent budget from no
            // budget and from an ordinary failure.
            if (buffer.size() > *budget) {
                *budget = -2; // spent
                return false;
            }
            *budget -= buffer.size();
        }
        if (to.write(buffer) != buffer.size())
            return false;
    }
}

// The first part of folder/relative that does not exist yet ("" when all of
// it does): what unpacking it creates, and what an undo removes.
QString firstMissing(const QString& folder, const QString& relative)
{
    QString path = folder;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        // A link whose target is gone does not "exist" for QFileInfo, yet it was there before the
        // unpacking and must not be listed for removal. For "a/b/c.txt" with only "a" present the
        // result is the path of "a/b", whose removal takes the file with it.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    return QString();
}

// Starts at the highest byte and shifts downwards: the bytes 0x34 0x12 give 0x1234. The caller
// makes sure that the range lies within the bytes; sizes above 4 would not fit the result.
quint32 littleEndian(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// False when an entry of the archive's central directory claims a name,
// extra field or comment running past the directory's end. The zip library
// reads such a field in steps of a few bytes, each a read of the file,
// whatever the file holds: tens of thousands of reads for an archive of a few
// hundred bytes. Anything else it judges itself, as it does archives of the
// 64-bit form, whose directory is described elsewhere.
bool directoryEntriesFit(const QString& path)
{
    constexpr int kEndRecordSize = 22;
    constexpr int kEntryHeaderSize = 46;
    QFile file(path);
    // Here and below, "true" means only that this check has no objection; the library's own open
    // still decides whether the archive can be read.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const qint64 size = file.size();
    // The end record is 22 bytes plus a comment of at most 65535, so the last 65557 bytes are
    // enough to find it.
    const qint64 tailSize = std::min<qint64>(size, kEndRecordSize + 0xffff);
    if (!file.seek(size - tailSize))
        return true;
    const QByteArray tail = file.read(tailSize);
    // Searched from the back, since the record stands at the end, followed only by its comment.
    const int end = tail.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + kEndRecordSize > tail.size())
        return true;
    const quint32 count = littleEndian(tail, end + 10, 2);
    const quint32 directorySize = littleEndian(tail, end + 12, 4);
    // These largest values are how the zip format says that the real numbers are in the 64-bit
    // records.
    if (count == 0xffff || directorySize == 0xffffffffu)
        return true;
    // The directory ends where the end record starts, whatever its recorded
    // offset says (data may precede the archive).
    const qint64 endAt = size - tailSize + end;
    // A directory larger than everything before the end record cannot be located, so it is left to
    // the library.
    if (qint64(directorySize) > endAt || !file.seek(endAt - directorySize))
        return true;
    const QByteArray directory = file.read(directorySize);
    if (directory.size() != int(directorySize))
        return true;
    int at = 0;
    for (quint32 i = 0; i < count; ++i) {
        if (at + kEntryHeaderSize > directory.size() || !directory.mid(at, 4).startsWith("PK\x01\x02"))
            return true;
        // The three lengths at 28, 30 and 32 are those of the name, the extra field and the
        // comment. In a directory of 55 bytes, an entry with a 9-byte name and nothing else ends
        // at 46 + 9 = 55 and fits; if it also claimed a comment of 65535 bytes, it would end at
        // 65590 and be refused.
        const qint64 next = qint64(at) + kEntryHeaderSize + littleEndian(directory, at + 28, 2)
                            + littleEndian(directory, at + 30, 2) + littleEndian(directory, at + 32, 2);
        if (next > directory.size())
            return false;
        at = int(next);
    }
    return true;
}

} // namespace

kelZipArchive::kelZipArchive() = default;

kelZipArchive::~kelZipArchive() = default;

// Returns false so that bool methods can end with "return fail(...)". Methods that return a count
// must return -1 themselves, because false would become 0, a valid number of files.
bool kelZipArchive::fail(const kelString& message)
{
    mLastError = message;
    return false;
}

// Returns the rest of a sentence that begins with the entry's name, or an empty string when
// nothing is wrong; unzip puts the two together.
kelString kelZipArchive::entryProblem(const kelString& name, quint32 externalAttributes)
{
    const QString path = entryPath(qs(name));
    if (path.isEmpty())
        return "has no name";
    if (path.startsWith(QLatin1Char('/')))
        return "is an absolute path";
    if (path.size() >= 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':'))
        return "names a drive";
    // Whole path parts are compared, so "a..b" is accepted while "a/../b" is refused, even where
    // the path would end inside the folder.
    if (path.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return "leads out of its folder with \"..\"";
    // The Unix mode is in the upper 16 bits: a link with mode 0120777 is masked to 0120000 and
    // refused, a plain file with 0100644 gives 0100000 and passes.
    if (((externalAttributes >> 16) & kUnixTypeMask) == kUnixSymbolicLink)
        return "is a symbolic link";
    return "";
}

bool kelZipArchive::openZip(const kelString& archivePath)
{
    // The former reader goes first, so after a failed open unzip reports that no archive is open
    // instead of unpacking the previous one.
    mReader.reset();
    mReadPath = archivePath;
    if (!QFileInfo(qs(archivePath)).isFile())
        return fail("The archive " + quoted(archivePath) + " does not exist");
    if (!directoryEntriesFit(qs(archivePath)))
        return fail("The archive " + quoted(archivePath)
                    + " cannot be read: an entry of its directory runs past the directory's end");
    auto reader = std::make_unique<QuaZip>(qs(archivePath));
    if (!reader->open(QuaZip::mdUnzip))
        return fail("The archive " + quoted(archivePath) + " cannot be read (zip error "
                    + kelString::fromInt(reader->getZipError()) + ")");
    mReader = std::move(reader);
    mLastError.clear();
    return true;
}

int kelZipArchive::unzip(const kelString& targetFolder)
{
    if (!mReader) {
        fail("No archive is open to unzip into " + quoted(targetFolder));
        return -1;
    }
    const kelString archive = quoted(mReadPath);
    const QList<QuaZipFileInfo64> entries = mReader->getFileInfoList64();
    if (mReader->getZipError() != UNZ_OK) {
        fail("The entries of the archive " + archive + " cannot be read (zip error "
             + kelString::fromInt(mReader->getZipError()) + ")");
        return -1;
    }
    // All entries are judged before anything is written: a bad last entry leaves the disk
    // untouched, and not even the target folder is made.
    for (const QuaZipFileInfo64& entry : entries) {
        const kelString problem = entryProblem(ks(entry.name), entry.externalAttr);
        if (!problem.isEmpty()) {
            fail("The archive " + archive + " was refused: its entry " + quoted(ks(entry.name))
                 + " " + problem);
            return -1;
        }
    }

    const QString folder = qs(targetFolder);
    // Must be asked before makePath creates the folder, because the undo below depends on the
    // answer.
    const bool folderExisted = QFileInfo::exists(folder);
    if (!kelFileUtils::makePath(targetFolder)) {
        fail("The folder " + quoted(targetFolder) + " cannot be created");
        return -1;
    }
    std::vector<QString> created;
    const int files = unpackEntries(targetFolder, created);
    if (files < 0) {
        // What this unpacking made goes again (a file it replaced stays
        // replaced).
        if (!folderExisted)
            created = {folder};
        // Goes from the newest to the oldest. A link is removed as a link and not followed, so
        // what it points to stays.
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            const QFileInfo info(*it);
            if (info.isDir() && !info.isSymLink())
                QDir(*it).removeRecursively();
            else
                QFile::remove(*it);
        }
        return -1;
    }
    mLastError.clear();
    return files;
}

// Returns the number of files written, not counting folders, or -1 after setting the error. It
// relies on unzip having passed every entry through entryProblem. Each path to undo is noted in
// "created" before it is made, so the list is also right when a later step fails.
int kelZipArchive::unpackEntries(const kelString& targetFolder, std::vector<QString>& created)
{
    const kelString archive = quoted(mReadPath);
    const QString folder = qs(targetFolder);
    // One budget for the whole archive, not for each entry; a limit of 0 or less means none.
    qint64 budget = mSizeLimit > 0 ? mSizeLimit : -1;
    int files = 0;
    for (bool more = mReader->goToFirstFile(); more; more = mReader->goToNextFile()) {
        const QString name = entryPath(mReader->getCurrentFileName());
        const kelString target = ks(folder + QLatin1Char('/') + name);
        // A folder or link already on disk may lead elsewhere.
        if (!kelFileUtils::isPathInFolder(target, targetFolder)) {
            fail("The entry " + quoted(ks(name)) + " of the archive " + archive
                 + " would be written outside " + quoted(targetFolder));
            return -1;
        }
        // Has to be found before makePath, after which nothing would be missing. It is empty for a
        // file that already exists, so an overwritten file is not deleted by the undo.
        const QString missing = firstMissing(folder, name);
        if (!missing.isEmpty())
            created.push_back(missing);
        if (name.endsWith(QLatin1Char('/'))) {
            if (!kelFileUtils::makePath(target)) {
                fail("The folder " + quoted(target) + " cannot be created");
                return -1;
            }
            continue;
        }
        // An archive need not hold entries for its folders, so the parent is created for each
        // file.
        if (!kelFileUtils::makePath(ks(QFileInfo(qs(target)).path()))) {
            fail("The folder for " + quoted(target) + " cannot be created");
            return -1;
        }
        // Reads the entry at which the reader now stands, so nothing may move the reader until
        // this file is closed.
        QuaZipFile in(mReader.get());
        QFile out(qs(target));
        if (!in.open(QIODevice::ReadOnly)) {
            fail("The entry " + quoted(ks(name)) + " of the archive " + archive
                 + " cannot be read (zip error " + kelString::fromInt(in.getZipError()) + ")");
            return -1;
        }
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail("The file " + quoted(target) + " cannot be written: " + ks(out.errorString()));
            return -1;
        }
        const bool copied = copyData(in, out, &budget);
        in.close();
        out.close();
        // Asked before the general failure test, because a spent budget also makes the copy fail
        // and would otherwise get the less exact message.
        if (budget == -2) {
            fail("The archive " + archive + " unpacks to more than " + kelString::number(qlonglong(mSizeLimit))
                 + " bytes, the most allowed; nothing of it was kept");
            return -1;
        }
        // The checksum is tested when the entry is closed.
        if (!copied || in.getZipError() != UNZ_OK || out.error() != QFile::NoError) {
            fail("The entry " + quoted(ks(name)) + " of the archive " + archive
                 + " could not be unpacked to " + quoted(target));
            return -1;
        }
        ++files;
    }
    // goToNextFile returns false at the end as well as on an error; only the error code shows that
    // the loop stopped early.
    if (mReader->getZipError() != UNZ_OK) {
        fail("The archive " + archive + " cannot be read to its end (zip error "
             + kelString::fromInt(mReader->getZipError()) + ")");
        return -1;
    }
    return files;
}

// Creates no file yet. An unfinished list from an earlier start is dropped, and the writing state
// is set only after all checks, so the append calls fail after a refused start.
bool kelZipArchive::newZip(const kelString& archivePath)
{
    mPending.clear();
    mWriting = false;
    mWritePath = archivePath;
    if (archivePath.isEmpty())
        return fail("No path was given for the new archive");
    const QFileInfo info(qs(archivePath));
    if (info.isDir())
        return fail("The archive path " + quoted(archivePath) + " is a folder");
    if (!info.dir().exists())
        return fail("The folder of the archive " + quoted(archivePath) + " does not exist");
    mWriting = true;
    mLastError.clear();
    return true;
}

bool kelZipArchive::addFolderContent(const kelString& folder, const kelString& namePrefix,
                                     bool recursive)
{
    const QString archive = QFileInfo(qs(mWritePath)).absoluteFilePath();
    const QFileInfoList items =
        QDir(qs(folder)).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                       QDir::Name);
    for (const QFileInfo& item : items) {
        // Leaves out the archive being replaced if it lies in the folder, and links, which could
        // lead outside or round in a circle. Both are passed over without an error.
        if (item.isSymLink() || item.absoluteFilePath() == archive)
            continue;
        const kelString name = namePrefix + ks(item.fileName());
        const kelString path = ks(item.filePath());
        if (item.isDir()) {
            if (!recursive)
                continue;
            // The folder gets its own entry, marked by the final "/", so that an empty folder is
            // kept too. With the prefix "docs/", a subfolder "img" becomes "docs/img/" and its
            // content follows under that prefix.
            mPending.push_back({name + "/", path});
            if (!addFolderContent(path, name + "/", recursive))
                return false;
        } else if (item.isFile()) {
            mPending.push_back({name, path});
        }
    }
    return true;
}

bool kelZipArchive::appendFiles(const kelString& folder, bool recursive)
{
    if (!mWriting)
        return fail("No new archive was started to add " + quoted(folder) + " to");
    if (!kelFileUtils::isFolder(folder))
        return fail("The folder " + quoted(folder) + " does not exist");
    // The folder's own name is left out: "a.txt" in "/data/docs" is stored as "a.txt", whereas
    // appendOneFileOrDir on "/data/docs" stores it as "docs/a.txt".
    return addFolderContent(folder, "", recursive);
}

bool kelZipArchive::appendOneFileOrDir(const kelString& path)
{
    if (!mWriting)
        return fail("No new archive was started to add " + quoted(path) + " to");
    const QFileInfo info(qs(path));
    // A link named directly is an error, unlike one met inside a folder, because skipping it would
    // leave the caller's request undone.
    if (info.isSymLink())
        return fail("The path " + quoted(path) + " is a symbolic link");
    const kelString name = ks(info.fileName());
    if (info.isDir()) {
        mPending.push_back({name + "/", path});
        return addFolderContent(path, name + "/", true);
    }
    if (!info.isFile())
        return fail("The file " + quoted(path) + " does not exist");
    mPending.push_back({name, path});
    return true;
}

// The sources are opened only now, so they must still exist, and they are stored with their
// present content.
bool kelZipArchive::writeZipAndClose()
{
    if (!mWriting)
        return fail("No new archive was started");
    // Cleared before any work, so after a failure the archive has to be begun again with newZip.
    mWriting = false;
    const std::vector<PendingEntry> pending = std::move(mPending);
    mPending.clear();
    const kelString archive = quoted(mWritePath);

    // Writes beside the target and replaces it on commit, so each failing return below leaves an
    // existing archive as it was.
    QSaveFile file(qs(mWritePath));
    if (!file.open(QIODevice::WriteOnly))
        return fail("The archive " + archive + " cannot be written: " + ks(file.errorString()));
    // QSaveFile must not be closed, only committed.
    QuaZip zip(&file);
    zip.setAutoClose(false);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate)) {
        file.cancelWriting();
        return fail("The archive " + archive + " cannot be started (zip error "
                    + kelString::fromInt(zip.getZipError()) + ")");
    }
    for (const PendingEntry& entry : pending) {
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(qs(entry.name), qs(entry.sourcePath)))) {
            zip.close();
            file.cancelWriting();
            return fail("The entry " + quoted(entry.name) + " cannot be added to the archive "
                        + archive + " (zip error " + kelString::fromInt(out.getZipError()) + ")");
        }
        bool ok = true;
        if (!entry.name.endsWith('/')) {
            QFile in(qs(entry.sourcePath));
            // A folder entry skips this copy and stays without data. No budget applies when
            // packing.
            ok = in.open(QIODevice::ReadOnly) && copyData(in, out);
        }
        // Closing finishes the entry in the archive, so its error code can be judged only
        // afterwards.
        out.close();
        if (!ok || out.getZipError() != ZIP_OK) {
            zip.close();
            file.cancelWriting();
            return fail("The file " + quoted(entry.sourcePath) + " cannot be added to the archive "
                        + archive);
        }
    }
    // Writes the central directory, without which the archive is incomplete, so it has to come
    // before the commit.
    zip.close();
    if (zip.getZipError() != ZIP_OK) {
        file.cancelWriting();
        return fail("The archive " + archive + " cannot be completed (zip error "
                    + kelString::fromInt(zip.getZipError()) + ")");
    }
    if (!file.commit())
        return fail("The archive " + archive + " cannot be written: " + ks(file.errorString()));
    mLastError.clear();
    return true;
}
