// The consumption rules that move amounts of quantitative traits rather than
// whole prey: taking a bounded amount of a nutrient out of a living prey
// (also counted by the state of a discrete environment at the prey's place),
// adding a fixed uptake to a grazer, and sharing out a killed prey's carbon
// and up to three nutrients between predator and site, clamped to
// stoichiometric ratios. The prey is the picked individual of the rule's
// getter, asked without a focal individual, within "Maximum prey distance".
// A trait value the prey or predator holds no value of makes the rule do
// nothing for that predator.
#pragma once

#include "engine/environment/discretestateset.h"
#include "engine/rules/behavior/eatpreyrules.h"

namespace Vantor {

class EnvironmentParameter;
class StringVectorParameter;

// "Partially Eat Prey".
class PartiallyEatPreyBehRule : public EatPreyBehRule
{
public:
    PartiallyEatPreyBehRule(kelString name, kelString nickname, VisibleModel* model,
                            SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* predator, SimulationSiteImp* site) override;

protected:
    // Moves the amount (at most what the prey holds) from the prey's nutrient
    // to the predator's, scaled by the efficiency; the amount taken, or a
    // negative number when nothing could be moved.
    float takeNutrient(IndividualImp* predator, IndividualImp* prey);

    SpeciesTraitParameter* mPreyNutrient = nullptr;
    SpeciesTraitParameter* mOwnNutrient = nullptr;
    FloatParameter* mEfficiency = nullptr;
    FloatParameter* mAmount = nullptr;
};

// "Blue Jay Eat": as "Partially Eat Prey", the amount counted in the site
// trait chosen by the state of "Environment" at the prey's place. Without a
// grid layer of the environment nothing is counted.
class BlueJayEatBehRule : public PartiallyEatPreyBehRule
{
public:
    static constexpr int kCounters = 3;

    BlueJayEatBehRule(kelString name, kelString nickname, VisibleModel* model,
                      SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* predator, SimulationSiteImp* site) override;

private:
    SiteTraitParameter* mCounters[kCounters] = {};
    EnvironmentParameter* mEnvironment = nullptr;
    StringVectorParameter* mStates = nullptr;
    DiscreteStateSet mCountedStates;
};

// "Browse Prey": the grazer gains "Uptake rate"; the plant is not changed.
class BrowsePreyBehRule : public EatPreyBehRule
{
public:
    BrowsePreyBehRule(kelString name, kelString nickname, VisibleModel* model,
                      SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* predator, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mOwnNutrient = nullptr;
    FloatParameter* mUptake = nullptr;
};

// "Browse Prey No IG": the same with its own closest-individual search.
class BrowsePreyNoIGBehRule : public BehaviorRule
{
public:
    BrowsePreyNoIGBehRule(kelString name, kelString nickname, VisibleModel* model,
                          SpeciesImp* species);
    virtual void initParameters();
    bool doRule(IndividualImp* predator, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mOwnNutrient = nullptr;
    FloatParameter* mUptake = nullptr;
    FloatParameter* mDistance = nullptr;
    SpeciesParameter* mSearchSpecies = nullptr;
    SingleSpeciesSearch mSearch;
};

// "Eat Multi Nutrient Prey".
class EatMultiNutrientPreyBehRule : public BehaviorRule
{
public:
    static constexpr int kNutrients = 3;

    EatMultiNutrientPreyBehRule(kelString name, kelString nickname, VisibleModel* model,
                                SpeciesImp* species);
    virtual void initParameters();
    // As "Eat Prey", with its own messages.
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* predator, SimulationSiteImp* site) override;
    // Cuts each nutrient with a positive ratio to what the most limiting one
    // allows at the carbon given; the clamped carbon is not handed back.
    void limitNutrients(bool has1, bool has2, bool has3, float carbon, float& q1, float& q2,
                        float& q3);

private:
    FloatParameter* mDistance = nullptr;
    FloatParameter* mEfficiency = nullptr;
    SpeciesTraitParameter* mRecordSpecies = nullptr;
    StringParameter* mCarbonName = nullptr;
    StringParameter* mNames[kNutrients] = {};
    FloatParameter* mRatios[kNutrients] = {};
    SiteTraitParameter* mVolume = nullptr;
    IndividualGetter* mFoodGetter = nullptr;
    std::vector<kelPosition> mFrom;
    // Carbon, then the nutrients, found by name in the prey's species, the
    // predator's species and the site.
    TraitByName mPreyTraits[kNutrients + 1];
    TraitByName mPredatorTraits[kNutrients + 1];
    TraitByName mSiteTraits[kNutrients];
    RuleActs::RunningSite mVolumeSite;
    DiscreteTraitTextStates mPreySpecies;
};

} // namespace Vantor
