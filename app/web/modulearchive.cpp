/*
 * Installs a module by renames inside one labs folder. install() checks the name, unpacks into a
 * temporary folder there, checks what came out, moves the old module into the temporary folder and
 * then the new one out of it. Whatever is left in the temporary folder goes with its QTemporaryDir
 * on each return after it is made. isRunningLab() and runningLabText() are for a caller to use
 * beforehand: install() itself does not ask whether the lab is running.
 */
#include "app/web/modulearchive.h"

#include "app/core/contentfolders.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/zipfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace nuvelo {

namespace ModuleArchive {

namespace {

Outcome refusedArchive(const kelString& message)
{
    return {Result::Refused, message};
}

} // namespace

bool isRunningLab(const kelString& labs, const kelString& module)
{
    const kelString running = ContentFolders::moduleFolder();
    if (running.isEmpty() || module.isEmpty())
        return false;
    const QFileInfo target(kelString(labs + "/" + module).toQString());
    const QFileInfo shown(running.toQString());
    // Needed before the comparison: canonicalFilePath() is empty for a missing path, so two
    // missing folders would compare equal.
    if (!target.exists() || !shown.exists())
        return false;
    return target.canonicalFilePath() == shown.canonicalFilePath();
}

kelString runningLabText(const kelString& labs, const kelString& module)
{
    return "Can't write to: " + labs + "/" + module + ": the lab is running; it is updated through the module updater";
}

Outcome install(const kelString& archive, const kelString& labs, const kelString& module,
                const kelString& requiredFile)
{
    // "." would make the labs folder itself the target and ".." its parent, so the name is checked
    // before anything touches the disk.
    if (module.isEmpty() || module == "." || module == ".." || module.indexOf('/') >= 0)
        return refusedArchive("Not a module name: " + module);
    QTemporaryDir unpacked(labs.toQString() + "/.unpacking-XXXXXX");
    if (!unpacked.isValid())
        return {Result::NotUnpacked, "Unable to make a folder to unpack into in " + labs};
    const kelString folder = kelString::fromQString(unpacked.path());
    if (!kelFileUtils::unzipFile(archive, folder))
        return {Result::NotUnpacked, "Unable to unzip: " + archive};

    // Hidden and system entries count too: a stray dot file beside the module folder gives two
    // names and refuses the archive.
    const QStringList top =
        QDir(unpacked.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const kelString unpackedModule = folder + "/" + module;
    // isDir() follows links, so a link to a folder passes it; the isSymLink() test turns that
    // down.
    if (top != QStringList{module.toQString()} || !QFileInfo(unpackedModule.toQString()).isDir() ||
        QFileInfo(unpackedModule.toQString()).isSymLink())
        return refusedArchive("The archive " + archive + " must hold only the module folder " + module + ", not: " +
                       kelString::fromQString(top.join(", ")));
    if (!requiredFile.isEmpty() && !kelFileUtils::fileExists(unpackedModule + "/" + requiredFile))
        return refusedArchive("The module folder " + module + " of " + archive + " has no " + requiredFile);

    // The old module waits inside the temporary folder until the new one is
    // in place, and goes with it.
    const kelString target = labs + "/" + module;
    const kelString old = folder + "/.previous";
    // exists() is false for a link whose target is gone; isSymLink() finds it, so it is moved
    // aside as well.
    const bool hadOld = QFileInfo::exists(target.toQString()) || QFileInfo(target.toQString()).isSymLink();
    if (hadOld && !kelFileUtils::renameFile(target, old))
        return {Result::NotUnpacked, "Unable to move the old module aside: " + target};
    if (!kelFileUtils::renameFile(unpackedModule, target)) {
        // The old module must leave the temporary folder before the return, or it would be deleted
        // with it.
        if (hadOld)
            kelFileUtils::renameFile(old, target);
        return {Result::NotUnpacked, "Unable to move the module into place: " + target};
    }
    return {Result::Installed, kelString()};
}

} // namespace ModuleArchive

} // namespace nuvelo
