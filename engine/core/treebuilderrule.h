// TreeBuilderRule ("Tree Builder"): grows an evolutionary history while the
// simulation runs. From one population of the evolving species it splits a
// population into an empty site now and then (through the simulation data's
// transplant, which records the split in the species-variant tree) and
// changes one discrete trait of a population's first individual now and then
// (through the model, which records the change), keeping the events a buffer
// of time steps apart. At "Total timesteps for tree" it marks every
// individual of the finished trait's species.
//
// The whole plan is drawn at time step 0; a time of 0 therefore means "none"
// in every field. Sites and traits are not owned: sites belong to the
// simulation data, traits to the species. The plan survives a store and load
// of the simulation data (storeState/loadState) except the explicit times
// still to come, which the parameters give again.
//
// Every draw of a time that must satisfy a condition gives up after a bounded
// number of attempts; the plan then holds fewer events rather than never
// finishing.
#pragma once

#include "engine/core/modelrule.h"

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace Vantor {

class BoolParameter;
class DoubleVectorParameter;
class FloatParameter;
class IntParameter;
class SimulationSiteImp;
class Species;
class SpeciesTraitParameter;
class SpeciesTraitVectorParameter;
class Trait;

class TreeBuilderRule : public ModelRule
{
public:
    using Time = uint32_t;
    using UniqueChange = std::pair<Time, SimulationSiteImp*>;
    using SisterPair = std::pair<SimulationSiteImp*, SimulationSiteImp*>;

    static constexpr const char* kRuleName = "Tree Builder";
    // How many draws a time that must satisfy a condition may take.
    static constexpr int kMaxDrawAttempts = 1000;

    TreeBuilderRule(kelString ruleName, kelString nickname, VisibleModel* model);
    ~TreeBuilderRule() override;

    void doRule(SimulationData* data) override;
    bool storeState(kelStreamable* out) override;
    bool loadState(kelStreamable* in) override;
    // Empties the plan, so that it is drawn again at the next time step 0.
    void initParameters();
    void resetRule() override;

    Time getPostSplitChangeTime() const { return mPostSplitChangeTime; }
    Time getNextChangeTime() const { return mNextChangeTime; }
    Time getNextUniqueChangeTime() const { return mNextUniqueChangeTime; }
    Time getNextSplitTime() const { return mNextSplitTime; }
    SimulationSiteImp* getActiveSite() const { return mActiveSite; }
    SimulationSiteImp* getPostSplitChangeSite() const { return mPostSplitChangeSite; }
    const std::list<Time>& getPlannedSplitTimes() const { return mPlannedSplitTimes; }
    const std::list<Time>& getChangeTimes() const { return mChangeTimes; }
    const std::list<UniqueChange>& getUniqueChanges() const { return mUniqueChanges; }
    const std::list<Trait*>& getUnchangedTraits() const { return mUnchangedTraits; }
    const std::vector<Trait*>& getChangedTraits() const { return mChangedTraits; }
    const std::list<SisterPair>& getSisterPairs() const { return mSisterPairs; }
    const std::list<Time>& getGivenSplitTimes() const { return mGivenSplitTimes; }
    const std::list<Time>& getGivenChangeTimes() const { return mGivenChangeTimes; }

    // Checks a trait-change time c against the next split and the post-split
    // change at the present time step: true when c stands; otherwise c was
    // moved (later changes pushed on where needed) and must be checked again.
    bool checkChangeTime(Time& c, Time now);
    // Checks c until it stands, at most kMaxDrawAttempts times; false when it
    // never settled.
    bool settleChangeTime(Time& c, Time now);
    // Pushes the entries of the change list that lie closer than the buffer
    // to the running value c on to the buffer's distance.
    void pushLaterChanges(Time c);

private:
    void plan(SimulationData* data, Species* species, const std::vector<Trait*>& traits);
    void drawRandomChangeTimes(SimulationData* data, int emptySites, int64_t span,
                               int64_t interval);
    void drawNextSplitTime(Time now);
    void split(SimulationData* data, Species* species);
    void changeTrait(SimulationSiteImp* site, Species* species);
    void schedulePostSplitChange(Time now);
    void scheduleNextRandomChange(Time now);
    void planUniqueFinalChanges(SimulationData* data, Time now);
    // A time drawn at from + an offset below the range that stands the check
    // and is none of the times already planned; false when none was found.
    bool drawUniqueTime(Time from, int64_t range, Time now, Time& time);
    bool isPlannedTime(Time time) const;
    void recordSisterPair(SimulationSiteImp* destination);

    Time total() const;
    Time buffer() const;

    SpeciesTraitVectorParameter* mEvolving = nullptr;
    IntParameter* mTotal = nullptr;
    IntParameter* mBuffer = nullptr;
    FloatParameter* mNoSplitFraction = nullptr;
    IntParameter* mMaxReversals = nullptr;
    IntParameter* mMaxConvergences = nullptr;
    SpeciesTraitParameter* mFinishedTrait = nullptr;
    IntParameter* mMaxRandomChanges = nullptr;
    BoolParameter* mUniqueFinal = nullptr;
    DoubleVectorParameter* mSplitTimes = nullptr;
    DoubleVectorParameter* mChangeTimesParameter = nullptr;

    Time mPostSplitChangeTime = 0;
    Time mNextChangeTime = 0;
    Time mNextUniqueChangeTime = 0;
    Time mNextSplitTime = 0;
    SimulationSiteImp* mActiveSite = nullptr;
    SimulationSiteImp* mPostSplitChangeSite = nullptr;
    std::list<Time> mPlannedSplitTimes;
    std::list<Time> mChangeTimes;
    std::list<UniqueChange> mUniqueChanges;
    std::list<Trait*> mUnchangedTraits;
    std::vector<Trait*> mChangedTraits;
    std::list<SisterPair> mSisterPairs;
    std::list<Time> mGivenSplitTimes;
    std::list<Time> mGivenChangeTimes;
};

} // namespace Vantor
