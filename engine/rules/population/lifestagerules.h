// The population rules that move individuals of one species between the
// states of a life-stage trait: one stage to another, zygotes to juveniles
// (with juvenile immigrants of chosen genotypes), juveniles to adults by
// survival class, and zygotes carried to another site. They act on the
// site's own list of their species, not the filtered copy.
#pragma once

#include "engine/rules/population/populationrule.h"

namespace Vantor {

class FloatParameter;
class IntParameter;
class SiteParameter;
class SpeciesTraitParameter;
class StringParameter;

// The shared frame: parameters deleted with the rule, scratch lists kept
// between calls so a step allocates nothing once they have grown.
class LifeCycleRule : public PopulationRule
{
public:
    ~LifeCycleRule() override;

protected:
    using PopulationRule::PopulationRule;

    StringParameter* addText(const char* name);
    // An int parameter in 0 .. 32767.
    IntParameter* addCount(const char* name, int defaultValue);
    // A float parameter in 0 .. 1.
    FloatParameter* addRate(const char* name, float defaultValue);

    IndividualVector mAll;
    IndividualVector mChosen;
};

// "Stage Change": every individual in "From stage" goes to "To stage".
class StageChangePopRule : public LifeCycleRule
{
public:
    StageChangePopRule(kelString name, kelString nickname, VisibleModel* model, Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mStage;
    StringParameter* mFrom;
    StringParameter* mTo;
};

// "Zygotes To Juveniles": zygotes become juveniles; then the homozygous low,
// homozygous high and heterozygous immigrants join as juveniles.
class ZygotesToJuvenilesPopRule : public LifeCycleRule
{
public:
    ZygotesToJuvenilesPopRule(kelString name, kelString nickname, VisibleModel* model,
                              Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mStage;
    StringParameter* mZygote;
    StringParameter* mJuvenile;
    StringParameter* mLocus;
    IntParameter* mLowImmigrants;
    IntParameter* mMixedImmigrants;
    IntParameter* mHighImmigrants;
};

// "Juveniles To Adults": in each of three survival classes a share, rounded
// half up, picked at random becomes adult; the rest of the class dies.
class JuvenilesToAdultsPopRule : public LifeCycleRule
{
public:
    JuvenilesToAdultsPopRule(kelString name, kelString nickname, VisibleModel* model,
                             Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mStage;
    StringParameter* mJuvenile;
    StringParameter* mAdult;
    SpeciesTraitParameter* mSurvival;
    StringParameter* mClassState[3];
    FloatParameter* mClassRate[3];
    IndividualVector mClass[3];
};

// "Move Zygotes Out of Womb": zygotes of at least "Age at move" (when the
// species has an age trait) are transplanted to the destination site.
class MoveZygotesOutOfWombPopRule : public LifeCycleRule
{
public:
    MoveZygotesOutOfWombPopRule(kelString name, kelString nickname, VisibleModel* model,
                                Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SiteParameter* mDestination;
    IntParameter* mAge;
    SpeciesTraitParameter* mStage;
    StringParameter* mZygote;
};

} // namespace Vantor
