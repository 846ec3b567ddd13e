// The step loop on real engine models: run control, stop steps, pacing, the
// order of the events at the end of a step, failures and quitting.
#include "startup_fixture.h"

#include "app/core/modelslotproxy.h"
#include "engine/core/model.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/visiblesimulationdata.h"
#include "tests/support/alert_capture.h"
#include "tests/toolkit/views/modaldialog.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/listener.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QSemaphore>

#include <algorithm>

#include <atomic>
#include <functional>
#include <stdexcept>

using nuvelo::NuveloApp;

namespace {

// Drives the application's step loop with real engine models and checks when steps start, stop,
// fail and report. A test adds a model, attaches an EventLog, starts a run and then pumps the
// event loop on its own thread, while the step itself runs on a pool thread; without pumping,
// neither the step timer nor the delivery of events would get on. HookedModel lets a test hold or
// break a step at a known point, and EventLog keeps the order of arrival. Event names are logged
// in lower case, so the expected names are too.
kelString modelFile(const char* file)
{
    return startupDataPath("models/") + file;
}

// A real model with hooks around its step: it can raise a broadcast inside
// the step, wait for the test before it ends, or throw.
class HookedModel : public Vantor::Model
{
public:
    // Uses EXPECT because GoogleTest's ASSERT macros return from the function, which a constructor
    // doesn't allow. A failed load is therefore reported, but the test goes on.
    HookedModel()
    {
        kelStringVector errors;
        EXPECT_TRUE(loadModel(modelFile("one_site.xml"), &errors));
    }
    // Runs on the pool thread. The real step comes first, so the hooks act when the time step has
    // already advanced: with throwAtStep at 2, the exception leaves the step that took the model
    // from 1 to 2. The order of broadcast, hold and throw lets a test raise an event and then stop
    // the step with that event still undelivered.
    VisibleModel* doStep() override
    {
        Vantor::VisibleModel* result = Model::doStep();
        if (broadcastInStep)
            collectBroadcast(kelEvent("RaisedInStep"), getModelName());
        if (holdStep) {
            // A handshake with the test: the first semaphore says the step has got here, the
            // second blocks the pool thread until the test lets it go. A test clears holdStep
            // before releasing, or the next step would block here again.
            entered.release();
            release.acquire();
        }
        if (throwAtStep >= 0 && int(getVisibleSimulationData()->getGlobalTimestep()) == throwAtStep)
            throw std::runtime_error("The rule broke");
        return result;
    }
    // The flags are atomic because the test's thread sets them while the pool thread may be
    // reading them in a step.
    std::atomic<bool> broadcastInStep{false};
    std::atomic<bool> holdStep{false};
    // The default of -1 means no throw, as the test for zero or more in doStep() lets it through.
    std::atomic<int> throwAtStep{-1};
    QSemaphore entered;
    QSemaphore release;
};

// Records the events of a model, each with the model's time step and
// whether the model was in a step when it arrived.
class EventLog : public Listener
{
public:
    // Listens to the named events of this one model. The model is only pointed to, not owned, and
    // must outlive the log, since each arriving event asks it whether it is in a step.
    EventLog(Vantor::VisibleModel* model, const kelStringVector& events) : model_(model)
    {
        for (const kelString& event : events)
            listenTo(event, model->getModelName());
    }
    void handleEvent(kelEvent event, Broadcaster*) override
    {
        kelString entry = event.getEventId();
        if (model_->isProcessingStep())
            entry += "(in step)";
        entries.push_back(entry);
        // Called after the entry is stored, so a hook that looks at the log already finds the
        // event that triggered it.
        if (onEvent)
            onEvent(event);
    }
    // Compares whole entries: "simulationstopped(in step)" isn't counted under
    // "simulationstopped", so an event that arrives during a step shows up as a missing one.
    int count(const kelString& id) const { return int(std::count(entries.begin(), entries.end(), id)); }
    kelStringVector entries;
    std::function<void(const kelEvent&)> onEvent;

private:
    Vantor::VisibleModel* model_;
};

// Runs the event loop until the condition holds; false after a generous
// bound, so that a broken loop fails instead of hanging.
bool pumpUntil(const std::function<bool()>& condition, int boundMs = 30000)
{
    QDeadlineTimer deadline(boundMs);
    // The condition is asked before the deadline, so one that already holds succeeds without
    // handling any event. Tests also pass a condition that is always false, to let the loop run
    // for a fixed time and show that nothing more happens.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

int64_t timestepOf(Vantor::VisibleModel* model)
{
    return model->getVisibleSimulationData()->getGlobalTimestep();
}

// The base folder is declared before the application because the application is built on it; in
// reverse order of destruction, the folder then outlasts the application too.
struct StepLoop : ::testing::Test
{
    StepLoop() : app(base) { EXPECT_TRUE(NuveloApp::initSucceeded()); }

    // Hands the model over to the application. The returned pointer is for setting hooks and
    // asking questions; the test doesn't delete it.
    HookedModel* add(const char* id)
    {
        auto* model = new HookedModel();
        app->addModel(id, model, false);
        return model;
    }

    BaseFolder base;
    StartedApp app;
};

TEST_F(StepLoop, AStepRequestStopsAtItsStepAndASecondOneExtendsIt)
{
    HookedModel* model = add("Pond");
    model->setTimestep(10);
    EventLog log(model, {"SimulationStopped", "ModelStepFinished"});
    app->startSimulationSteps(model, 5, true);
    // The stop step is an absolute time, not a number of steps: 10 + 5 = 15.
    EXPECT_EQ(app->getRunState(model)->stopStep, 15);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("SimulationRunning", ""), kelString("true"));
    ASSERT_TRUE(pumpUntil([&] { return log.count("simulationstopped") == 1; }));
    EXPECT_EQ(timestepOf(model), 15);
    EXPECT_EQ(log.count("modelstepfinished"), 5);
    EXPECT_EQ(app->getRunState(model)->running, 0);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("SimulationRunning", ""), kelString("false"));

    model->setTimestep(10);
    // Limits the extension to the first finished step. Without it each step would move the stop
    // step on, and the run would not end.
    bool extended = false;
    log.onEvent = [&](const kelEvent& event) {
        if (!extended && event.isEvent("ModelStepFinished")) {
            extended = true;
            app->startSimulationSteps(model, 5, false);
        }
    };
    app->startSimulationSteps(model, 5, true);
    ASSERT_TRUE(pumpUntil([&] { return log.count("simulationstopped") == 2; }));
    // The second request comes at time step 11 and adds to the stop step already set: 15 + 5 = 20.
    // Counting from the current step would have given 16.
    EXPECT_EQ(timestepOf(model), 20);
}

TEST_F(StepLoop, ARunWithoutStopStepKeepsRunning)
{
    HookedModel* model = add("Pond");
    EventLog log(model, {"ModelStepFinished", "SimulationStopped"});
    app->startSimulation(model);
    ASSERT_TRUE(pumpUntil([&] { return log.count("modelstepfinished") >= 25; }));
    EXPECT_EQ(log.count("simulationstopped"), 0);
    EXPECT_EQ(app->getRunState(model)->running, 1);
    // -1 stands for a run without a stop step.
    EXPECT_EQ(app->getRunState(model)->stopStep, -1);
}

TEST_F(StepLoop, AnIdealStepIntervalPacesTheSteps)
{
    struct Case
    {
        const char* timer;
        int interval;
        int threshold;
    };
    // The element gives seconds and the application keeps milliseconds: 0.5 becomes 500. A
    // negative value keeps its sign in the interval, while the threshold takes its size, so -0.25
    // gives -250 and 250. Without the element both are 1.
    const Case cases[] = {
        {"<Timer><IdealStepInterval>0.5</IdealStepInterval></Timer>", 500, 500},
        {"<Timer><IdealStepInterval>-0.25</IdealStepInterval></Timer>", -250, 250},
        {"<Timer/>", 1, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<kelXMLElement> timer(kelXMLElement::fromText(c.timer, false, false));
        app->setStepInterval(timer.get());
        EXPECT_EQ(app->getStepInterval(), c.interval) << c.timer;
        EXPECT_EQ(app->getStepThreshold(), c.threshold) << c.timer;
    }
    // The last row left the threshold at 1, so that is the value expected to be kept here.
    app->setStepInterval(nullptr);
    EXPECT_EQ(app->getStepInterval(), 1);
    EXPECT_EQ(app->getStepThreshold(), 1) << "no element keeps the threshold";

    std::unique_ptr<kelXMLElement> timer(
        kelXMLElement::fromText("<Timer><IdealStepInterval>0.5</IdealStepInterval></Timer>", false, false));
    app->setStepInterval(timer.get());
    HookedModel* model = add("Pond");
    EventLog log(model, {"ModelStepFinished"});
    QElapsedTimer clock;
    clock.start();
    app->startSimulation(model);
    ASSERT_TRUE(pumpUntil([&] { return log.count("modelstepfinished") == 3; }));
    // Three paced steps: the first starts after one interval, and each of
    // the others one interval after the one before.
    EXPECT_GE(clock.elapsed(), 1000);
}

TEST_F(StepLoop, BroadcastsOfAStepArriveAfterItAndBeforeItsEnd)
{
    HookedModel* model = add("Pond");
    model->broadcastInStep = true;
    EventLog log(model, {"RaisedInStep", "ModelStepFinished", "TimestepFinished-1"});
    app->startSimulationSteps(model, 1, true);
    ASSERT_TRUE(pumpUntil([&] { return log.entries.size() == 3; }));
    // The missing "(in step)" mark matters as much as the order: the event was raised inside the
    // step but must reach the listener only once the step is over. The last event carries the
    // number of the finished time step in its name.
    EXPECT_EQ(log.entries, (kelStringVector{"raisedinstep", "modelstepfinished", "timestepfinished-1"}));
}

TEST_F(StepLoop, StoppingInTheMiddleOfAStepStillDeliversIt)
{
    HookedModel* model = add("Pond");
    model->broadcastInStep = true;
    model->holdStep = true;
    EventLog log(model, {"RaisedInStep", "SimulationStopped", "ModelStepFinished", "TimestepFinished-1"});
    app->startSimulation(model);
    ASSERT_TRUE(pumpUntil([&] { return model->entered.tryAcquire(); }));
    // The step is held on the pool at this moment, so the stop is told first and the step's own
    // events follow once it is released. They must not be lost just because the run has already
    // ended.
    app->stopSimulation(model);
    model->holdStep = false;
    model->release.release();
    ASSERT_TRUE(pumpUntil([&] { return log.count("timestepfinished-1") == 1; }));
    EXPECT_EQ(log.entries,
              (kelStringVector{"simulationstopped", "raisedinstep", "modelstepfinished", "timestepfinished-1"}));
    // No further step starts.
    pumpUntil([] { return false; }, 200);
    // Exactly the one held step counts; the 200 ms of pumping before this give a wrongly started
    // second step time to show.
    EXPECT_EQ(timestepOf(model), 1);
}

TEST_F(StepLoop, DuringQuitNothingIsHandled)
{
    HookedModel* model = add("Pond");
    model->broadcastInStep = true;
    model->holdStep = true;
    EventLog log(model, {"RaisedInStep", "ModelStepFinished"});
    app->startSimulation(model);
    ASSERT_TRUE(pumpUntil([&] { return model->entered.tryAcquire(); }));
    app->setQuitting(true);
    model->holdStep = false;
    model->release.release();
    // No event can tell that the step is over here, since none is to be delivered, so its proxy is
    // asked instead. The pumping that follows gives events queued late a chance to appear in the
    // log.
    ASSERT_TRUE(pumpUntil([&] { return !app->getStepProxy(model)->isStepRunning(); }));
    pumpUntil([] { return false; }, 200);
    EXPECT_TRUE(log.entries.empty());
    // Put back so that the fixture is taken down with the application in its normal state.
    app->setQuitting(false);
}

TEST_F(StepLoop, AFailingStepAlertsOnceAndTheOtherModelsGoOn)
{
    AlertCapture alerts;
    HookedModel* failing = add("Alpha");
    HookedModel* other = add("Beta");
    // The first step succeeds and the second throws after the time has advanced. That is why two
    // finished steps and a time step of 2 are expected below.
    failing->throwAtStep = 2;
    EventLog failingLog(failing, {"SimulationStopped", "ModelStepFinished"});
    EventLog otherLog(other, {"ModelStepFinished"});
    app->startSimulation(failing);
    app->startSimulation(other);
    ASSERT_TRUE(pumpUntil([&] { return failingLog.count("simulationstopped") == 1; }));
    // Taken once the failure is known, so the five further steps of the other model must come
    // after it.
    const int before = otherLog.count("modelstepfinished");
    ASSERT_TRUE(pumpUntil([&] { return otherLog.count("modelstepfinished") >= before + 5; }));
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, kelString("The rule broke"));
    EXPECT_EQ(app->getRunState(failing)->running, 0);
    EXPECT_FALSE(failing->isProcessingStep());
    EXPECT_EQ(failingLog.count("modelstepfinished"), 2) << "the failed step still ends";
    EXPECT_EQ(timestepOf(failing), 2);
}

TEST_F(StepLoop, ResetStopsTheRunAndStartsTheModelAgain)
{
    HookedModel* model = add("Pond");
    EventLog log(model, {"ModelStepFinished", "SimulationStopped", "SimulationReset"});
    app->startSimulation(model);
    ASSERT_TRUE(pumpUntil([&] { return log.count("modelstepfinished") >= 3; }));
    app->resetSimulation(model);
    EXPECT_EQ(app->getRunState(model)->running, 0);
    // The stop is told at once, so it may arrive while a step is still under
    // way on the pool; the reset itself waits for that step.
    EXPECT_EQ(log.count("simulationstopped") + log.count("simulationstopped(in step)"), 1);
    EXPECT_EQ(log.count("simulationreset"), 1);
    EXPECT_FALSE(app->getStepProxy(model)->isStepRunning()) << "the reset waits for a step under way";
    // Compared with itself after more pumping, so the check doesn't depend on which time step a
    // reset model starts from.
    const int64_t afterReset = timestepOf(model);
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(timestepOf(model), afterReset) << "no step follows a reset";

    // A null model has to be accepted by both calls without effect.
    HookedModel* unknown = nullptr;
    app->resetSimulation(unknown);
    app->stopSimulation(unknown);
}

// With "confirm.reset" on, a reset asks first: No leaves the run going.
TEST_F(StepLoop, AResetToConfirmAsksFirst)
{
    kelProperty::setProperty("confirm.reset", "true");
    HookedModel* model = add("Pond");
    EventLog log(model, {"ModelStepFinished", "SimulationReset"});
    app->startSimulation(model);
    ASSERT_TRUE(pumpUntil([&] { return log.count("modelstepfinished") >= 1; }));
    // No has to come first: it needs a run still going to show that the run survives, and Yes then
    // ends that same run.
    for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
        kelString asked;
        // Set up before the reset, because the question is a modal dialog that holds up
        // resetSimulation() until it is answered. If no dialog appears, the recorded text stays
        // empty and the comparison below fails.
        answerNextDialog([&asked, button](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_TRUE(box);
            asked = kelString::fromQString(box->windowTitle() + ": " + box->text());
            box->button(button)->click();
        });
        app->resetSimulation(model);
        EXPECT_EQ(asked, "Reset?: Are you sure you want to reset?");
        if (button == QMessageBox::No) {
            EXPECT_EQ(log.count("simulationreset"), 0);
            EXPECT_NE(app->getRunState(model)->running, 0) << "a declined reset keeps the run";
        }
    }
    EXPECT_EQ(log.count("simulationreset"), 1);
    EXPECT_EQ(app->getRunState(model)->running, 0);
    kelProperty::setProperty("confirm.reset", "false");
}

TEST_F(StepLoop, RemovingAModelWaitsForItsStep)
{
    HookedModel* model = add("Pond");
    model->holdStep = true;
    app->startSimulation(model);
    ASSERT_TRUE(pumpUntil([&] { return model->entered.tryAcquire(); }));
    model->holdStep = false;
    // The held step has to be let go before the model is removed: removal waits for the step on
    // this same thread, so nobody would be left to release it.
    model->release.release();
    app->removeModel("Pond");
    EXPECT_FALSE(model->isProcessingStep());
    EXPECT_EQ(app->getRunState(model), nullptr);
    // A removed model is set aside, not deleted at once, which is why it could still be asked
    // about its step above. Once deleteRetiredModels() has run, the pointer must not be used.
    ASSERT_EQ(app->getRetiredModels().size(), 1u);
    pumpUntil([] { return false; }, 100);
    app->deleteRetiredModels();
    EXPECT_TRUE(app->getRetiredModels().empty());
}

// Counts every event the model delivers to its own listeners.
class Counter : public Listener
{
public:
    void handleEvent(kelEvent, Broadcaster*) override { ++heard; }
    int heard = 0;
};

// A shoal whose behaviour is a tree of model functions, evaluated once for
// every fish in a step with that fish as the tree's focal individual.
Vantor::Model* shoalOf(int fish)
{
    auto* model = new Vantor::Model();
    kelStringVector errors;
    EXPECT_TRUE(model->loadModel(kelTest::dataPath("/engine/functions/fish_behavior_tree.xml"), &errors));
    Vantor::SimulationSite* site = model->getModelSite("North")->getSimulationSite();
    Vantor::Species* species = model->getSpecies("Fish");
    // Spreads the fish over a grid of 20 by 10 places: number 25 goes to (5, 1). The rows repeat
    // after 200 fish, so a shoal of 400 has two fish on each place.
    for (int i = 0; i < fish; ++i)
        site->createIndividual(species, kelPosition(float(i % 20), float(i / 20 % 10)), false);
    return model;
}

TEST_F(StepLoop, AFunctionTreeStepsWithoutAnEventPerFishForValuesNoOneListensTo)
{
    // What is replayed to the model at the end of one step, for a small and
    // a large shoal: the tree is given each fish as its focal individual,
    // and nobody listens to that value.
    std::vector<int> replayed;
    for (int fish : {20, 400}) {
        Vantor::Model* model = shoalOf(fish);
        app->addModel(fish == 20 ? "Small" : "Large", model, false);
        Counter counter;
        // Added to the model itself and not to a named event, so it counts whatever the model
        // delivers to it, from before the run starts until it has stopped.
        model->addListener(&counter);
        EventLog log(model, {"SimulationStopped"});
        app->startSimulationSteps(model, 1, true);
        ASSERT_TRUE(pumpUntil([&] { return log.count("simulationstopped") == 1; }));
        EXPECT_EQ(timestepOf(model), 1);
        replayed.push_back(counter.heard);
    }
    // The counts are compared with each other, not with a fixed number, so the model may gain or
    // lose events of its own. An event per fish would add 20 to one count and 400 to the other.
    EXPECT_EQ(replayed[0], replayed[1]) << "the events of a step grow with the shoal";
}

} // namespace
