/*
 * Moves individuals between sites on a schedule. Step 0 draws the plan, a step equal to the next
 * transmission time makes one move and then takes a new time from the list, and the total step
 * marks the finished trait. The shared class drives this and stores the plan, calling the kinds to
 * plan, to choose a source and to take the next time. Planning adds to the list, so the list has
 * to be empty beforehand, as initParameters leaves it.
 */
#include "engine/core/transmissionrules.h"

#include "engine/core/modelrulehelpers.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "toolkit/io/kelstreamable.h"

#include <algorithm>

namespace Vantor {

namespace {

using H = ModelRuleHelpers;
using Time = TransmissionRule::Time;

constexpr int kMaxSteps = 32767;

// A negative value becomes 0; cast directly, -1 would turn into 4294967295.
Time positive(int value)
{
    return Time(std::max(0, value));
}

} // namespace

TransmissionRule::TransmissionRule(kelString ruleName, kelString nickname, VisibleModel* model)
    : ModelRule(std::move(ruleName), std::move(nickname), model)
{
    initParameters();
}

void TransmissionRule::initParameters()
{
    mNextTransmissionTime = 0;
    mTransmissionTimes.clear();
}

void TransmissionRule::resetRule()
{
    initParameters();
}

void TransmissionRule::doRule(SimulationData* data)
{
    // The kinds set mSpecies, mTotal and mFinishedTrait in their constructors, and these are used
    // here without a null test.
    Species* species = mSpecies->getSpecies();
    if (!species)
        return;
    const Time t = data->getGlobalTimestep();
    // Tested before the next time, so a next time of 0, meaning none, does not start a move. The
    // branches exclude each other: a step that equals both the next time and the total makes the
    // move only.
    if (t == 0) {
        plan(data);
    } else if (t == mNextTransmissionTime) {
        transmit(data, species);
    } else if (t == positive(mTotal->getInt())) {
        H::markFinished(data, mFinishedTrait->getSpecies(), mFinishedTrait->getTrait());
    }
}

void TransmissionRule::transmit(SimulationData* data, Species* species)
{
    SimulationSiteImp* destination = H::randomEmptySite(data);
    SimulationSiteImp* source = chooseSource(data, species);
    if (!destination || !source)
        return;
    IndividualImp* individual = H::firstIndividual(source, species);
    if (!individual ||
        !data->transplantIndividuals(getModel(), source, destination, {individual}))
        return;
    // Reached only after a successful move. The returns above keep the current time, which later
    // steps no longer equal.
    mNextTransmissionTime = takeNextTime(data->getGlobalTimestep());
}

bool TransmissionRule::storeState(kelStreamable* out)
{
    try {
        out->writeUnsignedInts(&mNextTransmissionTime, 1);
        // The count goes before the times because loadState needs it to know how many to read.
        const auto count = int32_t(mTransmissionTimes.size());
        out->writeLongs(&count, 1);
        for (Time time : mTransmissionTimes)
            out->writeUnsignedInts(&time, 1);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TransmissionRule::loadState(kelStreamable* in)
{
    try {
        const Time next = Time(in->readInt());
        // Collected apart from the members, so that a read that throws part way leaves the present
        // plan as it was.
        std::list<Time> times;
        for (int32_t i = 0, count = in->readInt(); i < count; ++i)
            times.push_back(Time(in->readInt()));
        mNextTransmissionTime = next;
        mTransmissionTimes = std::move(times);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

HIVTransmission1Rule::HIVTransmission1Rule(kelString ruleName, kelString nickname,
                                           VisibleModel* model)
    : TransmissionRule(std::move(ruleName), std::move(nickname), model)
{
    mSpecies = addSpeciesParameter("Species");
    mMinimum = addIntParameter("Minimum timestep for transmission", true, 0, kMaxSteps, 0);
    mTotal = addIntParameter("Total timesteps for transmission", true, 0, kMaxSteps, 1000);
    mFinishedTrait = addSpeciesTraitParameter("Finished trait");
}

HIVTransmission1Rule::~HIVTransmission1Rule() = default;

void HIVTransmission1Rule::plan(SimulationData* data)
{
    const size_t empty = H::emptySites(data).size();
    if (empty == 0)
        return;
    // Minimum 0 and total 1000 give first 2 and range 998. The range is signed and 64 bits wide
    // because first may lie beyond the total: minimum 1000 and total 500 give -502 instead of a
    // wrapped number.
    const Time first = positive(mMinimum->getInt()) + 2;
    const int64_t range = int64_t(positive(mTotal->getInt())) - int64_t(first);
    if (empty == 1) {
        mNextTransmissionTime = first + H::randomOffsetBelow(range);
        return;
    }
    // Fewer distinct times than empty sites end the draw with what was found.
    for (size_t attempt = 0;
         mTransmissionTimes.size() < empty && attempt < empty * size_t(kMaxDrawAttempts);
         ++attempt) {
        mTransmissionTimes.push_back(first + H::randomOffsetBelow(range));
        // unique drops only neighbouring duplicates, so the list is sorted first. The order also
        // lets takeNextTime hand out the earliest time from the front.
        mTransmissionTimes.sort();
        mTransmissionTimes.unique();
    }
    // At least two sites are empty here, so the loop has drawn at least once and the list has a
    // front.
    mNextTransmissionTime = mTransmissionTimes.front();
    mTransmissionTimes.pop_front();
}

SimulationSiteImp* HIVTransmission1Rule::chooseSource(SimulationData* data, Species* species)
{
    return H::randomSiteHolding(data, species);
}

TransmissionRule::Time HIVTransmission1Rule::takeNextTime(Time)
{
    // An answer of 0 ends the schedule, since doRule takes step 0 for planning.
    if (mTransmissionTimes.empty())
        return 0;
    const Time next = mTransmissionTimes.front();
    mTransmissionTimes.pop_front();
    return next;
}

HIVTransmission2Rule::HIVTransmission2Rule(kelString ruleName, kelString nickname,
                                           VisibleModel* model)
    : TransmissionRule(std::move(ruleName), std::move(nickname), model)
{
    mSpecies = addSpeciesParameter("Species");
    mTotal = addIntParameter("Total timesteps for transmission", true, 0, kMaxSteps, 1000);
    mFinishedTrait = addSpeciesTraitParameter("Finished trait");
    mOriginSite = addSiteParameter("Origin site");
    mNoTransmissionFraction =
        addFloatParameter("No-transmission fraction", true, 0.0f, 1.0f, 0.0f);
}

HIVTransmission2Rule::~HIVTransmission2Rule() = default;

void HIVTransmission2Rule::plan(SimulationData* data)
{
    const size_t empty = H::emptySites(data).size();
    const Time total = positive(mTotal->getInt());
    // The first time is drawn within nine tenths of the total, a bound of 900 for a total of 1000.
    const Time first = H::randomOffsetBelow(int64_t(double(total) * 0.9));
    mNextTransmissionTime = first;
    if (empty < 2)
        return;
    // Spreads the other times evenly over what is left, dropping the remainder; empty is at least
    // 2, so the divisor is not 0. Total 1000, first 100 and 4 empty sites give step 300 and the
    // further times 400, 700 and 1000.
    const Time step = Time(std::max<int64_t>(0, int64_t(total) - int64_t(first)) /
                           int64_t(empty - 1));
    for (size_t k = 1; k < empty; ++k)
        mTransmissionTimes.push_back(first + Time(k) * step);
}

SimulationSiteImp* HIVTransmission2Rule::chooseSource(SimulationData* data, Species* species)
{
    std::vector<SimulationSiteImp*> candidates = H::sitesHolding(data, species);
    // A sole holder of the species is used even when it is the origin site; otherwise no move
    // could be made.
    if (candidates.size() == 1)
        return candidates.front();
    ModelSite* origin = mOriginSite->getSite();
    auto fromOrigin = std::find_if(candidates.begin(), candidates.end(),
                                   [origin](SimulationSiteImp* site) {
                                       // With no origin site set nothing matches, and all
                                       // candidates stay in the draw.
                                       return origin && site->getModelSite() == origin;
                                   });
    if (fromOrigin != candidates.end())
        candidates.erase(fromOrigin);
    // True only when no site held the species: the erase above takes one of at least two
    // candidates.
    if (candidates.empty())
        return nullptr;
    return candidates[size_t(H::randomIndexBelow(int64_t(candidates.size())))];
}

TransmissionRule::Time HIVTransmission2Rule::takeNextTime(Time now)
{
    if (mTransmissionTimes.empty())
        return 0;
    // The planned time is not used as it stands but passed as the upper value of a draw, together
    // with the present step and the no-transmission fraction.
    const Time upper = mTransmissionTimes.front();
    mTransmissionTimes.pop_front();
    return H::drawLateTimestep(now, upper, mNoTransmissionFraction->getFloat());
}

} // namespace Vantor
