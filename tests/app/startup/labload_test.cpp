// Start-up on the sample lab: the shared assets and the lab taken locally,
// the experiment loaded, its first scene entered; then scenes, combo actions
// and the run actions on the loaded lab.
#include "startup_fixture.h"

#include "app/actions/actionmanager.h"
#include "app/actions/actionqueue.h"
#include "app/actions/kelcomboaction.h"
#include "app/top/experimentloader.h"
#include "app/ui/scenes.h"
#include "app/ui/floatingwindow.h"
#include "app/ui/mainframe.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "tests/support/alert_capture.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/listener.h"
#include "toolkit/io/kelfileutils.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

using nuvelo::ActionManager;
using nuvelo::NuveloApp;

namespace {

kelString holder(const char* name, const char* group = "")
{
    return kelDataHolder::getDataHolderValue(name, group);
}

int perform(const kelString& text)
{
    return ActionManager::performActionStatic(text);
}

int timestepLabload(Vantor::VisibleModel* model)
{
    return int(model->getVisibleSimulationData()->getGlobalTimestep());
}

// A base folder holding the sample labs (demo_lab starts; two_sections has
// two sections).
class SampleBase : public BaseFolder
{
public:
    SampleBase()
    {
        EXPECT_TRUE(kelFileUtils::copyFolder(startupDataPath("demo_lab/labs"),
                                             kelString::fromQString(root() + "/labs"), true));
    }
};

// Records the load events with their arguments and what the holder
// "LoadedAt" and the manager's own queue held at that moment.
class LoadRecorder : public Listener
{
public:
    LoadRecorder()
    {
        listenTo("AboutToLoadExperiment", Broadcaster::kAllModels);
        listenTo("ExperimentLoaded", Broadcaster::kAllModels);
    }
    void handleEvent(kelEvent event, Broadcaster*) override
    {
        events.push_back(event);
        loadedAtThen.push_back(holder("LoadedAt"));
        kelStringVector names;
        if (ActionManager* manager = ActionManager::existing()) {
            for (nuvelo::Action* action : *manager->ownQueue())
                names.push_back(action->getName());
        }
        heldThen.push_back(names);
    }
    std::vector<kelEvent> events;
    kelStringVector loadedAtThen;
    std::vector<kelStringVector> heldThen;
};

TEST(LabLoad, StartsOnTheSampleLabAndEntersItsFirstScene)
{
    SampleBase base;
    AlertCapture alerts;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    LoadRecorder recorder;
    app->updateStartupModules(true);

    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_TRUE(recorder.events[0].isEvent("AboutToLoadExperiment"));
    const kelEvent& loaded = recorder.events[1];
    EXPECT_TRUE(loaded.isEvent("ExperimentLoaded"));
    EXPECT_EQ(loaded.getArgument("Experiment"), kelString("Section_0"));
    EXPECT_EQ(loaded.getArgument("Lab"), kelString("demo_lab"));
    EXPECT_EQ(loaded.getArgument("Module"), kelString("demo_lab"));
    // The lab's own action is held through the load; the steppers' refresh
    // waits behind it.
    EXPECT_EQ(recorder.loadedAtThen[1], kelString());
    EXPECT_EQ(recorder.heldThen[1], kelStringVector({"statusmessage", "setdh", "updatedosteppers"}));

    EXPECT_EQ(app->getCurrentModule(), kelString("demo_lab"));
    EXPECT_EQ(app->getCurrentModulePath(), kelString::fromQString(base.root() + "/labs/demo_lab"));
    EXPECT_EQ(holder("Entered"), kelString("intro"));
    EXPECT_EQ(holder("CurrentScene", "scene"), kelString("intro"));
    EXPECT_EQ(holder("NextScene", "scene"), kelString("run"));
    EXPECT_EQ(holder("FirstScene"), kelString("intro"));
    EXPECT_EQ(holder("LastScene"), kelString("run"));
    EXPECT_EQ(kelProperty::getProperty("demo.loaded"), kelString("true"));
    EXPECT_FALSE(kelProperty::getBoolProperty("dev.mode")) << "a lab cannot switch developer mode on";
    EXPECT_EQ(alerts.alerts.size(), 0u);

    ASSERT_TRUE(runUntil([] { return !holder("LoadedAt").isEmpty(); }));
    EXPECT_TRUE(ActionManager::existing()->ownQueue()->empty());
    Vantor::VisibleModel* model = app->getModel("Default");
    ASSERT_NE(model, nullptr);

    // The scene's combo resets the model and steps it five times.
    EXPECT_EQ(perform("action=gotoscene*scene=run"), 0);
    EXPECT_EQ(holder("CurrentScene", "scene"), kelString("run"));
    ASSERT_TRUE(runUntil([&] { return timestepLabload(model) >= 5 && !app->getRunState(model)->running; }));
    EXPECT_EQ(timestepLabload(model), 5);
}

TEST(LabLoad, RunControlOnTheLoadedModel)
{
    SampleBase base;
    StartedApp app(base);
    app->updateStartupModules(true);
    Vantor::VisibleModel* model = app->getModel("Default");
    ASSERT_NE(model, nullptr);
    nuvelo::ModelRunState* state = app->getRunState(model);

    perform("action=runsimulation*mode=step*stepcount=4");
    ASSERT_TRUE(runUntil([&] { return timestepLabload(model) == 4 && !state->running; }));
    EXPECT_EQ(perform("action=runsimulation*mode=run*untilstep=4"), 1) << "not after the current step";
    EXPECT_FALSE(state->running);
    EXPECT_EQ(perform("action=runsimulation*mode=run*untilstep=5"), 0);
    EXPECT_EQ(state->stopStep, 5);
    ASSERT_TRUE(runUntil([&] { return !state->running; }));
    EXPECT_EQ(timestepLabload(model), 5);

    const std::pair<const char*, int> bad[] = {
        {"action=runsimulation*mode=run*untildiv=0", 1},
        {"action=runsimulation*mode=run*untildiv=-4", 1},
        {"action=runsimulation*mode=run*untildiv=10*startstep=10", 1},
        {"action=runsimulation*mode=sprint", 1},
        {"action=runsimulation*mode=run*model=NoSuchModel", 1},
    };
    for (const auto& c : bad) {
        EXPECT_EQ(perform(c.first), c.second) << c.first;
        EXPECT_FALSE(state->running) << c.first;
    }
}

// Sets a holder whenever the event arrives, as a lab's listener would.
class HolderOnEvent : public Listener
{
public:
    HolderOnEvent(const char* event, const char* name, const char* value) : name_(name), value_(value)
    {
        listenTo(event, Broadcaster::kAllModels);
    }
    void handleEvent(kelEvent, Broadcaster*) override { kelDataHolder::setDataHolderValue(name_, value_, ""); }

private:
    const char* name_;
    const char* value_;
};

// With a held "AboutToQuit" answer the program keeps running.
struct QuitCanceller : HolderOnEvent
{
    QuitCanceller() : HolderOnEvent("AboutToQuit", "CancelQuitEvent", "true") {}
};

TEST(LabLoad, ACancelledQuitKeepsTheProgramRunning)
{
    SampleBase base;
    StartedApp app(base);
    app->updateStartupModules(true);
    {
        QuitCanceller canceller;
        EXPECT_EQ(perform("action=quit"), 0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(app->isQuitting());
    EXPECT_NE(ActionManager::existing(), nullptr);
    EXPECT_EQ(app->getCurrentModule(), kelString("demo_lab"));
}

// The lab's own quit listener answers the close button too: the window
// stays and the program runs on; without it the window closes and the
// program quits.
TEST(LabLoad, ClosingTheWindowFollowsTheLabsQuitAnswer)
{
    SampleBase base;
    StartedApp app(base);
    app->updateStartupModules(true);
    nuvelo::MainFrame* window = nuvelo::MainFrame::instance();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(runUntil([&] { return window->isVisible(); }));
    {
        QuitCanceller canceller;
        EXPECT_FALSE(window->close());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(app->isQuitting());
    EXPECT_NE(ActionManager::existing(), nullptr);

    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(runUntil([&] { return app->isQuitting(); }));
    EXPECT_EQ(ActionManager::existing(), nullptr);
}

// A splash screen lets the event loop run at every step of a load; what the
// load holds still waits for its end: the lab's own action sees what only
// the "ExperimentLoaded" broadcast sets.

TEST(LabLoad, HeldActionsWaitForTheEndOfALoadWithASplashScreen)
{
    SampleBase base;
    QImage splash(320, 200, QImage::Format_RGB32);
    splash.fill(Qt::darkBlue);
    ASSERT_TRUE(splash.save(base.root() + "/splash.png"));
    base.replaceIn("labs/kelProps.xml", "</Properties>",
                   BaseFolder::property("splash.image", (base.root() + "/splash.png").toUtf8().constData())
                           .toUtf8() +
                       "</Properties>");
    base.replaceIn("labs/demo_lab/Section_0/interface.xml", "</Interface>",
                   "<Action>action=setdh*dh=SawLoadEnd*value=seen-$$_LoadEnded_$$</Action></Interface>");

    AlertCapture alerts;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    HolderOnEvent marker("ExperimentLoaded", "LoadEnded", "yes");
    LoadRecorder recorder;
    bool splashSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { splashSeen = splashSeen || app->getSplash(); });
    watch.start(1);
    app->updateStartupModules(true);
    EXPECT_TRUE(splashSeen || app->getSplash()) << "the load shows the splash screen";
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.loadedAtThen[1], kelString()) << "the lab's action ran during the load";
    ASSERT_TRUE(runUntil([] { return !holder("SawLoadEnd").isEmpty(); }));
    EXPECT_EQ(holder("SawLoadEnd"), kelString("seen-yes"));
    EXPECT_TRUE(alerts.alerts.empty());

    // Again through the action, as a lab's button loads it.
    kelDataHolder::setDataHolderValue("LoadEnded", "", "");
    kelDataHolder::setDataHolderValue("SawLoadEnd", "", "");
    EXPECT_EQ(perform("action=loadexperiment*lab=demo_lab*scene=NO_SCENE"), 0);
    ASSERT_TRUE(runUntil([] { return !holder("SawLoadEnd").isEmpty(); }));
    EXPECT_EQ(holder("SawLoadEnd"), kelString("seen-yes"));
}

// Every action a student sets off, done or refused, restarts the idle
// timeout: while one comes every 100 ms a one-second timeout never fires;
// left alone it does.
class IdleCounter : public Listener
{
public:
    IdleCounter() { listenTo("IdleTimeout", Broadcaster::kAllModels); }
    void handleEvent(kelEvent, Broadcaster*) override { ++count; }
    int count = 0;
};

TEST(LabLoad, ActionsRestartTheIdleTimeout)
{
    SampleBase base;
    StartedApp app(base);
    app->updateStartupModules(true);
    ASSERT_TRUE(runUntil([] { return ActionManager::existing()->ownQueue()->empty(); }));
    struct Case {
        const char* text;
        int result;
    };
    const Case cases[] = {
        {"action=setdh*dh=IdleProbe*value=1", 0},
        {"action=nosuchaction", 8},
        {"action=setdh*dh=IdleProbe*value=2*reqdataholdervalue=IdleProbe,never", 16},
    };
    IdleCounter idle;
    app->idleTimer().setInterval(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        app->idleTimer().start();
        idle.count = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2500) {
            EXPECT_EQ(perform(c.text), c.result);
            QElapsedTimer pause;
            pause.start();
            while (pause.elapsed() < 100)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        EXPECT_EQ(idle.count, 0) << "the timeout fired while actions came";
        ASSERT_TRUE(runUntil([&] { return idle.count > 0; })) << "the timeout never fires";
    }
    // A stopped timer stays stopped.
    app->idleTimer().stop();
    EXPECT_EQ(perform(cases[0].text), 0);
    EXPECT_FALSE(app->idleTimer().isActive());
}

// Entering a scene flashes the lab window once, and the flash goes again.
TEST(LabLoad, EnteringASceneFlashesTheWindow)
{
    SampleBase base;
    StartedApp app(base);
    app->updateStartupModules(true);
    ASSERT_TRUE(runUntil([] { return ActionManager::existing()->ownQueue()->empty(); }));
    auto flashes = [] {
        int shown = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            shown += qobject_cast<nuvelo::BlinkWindow*>(widget) && widget->isVisible();
        return shown;
    };
    // A flash is deleted later, by the event loop the program runs.
    auto runDeletions = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    runDeletions();
    ASSERT_EQ(flashes(), 0);
    EXPECT_EQ(perform("action=gotoscene*scene=run"), 0);
    EXPECT_EQ(flashes(), 1);
    runDeletions();
    EXPECT_EQ(flashes(), 0);
}

TEST(LabLoad, ABadLabNameChangesNothing)
{
    SampleBase base;
    AlertCapture alerts;
    StartedApp app(base);
    app->updateStartupModules(true);
    Vantor::VisibleModel* model = app->getModel("Default");
    for (const char* lab : {"../x", "", "..", "demo_lab/../two_sections"}) {
        alerts.alerts.clear();
        EXPECT_EQ(perform(kelString("action=loadexperiment*lab=") + lab), 1) << lab;
        ASSERT_EQ(alerts.alerts.size(), 1u) << lab;
        EXPECT_EQ(alerts.alerts[0].second, kelString("Cannot locate lab: ") + lab);
    }
    EXPECT_EQ(perform("action=loadexperiment*lab=demo_lab*experiment=../Section_0"), 1);
    EXPECT_EQ(app->getCurrentModule(), kelString("demo_lab"));
    EXPECT_EQ(app->getModel("Default"), model);
    EXPECT_TRUE(kelFileUtils::fileExists(kelString::fromQString(base.root() + "/labs/demo_lab/version.xml")));
}

// The loader given a lab folder that is not there (a mistyped folder on the
// way, or a file where a folder should be) names that folder, and the lab
// that runs stays.
TEST(LabLoad, ALabFolderThatIsNotThereIsNamed)
{
    SampleBase base;
    AlertCapture alerts;
    StartedApp app(base);
    app->updateStartupModules(true);
    Vantor::VisibleModel* model = app->getModel("Default");
    const kelString labs = kelString::fromQString(base.root()) + "/labs";
    const struct {
        kelString lab;
        kelString reason;
    } cases[] = {
        {labs + "/demo_lb", "the folder " + labs + "/demo_lb does not exist"},
        {labs + "/nowhere/demo_lab", "the folder " + labs + "/nowhere does not exist"},
        {labs + "/demo_lab/version.xml/inner", labs + "/demo_lab/version.xml is a file, not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lab.constData());
        alerts.alerts.clear();
        nuvelo::ExperimentLoader loader;
        EXPECT_FALSE(loader.load(c.lab, "", false));
        ASSERT_EQ(alerts.alerts.size(), 1u);
        EXPECT_EQ(alerts.alerts[0].first, kelString("Lab Not Found"));
        EXPECT_EQ(alerts.alerts[0].second, "Unable to load lab " + c.lab + ": " + c.reason + ".");
    }
    EXPECT_EQ(app->getCurrentModule(), kelString("demo_lab"));
    EXPECT_EQ(app->getModel("Default"), model);
}

// A combo lives through the load of one further lab by default, through two
// with lifespan 3.
TEST(LabLoad, CombosAgeOutAcrossLoads)
{
    SampleBase base;
    StartedApp app(base);
    app->updateStartupModules(true);
    kelComboAction* first = kelComboAction::find("resetAndStep");
    ASSERT_NE(first, nullptr);
    auto reload = [&] { app->loadModule("demo_lab", "", "NO_SCENE"); };
    reload();
    EXPECT_EQ(kelComboAction::count(), 2);
    EXPECT_FALSE(first->isRegistered());
    EXPECT_NE(kelComboAction::find("resetAndStep"), first);
    reload();
    EXPECT_EQ(kelComboAction::count(), 2) << "the first combo is gone at the second further load";

    EXPECT_EQ(perform("action=setcombolifespan*lifespan=3"), 0);
    reload();
    EXPECT_EQ(kelComboAction::count(), 3) << "the second combo lives on with lifespan 3";
    reload();
    EXPECT_EQ(kelComboAction::count(), 3);
}

// The navigation table on a lab with two sections (a scene without a section
// stands between them in the list).
TEST(Scenes, NavigationOverTwoSections)
{
    SampleBase base;
    AlertCapture alerts;
    StartedApp app(base);
    app->updateStartupModules(true);
    app->loadModule("two_sections", "Section_0", "");
    ASSERT_TRUE(runUntil([&] { return app->getCurrentModule() == "two_sections"; }));
    EXPECT_EQ(nuvelo::currentSceneEntry().sceneId, kelString("a1"));

    struct Step
    {
        const char* target;
        bool entered;
        const char* scene;   // current scene afterwards
        const char* section; // current experiment afterwards
    };
    const Step steps[] = {
        {"NEXT_SCENE", true, "a2", "Section_0"},
        {"NEXT_SCENE", true, "b1", "Section_1"}, // kept entries only
        {"PREVIOUS_SCENE", true, "a2", "Section_0"},
        {"LAST_SECTION_IN_MODULE", true, "b1", "Section_1"},
        {"LAST_SCENE_IN_MODULE", true, "b2", "Section_1"},
        {"NEXT_SECTION", false, "b2", "Section_1"},
        {"FIRST_SCENE_IN_PREVIOUS_SECTION", true, "a1", "Section_0"},
        {"PREVIOUS_SECTION", false, "a1", "Section_0"},
        {"LAST_SCENE_IN_NEXT_SECTION", true, "b2", "Section_1"},
        {"base", false, "b2", "Section_1"}, // a template
        {"unlisted", false, "b2", "Section_1"},
        {"FIRST_SCENE_IN_MODULE", true, "a1", "Section_0"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(nuvelo::gotoScene(step.target), step.entered) << step.target;
        EXPECT_EQ(nuvelo::currentSceneEntry().sceneId, kelString(step.scene)) << step.target;
        EXPECT_EQ(app->getCurrentExperiment(), kelString(step.section)) << step.target;
    }
    EXPECT_EQ(holder("Visited"), kelString(",a1,a2,b1,a2,b1,b2,a1,b2,a1"));
    EXPECT_EQ(holder("SectionEntered"), kelString(",1,0,1,0,1,0"));
    EXPECT_EQ(holder("SectionLeft"), kelString(",0,1,0,1,0,1"));
    // The template names itself and still runs once per entry of b1.
    EXPECT_EQ(holder("TemplateRuns"), kelString("++"));
    EXPECT_EQ(alerts.alerts.size(), 0u);
}

// Entering a scene of another section posts the load of that section with
// NO_SCENE; a section action that changes the section again while the first
// change is under way leaves navigation sound.
class LoadWatcher : public Listener
{
public:
    LoadWatcher() { listenTo("ExperimentLoaded", Broadcaster::kAllModels); }
    void handleEvent(kelEvent event, Broadcaster*) override
    {
        loads.push_back(event.getArgument("Experiment"));
        sceneThen.push_back(holder("CurrentScene", "scene"));
    }
    kelStringVector loads;
    kelStringVector sceneThen;
};

TEST(Scenes, ASectionChangeInsideASectionChange)
{
    SampleBase base;
    StartedApp app(base);
    app->updateStartupModules(true);
    app->loadModule("two_sections", "Section_0", "");
    ASSERT_TRUE(runUntil([&] { return app->getCurrentModule() == "two_sections"; }));
    LoadWatcher watcher;
    ASSERT_TRUE(nuvelo::gotoScene("b2"));
    ASSERT_EQ(watcher.loads, kelStringVector({"Section_1"}));
    EXPECT_EQ(watcher.sceneThen[0], kelString("a1")) << "loaded before the scene is configured";

    kelDataHolder::setDataHolderValue("Bounce", "yes", "");
    kelDataHolder::setDataHolderValue("Visited", "", "");
    ASSERT_TRUE(nuvelo::gotoScene("a2"));
    ASSERT_TRUE(nuvelo::gotoScene("b1"));
    // b1's section sends the student back to a1, which reloads Section_0
    // under the running navigation.
    EXPECT_EQ(watcher.loads, kelStringVector({"Section_1", "Section_0", "Section_1", "Section_0"}));
    EXPECT_EQ(nuvelo::currentSceneEntry().sceneId, kelString("a1"));
    EXPECT_EQ(app->getCurrentExperiment(), kelString("Section_0"));
    EXPECT_EQ(holder("Visited"), kelString(",a2,a1,b1"));
}

} // namespace
