#include "tools/authoring/copydir.h"

#include "tools/authoring/folderwalk.h"

#include "app/core/nuveloapp.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>

#include <cstdio>
#include <optional>

namespace nuvelo {

namespace {
const char* yesNo(bool value)
{
    return value ? "YES\n" : "NO\n";
}

QStringList patterns(const kelString& list)
{
    return list.toQString().split(',', Qt::SkipEmptyParts);
}

bool matchesWildcard(const QString& pattern, const QString& path)
{
    return QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(path);
}

bool excluded(const kelString& excludeList, const kelString& path)
{
    for (const QString& pattern : patterns(excludeList)) {
        if (matchesWildcard(pattern, path.toQString()))
            return true;
    }
    return false;
}

QString cleanAbsolute(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

// Copies one file through the checked atomic writer, so a full disk leaves
// the earlier copy whole instead of a cut one; the permissions come along.
bool copyFile(const kelString& source, const kelString& destination, kelString& reason)
{
    QFile in(source.toQString());
    if (!in.open(QIODevice::ReadOnly)) {
        reason = kelString::fromQString(in.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        reason = kelString::fromQString(in.errorString());
        return false;
    }
    if (!kelTextFile::saveFile(destination, bytes, &reason))
        return false;
    QFile::setPermissions(destination.toQString(), in.permissions());
    return true;
}

// A folder that removing for an overwrite would take more than the copy with it.
bool mayNotBeRemoved(const kelString& destination, const kelString& source)
{
    const QString target = cleanAbsolute(destination.toQString());
    if (QDir(target).isRoot() || target == cleanAbsolute(QDir::homePath()))
        return true;
    if (NuveloApp* app = NuveloApp::instance()) {
        const kelString base = app->getBaseDir();
        if (!base.isEmpty() && target == cleanAbsolute(base.toQString()))
            return true;
    }
    // The source lies in the target: removing the target would take the
    // source. The plain test of the one meaning of inside, not the content
    // door: that one answers "outside" for a path it refuses, which here
    // would allow the removal.
    return kelFileUtils::isPathInFolder(source, destination);
}

// One folder of a copy; `walk` is the copy's walk, null at its top.
FolderCopy copyLevel(bool overwriteFolders, bool overwriteFiles, const kelString& source,
                     const kelString& destination, const kelString& includeList, const kelString& excludeList,
                     bool recurse, kelOutputStream& output, bool traceExcludes, FolderWalk* walk)
{
    FolderCopy result;
    output.write("Copying files/directories:\n");
    output.write("\tsource path: " + source + "\n");
    output.write("\tdest path: " + destination + "\n");
    output.write("\tinclude list: " + includeList + "\n");
    output.write("\texclude list: " + excludeList + "\n");
    output.write(kelString("\toverwrite dirs: ") + yesNo(overwriteFolders));
    output.write(kelString("\toverwrite files: ") + yesNo(overwriteFiles));
    output.write(kelString("\trecurse: ") + (recurse ? "YES\n\n" : "NO\n\n"));

    if (excluded(excludeList, source))
        return result;
    if (!QFileInfo(source.toQString()).isDir()) {
        output.write("ERROR: Source directory does not exist: " + source + "\n");
        return result;
    }
    // Copying a folder into itself removes its files (an overwrite deletes
    // the very file it is about to copy) or nests copies in copies down to
    // the path-length limit. A flat copy into a folder below the source
    // (one file into a sub-folder of its own folder) does neither.
    const bool sameFolder =
        cleanAbsolute(destination.toQString()) == cleanAbsolute(source.toQString());
    if (kelFileUtils::isPathInFolder(destination, source) && (sameFolder || recurse || overwriteFolders)) {
        output.write("ERROR: Destination directory is the source directory or lies inside it: " + destination
                     + "\n");
        result.failed = 1;
        return result;
    }
    if (overwriteFolders && kelFileUtils::fileExists(destination)) {
        if (mayNotBeRemoved(destination, source)) {
            output.write("ERROR: Refusing to overwrite directory: " + destination + "\n");
            result.failed = 1;
            return result;
        }
        kelFileUtils::removeFolder(destination);
    }
    if (!QDir().mkpath(destination.toQString())) {
        output.write("ERROR: Unable to create destination directory: " + destination + "\n");
        result.failed = 1;
        return result;
    }
    result.ran = true;

    const QDir folder(source.toQString());
    const QStringList includes = patterns(includeList);
    const QStringList files =
        includes.isEmpty()
            ? folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)
            : folder.entryList(includes, QDir::Files | QDir::NoDotAndDotDot | QDir::CaseSensitive,
                               QDir::Name);
    const QStringList folders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);

    if (recurse) {
        std::optional<FolderWalk> top;
        if (!walk)
            walk = &top.emplace(source.toQString(), destination.toQString());
        for (const QString& name : folders) {
            const kelString item = kelString::fromQString(name);
            QString target;
            if (!walk->enter(kelString(source + "/" + item).toQString(), target)) {
                output.write("\tSkipped folder link " + source + "/" + item + " -> " + kelString::fromQString(target)
                             + ": it leads back into the copy\n");
                continue;
            }
            // A sub-folder's own answer is not the copy's; what it failed to copy is.
            result.failed += copyLevel(overwriteFolders, overwriteFiles, source + "/" + item,
                                       destination + "/" + item, includeList, excludeList, recurse, output,
                                       traceExcludes, walk)
                                 .failed;
            walk->leave();
        }
    }

    // An empty exclude list counts as one empty piece, for the trace line.
    QStringList pieces = excludeList.toQString().split(',');
    for (const QString& name : files) {
        const kelString item = kelString::fromQString(name);
        const kelString sourceItem = source + "/" + item;
        const kelString destinationItem = destination + "/" + item;
        const bool present = QFileInfo::exists(destinationItem.toQString());
        if (present && !overwriteFiles)
            continue;
        bool skip = false;
        for (const QString& piece : pieces) {
            if (traceExcludes) {
                const kelString trace = "*** " + kelString::fromQString(piece) + " " + sourceItem + "\n";
                std::fwrite(trace.constData(), 1, size_t(trace.size()), stdout);
                std::fflush(stdout);
            }
            if (!piece.isEmpty() && matchesWildcard(piece, sourceItem.toQString())) {
                skip = true;
                break;
            }
        }
        // An excluded file leaves its copy in the destination alone.
        if (skip)
            continue;
        kelString reason;
        if (copyFile(sourceItem, destinationItem, reason)) {
            output.write("\t" + item + "\n");
        } else {
            output.write("\tERROR: Unable to copy file " + sourceItem + " to " + destinationItem + " (" + reason
                         + ")\n");
            ++result.failed;
        }
    }
    output.write("\n");
    return result;
}
} // namespace

FolderCopy copyFolder(bool overwriteFolders, bool overwriteFiles, const kelString& source,
                      const kelString& destination, const kelString& includeList,
                      const kelString& excludeList, bool recurse, kelOutputStream& output,
                      bool traceExcludes)
{
    return copyLevel(overwriteFolders, overwriteFiles, source, destination, includeList, excludeList, recurse,
                     output, traceExcludes, nullptr);
}

bool copyDir(bool overwriteFolders, bool overwriteFiles, const kelString& source,
             const kelString& destination, const kelString& includeList,
             const kelString& excludeList, bool recurse, kelOutputStream& output)
{
    return copyFolder(overwriteFolders, overwriteFiles, source, destination, includeList, excludeList,
                      recurse, output)
        .ran;
}

} // namespace nuvelo
