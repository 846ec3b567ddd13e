// Small population rules that lab exercises use around the main rules: the
// mature-clone-die cycle of the HIV exercise, site-trait counters and resets,
// individuals added in a rectangle or with a chosen genotype at one step,
// random velocities of one speed, and the population size in a site trait.
// All but "Set Population Size by Site Trait" act on the site's own list.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/population/lifestagerules.h"

#include "toolkit/geometry/kelposition.h"

#include <vector>

namespace Vantor {

class SimulationSiteImp;
class SiteTraitParameter;

// The simulation site of the site a site-trait parameter names, when it
// names a quantitative trait there; null otherwise.
SimulationSiteImp* quantSiteTraitTarget(SiteTraitParameter* parameter);

// "HIV Exercise 1 Rule": with r the step within a cycle of G steps, the first
// third matures juveniles (all at its last step), the second clones adults
// (the clone's sequence mutating by chance), the last kills adults (all at
// its last step).
class HIVExercise1PopRule : public LifeCycleRule
{
public:
    HIVExercise1PopRule(kelString name, kelString nickname, VisibleModel* model,
                        Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    IntParameter* mGeneration;
    SpeciesTraitParameter* mStage;
    StringParameter* mJuvenile;
    StringParameter* mAdult;
    FloatParameter* mProbability;
    StringParameter* mSequence;
    DiscreteTraitState mAdultState;
    std::vector<kelPosition> mPosition;
    std::vector<char> mBases;
};

// "Increment Average Age": the named site trait goes up by 1 while the
// species lives in the site.
class IncrementAverageAgePopRule : public LifeCycleRule
{
public:
    IncrementAverageAgePopRule(kelString name, kelString nickname, VisibleModel* model,
                               Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SiteTraitParameter* mTrait;
};

// "Wipe Out Population": everyone dies and three site traits go to 0.
class WipeOutPopulationPopRule : public LifeCycleRule
{
public:
    WipeOutPopulationPopRule(kelString name, kelString nickname, VisibleModel* model,
                             Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SiteTraitParameter* mReset[3];
};

// "Add Individuals in Rect": uniform points of the rectangle, held inside
// the site.
class AddIndividualsInRectPopRule : public LifeCycleRule
{
public:
    AddIndividualsInRectPopRule(kelString name, kelString nickname, VisibleModel* model,
                                Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    FloatParameter* mCount;
    FloatParameter* mMinX;
    FloatParameter* mMaxX;
    FloatParameter* mMinY;
    FloatParameter* mMaxY;
};

// "Add Genotype Time X": at one step, immigrants of one genotype, the first
// half "Male" and the rest "Female" when the species has a gender trait.
class AddGenotypeTimeXPopRule : public LifeCycleRule
{
public:
    AddGenotypeTimeXPopRule(kelString name, kelString nickname, VisibleModel* model,
                            Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    IntParameter* mTimestep;
    IntParameter* mCount;
    StringParameter* mLocus;
    StringParameter* mAllele1;
    StringParameter* mAllele2;
    DiscreteTraitState mMale;
    DiscreteTraitState mFemale;
    std::vector<kelPosition> mPositions;
};

// "Set Velocity From Speed": a velocity of the given length in a random
// direction for everyone.
class SetVelocityFromSpeedPopRule : public LifeCycleRule
{
public:
    SetVelocityFromSpeedPopRule(kelString name, kelString nickname, VisibleModel* model,
                                Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    FloatParameter* mSpeed;
    SpeciesTraitParameter* mVelocity;
};

// "Set Population Size by Site Trait" (this form): the filtered count into
// the named site trait.
class SetPopSizeSiteTraitPopRule : public LifeCycleRule
{
public:
    SetPopSizeSiteTraitPopRule(kelString name, kelString nickname, VisibleModel* model,
                               Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SiteTraitParameter* mTrait;
};

} // namespace Vantor
