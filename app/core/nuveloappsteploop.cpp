// Simulation control and the step loop of the application object.
#include "app/core/nuveloapp.h"

#include "app/core/actionmanagerlink.h"
#include "app/core/dostepper.h"
#include "app/core/labsession.h"
#include "app/core/modelslotproxy.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/text/kelwholenumber.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cstdlib>

namespace nuvelo {

namespace {

// Broadcasts the event for the model, with "Model" = its name besides the
// arguments given.
void broadcastForModel(const kelString& event, Vantor::VisibleModel* model, int mode = 0,
                       kelEvent::ArgumentMap arguments = {})
{
    // The argument map is taken by value, so adding "Model" leaves the caller's map alone. An
    // entry of that name passed in would be overwritten.
    const kelString name = model->getModelName();
    arguments["Model"] = name;
    Broadcaster broadcaster(3);
    broadcaster.broadcast(event, name, mode, arguments);
}

void setRunningHolder(bool running)
{
    kelDataHolder::setDataHolderValue("SimulationRunning", running ? "true" : "false", "");
}

// -1 without run-time data.
int64_t globalTimestep(Vantor::VisibleModel* model, int64_t none)
{
    // The caller picks the fallback: startSimulationSteps passes -1, onModelStepFinished passes 0.
    Vantor::VisibleSimulationData* data = model->getVisibleSimulationData();
    return data ? int64_t(data->getGlobalTimestep()) : none;
}

} // namespace

void NuveloApp::initRunState(Vantor::VisibleModel* model)
{
    if (!model)
        return;
    // emplace leaves an existing entry as it is, so a second call for the same model keeps its
    // running flag and stop step; the stopwatch below is likewise started just once.
    runStates_.emplace(model, ModelRunState());
    if (stopwatches_.find(model) == stopwatches_.end())
        stopwatches_[model].start();
}

// Afterwards onStepTimer passes the model over, since it has no stopwatch, and a pointer obtained
// earlier from getRunState is dangling.
void NuveloApp::removeRunState(Vantor::VisibleModel* model)
{
    runStates_.erase(model);
    stopwatches_.erase(model);
}

ModelRunState* NuveloApp::getRunState(Vantor::VisibleModel* model)
{
    auto found = runStates_.find(model);
    return found == runStates_.end() ? nullptr : &found->second;
}

void NuveloApp::setStepInterval(const kelXMLElement* timerElement)
{
    if (!timerElement) {
        stepInterval_ = 1;
        return;
    }
    // An IdealStepInterval of 0.25 becomes 250 ms. The interval keeps its sign while the
    // threshold, which onStepTimer compares with elapsed time, takes the magnitude: -0.25 gives
    // -250 and 250.
    const kelXMLElement* ideal = timerElement->getChild("IdealStepInterval");
    stepInterval_ = ideal ? stepIntervalMillis(ideal->getFloatValue()) : 1;
    stepThreshold_ = std::abs(stepInterval_);
}

int NuveloApp::stepIntervalMillis(double seconds)
{
    // A day is 86,400,000 ms, which fits a 32-bit int in either sign.
    constexpr int kDayMillis = 24 * 3600 * 1000;
    return kelWholeRange(-kDayMillis, kDayMillis).of(seconds * 1000.0);
}

void NuveloApp::setStepTiming(int interval, int threshold)
{
    stepInterval_ = interval;
    stepThreshold_ = threshold;
}

void NuveloApp::startSimulation(Vantor::VisibleModel* model)
{
    if (!model)
        return;
    if (ModelRunState* state = getRunState(model)) {
        state->running = 1;
        setRunningHolder(true);
    }
    // Time spent at rest does not count: the first step falls due one threshold after the start.
    auto stopwatch = stopwatches_.find(model);
    if (stopwatch != stopwatches_.end())
        stopwatch->second.restart();
    broadcastForModel("SimulationStarted", model);
}

void NuveloApp::startSimulationSteps(Vantor::VisibleModel* model, int stepCount, bool forceStop)
{
    if (!model)
        return;
    const int64_t t = globalTimestep(model, -1);
    ModelRunState* state = getRunState(model);
    if (state && (forceStop || state->running == 1)) {
        // A pending stop step is extended rather than replaced, so requests add up. At time step
        // 100 a request for 50 steps sets 150, and another 50 made before that is reached sets
        // 200. A model at rest without forceStop keeps the stop step it had.
        const int64_t base = state->stopStep >= 0 ? state->stopStep : t;
        state->stopStep = int(base + stepCount);
    }
    if (state)
        state->running = 1;
    setRunningHolder(true);
    broadcastForModel("SimulationStarted", model);
    auto stopwatch = stopwatches_.find(model);
    if (stopwatch != stopwatches_.end())
        stopwatch->second.restart();
}

void NuveloApp::stopSimulation(Vantor::VisibleModel* model)
{
    if (!model)
        return;
    if (ModelRunState* state = getRunState(model)) {
        state->running = 0;
        // -1 means no limit. Were the old stop step kept, a later start at or past it would end
        // after a single step.
        state->stopStep = -1;
        setRunningHolder(false);
    }
    broadcastForModel("SimulationStopped", model);
}

void NuveloApp::setStopStep(Vantor::VisibleModel* model, int step)
{
    if (!model)
        return;
    if (ModelRunState* state = getRunState(model))
        state->stopStep = step;
}

void NuveloApp::resetSimulation(Vantor::VisibleModel* model)
{
    if (!model || !getRunState(model))
        return;
    if (kelProperty::getBoolProperty("confirm.reset") &&
        !kelTools::promptYesNo("Reset?", "Are you sure you want to reset?", false))
        return;
    // The order matters: the run is stopped, a step in progress is waited for, and then the model
    // and the steppers' last steps are reset. Listeners of "SimulationReset" therefore find a
    // model that is already reset, while output logs still hold the rows they collected before.
    stopSimulation(model);
    // The model is not reset under a step that is still running on a worker.
    if (ModelSlotProxy* proxy = getStepProxy(model))
        proxy->waitForStep();
    model->reset();
    DoStepper::resetLastSteps(model);
    broadcastForModel("SimulationReset", model);
    ActionManagerLink::performAction("action=updatedosteppers*model=" +
                                         kelTools::escapeForAction(model->getModelName()),
                                     model);
}

void NuveloApp::onStepTimer(bool force)
{
    // A lab load lets the event loop run (its splash screen paints); what
    // it holds for after the load waits, and no model steps meanwhile.
    if (LabSession::instance().isLoading())
        return;
    if (ActionManagerLink::processAllQueues())
        DoStepper::updateAllSteppers(nullptr, nullptr);
    // One background step at a time across models: the engine's generator
    // and registries are shared by all of them.
    if (!isAnyModelStepping()) {
        // At most one model is started per tick. A due model further on in the map keeps its
        // elapsed time because the loop breaks before touching its stopwatch, so it is still due
        // at the next tick that finds no step under way.
        for (const auto& entry : getModelMap()) {
            Vantor::VisibleModel* model = entry.second;
            if (getStepState(model) != Idle || model->isProcessingStep())
                continue;
            auto stopwatch = stopwatches_.find(model);
            if (stopwatch == stopwatches_.end() || stopwatch->second.elapsed() < stepThreshold_)
                continue;
            stopwatch->second.restart();
            const ModelRunState* state = getRunState(model);
            // Forcing lets a model at rest step, but the step threshold and the checks for a step
            // in progress still apply.
            if ((state && state->running == 1) || force) {
                startStep(model);
                break;
            }
        }
    }
    if (!kelTools::isGuiMode())
        deleteRetiredModels();
}

void NuveloApp::startStep(Vantor::VisibleModel* model)
{
    ModelSlotProxy* proxy = getStepProxy(model);
    if (!proxy)
        return;
    // Both marks are set before the work is handed over, so the checks in onStepTimer already see
    // the model as busy when the step begins.
    setStepState(model, Stepping);
    model->setIsProcessingStep(true);
    proxy->startStep();
}

// Completes a step: replays the events collected during it, reports a failure, applies the stop
// step, refreshes the steppers and announces the new time step. Listeners run at several of these
// points and may remove the model, hence the repeated proxy lookups before the model is used
// again.
void NuveloApp::onModelStepFinished(Vantor::VisibleModel* model)
{
    if (quitting_)
        return;
    ModelSlotProxy* proxy = getStepProxy(model);
    if (!proxy)
        return;
    const QString error = proxy->takeStepError();
    if (!error.isEmpty())
        model->setIsProcessingStep(false);
    model->sendCollectedBroadcasts();
    // A listener of a replayed event may have removed the model.
    if (!getStepProxy(model))
        return;
    if (!error.isEmpty())
        stepFailed(model, kelString::fromQString(error));
    setStepState(model, Finished);
    const int64_t t = globalTimestep(model, 0);
    // With a stop step of 150, the step that brings the model to 150 ends the run. After a failure
    // stepFailed has already set the stop step to -1, so the stop is not broadcast a second time
    // here.
    if (const ModelRunState* state = getRunState(model))
        if (state->stopStep >= 0 && t >= state->stopStep)
            stopSimulation(model);
    // The model is idle again before steppers and listeners run, so what they call sees it as
    // ready for another step.
    setStepState(model, Idle);
    DoStepper::updateAllSteppers(model, nullptr);
    if (!getStepProxy(model))
        return;
    broadcastForModel("ModelStepFinished", model, 0, {{"Timestep", kelString::number(qlonglong(t))}});
    if (!getStepProxy(model))
        return;
    // The time step is part of the event name, so a listener can wait for one moment: at 100 the
    // event is "TimestepFinished-100".
    broadcastForModel("TimestepFinished-" + kelString::number(qlonglong(t)), model, 1);
}

// A step that failed stops the model's run and tells the user once.
void NuveloApp::stepFailed(Vantor::VisibleModel* model, const kelString& message)
{
    // Stopping comes before the alert, so the run is already off while the user reads the message.
    stopSimulation(model);
    kelTools::alert("Simulation Error", message);
}

} // namespace nuvelo
