/*
 * Decides which folders an action may read, write or list, and checks paths against them. roots()
 * gathers the folders, rootsFor picks among them by use and origin, and confinedPath returns the
 * cleaned path only when it lies below one of them; an empty result means refusal. allowedPath and
 * allowedFolderToList also log the refusal and record it on the action. The folders are worked out
 * anew on each call, so a change of module or user takes effect at once.
 */
#include "app/core/contentfolders.h"

#include "app/core/actionguard.h"
#include "app/core/nuveloapp.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/text/kelmacrohook.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace nuvelo {

namespace ContentFolders {

namespace {

UserSource sUserSource = nullptr;

std::unique_ptr<Roots>& explicitRoots()
{
    static std::unique_ptr<Roots> roots;
    return roots;
}

// Trimmed, without a "file://" prefix, absolute and cleaned; "" for an
// empty path.
kelString cleaned(const kelString& path, const kelString& relativeTo)
{
    kelString text = path.trimmed();
    if (text.startsWith("file://"))
        text = text.mid(7);
    if (text.isEmpty())
        return kelString();
    QString full = text.toQString();
    // Qt reads a leading ":" as its resources; here it is a file name like
    // any other, taken from the folder a relative name is taken from.
    if (full.startsWith(':'))
        full = (relativeTo.isEmpty() ? QDir::currentPath() : relativeTo.toQString()) + "/" + full;
    else if (QDir::isRelativePath(full))
        full = relativeTo.isEmpty() ? QFileInfo(full).absoluteFilePath()
                                    : relativeTo.toQString() + "/" + full;
    // Resolves ".." in the text before any folder is compared: "/d/labs/../x" becomes "/d/x" and
    // no longer passes as part of "/d/labs".
    return kelString::fromQString(QDir::cleanPath(full));
}

// The user's own files folder in the download folder ("" without a user or
// for an id that is no single plain name).
kelString userFolderIn(const kelString& download)
{
    // The id becomes one folder level: "u1" in "/d" gives "/d/u1/files". A separator or ".." would
    // lead to another folder.
    const kelString id = sUserSource ? sUserSource() : kelString();
    if (download.isEmpty() || id.isEmpty() || id == "." || id == ".." || id.indexOf('/') >= 0 ||
        id.indexOf('\\') >= 0)
        return kelString();
    return download + "/" + id + "/files";
}

bool sameFolder(const kelString& a, const kelString& b)
{
    // Two paths are the same folder when each lies in the other. Empty paths match nothing, so a
    // root that is not set excludes nothing.
    return !a.isEmpty() && !b.isEmpty() && kelFileUtils::isPathInFolder(a, b) &&
           kelFileUtils::isPathInFolder(b, a);
}

} // namespace

kelString downloadFolder()
{
    const kelString folder = NuveloApp::downloadDir();
    return folder.isEmpty() ? kelDataHolder::getProgramValue("DownloadDir") : folder;
}

kelString moduleFolder()
{
    return NuveloApp::currentModulePath();
}

kelString baseFolder()
{
    return NuveloApp::instance() ? NuveloApp::instance()->getBaseDir()
                                 : kelDataHolder::getProgramValue("BaseDir");
}

kelString userFilesFolder()
{
    return roots().user;
}

void setUserSource(UserSource source)
{
    sUserSource = source;
}

kelString downloadLabsFolder()
{
    const kelString download = downloadFolder();
    // Without this test an empty download folder would turn into "/labs" at the top of the file
    // system.
    return download.isEmpty() ? kelString() : kelString(download + "/labs");
}

kelString baseLabsFolder()
{
    const kelString base = baseFolder();
    return base.isEmpty() ? kelString() : kelString(base + "/labs");
}

Roots roots()
{
    // An explicit set is used whole; its empty fields are not filled in from the application.
    if (explicitRoots())
        return *explicitRoots();
    Roots result;
    result.download = downloadFolder();
    NuveloApp* app = NuveloApp::instance();
    result.temp = app ? app->getTempDir() : kelFileUtils::tempPath();
    result.base = baseFolder();
    result.module = moduleFolder();
    if (result.module.isEmpty())
        result.module = kelDataHolder::getProgramValue("CurrentModulePath");
    // Built from result.download, so that must be set first.
    result.user = userFolderIn(result.download);
    return result;
}

void setRoots(const Roots* roots)
{
    // Keeps its own copy, so the caller's Roots may go away. Null returns to the application's
    // folders.
    explicitRoots().reset(roots ? new Roots(*roots) : nullptr);
}

kelStringVector rootsFor(Use use, Action::Origin origin)
{
    const Roots given = roots();
    if (ActionGuard::isOutsideOrigin(origin)) {
        // Outside content may write to the user's folder only. Without a user this is one empty
        // entry, which confinedPath skips, so every path is refused.
        if (use != Use::Read && use != Use::LabRead)
            return {given.user};
        // The user's folder must stay first: confinedPath and allowedFolderToList resolve relative
        // names against the front entry.
        kelStringVector folders = {given.user, given.module};
        // Of the labs folders, outside content reads only "sharedassets" in either one and
        // "common" in the base one, not the labs themselves.
        for (const kelString& labs : {given.download.isEmpty() ? kelString() : kelString(given.download + "/labs"),
                                      given.base.isEmpty() ? kelString() : kelString(given.base + "/labs")})
            if (!labs.isEmpty())
                folders.push_back(labs + "/sharedassets");
        if (!given.base.isEmpty())
            folders.push_back(given.base + "/labs/common");
        return folders;
    }
    const kelString labs = given.base.isEmpty() ? kelString() : kelString(given.base + "/labs");
    if (use == Use::LabRead) {
        // A file the user typed or chose is the user's to read, wherever it is.
        if (origin == Action::Origin::CommandLine || origin == Action::Origin::UserInput)
            return {"/"};
        return {given.module, labs, given.download};
    }
    if (use == Use::LabWrite)
        return {given.module, given.download};
    if (use == Use::Export)
        return {given.download};
    // The download folder comes first because allowedFolderToList takes relative names from the
    // front entry.
    kelStringVector folders = {given.download, given.temp};
    if (use == Use::Read) {
        folders.push_back(given.module);
        if (!given.base.isEmpty())
            folders.push_back(given.base + "/labs");
    }
    return folders;
}

bool isDownloadedContent(const kelString& path)
{
    const kelString download = roots().download;
    return !download.isEmpty() && liesIn(path, download + "/labs");
}

bool liesIn(const kelString& path, const kelString& folder)
{
    // Such text is not yet the path that would be opened: a macro may expand to another place, so
    // comparing it with a folder proves nothing.
    if (path.startsWith("file:") || kelMacroHook::holdsMacro(path))
        return false;
    return kelFileUtils::isPathInFolder(path, folder);
}

bool isTrustedPage(const QUrl& address)
{
    if (address.scheme() == QLatin1String("qrc"))
        return true;
    if (!address.isLocalFile())
        return false;
    // toLocalFile drops the scheme; with it, liesIn would turn every page down. Only an existing
    // regular file in one of the two labs folders passes.
    const kelString path = kelString::fromQString(address.toLocalFile());
    if (!QFileInfo(path.toQString()).isFile())
        return false;
    return liesIn(path, downloadLabsFolder()) || liesIn(path, baseLabsFolder());
}

kelString confinedPath(const kelString& path, const kelStringVector& folders, const kelString& relativeTo)
{
    if (kelMacroHook::holdsMacro(path))
        return kelString();
    const kelString clean = cleaned(path, relativeTo);
    if (clean.isEmpty() || clean == "/")
        return kelString();
    // The roots themselves and the base folder are never the target.
    const Roots given = roots();
    // All roots are excluded before any folder may accept, because one can lie inside another.
    // With the base "/b" and the module "/b/labs/m", the module folder itself would otherwise pass
    // as content of "/b/labs".
    for (const kelString& root : {given.download, given.temp, given.base, given.module, given.user})
        if (sameFolder(clean, root))
            return kelString();
    for (const kelString& folder : folders) {
        if (sameFolder(clean, folder))
            return kelString();
    }
    for (const kelString& folder : folders) {
        if (!folder.isEmpty() && kelFileUtils::isPathInFolder(clean, folder))
            return clean;
    }
    return kelString();
}

kelString confinedPath(const kelString& path, Use use, Action::Origin origin, const kelString& relativeTo)
{
    const kelStringVector folders = rootsFor(use, origin);
    // Outside content without a given start resolves relative names in the user's folder; other
    // origins use the working directory. The result is checked against the folders either way.
    const kelString from = relativeTo.isEmpty() && ActionGuard::isOutsideOrigin(origin) ? folders.front() : relativeTo;
    return confinedPath(path, folders, from);
}

void logRefusedPath(const Action& action, const kelString& shown, Use use)
{
    const bool writes = use != Use::Read && use != Use::LabRead;
    const kelString reason = "refused the path " + shown + ": it lies outside the folders actions may " +
                             (writes ? "change." : "read.");
    ActionGuard::logRefusal(action.getParam("action") + ": " + reason);
    // On the console already; the action log and the command line get it too.
    action.failShown(kelString(), reason);
}

kelString allowedPath(const Action& action, const kelString& path, Use use, const kelString& relativeTo)
{
    // The result is absolute and cleaned. Callers should open this path and not the text they
    // passed in, which may be relative.
    const kelString confined = confinedPath(path, use, action.getOrigin(), relativeTo);
    if (confined.isEmpty())
        logRefusedPath(action, "\"" + path + "\"", use);
    return confined;
}

kelString allowedFolderToList(const Action& action, const kelString& folder)
{
    // Not trimmed: a folder's name may end in white space.
    const kelStringVector roots = rootsFor(Use::Read, action.getOrigin());
    const QString given = folder.toQString();
    const kelString candidate = kelString::fromQString(
        QDir::cleanPath(QDir::isAbsolutePath(given) && !given.startsWith(':') ? given
                                                                              : roots.front().toQString() + "/" + given));
    // Unlike confinedPath, this accepts a root itself, since listing it changes nothing; only "/"
    // and the base folder are excluded. A relative "sub" has become a folder below the first root
    // by now.
    if (!kelMacroHook::holdsMacro(folder) && candidate != "/" && !sameFolder(candidate, baseFolder())) {
        for (const kelString& root : roots)
            if (!root.isEmpty() && liesIn(candidate, root))
                return candidate;
    }
    logRefusedPath(action, "\"" + folder + "\"", Use::Read);
    return kelString();
}

} // namespace ContentFolders

} // namespace nuvelo
