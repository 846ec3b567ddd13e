/*
 * Calculates a result over a group of individuals and caches it until the time step changes or
 * something marks it stale. A request enters at getCurrentDataValues, directly or through
 * getValue, which runs calculate or the moving average and copies the cached packet out.
 * getIndividualsForCalculation offers the individuals: an explicit set when one was given,
 * otherwise those of the species at one site or at all sites, passed through the trait filters.
 * Parameter listeners, the setters and death notices share the flag mRecalculate, which makes the
 * next request compute again.
 */
#include "engine/parameters/modelstat.h"

#include "engine/core/individual.h"
#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/individualwatch.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/traitfilter.h"
#include "engine/population/traitfilterfactory.h"
#include "toolkit/base/kelcloneableobject.h"
#include "toolkit/events/listener.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {
const char* const kDefaultKey = kelDataPacket::kDefaultKey;

// Names the result types whose packet value is read with getFloat. SRT_INT is left out because
// getValue reads it with getInt and converts it separately.
bool isSingleNumber(kelStatResultType type)
{
    return type == SRT_FLOAT || type == SRT_MOVING_SUM || type == SRT_MOVING_AVERAGE;
}
} // namespace

// Marks the statistic for recomputation whenever one of its parameters
// announces a change, so a changed setting shows at the next request even
// within the same time step.
class ModelStat::ConfigWatch : public Listener
{
public:
    explicit ConfigWatch(ModelStat* stat) : mStat(stat) {}
    void handleEvent(kelEvent event, Broadcaster*) override
    {
        if (event.isEvent(ParameterBase::kChangedEvent))
            mStat->setRecalculate();
    }

private:
    ModelStat* mStat;
};

ModelStat::ModelStat(const kelString& statId, VisibleModel* model, const kelString& ownerName)
    : kelStat(kelString(), kelString()), ParameterOwnerImp(ownerName, model), kelValue(),
      mStatId(statId), mFactoryId(statId), mConfigWatch(std::make_unique<ConfigWatch>(this)),
      mIndividualWatch(std::make_unique<IndividualWatch>(
          [this](Individual* dead) { individualDied(dead); }))
{
    initParameters();
}

ModelStat::~ModelStat()
{
    VisibleModel* owner = model();
    if (owner && modelExists(owner))
        owner->removeParameterOwner(this);
    // The watch goes first, so no death notice can call individualDied while the rest is taken
    // apart. The parameters go next, still inside the body, because they hold mConfigWatch as a
    // listener and that member is destroyed only after the body ends.
    mIndividualWatch.reset();
    deleteTraitFilters();
    deleteOwnParameters();
    mExplicitSet.clear();
}

void ModelStat::initParameters()
{
    mSiteParameter = addSiteParameter(kSite);
    mSpeciesParameter = addSpeciesParameter(kSpecies);
    mUseSubrect = addBoolParameter(kUseSubrect, false);
    mX1 = addFloatParameter(kX1, false, 0.0f, 0.0f, 0.0f);
    mX2 = addFloatParameter(kX2, false, 0.0f, 0.0f, 0.0f);
    mY1 = addFloatParameter(kY1, false, 0.0f, 0.0f, 0.0f);
    mY2 = addFloatParameter(kY2, false, 0.0f, 0.0f, 0.0f);
    mScalingFactor = addFloatParameter(kScalingFactor, false, 0.0f, 0.0f, 1.0f);
    mIsMovingAverage = addBoolParameter(kIsMovingAverage, false);
    mNumberOfTimesteps = addIntParameter(kNumberOfTimesteps, true, 0, 32767, 0);
}

// Called at each request and not from the constructor, so parameters added later, for instance by
// a derived constructor, get the listener as well. An unchanged number of parameters means there
// is nothing to attach.
void ModelStat::watchParameters()
{
    if (mWatchedParameters == mParameters.size())
        return;
    for (kelValue* parameter : mParameters) {
        if (ParameterBase* base = ParameterBase::of(parameter))
            base->addListener(mConfigWatch.get());
    }
    mWatchedParameters = mParameters.size();
}

void ModelStat::getCurrentDataValues(kelDataPacket& packet)
{
    watchParameters();
    const uint32_t timestep = currentTimestep();
    // A time step lower than the last one means the run has gone back. Values stored from the
    // later steps would distort the moving average, so they are dropped.
    if (timestep < mLastTimestep)
        clearStoredData();
    const bool moving = mIsMovingAverage->getBool();
    const int window = mNumberOfTimesteps->getInt();
    if (mRecalculate || timestep != mLastTimestep) {
        // Cleared before the calculation, so a change announced while it runs is kept for the next
        // request. It also means a failed calculation is not repeated within the same time step
        // unless something sets the flag again.
        mRecalculate = false;
        mResult.clear();
        const kelStatResultType type = getStatResultType();
        try {
            // A window below 2 falls through to the plain calculation, since the mean of a single
            // value is that value. Other result types also ignore the moving average setting.
            if (moving && window >= 2 && (type == SRT_FLOAT || type == SRT_INT))
                mResult.addFloat(calculateMovingAverage(timestep, window), kDefaultKey);
            else
                calculate(mResult);
        } catch (const std::exception& error) {
            // A view asked; whatever went wrong leaves it an empty result,
            // and the model keeps the message.
            mResult.clear();
            recordFailure(error.what());
        } catch (...) {
            mResult.clear();
            recordFailure("unknown error");
        }
    }
    packet.copyFrom(mResult);
    // Set only now, because both comparisons above need the time step of the previous request.
    mLastTimestep = timestep;
}

void ModelStat::recordFailure(const kelString& what)
{
    if (VisibleModel* owner = model())
        owner->recordError("The statistic '" + mFactoryId + "' could not be calculated: " + what);
}

void ModelStat::getSuggestedDataLabels(kelDataPacket& packet)
{
    packet.addBool(true, kDefaultKey);
}

kelString ModelStat::getData()
{
    kelString text;
    getValue(&text, "string", 4);
    return text;
}

// Averages the values of the last calculated time steps, at most window of them; steps in which
// nobody asked leave no entry. With a window of 3 and the values 4, 6, 8 and 10 from four steps,
// the 4 is dropped and the result is 24 / 3 = 8.
float ModelStat::calculateMovingAverage(uint32_t timestep, int window)
{
    // A time step enters the store once, so several recalculations within it do not give its value
    // extra weight.
    const bool stored = std::any_of(mStoredData.begin(), mStoredData.end(),
                                    [timestep](const auto& entry) { return entry.first == timestep; });
    if (!stored) {
        kelDataPacket fresh;
        calculate(fresh);
        const float value = getStatResultType() == SRT_INT ? float(fresh.getInt(kDefaultKey))
                                                           : fresh.getFloat(kDefaultKey);
        mStoredData.emplace_back(timestep, value);
        // A loop and not a single erase, because the window parameter may have been lowered since
        // the last call: going from 5 to 2 leaves several old entries to remove from the front.
        while (mStoredData.size() > size_t(std::max(window, 1)))
            mStoredData.erase(mStoredData.begin());
    }
    float sum = 0.0f;
    for (const auto& entry : mStoredData)
        sum += entry.second;
    return mStoredData.empty() ? 0.0f : sum / float(mStoredData.size());
}

void ModelStat::clearStoredData()
{
    mStoredData.clear();
}

void ModelStat::reset()
{
    clearStoredData();
    // mLastTimestep stays as it is; the flag alone is enough to make the next request calculate.
    mRecalculate = true;
}

uint32_t ModelStat::currentTimestep()
{
    try {
        // The chosen site's own time step has priority. The model's global one serves when no site
        // is chosen or the site has no simulation.
        if (SimulationSite* site = chosenSimulationSite())
            return site->getTimestep();
        VisibleModel* owner = model();
        VisibleSimulationData* data = owner ? owner->getVisibleSimulationData() : nullptr;
        return data ? data->getGlobalTimestep() : 0;
    } catch (const std::exception&) {
        // A model without run-time data yet counts as time step 0.
        return 0;
    }
}

SimulationSite* ModelStat::chosenSimulationSite()
{
    ModelSite* site = getSite();
    return site ? site->getSimulationSite() : nullptr;
}

float ModelStat::scalingFactor() const
{
    return mScalingFactor->get();
}

ModelSite* ModelStat::getSite()
{
    return mSiteParameter->getSite();
}

void ModelStat::setSite(ModelSite* site)
{
    if (getSite() == site)
        return;
    mSiteParameter->setTypedValue(site);
    // Set directly and not left to the parameter's listener, which is attached only at the first
    // request for data.
    mRecalculate = true;
}

Species* ModelStat::getSpecies()
{
    return mSpeciesParameter->getObject();
}

void ModelStat::setSpecies(Species* species)
{
    if (getSpecies() == species)
        return;
    mSpeciesParameter->setTypedValue(species);
    mRecalculate = true;
}

void ModelStat::setIndividualsForCalculation(const std::vector<Individual*>& individuals)
{
    setIndividualsForCalculation(std::list<Individual*>(individuals.begin(), individuals.end()));
}

void ModelStat::setIndividualsForCalculation(const std::list<Individual*>& individuals)
{
    mExplicitSet.clear();
    for (Individual* individual : individuals) {
        // Null and dead individuals are left out, so the calculation can use the entries without
        // checking them and the watch is not asked to follow an individual already gone.
        if (individual && !IndividualWatch::isDead(individual))
            mExplicitSet.push_back(individual);
    }
    mIndividualWatch->watch(std::vector<Individual*>(mExplicitSet.begin(), mExplicitSet.end()));
    // The flag, not the size of the set, tells that a set was given. An empty set therefore means
    // no individuals and does not fall back to the species and site.
    mHasExplicitSet = true;
    mRecalculate = true;
}

void ModelStat::clearIndividualsForCalculation()
{
    mExplicitSet.clear();
    mIndividualWatch->watch(nullptr);
    mHasExplicitSet = false;
    mRecalculate = true;
}

// Called by the individual watch, so the pointer leaves the set before a later calculation could
// use it. Repeated entries go too, and the set stays explicit even when its last member dies.
void ModelStat::individualDied(Individual* individual)
{
    mExplicitSet.remove(individual);
    mRecalculate = true;
}

// An explicit set is handed out as given, without the trait filters. The early returns for a
// missing species or simulation leave out untouched, so the caller should pass in an empty list;
// the other paths replace its contents.
void ModelStat::getIndividualsForCalculation(std::list<Individual*>& out)
{
    if (mHasExplicitSet) {
        out = mExplicitSet;
        return;
    }
    Species* species = getSpecies();
    if (!species)
        return;
    std::list<Individual*> collected;
    if (ModelSite* site = getSite()) {
        SimulationSite* running = site->getSimulationSite();
        if (!running)
            return;
        // The rectangle applies only when a site is chosen; the branch for all sites below does
        // not look at it.
        if (mUseSubrect->getBool()) {
            // The individual grid is reached through SimulationSiteImp, so a site of another class
            // gives no individuals here.
            auto* imp = dynamic_cast<SimulationSiteImp*>(running);
            if (!imp)
                return;
            const kelRect rect(mX1->get(), mX2->get(), mY1->get(), mY2->get(), true);
            std::vector<IndividualImp*> inside;
            imp->getIndividualGrid().getIndividualsInRect(rect, inside, {species});
            collected.assign(inside.begin(), inside.end());
        } else if (SimulationSite::IndividualList* list = running->getIndividuals(species)) {
            collected.assign(list->begin(), list->end());
        }
    } else if (VisibleModel* owner = model()) {
        for (ModelSite* each : owner->getAllModelSites()) {
            SimulationSite* running = each ? each->getSimulationSite() : nullptr;
            SimulationSite::IndividualList* list = running ? running->getIndividuals(species) : nullptr;
            // Each site's individuals go in front of those already collected: a first site with A
            // and B and a second with C give C, A, B. A calculation that depends on order sees the
            // last site first.
            if (list)
                collected.insert(collected.begin(), list->begin(), list->end());
        }
    }
    filterIndividuals(collected, out);
}

void ModelStat::filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out)
{
    // Works on a copy, so the caller's input list is unchanged. Each filter sees only what the
    // filters before it let through, so an individual must pass them all; without filters the
    // result equals the input.
    std::list<Individual*> passing = in;
    for (TraitFilter* filter : mTraitFilters) {
        std::list<Individual*> next;
        filter->filterIndividuals(passing, next);
        passing.swap(next);
    }
    out = passing;
}

void ModelStat::loadParameters(kelXMLElement* element, LoadContext& context)
{
    kelStringVector& errors = context.errors;
    if (!element)
        return;
    kelXMLElementVector parameters;
    element->getChildren(parameters, {kelString("Parameter")});
    // The presence of any Parameter child selects the current form; otherwise the older SiteName
    // and SpeciesName elements are read. Trait filters are read in both cases and added to those
    // already held.
    if (!parameters.empty())
        ParameterOwnerImp::loadParameters(parameters, context);
    else
        loadLegacyParameters(element, errors);
    for (TraitFilter* filter : TraitFilterFactory::loadFilters(element, context))
        addTraitFilter(filter);
}

void ModelStat::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    VisibleModel* owner = model();
    kelXMLElement* siteName = element ? element->getChild("SiteName") : nullptr;
    // A missing SiteName sets a null site, which makes the statistic cover all sites of the model.
    // A missing SpeciesName likewise clears the species.
    setSite(siteName && owner ? owner->getModelSite(siteName->getText(false)) : nullptr);
    kelXMLElement* speciesName = element ? element->getChild("SpeciesName") : nullptr;
    setSpecies(speciesName && owner ? owner->getSpecies(speciesName->getText(false)) : nullptr);
    const kelString missing = missingSpeciesName(element);
    if (!missing.isEmpty())
        errors.push_back(notFoundMessage("The species '" + missing + "'"));
}

kelString ModelStat::missingSpeciesName(kelXMLElement* element)
{
    VisibleModel* owner = model();
    kelXMLElement* speciesName = element ? element->getChild("SpeciesName") : nullptr;
    const kelString name = speciesName ? speciesName->getText(false) : kelString();
    // Empty means there is nothing to report: no model to ask, no name given, or a species found.
    // Only a name the model does not know, such as a misspelled one, comes back.
    return !owner || name.isEmpty() || owner->getSpecies(name) ? kelString() : name;
}

kelString ModelStat::notFoundMessage(const kelString& what)
{
    return what + " was not found when trying to make the '" + getStatIDString() + "' statistic.";
}

void ModelStat::addTraitFilter(TraitFilter* filter)
{
    if (!filter)
        return;
    // From here on the statistic owns the filter and deletes it in deleteTraitFilters, so the
    // caller must not delete it or add it twice.
    mTraitFilters.push_back(filter);
    mRecalculate = true;
}

void ModelStat::deleteTraitFilters()
{
    for (TraitFilter* filter : mTraitFilters)
        delete filter;
    mTraitFilters.clear();
}

std::vector<ParameterOwnerImp*> ModelStat::getChildOwners()
{
    // The filters' species and traits must be cleared and bound like the
    // statistic's own.
    std::vector<ParameterOwnerImp*> children = ParameterOwnerImp::getChildOwners();
    children.insert(children.end(), mTraitFilters.begin(), mTraitFilters.end());
    return children;
}

kelXMLElement* ModelStat::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Stat");
    element->addChild(new kelXMLElement("StatisticID", mFactoryId));
    for (const kelString& label : mLabels)
        element->addChild(new kelXMLElement("Label", label));
    addParameterXMLElements(element);
    for (TraitFilter* filter : mTraitFilters)
        element->addChild(filter->makeXMLRepresentation());
    return element;
}

// The type string decides how out is cast, so the caller must pass a pointer to exactly that type:
// kelString for "string", int32_t for "int". A false answer leaves the target untouched, though
// the statistic may have been calculated by then.
bool ModelStat::getValue(void* out, const kelString& type, int precision)
{
    if (!out)
        return false;
    kelDataPacket packet;
    getCurrentDataValues(packet);
    const kelStatResultType result = getStatResultType();
    if (type == "string") {
        *static_cast<kelString*>(out) = packet.getValueText(precision, kDefaultKey);
        return true;
    }
    if (type == "int") {
        if (result == SRT_INT) {
            *static_cast<int32_t*>(out) = packet.getInt(kDefaultKey);
            return true;
        }
        // The conversion cuts off the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2.
        if (isSingleNumber(result)) {
            *static_cast<int32_t*>(out) = int32_t(packet.getFloat(kDefaultKey));
            return true;
        }
        return false;
    }
    if (type == "int vector" && result == SRT_INT_VECTOR) {
        *static_cast<std::vector<int32_t>*>(out) = packet.getInts(kDefaultKey);
        return true;
    }
    if (type == "float") {
        if (result == SRT_INT) {
            *static_cast<float*>(out) = float(packet.getInt(kDefaultKey));
            return true;
        }
        if (isSingleNumber(result)) {
            *static_cast<float*>(out) = packet.getFloat(kDefaultKey);
            return true;
        }
        return false;
    }
    if (type == "float vector" && result == SRT_FLOAT_VECTOR) {
        *static_cast<std::vector<float>*>(out) = packet.getFloats(kDefaultKey);
        return true;
    }
    if (type == "individual" && result == SRT_INDIVIDUAL) {
        // The packet's copy goes with the packet: the caller gets a copy of
        // its own (null when there was no individual).
        kelCloneableObject* object = packet.getObject(kDefaultKey);
        kelCloneableObject* copy = object ? object->clone() : nullptr;
        auto* individual = dynamic_cast<Individual*>(copy);
        // A clone that is not an Individual has no taker and is deleted here; for a null clone the
        // delete does nothing. The caller owns the individual it receives.
        if (!individual)
            delete copy;
        *static_cast<Individual**>(out) = individual;
        return true;
    }
    if (type == "position" && result == SRT_POSITION) {
        // When the packet holds no position the answer is still true, with 1e37 in both
        // coordinates, so the return value alone does not tell that a position was found.
        auto* position = dynamic_cast<kelPosition*>(packet.getObject(kDefaultKey));
        *static_cast<kelPosition*>(out) = position ? *position : kelPosition(1e37f, 1e37f);
        return true;
    }
    return false;
}

void ModelStat::configureWithXML(kelXMLElement* element, kelValueManager* manager)
{
    if (!element)
        return;
    // The base class reads its part first; the DataHolderGroup text then selects which of the two
    // remaining readers takes the element, never both.
    kelValue::configureWithXML(element, manager);
    if (isReservedGroup(element->getChildText("DataHolderGroup")))
        configureSourceXML(element);
    else
        configureDataHolderXML(element);
}

} // namespace Vantor
