/*
 * Brings one module's working copy up to date from a process-wide manifest table, which
 * loadUpdateManifest() should fill beforehand. updateModule() compares the versions of the working
 * copy, the fallback copy and the manifest entry, and then keeps, copies or downloads. A download
 * comes back through the onDownload... callbacks, where a good archive goes through the checksum
 * and ModuleArchive::install(). The outcomes meet in updateFinished, which also schedules the
 * object's deletion, so a caller must not keep the pointer after it.
 */
#include "app/web/moduleupdater.h"

#include "app/web/modulearchive.h"

#include "app/core/contentfolders.h"
#include "app/web/localmodules.h"
#include "app/core/nuveloapp.h"
#include "app/web/modulearchive.h"
#include "app/web/networkutils.h"
#include "app/web/outbounddoor.h"
#include "app/web/rackspacetask.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/time/keltimestamp.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

namespace nuvelo {

namespace {

// One table for all updaters, built on first use. updateManifest() hands it out as const, so
// changes are made in this file alone.
std::map<kelString, ManifestEntry>& manifest()
{
    static std::map<kelString, ManifestEntry> table;
    return table;
}

kelString lastSegment(const kelString& text)
{
    return text.afterLastChar('/');
}

// No account settings, no token request.
bool hasCloudAccount()
{
    return !RackspaceTask::accountSettings().identityHost.isEmpty();
}

kelString fileSha256(const kelString& path)
{
    // The file is hashed from the device, without loading it whole. One that can't be opened gives
    // "", which never equals a checksum from the manifest and so counts as a mismatch.
    QFile file(path.toQString());
    if (!file.open(QIODevice::ReadOnly))
        return kelString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return kelString(hash.result().toHex());
}

} // namespace

const std::map<kelString, ManifestEntry>& ModuleUpdater::updateManifest()
{
    return manifest();
}

// Without an address the table stays as it was. With one it is emptied first, so a refused address
// or a failed fetch leaves no old entries behind, and updateModule() then keeps the working copy.
bool ModuleUpdater::loadUpdateManifest()
{
    const kelString address = kelProperty::getStringProperty("runtime.update.url", kelString());
    if (address.isEmpty())
        return false;
    manifest().clear();
    if (!OutboundDoor::allowsCredentials(address)) {
        qWarning("Refused update manifest over plain http: %s", address.constData());
        return false;
    }
    QByteArray body;
    // Blocks in a local event loop for up to 3000 ms. No answer gives status 0, which the range
    // test below turns into a failure.
    const int status =
        kelNetworkUtils::instance()->sendAndWait(kelNetworkUtils::VerbGet, address, 3000, "Accept=text/xml", "", &body);
    if (status < 200 || status > 299)
        return false;
    return readUpdateManifest(kelString(body));
}

bool ModuleUpdater::readUpdateManifest(const kelString& text)
{
    manifest().clear();
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(text, false, false));
    if (!root)
        return false;
    kelXMLElementVector modules;
    root->getChildren(modules, {"module"});
    for (const kelXMLElement* module : modules) {
        ManifestEntry entry;
        entry.name = module->getAttribute("name");
        entry.version = module->getChildText("version").trimmed();
        entry.url = module->getChildText("url").trimmed();
        // Lower case because fileSha256() yields lower-case hex and the two are compared as exact
        // text.
        entry.sha256 = module->getChildText("sha256").trimmed().toLower();
        // When a name appears twice, the later entry replaces the earlier one.
        manifest()[entry.name] = entry;
    }
    return !manifest().empty();
}

ModuleUpdater::ModuleUpdater(const kelString& name) : moduleName(name)
{
    // Either signal may come first, or both: a second deleteLater() does no harm. Deletion waits
    // for the event loop, so the method that emits can still finish.
    connect(this, &kelDownloader::finished, this, &QObject::deleteLater);
    connect(this, &ModuleUpdater::updateFinished, this, &QObject::deleteLater);
    lookUpCopies();
    // A refused name has no log: its path would leave the labs folder.
    if (!isValidModuleName(moduleName))
        return;
    const kelString labs = ContentFolders::downloadFolder() + "/labs";
    kelFileUtils::makePath(labs);
    const kelString logPath = labs + "/" + moduleName + "_update.log";
    // The log of the previous update goes first, so the file covers one update only.
    kelFileUtils::removePath(logPath);
    updateLog = std::make_unique<kelTextFile>(logPath, kelTextFile::ModeWrite);
    log("UTC timestamp: " + kelTimestamp::now(true).getText() + "\n\n");
}

ModuleUpdater::~ModuleUpdater()
{
    // There is no log when the constructor refused the module name.
    if (updateLog) {
        log("... update finished\n");
        updateLog->close();
    }
}

// Finds the working copy (flag true) and the fallback copy (flag false). The versions are cleared
// first so that a lookup that finds nothing can't leave an earlier version standing:
// updateModule() takes an empty version to mean that there is no such copy. It must run again
// whenever the folders on disk have changed.
void ModuleUpdater::lookUpCopies()
{
    moduleVersion = kelString();
    fallbackVersion = kelString();
    findLocalModuleVersion(moduleName, &moduleVersion, true, &modulePath);
    findLocalModuleVersion(moduleName, &fallbackVersion, false, &fallbackPath);
}

void ModuleUpdater::log(const kelString& text)
{
    if (updateLog && updateLog->isOpen())
        updateLog->write(text);
}

// Broadcasts name the module by the last folder of modulePath, not by moduleName.
kelString ModuleUpdater::moduleArgument() const
{
    return lastSegment(modulePath);
}

// Paths that start no download emit updateFinished before this returns, so a caller must connect
// to the signal first. The order of the checks decides which source wins: fallback copy for a
// missing working copy, then the manifest's "-1", then a fallback of the wanted version, and the
// download last.
void ModuleUpdater::updateModule(bool copyFallbackWhenMissing)
{
    // The default user works on the fallback copy directly; nothing is compared, copied or
    // downloaded.
    if (kelProperty::getBoolProperty("default.user")) {
        emit updateFinished(fallbackPath, kelString());
        return;
    }
    kelString message = "Updating Module: " + moduleName;
    const kelString manifestName = lastSegment(kelProperty::getStringProperty("runtime.update.url", kelString()));
    if (!manifestName.isEmpty())
        message += "\nManifest: " + manifestName;
    if (NuveloApp* app = NuveloApp::instance())
        app->showSplash(message);
    log(message);

    lookUpCopies();
    const bool hasFallback = !fallbackVersion.isEmpty();
    // "0.0.0" has three parts but counts as no version, so such a working copy is replaced like a
    // missing one.
    const bool usable = isThreePartVersion(moduleVersion) && moduleVersion != "0.0.0";
    if (copyFallbackWhenMissing && hasFallback && !usable) {
        kelFileUtils::copyFolder(fallbackPath, modulePath, true);
        // Looks again so that the checks below see the copied module's version; without this they
        // would still report the module as missing.
        lookUpCopies();
    }
    if (moduleVersion.isEmpty()) {
        log("\tUnable to find local versioned module.\n");
        emit updateFinished(modulePath, "Module doesn't exist");
        return;
    }
    log(kelString("\tLocal version: %arg\n").arg(moduleVersion));
    log(kelString("\tLocal path: %arg\n").arg(modulePath));
    // A version no int holds cannot be compared: the working copy is left
    // exactly as it is.
    if (!isVersionInRange(moduleVersion)) {
        const kelString error = versionOutOfRangeMessage(modulePath + "/version.xml", moduleVersion);
        log("\t" + error + "\n");
        emit updateFinished(modulePath, error);
        return;
    }
    if (manifest().empty()) {
        log("\tNo update manifest found.\n");
        emit updateFinished(modulePath, kelString());
        return;
    }

    // Starts from "0.0.0" with an empty address. A module the manifest lacks, or an entry with an
    // unusable version, leaves it so and ends below as nothing to update.
    remote = ManifestEntry();
    remote.version = "0.0.0";
    const auto it = manifest().find(moduleName);
    if (it != manifest().end() && (isThreePartVersion(it->second.version) || it->second.version == "-1")) {
        // An entry whose version no int holds is ignored like any other
        // unusable version.
        if (it->second.version == "-1" || isVersionInRange(it->second.version))
            remote = it->second;
        else
            log("\t" +
                versionOutOfRangeMessage(manifestName.isEmpty() ? kelString("the update manifest") : manifestName,
                                         it->second.version) +
                "\n");
    }

    // "-1" forces the fallback copy whatever the local version is, even when both are the same.
    if (remote.version == "-1") {
        if (hasFallback) {
            copyFallback();
            return;
        }
        const kelString error = "Remote version is -1 but no fallback module available.";
        log("\t" + error + "\n");
        emit updateFinished(modulePath, error);
        return;
    }
    // Saves a download when the wanted version is already on disk: with 1.2.0 local and 1.3.0 both
    // in the manifest and as fallback, the fallback is copied. This comes before
    // compareVersions(), so a manifest can also take a working copy back: local 1.4.0 becomes
    // 1.3.0 the same way.
    if (remote.version != "0.0.0" && remote.version != moduleVersion && remote.version == fallbackVersion &&
        hasFallback) {
        copyFallback();
        return;
    }
    // Nothing to fetch is a success: the working copy is reported with an empty error.
    if (remote.url.isEmpty() || remote.version == "0.0.0" || compareVersions(remote.version, moduleVersion) == 2) {
        emit updateFinished(modulePath, kelString());
        return;
    }

    // The archive lands beside the module folder under its own plain name.
    const kelString name = kelString::fromQString(QUrl(remote.url.toQString()).fileName());
    // Checked before authHeadersFor() is called, so a refused address causes no token request.
    if (!OutboundDoor::allowsCredentials(remote.url) || name.isEmpty() || name == "..") {
        onDownloadFailed("Update location not allowed: " + remote.url);
        return;
    }
    log("\tStarting download...\n");
    // For a module in labs/optics the archive becomes labs/optics.zip. onDownloadSucceeded() takes
    // the labs folder back from this path.
    archivePath = modulePath.beforeLastChar('/') + "/" + name;
    download(remote.url, archivePath, authHeadersFor(remote.url));
}

// Callers must have made sure that a fallback exists, since the working copy is removed first.
// Removing it keeps files that the fallback lacks from surviving in the new copy.
void ModuleUpdater::copyFallback()
{
    log("\tCopying fallback version: " + fallbackVersion + "\n");
    kelFileUtils::removeFolder(modulePath);
    kelFileUtils::copyFolder(fallbackPath, modulePath, true);
    emit updateFinished(modulePath, kelString());
}

void ModuleUpdater::onDownloadSucceeded()
{
    log("\tDownload complete.\n");
    const kelString archive = getTargetPath();
    // Comes before the unzip, so an archive with the wrong checksum is deleted unopened. An entry
    // without a checksum skips the test.
    if (!remote.sha256.isEmpty() && fileSha256(archive) != remote.sha256) {
        kelFileUtils::removePath(archive);
        onDownloadFailed("Checksum mismatch: " + archive);
        return;
    }
    if (!archive.endsWith(".zip")) {
        succeed();
        return;
    }
    // Only the module's own folder, complete with its version, leaves the
    // archive; the working copy is replaced once it is in place.
    const kelString folder = archive.beforeLastChar('/');
    // Starts as NotUnpacked with no message. A missing or empty archive never reaches install()
    // and so falls through to the failure below.
    ModuleArchive::Outcome outcome;
    QFile file(archive.toQString());
    if (file.exists() && file.size() > 0) {
        if (kelFileUtils::fileExists(modulePath))
            log(kelString("\tMoving %arg aside until the new version is in place\n").arg(modulePath));
        log(kelString("\tUnzipping %arg to a temporary folder in %arg\n").arg(archive).arg(folder));
        // The archive must hold a folder named like the working copy's own, with a version.xml in
        // it.
        outcome = ModuleArchive::install(archive, folder, modulePath.afterLastChar('/'), "version.xml");
        // The archive goes whether or not it could be installed, so a retry downloads it afresh.
        kelFileUtils::removePath(archive);
        log(kelString("\tRemoving %arg\n").arg(archive));
    }
    if (outcome.result == ModuleArchive::Result::Installed) {
        succeed();
        return;
    }
    if (!outcome.message.isEmpty())
        log("\t" + outcome.message + "\n");
    if (kelFileUtils::fileExists(modulePath))
        log(kelString("\tUnzip error.  Keeping %arg\n").arg(modulePath));
    onDownloadFailed(kelString("\tUnable to unzip %arg\n").arg(archive));
}

// Shared end of an installed archive and of a download that is no zip.
void ModuleUpdater::succeed()
{
    Broadcaster::broadcastGlobal("ModuleUpdateSuccess", Broadcaster::kAllModels, {{"module", moduleArgument()}});
    log("\tUpdate complete\n\n");
    emit updateFinished(modulePath, kelString());
}

// Called by the downloader and also by this class's own checks, so a refused address, a bad
// checksum and a failed unzip are logged, broadcast and reported alike.
void ModuleUpdater::onDownloadFailed(const kelString& errorText)
{
    log(kelString("\tDownload error: %arg\n").arg(errorText));
    Broadcaster::broadcastGlobal("ModuleUpdateError", Broadcaster::kAllModels,
                                 {{"module", moduleArgument()}, {"error", errorText}});
    emit updateFinished(modulePath, errorText);
}

void ModuleUpdater::onDownloadCanceled()
{
    log("\tDownload aborted\n");
    Broadcaster::broadcastGlobal("ModuleUpdateAborted", Broadcaster::kAllModels, {{"module", moduleArgument()}});
    emit updateFinished(modulePath, "Aborted");
}

void ModuleUpdater::onDownloadProgress(qint64 received, qint64 total)
{
    // The value sent as "percent" is a fraction: 512 of 2048 bytes gives 0.25. It is -1 while the
    // total size is unknown.
    const float percent = total <= 0 ? -1.0f : float(double(received) / double(total));
    Broadcaster::broadcastGlobal("ModuleUpdateProgress", Broadcaster::kAllModels,
                                 {{"module", moduleArgument()}, {"percent", kelString::fromFloat(percent)}});
    emit updateProgress(received, total);
}

// ---- The cloud store ----

bool ModuleUpdater::findContainerAddress(const kelString& container, kelString* address)
{
    if (container.isEmpty() || !hasCloudAccount())
        return false;
    RackspaceTask task;
    kelString uri;
    if (task.getCdnUri(container, uri) != RackspaceTask::ResultOk)
        return false;
    *address = uri;
    return true;
}

kelString ModuleUpdater::authHeadersFor(const kelString& url)
{
    if (!hasCloudAccount())
        return kelString();
    // Authentication may fail; the download then goes without a token.
    RackspaceTask task;
    const CloudAuthInfo auth = task.getAuthInfo();
    // The token's own hosts are the only ones that see it.
    const QUrl target(url.toQString());
    // An empty return is no error: the download then goes without the header, as it does for an
    // address outside the token's storage and CDN origins.
    if (auth.token.isEmpty() || !(OutboundDoor::sameOrigin(target, QUrl(auth.storageUrl.toQString())) ||
                                  OutboundDoor::sameOrigin(target, QUrl(auth.cdnUrl.toQString()))))
        return kelString();
    return "X-Auth-Token=" + auth.token;
}

} // namespace nuvelo
