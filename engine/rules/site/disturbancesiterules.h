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

} // namespace Vantor
