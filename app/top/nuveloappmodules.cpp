// Start-up modules, module loading, the quit sequence and the exception
// guard of the application object.
#include "app/top/nuveloprogram.h"

#include "app/actions/actionmanager.h"
#include "app/actions/kelcomboaction.h"
#include "app/top/experimentloader.h"
#include "app/core/labsession.h"
#include "app/web/localmodules.h"
#include "app/ui/scenes.h"
#include "app/ui/mainframe.h"
#include "app/web/moduleupdater.h"
#include "app/web/student.h"
#include "app/web/webstorage.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/data/kelsettinggrants.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/usage/kelinstrumentationlog.h"
#include "toolkit/views/kelmidiplayer.h"
#include "toolkit/views/kelviewrenderer.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaEnum>

#include <exception>

namespace nuvelo {

namespace {

// The titles of the alerts about the labs the program opens.
const char* const kLabNotFoundTitle = "Lab Not Found";
const char* const kLabErrorTitle = "Lab Error";
const char* const kModuleUpdateErrorTitle = "Module Update Error";
const char* const kModuleUpdateWarningTitle = "Module Update Warning";


kelString startupModuleName()
{
    const kelString named = kelSettingGrants::folderName("startup.lab");
    return named.isEmpty() ? kelString("plinova_startup") : named;
}

// The start-up lab the setting names has no copy in its folder.
kelString missingStartupLabMessage(const kelString& name, const kelString& folder)
{
    return "The start-up lab " + name + " (setting startup.lab) cannot be opened: " + missingModuleReason(folder) +
           ".";
}

// A fresh copy is forced in developer mode, unless local copies are off.
bool allowLocalCopy()
{
    return !kelProperty::getBoolProperty("disable.startup.runtime.copy");
}

} // namespace

void NuveloProgram::updateStartupModules(bool atStartup)
{
    if (!MainFrame::instance())
        new MainFrame();
    if (hasDefaultUser()) {
        kelString folder;
        const bool found = findLocalModuleVersion("sharedassets", nullptr, false, &folder);
        onSharedAssetsUpdated(folder, found ? kelString() : folder + " not available");
        return;
    }
    showSplash("Loading Module Update Manifest");
    if (atStartup)
        ModuleUpdater::loadUpdateManifest();
    updateModule("sharedassets", allowLocalCopy(),
                 [this](const kelString& path, const kelString& error) { onSharedAssetsUpdated(path, error); });
}

void NuveloProgram::onSharedAssetsUpdated(const kelString& modulePath, const kelString& error)
{
    const kelString startup = startupModuleName();
    if (hasDefaultUser()) {
        kelString folder;
        if (findLocalModuleVersion(startup, nullptr, false, &folder)) {
            onLoadModuleUpdated(folder, kelString());
            return;
        }
        // Nothing was to be updated: the lab the setting names is not there.
        hideSplash();
        kelTools::alert(kLabNotFoundTitle, missingStartupLabMessage(startup, folder));
        endWithoutLab();
        return;
    }
    if (!error.isEmpty()) {
        hideSplash();
        kelTools::pauseBriefly();
        kelString local;
        if (!findLocalModuleVersion("sharedassets", nullptr, false, &local)) {
            kelTools::alert(kModuleUpdateErrorTitle, "Unable to update sharedassets module. No fallback found.  Quitting." +
                                             kelString(" Error: ") + error);
            quitApplication();
            return;
        }
        kelTools::alert(kModuleUpdateWarningTitle, "Unable to update sharedassets module. Using sharedassets fallback." +
                                         kelString(" Error: ") + error);
        // The updater's folder is refreshed from the shipped copy, never the
        // shipped copy itself.
        if (!modulePath.isEmpty() && modulePath != local) {
            kelFileUtils::removeFolder(modulePath);
            kelFileUtils::copyFolder(local, modulePath, true);
        }
    }
    updateModule(startup, allowLocalCopy(),
                 [this](const kelString& path, const kelString& err) { onLoadModuleUpdated(path, err); });
}

void NuveloProgram::loadModule(const kelString& moduleName, const kelString& exp, const kelString& scene,
                               bool reloadWarning)
{
    pendingExperiment_ = exp;
    pendingScene_ = scene;
    reloadWarning_ = reloadWarning;
    if (moduleName == getCurrentModule()) {
        onLoadModuleUpdated(getCurrentModulePath(), kelString());
        return;
    }
    updateModule(moduleName, false,
                 [this](const kelString& path, const kelString& err) { onLoadModuleUpdated(path, err); });
}

void NuveloProgram::onLoadModuleUpdated(const kelString& modulePath, const kelString& err)
{
    lastModulePath_ = modulePath;
    const kelString name = modulePath.afterLastChar('/', false);
    // No lab yet: a failed load leaves the user nothing to work with.
    const bool first = getCurrentExperiment().isEmpty();
    // With updates off nothing was updated, so no alert speaks of an update.
    const bool updating = kelProperty::getBoolProperty("enable.updates");
    if (!err.isEmpty() && (updating || kelFileUtils::isFolder(modulePath))) {
        hideSplash();
        kelTools::pauseBriefly();
        // Without updates the copy's own problem (a version out of range) is
        // still said; a missing folder is said below.
        kelTools::alert(updating ? kModuleUpdateErrorTitle : kLabErrorTitle, updating ? "Module Update Error: " + err + "  Module=" + name
                                              : "The lab " + name + " (" + modulePath + "): " + err);
    }
    if (!kelFileUtils::isFolder(modulePath)) {
        hideSplash();
        kelString local;
        if (!findLocalModuleVersion(name, nullptr, false, &local)) {
            if (updating)
                kelTools::alert(kModuleUpdateErrorTitle, "Unable to update  module.  No fallback found - aborting module load...");
            else
                kelTools::alert(kLabNotFoundTitle, name == startupModuleName()
                                                 ? missingStartupLabMessage(name, local)
                                                 : "The lab " + name + " cannot be opened: " +
                                                       missingModuleReason(local) + ".");
            if (first)
                endWithoutLab();
            return;
        }
        kelTools::alert(kModuleUpdateWarningTitle, "Unable to update module - using fallback.");
        if (!modulePath.isEmpty() && modulePath != local) {
            kelFileUtils::removeFolder(modulePath);
            kelFileUtils::copyFolder(local, modulePath, true);
        }
    }
    bool loaded = false;
    {
        ExperimentLoader loader;
        loaded = loader.load(modulePath, pendingExperiment_, reloadWarning_);
    }
    // The first lab failed before its window came up: its alert has said
    // why, and the program ends instead of idling without a window.
    if (!loaded && first && getCurrentExperiment().isEmpty()) {
        endWithoutLab();
        return;
    }
    if (pendingScene_ == "NO_SCENE")
        return;
    if (pendingScene_.isEmpty())
        pendingScene_ = "FIRST_SCENE_IN_SECTION";
    gotoScene(pendingScene_);
}

void NuveloProgram::endWithoutLab()
{
    if (!kelTools::isGuiMode())
        return;
    QMetaObject::invokeMethod(
        this, [this] {
            quitApplication();
            exit(1);
        },
        Qt::QueuedConnection);
}

bool NuveloProgram::findStartupModule()
{
    if (findLocalModuleVersion(startupModuleName(), nullptr, false, &startupModuleFolder_))
        return true;
    kelTools::alert(kLabNotFoundTitle, "Startup module not available: " + startupModuleFolder_);
    return false;
}

void NuveloProgram::reinitializeApplication()
{
    if (kelProperty::getBoolProperty("disable.runtime.reinitialization"))
        return;
    readSettings();
    updateStartupModules(false);
}

void NuveloProgram::quitApplication()
{
    quitting_ = true;
    showSplash(kelString());
    // The primary user's page values go to both copies before anything is torn down.
    if (kelProperty::getBoolProperty("plinova.build")) {
        Student* user = Student::findStudentByName("primary_user_name");
        if (WebStorage* storage = user ? user->webStorage() : nullptr) {
            storage->save(currentModule_, true, true, true);
            storage->save(WebStorage::kGlobalScope, true, true, true);
        }
    }
    Broadcaster::broadcastGlobal("AppQuitting", Broadcaster::kAllModels);
    if (ActionManager* manager = ActionManager::existing()) {
        manager->processAllQueues();
        ActionManager::release();
    }
    // The lab goes as it does before another lab: output logs, info windows
    // and their configurations, templates, access menus, views and models.
    LabSession::instance().forget();
    kelInstrumentationLog::instance().startSceneList(kelString());
    kelMidiPlayer::release();
    kelComboAction::deleteExpired(-1);
    kelViewRendererFactory::setFactory(nullptr);
    kelDataHolder::deleteAllGroups();
    hideSplash();
    kelTools::pauseBriefly();
    quit();
}

bool NuveloProgram::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        qWarning("NuveloGuiApp has caught an exception");
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        qWarning() << "NuveloGuiApp caught an exception from" << (receiver ? receiver->objectName() : QString())
                 << "from event type" << (type ? type : "");
        qFatal("Exiting due to exception caught");
    }
    return false;
}

} // namespace nuvelo
