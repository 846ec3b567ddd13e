/*
 * Keeps a registry of steppers by name and refreshes those whose model has reached a time step
 * they accept. configure files a stepper under its name and loads its statistics and filter; a
 * pass then asks shouldStep, calls doStep on those due and follows with afterStep. Since these
 * calls can change the registry, passes walk a copy and check the live set before touching a
 * stepper. lastStep_ carries the last refreshed step from one pass to the next.
 */
#include "app/core/dostepper.h"

#include "app/core/labsession.h"
#include "app/core/actionmanagerlink.h"
#include "app/core/modelmanager.h"
#include "app/core/modelreadgate.h"
#include "app/core/statloader.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "toolkit/base/kelliveinstances.h"
#include "toolkit/views/modeluser.h"
#include "toolkit/xml/kelxmlelement.h"

#include <map>
#include <vector>

namespace nuvelo {

namespace {

using Registry = std::multimap<kelString, DoStepper*>;

struct StepperRegistry
{
    // A multimap, because names may repeat: every stepper starts under the empty name.
    Registry byName;
};

Registry& registry()
{
    return LabSession::owned<StepperRegistry>(LabSession::Stage::Views).byName;
}

// Steppers alive now: a refresh pass checks it before each call, since a
// stepper may delete another one while it refreshes.
using LiveSteppers = kelLiveInstances<DoStepper>;

} // namespace

DoStepper::DoStepper(ModelUser* modelUser) : modelUser_(modelUser)
{
    LiveSteppers::join(this);
    // Filed without a name at once, so passes over all steppers reach it before configure;
    // findStepper refuses the empty name.
    registry().emplace(kelString(), this);
}

DoStepper::~DoStepper()
{
    unregister();
    LiveSteppers::leave(this);
    clearStats();
    clearFilter();
}

// Searches by pointer, so it needs no name. erase returns the next entry, as the erased iterator
// can no longer be advanced.
void DoStepper::unregister()
{
    Registry& steppers = registry();
    for (auto it = steppers.begin(); it != steppers.end();) {
        if (it->second == this)
            it = steppers.erase(it);
        else
            ++it;
    }
}

// An empty name returns before unregister, so the stepper keeps the entry it has. Otherwise the
// old entry goes first, which leaves one per stepper.
void DoStepper::registerStepper(const kelString& name)
{
    if (name.isEmpty())
        return;
    unregister();
    registry().emplace(name, this);
}

const kelStringVector& DoStepper::readKeys()
{
    static const kelStringVector keys = [] {
        kelStringVector all = TimestepFilter::readKeys();
        all.insert(all.end(), {"Stat", "ValidSteps"});
        return all;
    }();
    return keys;
}

void DoStepper::configure(const kelString& name, kelXMLElement* element)
{
    registerStepper(name);
    if (!element)
        return;
    StatLoader::loadStats(this, element);
    TimestepFilter::configure(element);
    if (const kelXMLElement* valid = element->getChild("ValidSteps")) {
        kelXMLElementVector steps;
        valid->getChildren(steps, {"Step"});
        for (const kelXMLElement* step : steps) {
            const int32_t value = int32_t(step->getIntValue());
            // A single step is a range with equal ends: 5 becomes 5 to 5.
            addRange(value, value);
        }
    }
}

Vantor::VisibleModel* DoStepper::getStepperModel() const
{
    ModelManager* manager = ModelManager::instance();
    if (!modelUser_ || !manager)
        return nullptr;
    return manager->modelForKey(modelUser_->getModel());
}

// A model in the middle of a step is left alone. Without run-time data the step counts as 0. With
// changedOnly_ and lastStep_ at 10, step 10 is refused and 11 passes if the filter accepts it.
bool DoStepper::shouldStep(int32_t& timestep)
{
    Vantor::VisibleModel* model = getStepperModel();
    if (!model || modelInStep(model))
        return false;
    Vantor::VisibleSimulationData* data = model->getVisibleSimulationData();
    timestep = data ? int32_t(data->getGlobalTimestep()) : 0;
    if (!acceptsTimestep(timestep))
        return false;
    return !changedOnly_ || timestep != lastStep_;
}

DoStepper* DoStepper::findStepper(const kelString& name)
{
    if (name.isEmpty())
        return nullptr;
    // When several steppers share the name, don't rely on which one is found.
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

void DoStepper::updateAllSteppers(Vantor::VisibleModel* model, DoStepper* excluded)
{
    // A snapshot: a refresh may register, move or delete steppers.
    std::vector<DoStepper*> pass;
    pass.reserve(registry().size());
    for (const auto& entry : registry())
        pass.push_back(entry.second);
    for (DoStepper* stepper : pass) {
        // Compares pointers only, so a stepper deleted earlier in the pass is skipped without
        // being dereferenced.
        if (stepper == excluded || !LiveSteppers::contains(stepper))
            continue;
        if (model && stepper->getStepperModel() != model)
            continue;
        int32_t timestep = 0;
        if (stepper->shouldStep(timestep)) {
            stepper->doStep();
            // doStep may have deleted its own stepper; writing lastStep_ or calling afterStep
            // would then touch freed memory.
            if (!LiveSteppers::contains(stepper))
                continue;
            stepper->lastStep_ = timestep;
        }
        stepper->afterStep();
    }
}

void DoStepper::updateSteppersByName(const kelString& name, bool queued)
{
    if (name.isEmpty())
        return;
    if (queued) {
        // The name is escaped because it becomes part of an action text with its own separators.
        ActionManagerLink::queueAction("action=updatedosteppers*stepper=" +
                                       kelTools::escapeForAction(name));
        return;
    }
    DoStepper* stepper = findStepper(name);
    if (!stepper)
        return;
    int32_t timestep = 0;
    if (stepper->shouldStep(timestep))
        stepper->doStep();
    else
        stepper->afterStep();
}

// Calls afterStep without asking shouldStep, so no stepper takes a new step here.
void DoStepper::redrawAllSteppers()
{
    std::vector<DoStepper*> pass;
    pass.reserve(registry().size());
    for (const auto& entry : registry())
        pass.push_back(entry.second);
    for (DoStepper* stepper : pass)
        if (LiveSteppers::contains(stepper))
            stepper->afterStep();
}

void DoStepper::resetLastSteps(Vantor::VisibleModel* model)
{
    // With -1 stored, changedOnly_ no longer holds back step 0 or any later one.
    for (const auto& entry : registry())
        if (!model || entry.second->getStepperModel() == model)
            entry.second->lastStep_ = -1;
}

// Drops the entries but deletes no stepper; a destructor that runs later simply finds nothing to
// remove.
void DoStepper::clearRegistry()
{
    registry().clear();
}

} // namespace nuvelo
