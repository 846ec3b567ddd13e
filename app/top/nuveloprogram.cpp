/*
 * Builds the running application from its parts and takes it apart again. The constructor runs the
 * base class's init() chain, then fills global hooks (view services, accessible prompts, renderer
 * factory) with functions and objects of this program. Some of those hooks point back at this
 * object or at the sound manager it creates on first use, so the destructor clears the hooks
 * before it frees what they refer to.
 */
#include "app/top/nuveloprogram.h"

#include "app/actions/actionmanager.h"
#include "app/top/dataholderfunction.h"
#include "app/top/experimentloader.h"
#include "app/core/labsession.h"
#include "app/ui/access/accessmenucontroller.h"
#include "app/ui/access/accessmenuprompts.h"
#include "app/ui/graphs/rendererfactory.h"
#include "app/ui/keystrokehandler.h"
#include "app/ui/mainframe.h"
#include "app/web/webedithandler.h"
#include "app/web/networkutils.h"
#include "app/web/webviews.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/views/kelmidiplayer.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/views/kelsoundmanager.h"
#include "toolkit/views/kelsoundplayer.h"
#include "toolkit/views/kelspeech.h"
#include "toolkit/views/kelviewrenderer.h"
#include "toolkit/views/kelviewservices.h"

#include <QSplashScreen>
#include <QThread>

namespace nuvelo {

NuveloProgram::NuveloProgram(int& argc, char** argv) : NuveloApp(argc, argv)
{
    // Installed ahead of init(), so that a macro evaluated during the initialisation chain already
    // finds its evaluator.
    functions_ = std::make_unique<DataHolderFunctionEvaluator>();
    functions_->install();
    setOrganizationName("Nuvelo");
    setOrganizationDomain("nuvelo.invalid");
    setApplicationName("Plinova");
    // Closing the last window does not end the event loop; the program has to be told to quit.
    setQuitOnLastWindowClosed(false);

    // Called from this constructor's body because virtual calls made in the base constructor would
    // not reach the overrides below.
    init(argv);
    // Another instance runs: this one gives up silently, before any window.
    if (anotherInstance_)
        return;

    // Qt WebEngine reads this variable when it starts, so it is settled before the web views are
    // installed. The else branch also drops a value inherited from the parent process.
    if (kelProperty::getBoolProperty("dev.mode"))
        qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:9797");
    else
        qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    // Replaces the name that was in force during init(). Qt builds default settings and standard
    // paths from it, so locations asked for before and after this line can differ.
    setApplicationName(kelProperty::getStringProperty("app.name", "Nuvelo").toQString());
    setOrganizationName("Nuvelo");

    QThread::currentThread()->setObjectName("Main Nuvelo Thread");
    if (!appDir_.isEmpty())
        addLibraryPath(appDir_.toQString());

    installViewServices();
    installWebViews();
    kelViewRendererFactory::setFactory(new RendererFactory);

#ifdef Q_OS_WIN
    qputenv("QTWEBENGINEPROCESS_PATH", (appDir_ + "/QtWebEngineProcess.exe").constData());
#endif

    keystrokes_ = new KeystrokeHandler(this);
    // A filter on the application object sees the events of the main thread's objects before their
    // receivers do.
    installEventFilter(keystrokes_);

    // Ticks every millisecond, but they are delivered through an event loop, so none arrives while
    // this constructor is still running.
    stepTimer_.setInterval(1);
    stepTimer_.setSingleShot(false);
    stepTimer_.start();

    listenTo("AboutToQuit", Broadcaster::kAllModels);
    listenTo(kelProperty::kSettingChangedEvent, Broadcaster::kAllModels);
    listenTo("ModelStepFailed", Broadcaster::kAllModels);

    // The pointer is not kept, since the destructor reaches the frame through
    // MainFrame::instance().
    if (!MainFrame::instance()) {
        auto* frame = new MainFrame();
        frame->setScreenRect(QRect(0, 0, 1, 1));
        frame->centerOnScreen();
        frame->show();
    }
}

NuveloProgram::~NuveloProgram()
{
    // The playSound service captures this, so the services are replaced by empty ones before any
    // member goes.
    kelViewServices::instance() = kelViewServices();
    kelTools::setAccessiblePrompts(nullptr);
    kelViewRendererFactory::setFactory(nullptr);
    // The session's clean-up function holds a bare pointer to the sound manager, so its entry is
    // removed before the manager is freed.
    LabSession::instance().remove(soundManager_.get());
    soundManager_.reset();
    // The constructor can return before the handler is made, for a second instance.
    if (keystrokes_) {
        removeEventFilter(keystrokes_);
        delete keystrokes_;
    }
    stepTimer_.stop();
    idleTimer_.stop();
    stopListening(kelString());
    // Without a quit the manager still holds the models' queues.
    ActionManager::release();
    delete splash_;
    splash_ = nullptr;
    delete MainFrame::instance();
    AccessMenuController::clearMenus();
    kelMidiPlayer::release();
    // Statistics refer to their models: they go before the manager's teardown.
    StatOwner::clearStats();
    removeModel(Broadcaster::kAllModels);
    deleteRetiredModels();
}

void NuveloProgram::applyProxySettings()
{
    kelNetworkUtils::updateProxySettings();
}

void NuveloProgram::openActionManager()
{
    // The folders are set first, so that they are known by the time instance() brings the manager
    // into being.
    ActionManager::setActionLogFolders({baseDir_, downloadDir_});
    ActionManager::instance();
}

bool NuveloProgram::isStartupLabLoaded() const
{
    return ExperimentLoader::isStartupModuleLoaded();
}

void NuveloProgram::installViewServices()
{
    kelViewServices& services = kelViewServices::instance();
    services.speak = [](const kelString& text) {
        if (kelSpeech* speech = kelSpeech::instance())
            speech->say(text);
    };
    // Asks for the manager at each call, so it is created with the first sound needed, and the
    // request is dropped when sound is off or there is no GUI.
    services.playSound = [this](const kelString& name) {
        if (kelSoundManager* sounds = getSoundManager())
            sounds->play(name);
    };
    services.askYesNo = [](const kelString& title, const kelString& message, QWidget* parent) {
        return kelTools::promptYesNo(title, message, true, parent);
    };
    services.askText = [](const kelString& title, const kelString& label, const kelString& text,
                          QWidget* parent) { return kelTools::promptText(title, label, text, parent); };
    services.currentModuleFolder = [] { return NuveloApp::currentModulePath(); };
    // In accessible mode the prompts and alerts ask through the access menus.
    static AccessMenuPrompts accessMenuPrompts;
    // The prompts object is a function-local static, so the pointer stays valid after this method
    // returns.
    kelTools::setAccessiblePrompts(&accessMenuPrompts);
    installWebEditHandler();
}

kelSoundManager* NuveloProgram::getSoundManager()
{
    if (!kelTools::isGuiMode())
        return nullptr;
    // The property is consulted only while no manager exists; one already made is still returned
    // after sound.off is set.
    if (!soundManager_ && !kelProperty::getBoolProperty("sound.off")) {
        soundManager_ = std::make_unique<kelSoundManager>(baseDir_);
        // A lab's own sounds go with the lab; the protected ones stay.
        kelSoundManager* sounds = soundManager_.get();
        LabSession::instance().add(sounds, [sounds] { sounds->clearUnprotectedSounds(); });
    }
    return soundManager_.get();
}

} // namespace nuvelo
