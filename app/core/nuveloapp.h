// NuveloApp: the application object of the graphical program. The Qt
// application, the model registry (a ModelManager), a statistics owner and an
// event listener in one object, made once by the launcher and reachable
// process-wide through instance().
//
// Construction sets up the process (names, web engine settings, timers, the
// main window) and runs the initialisation chain (single-instance guard, base
// folder, property file, fixed properties, folders, settings, proxy,
// certificates); the launcher starts the event loop only when initSucceeded().
// The object keeps the folders and the current module and experiment.
//
// Simulation control (nuveloappsteploop.cpp): per model a run state and a
// stopwatch; a 1 ms step timer on the main thread starts a due model's step
// on the global thread pool, one step at a time across models (the engine's
// generator and registries are process-wide), in id order. The step's end is
// handled on the main thread: collected broadcasts first, then the stop
// step, the steppers and "ModelStepFinished" / "TimestepFinished-<t>".
//
// Threads: everything here runs on the main thread except the model step.
// Ownership: the object owns the timers, the splash screen, the
// single-instance lock (held for its whole life) and, through the manager,
// the models.
//
// Floors: this class is what every floor of the application sees of it. What
// needs the higher floors (the main window and the views' services at
// construction, the action manager, the proxy of the web floor, module
// loading, the quit, the lab session) is the program's wiring, NuveloProgram
// (app/top/nuveloprogram.h), the one class that is made; here those parts are
// pure virtual.
#pragma once

#include "app/core/modelmanager.h"
#include "app/core/modelrunstate.h"
#include "app/core/statowner.h"
#include "toolkit/events/listener.h"
#include "toolkit/text/kelstring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QSplashScreen>
#include <QTimer>
#include <QWaitCondition>

#include <map>
#include <memory>

class QLockFile;
class kelSoundManager;
class kelXMLElement;

namespace nuvelo {

class KeystrokeHandler;

class NuveloApp : public QApplication, public ModelManager, public StatOwner, public Listener
{
    Q_OBJECT

public:
    ~NuveloApp() override;

    static NuveloApp* instance();
    // Whether the last initialisation chain ran to its end.
    static bool initSucceeded();

    // The initialisation chain; stops at the first failing step.
    bool init(char** argv);

    // Folders.
    kelString getAppDir() const { return appDir_; }
    kelString getBaseDir(bool* writable = nullptr) const;
    kelString getTempDir(bool* writable = nullptr) const;
    kelString getDownloadDir(bool* writable = nullptr) const;
    kelString getLabsDir(bool create) const;
    kelString userDataDir() const;
    static kelString downloadDir();

    // The current module and experiment.
    static void setCurrentModulePath(const kelString& path);
    kelString getCurrentModulePath() const { return currentModulePath(); }
    static kelString currentModulePath();
    void setCurrentModule(const kelString& name);
    kelString getCurrentModule() const { return currentModule_; }
    static kelString currentModule();
    void setCurrentExperiment(const kelString& name);
    kelString getCurrentExperiment() const { return currentExperiment_; }

    // The nearest folder above the program path (the path itself first,
    // taken from the working folder when relative) that holds
    // "labs/kelProps.xml"; "" when none does. *appDir gets the program's
    // folder, *looked the folders tested, nearest first.
    static kelString locateBaseDir(const kelString& executablePath, kelString* appDir = nullptr,
                                   kelStringVector* looked = nullptr);
    // What a start without a base folder tells: the folders it looked in.
    static kelString baseDirMissing(const kelStringVector& looked);
    // What the single-instance guard is keyed on for a program path: the
    // canonical base folder (or program path) and the user.
    static kelString instanceKey(const kelString& executablePath);
    // Whether the last initialisation stopped because another instance runs.
    bool isAnotherInstance() const { return anotherInstance_; }

    static bool isVersionText(const kelString& text);
    static kelString getFileUrlPrefix();
    static kelString normalizeFileUrl(const kelString& text);
    static kelString clientVersion() { return "2.7.2"; }
    static kelString serverVersion() { return "0.5.5"; }
    static kelString cacheVersion() { return "1.6"; }
    static bool hasDefaultUser();
    // The download folder's last component: the tag of a REST server address
    // (host and port, '.' and ':' as '-', only [A-Za-z0-9-] kept), "default"
    // for an empty one.
    static kelString serverTag(const kelString& server);

    static void openUrl(const kelString& text);
    static void launchDetached(const kelString& path);
    void showSplash(const kelString& message);
    void setSplashMessage(const kelString& message);
    void hideSplash();
    QSplashScreen* getSplash() const { return splash_; }
    // The external updater is a Windows program outside the system: nothing
    // runs here.
    void startUpdater(bool atStartup);

    // The settings-derived folders (also after the REST server changes).
    void readSettings();
    // The base property file (again at every lab load).
    void loadProperties();
    // Null outside the graphical application and while "sound.off" is on;
    // otherwise the one sound manager, made on first use.
    virtual kelSoundManager* getSoundManager() = 0;
    // The application-wide filter that runs a lab's keystroke bindings; the
    // experiment loader refills its table at every load.
    KeystrokeHandler* getKeystrokeHandler() const { return keystrokes_; }

    // Start-up modules and module loading (nuveloappmodules.cpp): the shared
    // assets, then the start-up lab, are brought up to date (or taken from
    // their local copies with "default.user") and the lab's experiment is
    // loaded; then its first scene is entered.
    virtual void updateStartupModules(bool atStartup) = 0;
    virtual void loadModule(const kelString& moduleName, const kelString& exp = kelString(),
                            const kelString& scene = kelString(), bool reloadWarning = false) = 0;
    virtual bool findStartupModule() = 0;
    virtual void reinitializeApplication() = 0;
    // Tears the services down in order and leaves the event loop.
    virtual void quitApplication() = 0;
    const kelString& getLastModulePath() const { return lastModulePath_; }

    // The running cloud-store transfers, which the quit waits for (bounded).
    struct CloudWorkers
    {
        QMutex mutex;
        QWaitCondition finished;
        int running = 0;
    };
    static CloudWorkers& cloudWorkers();
    // Waits (bounded) until no transfer is running; the quit calls it.
    static void waitForCloudWorkers();

    // Simulation control.
    void initRunState(Vantor::VisibleModel* model);
    void removeRunState(Vantor::VisibleModel* model);
    ModelRunState* getRunState(Vantor::VisibleModel* model);
    void setStepInterval(const kelXMLElement* timerElement);
    int getStepInterval() const { return stepInterval_; }
    int getStepThreshold() const { return stepThreshold_; }
    void setStepTiming(int interval, int threshold);
    // A step interval given in seconds (a timer element, a page's
    // "stepinterval") as whole milliseconds, held within a day either way.
    static int stepIntervalMillis(double seconds);
    void startSimulation(Vantor::VisibleModel* model);
    void startSimulationSteps(Vantor::VisibleModel* model, int stepCount, bool forceStop);
    void stopSimulation(Vantor::VisibleModel* model);
    void setStopStep(Vantor::VisibleModel* model, int step);
    void resetSimulation(Vantor::VisibleModel* model);
    // The step-finished handling (on the main thread), for the model's proxy.
    void onModelStepFinished(Vantor::VisibleModel* model);

    bool isQuitting() const { return quitting_; }
    void setQuitting(bool quitting) { quitting_ = quitting; }
    QTimer& stepTimer() { return stepTimer_; }
    QTimer& idleTimer() { return idleTimer_; }

    void handleEvent(kelEvent event, Broadcaster* sender) override;

public Q_SLOTS:
    virtual void onStepTimer(bool force);
    void onStepTimer() { onStepTimer(false); }
    void onIdleTimer();

protected:
    // Sets the process's application object; the program's constructor
    // runs the initialisation.
    NuveloApp(int& argc, char** argv);

    // The steps of the initialisation and the step loop that the higher
    // floors answer: the proxy handed to the network layer, the action
    // manager opened (once the folders are known) and whether the start-up
    // lab has loaded. Whether a lab load is under way (no step then) is the
    // lab session's to say.
    virtual void applyProxySettings() = 0;
    virtual void openActionManager() = 0;
    virtual bool isStartupLabLoaded() const = 0;

    bool checkSingleInstance();
    bool findBaseDir(const kelString& executablePath);
    void setFixedProperties();
    void loadProxySettings();
    void loadSslCertificates();
    void startStep(Vantor::VisibleModel* model);
    void stepFailed(Vantor::VisibleModel* model, const kelString& message);

    kelString executablePath_;
    kelString baseDir_;
    kelString appDir_;
    kelString downloadDir_;
    kelString tempDir_;
    kelString pendingExperiment_;
    kelString pendingScene_;
    bool reloadWarning_ = false;
    bool quitting_ = false;
    bool anotherInstance_ = false;
    std::map<Vantor::VisibleModel*, ModelRunState> runStates_;
    std::map<Vantor::VisibleModel*, QElapsedTimer> stopwatches_;
    QTimer stepTimer_;
    QTimer idleTimer_;
    int stepInterval_ = 1;
    int stepThreshold_ = 1;
    // An alert may take it down and delete it (the pointer then clears).
    QPointer<QSplashScreen> splash_;
    kelString currentModule_;
    kelString currentExperiment_;
    std::unique_ptr<QLockFile> instanceLock_;
    std::unique_ptr<kelSoundManager> soundManager_;
    // Owned; deleted by the program's destructor.
    KeystrokeHandler* keystrokes_ = nullptr;
    kelString lastModulePath_;
    kelString startupModuleFolder_;
};

} // namespace nuvelo
