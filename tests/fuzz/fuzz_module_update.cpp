// What the module updater reads from outside: the first line of the input
// names the form and the rest is the file.
//   "manifest"  an update manifest, read and then applied to the module "fuzzmod";
//   "version"   the working copy's version.xml;
//   "archive"   a module archive, unpacked into the labs folder as a download is.
// The working copy (version 1.2.0, with a file of notes) and the shipped copy
// (1.0.0) are made afresh for every input. Without a manifest of its own the
// input meets one that names 1.3.0 at an address that is refused before
// anything is sent. A download the manifest asks for is cancelled after a
// second if it has not ended by then.
#include "app/web/localmodules.h"
#include "app/web/moduleupdater.h"
#include "toolkit/io/zipfiles.h"

#include "tests/fuzz/appfuzz.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>

namespace {

const char* const kModule = "fuzzmod";
const char* const kRefusedManifest =
    "<Modules><module name=\"fuzzmod\"><version>1.3.0</version>"
    "<url>http://example.invalid/fuzzmod.zip</url></module></Modules>";

void writeCopy(const kelString& folder, const char* version)
{
    QDir(folder.toQString()).removeRecursively();
    kelTextFile::writeTextFile(folder + "/version.xml", kelString("<Version>") + version + "</Version>");
    kelTextFile::writeTextFile(folder + "/notes.txt", "kept");
}

void update(bool copyFallback)
{
    bool done = false;
    QPointer<nuvelo::ModuleUpdater> updater = new nuvelo::ModuleUpdater(kModule);
    QObject::connect(updater, &nuvelo::ModuleUpdater::updateFinished, [&done] { done = true; });
    updater->updateModule(copyFallback);
    QElapsedTimer clock;
    clock.start();
    while (!done && updater && clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!done && updater)
        QMetaObject::invokeMethod(updater, "cancelDownload");
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const appfuzz::Folders& folders = appfuzz::setUp();
    kelString form;
    kelString file;
    if (!appfuzz::firstLine(data, size, &form, &file))
        return 0;

    const kelString labs = folders.download + "/labs";
    const kelString working = labs + "/" + kModule;
    for (const char* leftover : {"", ".bak"})
        QDir(kelString(working + leftover).toQString()).removeRecursively();
    QFile::remove(kelString(working + ".zip").toQString());
    writeCopy(working, "1.2.0");
    writeCopy(folders.base + "/labs/" + kModule, "1.0.0");

    if (form == "manifest") {
        nuvelo::ModuleUpdater::readUpdateManifest(file);
        update(true);
    } else if (form == "version") {
        appfuzz::writeBytes(working + "/version.xml", file);
        const kelString version = nuvelo::readModuleVersion(working);
        if (nuvelo::isVersionInRange(version))
            nuvelo::compareVersions(version, "1.3.0");
        nuvelo::ModuleUpdater::readUpdateManifest(kRefusedManifest);
        update(true);
    } else if (form == "archive") {
        QDir(working.toQString()).removeRecursively();
        appfuzz::writeBytes(working + ".zip", file);
        kelFileUtils::unzipFile(working + ".zip", labs);
        nuvelo::ModuleUpdater::readUpdateManifest(kRefusedManifest);
        update(false);
    }
    appfuzz::finishInput();
    return 0;
}
