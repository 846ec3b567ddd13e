/*
 * Keeps a model's definitions (sites, species, environments, rules, events, trait values) and
 * drives its simulation. A run needs createSimulationData first, then initialize, then repeated
 * doStep calls; doStep guards and reports, while runStep does the work. Within a step the sites go
 * first, then the model rules, then the tree, and the timestep advances last. A pending reset is
 * carried out at the start of the next step, under the same process-wide lock that construction
 * and destruction take. The model owns its definitions through raw pointers and frees them in its
 * destructor.
 */
#include "engine/core/model.h"

#include "engine/core/modelevent.h"
#include "engine/core/modeleventmf.h"
#include "engine/core/modelrule.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/modeltimer.h"
#include "engine/core/namedlist.h"
#include "engine/core/simulationdata.h"
#include "engine/core/succession.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/immigrationrule.h"
#include "engine/parameters/modelstat.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/site/siterule.h"
#include "toolkit/base/alert.h"
#include "toolkit/events/kelevent.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <map>

namespace Vantor {

std::vector<ModelFunction*> Model::sLoadingModelFunctions;

namespace {

// Models by address. As a local static the map is built on first use, so it does not depend on the
// initialization order of other static objects.
std::map<VisibleModel*, Model*>& modelMap()
{
    static std::map<VisibleModel*, Model*> models;
    return models;
}

// Takes the common base so that lists of differing rule types can share it; an owner that is no
// RuleBaseOld, or a null one, is passed over.
void resetRuleState(ParameterOwnerImp* owner)
{
    // The rule base's run-time reset.
    if (auto* rule = dynamic_cast<RuleBaseOld*>(owner))
        rule->resetRule();
}

template <typename List>
void resetRules(const List& rules)
{
    for (auto* rule : rules)
        resetRuleState(rule);
}

// Clears the processing flag however the step ends.
class ProcessingGuard
{
public:
    // Not copyable, because the destructor of a copy would clear the flag while the step is still
    // running.
    explicit ProcessingGuard(Model* model) : mModel(model) { mModel->setIsProcessingStep(true); }
    ~ProcessingGuard() { mModel->setIsProcessingStep(false); }
    ProcessingGuard(const ProcessingGuard&) = delete;
    ProcessingGuard& operator=(const ProcessingGuard&) = delete;

private:
    Model* mModel;
};

} // namespace

// One lock for the whole process, so steps of different models never overlap. It is not recursive:
// code that runs inside a step must not construct or destroy a Model or call doStep on the same
// thread.
QMutex& Model::engineLock()
{
    static QMutex lock;
    return lock;
}

// The trait owner gets a function rather than a pointer, because the simulation data are replaced
// during the model's life; each call finds the current data, or null when there are none.
Model::Model()
    : QObject(nullptr), ConstructableModel(),
      mTraitOwner([this]() -> TraitValueOwnerImp* { return mSimulationData.get(); })
{
    QMutexLocker engine(&engineLock());
    seedRandomNumberGenerator();
    modelMap()[this] = this;
}

// Waits for a running step to end. The order matters: values are released before the species,
// sites and rules go, and the simulation data are erased while mSites still holds live sites,
// since erasing them calls each site.
Model::~Model()
{
    QMutexLocker engine(&engineLock());
    modelMap().erase(this);
    // The values outlive the table when their owners outlive the model.
    for (auto& entry : mValuesById)
        entry.second->removeHolder(this);
    mValuesById.clear();
    eraseSimulationData();
    for (ModelSiteImp* site : mSites)
        delete site;
    mSites.clear();
    for (SpeciesImp* species : mSpecies)
        delete species;
    mSpecies.clear();
    for (Environment* environment : mEnvironments)
        delete environment;
    mEnvironments.clear();
    for (auto& entry : mEvents)
        delete entry.second;
    mEvents.clear();
    for (auto& entry : mEventsMF)
        delete entry.second;
    mEventsMF.clear();
    for (ModelRule* rule : mSimModelRules)
        delete rule;
    mSimModelRules.clear();
    for (ModelRule* rule : mInitModelRules)
        delete rule;
    mInitModelRules.clear();
    mSuccession.reset();
}

// Compares the address only and never follows the pointer, so it may be asked about a model that
// is already deleted.
bool Model::modelExists(VisibleModel* model)
{
    return modelMap().count(model) != 0;
}

void Model::seedRandomNumberGenerator()
{
    // Keeps the low 32 bits of the clock and makes them zero or negative: 1700000000 becomes
    // -1700000000, while 3000000000 has already wrapped to -1294967296 and stays.
    int32_t t = int32_t(uint32_t(uint64_t(std::time(nullptr)) & 0xFFFFFFFFu));
    if (t > 0)
        t = -t;
    kelTools::sRandomState = t;
    // Widened before negating, since the lowest 32-bit value has no positive counterpart in 32
    // bits. For the clock value 1700000000 this seeds with 1700000000 again.
    std::srand(unsigned(-int64_t(t)));
}

// The sites are told first, while the data they refer to still exist. The name of the data file is
// forgotten too.
void Model::eraseSimulationData()
{
    for (ModelSiteImp* site : mSites)
        site->forgetSimulationSite();
    mSimulationData.reset();
    mCurrentSimulationDataFile = "";
}

// Replaces whatever data exist, so pointers obtained earlier from the two getters below become
// invalid. Trait values and species variants are entered before the sites are added; without
// addSites the data start with no sites.
void Model::createSimulationData(bool addSites)
{
    eraseSimulationData();
    mSimulationData = std::make_unique<SimulationData>(this, mConstructingTree);
    mTraitOwner.createValues(mSimulationData.get());
    for (SpeciesImp* species : mSpecies) {
        if (species->getVariantTrait())
            mSimulationData->addSpeciesVariant(species->getName(),
                                               species->getRandomizeVariantNumbers(),
                                               species->getVariantCount());
    }
    if (!addSites)
        return;
    for (ModelSiteImp* site : mSites)
        mSimulationData->addSite(site, mSpecies, mEnvironments, mEdgeType);
}

// Null until data are created; the model keeps ownership.
VisibleSimulationData* Model::getVisibleSimulationData()
{
    return mSimulationData.get();
}

TweakableSimulationData* Model::getTweakableSimulationData()
{
    return mSimulationData.get();
}

void Model::setTimestep(unsigned int timestep)
{
    if (mSimulationData)
        mSimulationData->setGlobalTimestep(timestep);
}

void Model::initializeEnvironments()
{
    const std::vector<Environment*> environments = getAllEnvironments();
    for (ModelSiteImp* site : mSites)
        site->doInitEnvironmentRules(environments);
}

// A rule without a timer runs on every call, one with a timer only when it fires at the current
// timestep. The data are used unchecked, so callers make sure that they exist.
void Model::runModelRules(const std::vector<ModelRule*>& rules)
{
    for (ModelRule* rule : rules) {
        ModelTimer* timer = rule->getTimer();
        if (!timer || timer->firesAt(mSimulationData->getGlobalTimestep()))
            rule->doRule(mSimulationData.get());
    }
}

// Sets up the starting state in dependent order: environments, then the sites' initial steps, then
// the initial model rules, and only then the tree root, which thus sees the finished population.
// Takes no engine lock itself, because a reset calls it from within a step that already holds it.
void Model::initialize()
{
    if (!mSimulationData)
        return;
    initializeEnvironments();
    // Requests to move individuals between sites from before the reset name
    // individuals the sites may no longer hold.
    mSimulationData->clearMovingIndividuals();
    const std::vector<Species*> species = getAllSpecies();
    const std::vector<Environment*> environments = getAllEnvironments();
    for (ModelSiteImp* site : mSites)
        site->doInitStep(species, environments, mSuccession.get());
    runModelRules(mInitModelRules);
    if (mConstructingTree)
        mSimulationData->setTreeRoot();
}

VisibleModel* Model::doStep()
{
    QMutexLocker engine(&engineLock());
    // Declared after the lock, so it is destroyed first: the flag is cleared before another
    // model's step can begin.
    ProcessingGuard guard(this);
    if (!mSimulationData)
        return this;
    if (mStepFailed) {
        // A stopped run steps no more, but each request still ends: a caller
        // waiting for the end of the step must not be left hanging.
        setIsProcessingStep(false);
        Q_EMIT modelStepProcessingFinished(this);
        return this;
    }
    // No exception leaves the step; each kind is turned into a message that marks the run as
    // stopped until reset() clears it.
    try {
        runStep();
    } catch (const VantorException& error) {
        mLastStepError = error.getMessage();
    } catch (const std::exception& error) {
        mLastStepError = error.what();
    } catch (...) {
        mLastStepError = "Unknown error in a model step";
    }
    if (!mLastStepError.isEmpty()) {
        mStepFailed = true;
        kelEvent event("ModelStepFailed");
        event.setArgument("Message", mLastStepError);
        collectBroadcast(event, mModelName);
    }
    // A failed step is still the end of a step: whoever waits for it must
    // learn of it, and replay the collected failure on the main thread.
    setIsProcessingStep(false);
    Q_EMIT modelStepProcessingFinished(this);
    return this;
}

// Keeps each distinct message once, in order of first occurrence: an error raised in 1000 steps
// takes one entry.
void Model::recordError(const kelString& message)
{
    if (std::find(mRecordedErrors.begin(), mRecordedErrors.end(), message) == mRecordedErrors.end())
        mRecordedErrors.push_back(message);
}

void Model::runStep()
{
    if (mModelNeedsReset) {
        reset();
        // Cleared only once the reset has succeeded; if it throws, the reset remains pending.
        mModelNeedsReset = false;
    }
    // Requests to move individuals between sites hold for one step: the
    // sites delete the individuals that died in the last one from now on.
    mSimulationData->clearMovingIndividuals();
    const std::vector<Species*> species = getAllSpecies();
    const std::vector<Environment*> environments = getAllEnvironments();
    for (ModelSiteImp* site : mSites)
        site->doStep(species, environments, mSuccession.get());
    runModelRules(mSimModelRules);
    if (mConstructingTree)
        mSimulationData->updateTreeLeaves();
    // Last, so that sites and timers see the number of the step being computed: at timestep 5 the
    // timers are asked about 5, and the next step about 6. A step that throws does not advance the
    // count.
    mSimulationData->incrementGlobalTimestep();
}

void Model::reset()
{
    mStepFailed = false;
    mLastStepError = "";
    switch (mResetMode) {
    case RESET_SELECTED_SITE:
        resetSite(mSelectedSite);
        break;
    case RESET_ALL_SITES:
        resetAllSites();
        break;
    case RESET_RELOAD_SIM_DATA:
        resetSimData();
        break;
    }
    resetRules(mSimModelRules);
    for (SpeciesImp* species : mSpecies)
        species->resetRunTimeState();
    // Walks a copy, so that an owner which changes the registration list during its reset does not
    // invalidate the loop.
    for (ParameterOwnerImp* owner : std::vector<ParameterOwnerImp*>(mParameterOwners))
        owner->reset();
}

void Model::resetSiteRules(ModelSite* site, bool immigrationRules)
{
    resetRules(site->getAllInitSiteRules());
    resetRules(site->getAllSiteRules());
    for (SpeciesImp* species : mSpecies) {
        resetRules(species->getSimPopRules(site));
        resetRules(species->getInitPopRules(site));
        if (immigrationRules) {
            resetRules(species->getSimImmRules(site));
            resetRules(species->getInitImmRules(site));
        }
    }
}

// Resets one site's rules and its data, found by name; other sites keep their state. A null site,
// as when none is selected, is ignored.
void Model::resetSite(ModelSite* site)
{
    if (!site)
        return;
    for (SpeciesImp* species : mSpecies) {
        resetRules(species->getSimPopRules(site));
        resetRules(species->getInitPopRules(site));
        resetRules(species->getSimImmRules(site));
        resetRules(species->getInitImmRules(site));
    }
    resetRules(site->getAllInitSiteRules());
    resetRules(site->getAllSiteRules());
    if (mSimulationData)
        mSimulationData->resetSite(site->getName());
}

void Model::resetAllSites()
{
    for (ModelSiteImp* site : mSites)
        resetSiteRules(site, true);
    if (!mSimulationData)
        return;
    mSimulationData->resetAllSites();
    // Must follow the data reset, since the initial rules fill the emptied sites anew.
    initialize();
}

void Model::resetSimData()
{
    for (ModelSiteImp* site : mSites)
        resetSiteRules(site, false);
    // A reset starts afresh from the file; without it the data stay fresh
    // and empty (unlike a user's load, which keeps the run it would replace).
    kelStringVector errors;
    createSimulationData(true);
    if (!mSimulationData->loadSimulationData(mCurrentSimulationDataFile, this, &errors))
        createSimulationData(true);
}

// Uses a mutex of its own instead of the engine lock, so that another thread gets its answer
// during a step rather than after it.
bool Model::isProcessingStep()
{
    QMutexLocker lock(&mStepMutex);
    return mProcessingStep;
}

void Model::setIsProcessingStep(bool processing)
{
    QMutexLocker lock(&mStepMutex);
    mProcessingStep = processing;
}

// The parent directory of the experiment: "labs/a/exp1" gives "labs/a". A path without a slash
// gives an empty string.
kelString Model::getLabDir() const
{
    const int slash = mExpDir.lastIndexOf("/");
    return slash < 0 ? kelString() : mExpDir.left(slash);
}

// Builds a new vector because a vector of ModelSiteImp pointers does not convert to one of
// ModelSite pointers. The sites themselves stay the model's.
std::vector<ModelSite*> Model::getAllModelSites()
{
    return std::vector<ModelSite*>(mSites.begin(), mSites.end());
}

ModelSite* Model::getModelSite(kelString name)
{
    return NamedList::find(mSites, name);
}

std::vector<ModelSite*> Model::getMarkedModelSites(bool marked)
{
    std::vector<ModelSite*> sites;
    for (ModelSiteImp* site : mSites) {
        if (site->getCanSimulate() == marked)
            sites.push_back(site);
    }
    return sites;
}

bool Model::modelHasSite(ModelSite* site)
{
    return std::find(mSites.begin(), mSites.end(), site) != mSites.end();
}

std::vector<Species*> Model::getAllSpecies()
{
    return std::vector<Species*>(mSpecies.begin(), mSpecies.end());
}

Species* Model::getSpecies(kelString name)
{
    return NamedList::find(mSpecies, name);
}

bool Model::modelHasSpecies(kelString name)
{
    return NamedList::find(mSpecies, name) != nullptr;
}

bool Model::modelHasSpecies(Species* species)
{
    return std::find(mSpecies.begin(), mSpecies.end(), species) != mSpecies.end();
}

std::vector<Environment*> Model::getAllEnvironments()
{
    return mEnvironments;
}

std::vector<Environment*> Model::getEnvironments(EnvironmentLayerType layerType)
{
    std::vector<Environment*> environments;
    for (Environment* environment : mEnvironments) {
        if (environment->getLayerType() == layerType)
            environments.push_back(environment);
    }
    return environments;
}

Environment* Model::getEnvironment(kelString name)
{
    return NamedList::find(mEnvironments, name);
}

std::vector<ParameterOwnerImp*> Model::getAllSimulationModelRules()
{
    return std::vector<ParameterOwnerImp*>(mSimModelRules.begin(), mSimModelRules.end());
}

std::vector<ParameterOwnerImp*> Model::getAllInitModelRules()
{
    return std::vector<ParameterOwnerImp*>(mInitModelRules.begin(), mInitModelRules.end());
}

// The trait functions from here on hand over to the trait owner, which reaches the simulation's
// values through the function given to it in the constructor.
Trait* Model::getTrait(kelString name)
{
    return mTraitOwner.getTrait(name);
}

std::vector<Trait*> Model::getAllTraits()
{
    return mTraitOwner.getAllTraits();
}

int Model::getNumberOfTraits()
{
    return mTraitOwner.getNumberOfTraits();
}

bool Model::isTraitEditable(kelString name)
{
    return mTraitOwner.isTraitEditable(name);
}

bool Model::changeTraitIndex(kelString name, int index)
{
    return mTraitOwner.changeTraitIndex(name, index);
}

bool Model::changeTraitIndex(int from, int to)
{
    return mTraitOwner.changeTraitIndex(from, to);
}

bool Model::changeTraitName(kelString oldName, kelString newName)
{
    return mTraitOwner.changeTraitName(oldName, newName);
}

void Model::removeTrait(int index)
{
    mTraitOwner.removeTrait(index);
}

void Model::removeTrait(kelString name)
{
    mTraitOwner.removeTrait(name);
}

bool Model::hasTrait(Trait* trait)
{
    return mTraitOwner.hasTrait(trait);
}

void Model::addTraitXMLElements(kelXMLElement* parent)
{
    mTraitOwner.addTraitXMLElements(parent);
}

// The model takes ownership and deletes the rule in its destructor, so a rule may be entered only
// once and in only one of the two lists.
void Model::addSimulationModelRule(ModelRule* rule)
{
    mSimModelRules.push_back(rule);
    registerParameterOwner(rule);
}

void Model::addInitModelRule(ModelRule* rule)
{
    mInitModelRules.push_back(rule);
    registerParameterOwner(rule);
}

// Takes ownership and deletes the succession held before; null leaves the model without one.
void Model::setSuccession(Succession* succession)
{
    mSuccession.reset(succession);
}

kelValue* Model::getValueForId(const kelString& id)
{
    auto it = mValuesById.find(id);
    return it == mValuesById.end() ? nullptr : it->second;
}

bool Model::addValueForId(const kelString& id, kelValue* value)
{
    if (id.isEmpty() || !value)
        return false;
    // The newer value wins; the author learns of the clash.
    if (mValuesById.count(id))
        kelTools::alert("MODEL ERROR", "Duplicate value ID " + id);
    enterValueForId(id, value);
    return true;
}

void Model::enterValueForId(const kelString& id, kelValue* value)
{
    const auto found = mValuesById.find(id);
    // Entering the same value again under its id must not release it, so only a different one is
    // taken out first. The iterator is spent after that, hence the fresh lookup below.
    if (found != mValuesById.end() && found->second != value)
        eraseValueForId(found);
    mValuesById[id] = value;
    value->addHolder(this);
    idsChanged();
}

void Model::eraseValueForId(std::map<kelString, kelValue*>::iterator entry)
{
    kelValue* value = entry->second;
    mValuesById.erase(entry);
    // A value may stand under several ids. The search runs after the erasure, so it sees only the
    // others: a value under "a" and "b" that loses "a" keeps the model as holder until "b" goes
    // too.
    const bool stillEntered = std::any_of(mValuesById.begin(), mValuesById.end(),
                                          [value](const auto& other) { return other.second == value; });
    if (!stillEntered)
        value->removeHolder(this);
    idsChanged();
}

// Drops every id of the value by address alone. Unlike eraseValueForId it does not call the value
// back to remove the holder.
void Model::valueGone(kelValue* value)
{
    for (auto entry = mValuesById.begin(); entry != mValuesById.end();) {
        if (entry->second == value)
            entry = mValuesById.erase(entry);
        else
            ++entry;
    }
    idsChanged();
}

kelStat* Model::loadStatistic(kelXMLElement* element, kelStringVector* errors)
{
    // Statistics are read after the model file: link groups a statistic
    // element opens are linked at once, and names of sites, species and
    // traits the model does not know are reported now.
    kelStringVector ignored;
    kelStringVector& messages = errors ? *errors : ignored;
    std::vector<TempLinkedParamValue> links;
    LoadContext context(this, links, messages);
    ModelStat* stat = ModelStat::loadStatistic(element, context);
    // Linked only after the whole element is read, when the list of groups is complete.
    for (TempLinkedParamValue& link : links)
        link.linkMembers(this, messages);
    if (stat)
        stat->setPtrParameterValues(messages);
    return stat;
}

// Takes ownership. An event of the same name is unregistered before it is deleted, so that the
// registration does not outlive it. The name is read once, here: an event renamed later would
// still be found under its old name.
void Model::addEvent(ModelEvent* event)
{
    if (!event)
        return;
    const kelString name = event->getEventName();
    auto found = mEvents.find(name);
    if (found != mEvents.end() && found->second != event) {
        removeParameterOwner(found->second);
        delete found->second;
    }
    mEvents[name] = event;
    registerParameterOwner(event);
}

ModelEvent* Model::getEvent(kelString name) const
{
    auto found = mEvents.find(name);
    return found == mEvents.end() ? nullptr : found->second;
}

// Plain events take precedence over a ModelEventMF of the same name, and only the latter use the
// species and forAll. An unknown site name passes a null site on; an unknown event gives false.
bool Model::doEvent(kelString eventName, kelString siteName, kelString speciesName,
                    Individual* individual, bool forAll)
{
    ModelSite* site = getModelSite(siteName);
    if (ModelEvent* event = getEvent(eventName))
        return event->doEvent(site, individual);
    if (ModelEventMF* event = getEventMF(eventName))
        return event->doEvent(site, individual, getSpecies(speciesName), forAll);
    return false;
}

// Collects the events for which the given member function answers true, in order of name. The
// object travels as an untyped address, so it must be passed as exactly the pointer type the query
// expects; another base of the same object could have a different address.
std::vector<ParameterOwnerImp*> Model::eventsFor(bool (ModelEvent::*query)(const void*),
                                                 const void* object) const
{
    std::vector<ParameterOwnerImp*> events;
    for (const auto& entry : mEvents) {
        if ((entry.second->*query)(object))
            events.push_back(entry.second);
    }
    return events;
}

std::vector<ParameterOwnerImp*> Model::getEventPopulationRules(Species* species)
{
    return eventsFor(&ModelEvent::isPopulationEventFor, species);
}

std::vector<ParameterOwnerImp*> Model::getEventImmigrationRules(Species* species)
{
    return eventsFor(&ModelEvent::isImmigrationEventFor, species);
}

std::vector<ParameterOwnerImp*> Model::getEventBehaviorRules(Species* species)
{
    return eventsFor(&ModelEvent::isBehaviorEventFor, species);
}

std::vector<ParameterOwnerImp*> Model::getEventSiteRules(ModelSite* site)
{
    return eventsFor(&ModelEvent::isSiteEventFor, site);
}

std::vector<ParameterOwnerImp*> Model::getEventEnvironmentRules(Environment* environment)
{
    return eventsFor(&ModelEvent::isEnvironmentEventFor, environment);
}

} // namespace Vantor
