// The transmission rules ("HIV Transmission 1" and "HIV Transmission 2"):
// schedules that carry one individual at a time from a site holding the
// species into an empty site, and mark every individual of the finished
// trait's species at "Total timesteps for transmission".
//
// TransmissionRule keeps what both share: the plan (the next transmission
// time and the further times, 0 meaning none), its stored form, the move
// itself and the finishing mark. The kinds differ in how they plan, how they
// choose the source site and how they take the next time after a move.
//
// The plan is drawn at time step 0, so a transmission planned for step 0
// never happens. Draws of distinct times give up after a bounded number of
// attempts and keep the times found. Sites are not owned.
#pragma once

#include "engine/core/modelrule.h"

#include <cstdint>
#include <list>

namespace Vantor {

class FloatParameter;
class IntParameter;
class SimulationSiteImp;
class SiteParameter;
class Species;
class SpeciesParameter;
class SpeciesTraitParameter;

class TransmissionRule : public ModelRule
{
public:
    using Time = uint32_t;

    // How many draws the plan may take per time it wants.
    static constexpr int kMaxDrawAttempts = 1000;

    void doRule(SimulationData* data) override;
    // The next time, the count of further times, then each time.
    bool storeState(kelStreamable* out) override;
    bool loadState(kelStreamable* in) override;
    // Empties the plan, so that it is drawn again at the next time step 0.
    void initParameters();
    void resetRule() override;

    Time getNextTransmissionTime() const { return mNextTransmissionTime; }
    const std::list<Time>& getTransmissionTimes() const { return mTransmissionTimes; }

protected:
    TransmissionRule(kelString ruleName, kelString nickname, VisibleModel* model);

    virtual void plan(SimulationData* data) = 0;
    // The site whose first individual of the species moves, or null.
    virtual SimulationSiteImp* chooseSource(SimulationData* data, Species* species) = 0;
    // After a move: the next transmission time, taken from the further times.
    virtual Time takeNextTime(Time now) = 0;

    // Declared by the kinds in their own order.
    SpeciesParameter* mSpecies = nullptr;
    IntParameter* mTotal = nullptr;
    SpeciesTraitParameter* mFinishedTrait = nullptr;

    Time mNextTransmissionTime = 0;
    std::list<Time> mTransmissionTimes;

private:
    void transmit(SimulationData* data, Species* species);
};

class HIVTransmission1Rule : public TransmissionRule
{
public:
    static constexpr const char* kRuleName = "HIV Transmission 1";

    HIVTransmission1Rule(kelString ruleName, kelString nickname, VisibleModel* model);
    ~HIVTransmission1Rule() override;

protected:
    void plan(SimulationData* data) override;
    SimulationSiteImp* chooseSource(SimulationData* data, Species* species) override;
    Time takeNextTime(Time now) override;

private:
    IntParameter* mMinimum = nullptr;
};

class HIVTransmission2Rule : public TransmissionRule
{
public:
    static constexpr const char* kRuleName = "HIV Transmission 2";

    HIVTransmission2Rule(kelString ruleName, kelString nickname, VisibleModel* model);
    ~HIVTransmission2Rule() override;

protected:
    void plan(SimulationData* data) override;
    SimulationSiteImp* chooseSource(SimulationData* data, Species* species) override;
    Time takeNextTime(Time now) override;

private:
    SiteParameter* mOriginSite = nullptr;
    FloatParameter* mNoTransmissionFraction = nullptr;
};

} // namespace Vantor
