// The site rules that change what lives on a site or how it behaves over
// time: random and periodic disturbances that kill individuals of chosen
// species (and may seed an indicator species), a seasonal clock, and a
// speed factor that rescales velocities. None guards its step.
#pragma once

#include "engine/rules/site/siterule.h"
#include "toolkit/events/broadcaster.h"

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IntParameter;
class SiteTraitParameter;
class SpeciesParameter;
class SpeciesVectorParameter;
class StringParameter;
class StringVectorParameter;

// "Disturbance": with probability "Disturbance frequency" a step kills each
// individual of the affected species with probability "Death rate".
class DisturbanceSiteRule : public OwningSiteRule
{
public:
    DisturbanceSiteRule(kelString name, kelString nickname, VisibleModel* model,
                        ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    FloatParameter* mFrequency;
    FloatParameter* mDeathRate;
    SpeciesVectorParameter* mSpecies;
    SpeciesParameter* mIndicator;
};

// "Periodic Disturbance": from "First disturbance timestep" on, every
// "Disturbance period" steps, kills at a death rate drawn between the
// minimum and the maximum, and may announce "PeriodicDisturbance" through
// the model's collector. A period below 1 disturbs only at the first step.
class PeriodicDisturbanceSiteRule : public OwningSiteRule, public Broadcaster
{
public:
    PeriodicDisturbanceSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    IntParameter* mPeriod;
    IntParameter* mFirst;
    FloatParameter* mMinimum;
    FloatParameter* mMaximum;
    SpeciesVectorParameter* mSpecies;
    SpeciesParameter* mIndicator;
    BoolParameter* mBroadcast;
};

// "Seasonal Progression": counts the steps of the season and moves the
// season trait to the next of "Season order" after "Timesteps per season".
class SeasonalProgressionSiteRule : public OwningSiteRule
{
public:
    SeasonalProgressionSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    SiteTraitParameter* mSeason;
    IntParameter* mLength;
    SiteTraitParameter* mElapsed;
    StringVectorParameter* mOrder;
};

// "Set Speed Factor": rescales the velocities of the species from the
// factor the trait says they carry to "Speed factor". A stored factor of
// (about) 0 cannot be divided by: the velocities stay and the trait takes
// the new factor.
class SetSpeedFactorSiteRule : public OwningSiteRule
{
public:
    SetSpeedFactorSiteRule(kelString name, kelString nickname, VisibleModel* model,
                           ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    FloatParameter* mFactor;
    SiteTraitParameter* mTrait;
    SpeciesVectorParameter* mSpecies;
};

// "Stability Disturbance": shares "Total density of individuals" out among
// target densities (parameters other rules link to by id): at "low"
// resilience among randomly chosen targets, at "medium" among those already
// non-zero; the rest become 0. The targets are the "Parameter" elements
// named "Target density", each declared under its "ParameterID" as it is
// read, and written back under that name.
class StabilityDisturbanceSiteRule : public OwningSiteRule
{
public:
    static constexpr const char* kTargetName = "Target density";

    StabilityDisturbanceSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                 ModelSiteImp* site);
    bool loadParameters(const std::vector<kelXMLElement*>& parameterElements,
                        LoadContext& context) override;
    kelXMLElement* makeXMLRepresentation() override;
    void doRule(uint32_t timestep) override;
    const std::vector<FloatParameter*>& getTargets() const { return mTargets; }

private:
    BoolParameter* mChange;
    SpeciesVectorParameter* mSpecies;
    FloatParameter* mTotal;
    StringParameter* mResilience;
    IntParameter* mCount;
    std::vector<FloatParameter*> mTargets;
};

} // namespace Vantor
