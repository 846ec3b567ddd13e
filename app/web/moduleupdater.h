// ModuleUpdater: brings the working copy of one lab module (in the download
// area's labs folder) up to date before it is loaded. It compares the
// working copy's version with the one the update manifest names and then
// keeps it, replaces it with the fallback copy shipped under the base
// folder, or downloads the module's archive and unpacks it, keeping a backup
// ("<module>.bak") until the new copy has proved complete (its version.xml
// exists); otherwise the backup comes back.
//
// What is trusted: the manifest and the archives come only over https
// (loopback hosts excepted, for tests); the cloud token goes only to the
// storage or CDN host of the token's own catalog; a manifest "sha256" child
// must match the archive; the unzip refuses entries that leave the labs
// folder. Every step is written to "<module>_update.log" in the labs folder.
//
// Lifetime: made for one module, asked once (updateModule), and deleted
// later once it has reported through updateFinished (or the downloader's
// finished). Main thread only; the download runs through the event loop.
// The manifest table is filled once (loadUpdateManifest) and then only read.
#pragma once

#include "app/web/keldownloader.h"
#include "toolkit/text/kelstring.h"

#include <map>
#include <memory>

class kelTextFile;

namespace nuvelo {

struct ManifestEntry
{
    kelString name;
    kelString version; // "-1": take the fallback copy
    kelString url;
    kelString sha256;  // lower-case hex; empty when the manifest gives none
};

class ModuleUpdater : public kelDownloader
{
    Q_OBJECT

public:
    explicit ModuleUpdater(const kelString& moduleName);
    ~ModuleUpdater() override;

    // Reads the manifest at "runtime.update.url"; true when it names at
    // least one module.
    static bool loadUpdateManifest();
    // Fills the manifest table from the manifest's text (emptied first);
    // true when it names at least one module.
    static bool readUpdateManifest(const kelString& text);
    static const std::map<kelString, ManifestEntry>& updateManifest();

    // The public address of a cloud container (false when none was found).
    static bool findContainerAddress(const kelString& container, kelString* address);
    // The raw header list for a download from url: the cloud token, only
    // when url's host is the storage or CDN host of the token's catalog.
    static kelString authHeadersFor(const kelString& url);

    void updateModule(bool copyFallbackWhenMissing);
    const kelString& getModuleDir() const { return modulePath; }

Q_SIGNALS:
    // An empty error means success.
    void updateFinished(const kelString& pathToModule, const kelString& error);
    void updateProgress(qlonglong received, qlonglong total);

protected:
    void onDownloadCanceled() override;
    void onDownloadFailed(const kelString& errorText) override;
    void onDownloadSucceeded() override;
    void onDownloadProgress(qint64 received, qint64 total) override;

private:
    void lookUpCopies();
    void log(const kelString& text);
    void copyFallback();
    void succeed();
    kelString moduleArgument() const;

    kelString moduleName;
    kelString modulePath;
    kelString moduleVersion;
    kelString fallbackPath;
    kelString fallbackVersion;
    std::unique_ptr<kelTextFile> updateLog;
    ManifestEntry remote;
    kelString archivePath;
};

} // namespace nuvelo
