/*
 * Finds, lists, copies, renames and removes files and folders through Qt, converting between
 * kelString and QString at the edges. Questions of whether one path lies inside another go through
 * resolvedPath, so that links and ".." are followed before the texts are compared. Replacing a
 * folder builds the full copy first and swaps it in by renaming. No state is kept between calls,
 * so an answer describes the file system only at the moment it was asked.
 */
#include "toolkit/io/kelfileutils.h"

#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

namespace kelFileUtils {

namespace {

QString qs(const kelString& s) { return s.toQString(); }
kelString ks(const QString& s) { return kelString::fromQString(s); }

// An empty name yields the folder with one slash at its end, which isBelow depends on.
QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Splits an absolute path into its root ("/" or a drive such as "C:/") and
// its components.
QStringList splitAbsolute(const QString& absolute, QString& root)
{
    QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    root = QStringLiteral("/");
    if (!absolute.startsWith(QLatin1Char('/')) && !parts.isEmpty())
        root = parts.takeFirst() + QLatin1Char('/');
    return parts;
}

// The path as the file system reaches it, or empty when a dangling link is
// on the way.
QString resolvedPath(const QString& path)
{
    // Not QFileInfo::absoluteFilePath: it drops ".." lexically, which is wrong
    // after a link.
    const QString given = QDir::fromNativeSeparators(path);
    const QString absolute = QDir::isAbsolutePath(given) ? given : QDir::currentPath() + QLatin1Char('/') + given;
    QString root;
    const QStringList parts = splitAbsolute(absolute, root);
    // Holds the components resolved so far, so ".." steps up from where a link led: if /a/link
    // points to /x/y, then /a/link/.. becomes /x. At the root ".." has no effect.
    QStringList done;
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!done.isEmpty())
                done.removeLast();
            continue;
        }
        const QFileInfo info(root + (done + QStringList{part}).join(QLatin1Char('/')));
        // isSymLink looks at the link itself and exists at its target; together they pick out a
        // link that leads nowhere.
        if (info.isSymLink() && !info.exists())
            return QString();
        // An existing component is replaced by its canonical path, which may bring a new root. One
        // that does not exist is kept as written, so the path of a file yet to be created can be
        // resolved too.
        if (info.exists())
            done = splitAbsolute(info.canonicalFilePath(), root);
        else
            done << part;
    }
    return root + done.join(QLatin1Char('/'));
}

bool isBelow(const QString& resolved, const QString& resolvedFolder)
{
    // The closing slash keeps /a/bc from counting as below /a/b. A folder is not below itself;
    // callers that want that case test equality.
    return resolved.startsWith(joined(resolvedFolder, QString()));
}

// exists follows links, so without the second test a dangling link would pass for a free name.
bool entryExists(const QFileInfo& info) { return info.exists() || info.isSymLink(); }

// Copies `source` into the new folder `target`; `ancestors` holds the
// canonical folders being copied above this one, so a link back up the tree
// cannot recurse for ever.
bool copyTree(const QString& source, const QString& target, QStringList& ancestors)
{
    const QString canonical = QFileInfo(source).canonicalFilePath();
    if (ancestors.contains(canonical))
        return false;
    if (!QDir().mkpath(target))
        return false;
    ancestors.push_back(canonical);
    bool ok = true;
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString to = joined(target, entry.fileName());
        // isDir follows links, so a linked folder is copied as a real one. The copy stands before
        // "&& ok" so that it still runs after an earlier entry has failed; one failure makes the
        // result false but does not stop the rest.
        if (entry.isDir())
            ok = copyTree(entry.filePath(), to, ancestors) && ok;
        else
            ok = QFile::copy(entry.filePath(), to) && ok;
    }
    // Only the folders above the current one stay listed, so two sibling links to the same folder
    // are both copied.
    ancestors.pop_back();
    return ok;
}

// Replaces `target` by a complete copy of `source` built beside it.
bool replaceFolder(const QString& source, const QString& target)
{
    const QFileInfo info(target);
    // Staging lies in the target's parent folder so that the swap is a rename rather than another
    // copy. For /d/out it is /d/.out.copy- with six random characters.
    QTemporaryDir staging(joined(info.absolutePath(), QLatin1Char('.') + info.fileName() + ".copy-XXXXXX"));
    if (!staging.isValid())
        return false;
    QStringList ancestors;
    if (!copyTree(source, staging.path(), ancestors))
        return false;  // the staging folder goes, the target stays

    // The old target is moved aside, not deleted, so that it can be renamed back if the second
    // rename fails.
    const QString backup = staging.path() + ".old";
    if (entryExists(QFileInfo(backup)) || !QDir().rename(target, backup))
        return false;
    if (!QDir().rename(staging.path(), target)) {
        QDir().rename(backup, target);
        return false;
    }
    // The staging folder now bears the target's name, so the temporary object has nothing left to
    // delete.
    staging.setAutoRemove(false);
    // The target may have been a file or a link, which removePath handles as well as a folder. The
    // new copy is already in place, so the result does not depend on this step.
    removePath(ks(backup));
    return true;
}

QStringList listEntries(const QString& folder, QDir::Filters filters)
{
    return QDir(folder).entryList(filters | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Tries the folders in order and, within each, the subfolders in order: "a,b" with "x,y" looks in
// a/x, a/y, b/x and b/y. The folder itself is tried only when subfolders is empty. foundPath is
// written only on success.
bool findFile(const kelString& name, const kelString& folders, const kelString& subfolders,
              kelString* foundPath)
{
    const kelStringVector subs = subfolders.isEmpty() ? kelStringVector{} : kelString::split(subfolders, ',');
    for (const kelString& folder : kelString::split(folders, ',')) {
        kelStringVector candidates;
        if (subs.empty())
            candidates.push_back(folder + "/" + name);
        for (const kelString& sub : subs)
            candidates.push_back(folder + "/" + sub + "/" + name);
        for (const kelString& candidate : candidates) {
            if (fileExists(candidate)) {
                if (foundPath)
                    *foundPath = candidate;
                return true;
            }
        }
    }
    return false;
}

bool renameFile(const kelString& oldPath, const kelString& newPath)
{
    // QFile::rename does not overwrite: an existing newPath makes it return false.
    return QFile::rename(qs(oldPath), qs(newPath));
}

bool removePath(const kelString& path)
{
    const QFileInfo info(qs(path));
    if (!entryExists(info))
        return false;
    // A link to a folder goes to the plain remove below, so the link disappears and the folder it
    // points to stays.
    if (info.isDir() && !info.isSymLink())
        return removeFolder(path);
    return QFile::remove(info.filePath());
}

bool makePath(const kelString& folder)
{
    if (fileExists(folder))
        return true;
    return !folder.isEmpty() && QDir().mkpath(qs(folder));
}

bool copyFolder(const kelString& source, const kelString& target, bool overwrite)
{
    const QString src = qs(source);
    const QString dst = qs(target);
    if (!QFileInfo(src).isDir())
        return false;
    const QString resolvedSource = resolvedPath(src);
    const QString resolvedTarget = resolvedPath(dst);
    // Copying /a into /a/b would add to the tree while it is being read. Both sides are resolved
    // first so that a link cannot hide such a case; an empty resolved target means a dangling
    // link.
    if (resolvedTarget.isEmpty() || isBelow(resolvedTarget, resolvedSource))
        return false;
    if (!entryExists(QFileInfo(dst))) {
        QStringList ancestors;
        return copyTree(src, dst, ancestors);
    }
    if (!overwrite)
        return false;
    return replaceFolder(src, dst);
}

bool fileExists(const kelString& path) { return QFileInfo::exists(qs(path)); }

// An empty result means that the path is empty or is there in the wanted kind. Otherwise the text
// names the first obstacle: for /a/b/c.txt with /a present and /a/b missing it is "the folder /a/b
// does not exist".
kelString absenceReason(const kelString& path, bool pathIsFolder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(qs(path)).absoluteFilePath());
    const QFileInfo target(absolute);
    if (path.isEmpty() || (target.exists() && (!pathIsFolder || target.isDir())))
        return kelString();
    // Walk down from the root: the first folder on the way that is not there
    // is the mistake.
    const QString folders = pathIsFolder ? absolute : target.path();
    QString reached = absolute.startsWith('/') ? QStringLiteral("/") : QString();
    for (const QString& part : folders.split('/', Qt::SkipEmptyParts)) {
        reached = joined(reached, part);
        const QFileInfo step(reached);
        if (step.isDir())
            continue;
        return step.exists() ? ks(reached) + " is a file, not a folder"
                             : "the folder " + ks(reached) + " does not exist";
    }
    // Every folder on the way is there, so only the last name is missing.
    return "it does not exist";
}

kelString absenceNote(const kelString& path)
{
    const kelString reason = absenceReason(path);
    // The comparison uses the exact wording that absenceReason ends with, so the two texts must
    // change together. That plain reason is left out of the note because it adds nothing about the
    // place.
    return reason.isEmpty() || reason == "it does not exist" ? kelString() : " (" + reason + ")";
}

bool removeFolder(const kelString& folder)
{
    const QFileInfo info(qs(folder));
    // Only the link is removed; a recursive removal through it would empty the folder it points
    // to.
    if (info.isSymLink())
        return QFile::remove(info.filePath());
    return QDir(info.filePath()).removeRecursively();
}

bool isFolderWritable(const kelString& folder)
{
    // Tries a real write instead of reading permissions; the byte and the flush also bring out a
    // full disk. The probe file is deleted when the object goes out of scope.
    QTemporaryFile probe(joined(qs(folder), QStringLiteral("testwrite.XXXXXX")));
    if (!probe.open())
        return false;
    return probe.write("t", 1) == 1 && probe.flush();
}

bool isFolder(const kelString& path) { return QFileInfo(qs(path)).isDir(); }

kelString tempPath() { return ks(QDir::tempPath()); }

kelString homePath() { return ks(QDir::homePath()); }

kelString fileUrl(const kelString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path.toQString()).absoluteFilePath());
    // Full encoding turns characters such as a space into %20.
    return ks(QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded));
}

kelStringVector listFiles(const kelString& folder, bool includeFiles, const kelString& extensions,
                          bool includeFolders)
{
    kelStringVector names;
    const QString dir = qs(folder);
    if (!QFileInfo(dir).isDir() || (!includeFiles && !includeFolders))
        return names;
    QDir::Filters filters;
    if (includeFiles)
        filters |= QDir::Files;
    if (includeFolders)
        filters |= QDir::Dirs;
    kelStringVector endings;
    if (!extensions.isEmpty())
        for (const kelString& e : kelString::split(extensions, ','))
            if (!e.isEmpty())
                endings.push_back(e);
    // Endings are compared as plain text, not patterns, so "txt" also keeps "notes_txt". They
    // apply to folder names as well, and with no endings every entry is kept. The names come
    // sorted and without the folder.
    for (const QString& entry : listEntries(dir, filters)) {
        const kelString name = ks(entry);
        bool keep = endings.empty();
        for (const kelString& ending : endings)
            keep = keep || name.endsWith(ending);
        if (keep)
            names.push_back(name);
    }
    return names;
}

bool hasFiles(const kelString& folder, bool includeFolders)
{
    return !listFiles(folder, true, kelString(), includeFolders).empty();
}

// Entries that are not folders pass through unchanged, even if nothing exists there. A folder is
// replaced, at its place in the list, by the files directly in it, sorted by name; its subfolders
// are not entered.
kelStringVector expandPathList(const kelString& list)
{
    kelStringVector paths;
    for (const kelString& entry : kelString::split(list, ',')) {
        if (!isFolder(entry)) {
            paths.push_back(entry);
            continue;
        }
        for (const QString& name : listEntries(qs(entry), QDir::Files))
            paths.push_back(entry + "/" + ks(name));
    }
    return paths;
}

bool folderContainsText(const kelString& folder, const kelString& extensions, const kelString& a,
                        const kelString& b)
{
    // Stops at the first file that matches; subfolders are not searched.
    for (const kelString& name : listFiles(folder, true, extensions, false))
        if (kelTextFile::fileContainsText(folder + "/" + name, a, b))
            return true;
    return false;
}

// Slashes, backslashes and colons are outside the allowed set, so an accepted name cannot lead
// into another folder. Bytes of non-ASCII letters are refused as well.
bool isPlainName(const kelString& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

bool isPathInFolder(const kelString& path, const kelString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString p = resolvedPath(qs(path));
    const QString f = resolvedPath(qs(folder));
    // An empty folder must be refused here: isBelow would turn it into "/", and every path
    // starting with a slash would then count as inside.
    if (p.isEmpty() || f.isEmpty())
        return false;
    return p == f || isBelow(p, f);
}

kelString relativePathInFolder(const kelString& folder, const kelString& name)
{
    if (folder.isEmpty() || name.isEmpty())
        return kelString();
    const QString text = qs(name);
    // The colon test also covers drive prefixes such as "C:x", which are not absolute paths.
    if (QDir::isAbsolutePath(text) || text.startsWith('/') || text.startsWith('\\') ||
        text.contains(':'))
        return kelString();
    // Backslashes count as separators on every platform here, so "a\..\b" is refused just like
    // "a/../b". An empty part, as in "a//b" or "a/", is refused too.
    const QStringList parts = QString(text).replace('\\', '/').split('/');
    for (const QString& part : parts) {
        if (part.isEmpty() || part == "." || part == "..")
            return kelString();
    }
    const kelString path = folder + "/" + name;
    // The parts are harmless as text by now, but a link inside the folder may still lead out,
    // which only resolving shows. The path returned is the unresolved one.
    return isPathInFolder(path, folder) ? path : kelString();
}

} // namespace kelFileUtils
