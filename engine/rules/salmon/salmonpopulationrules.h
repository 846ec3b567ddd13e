// The salmon population rules. "Salmon Reproduction" pairs fish and lets each
// pair spawn offspring near the first parent, with genetic values drawn from
// both parents through the species' salmon block, a fractional age, a birth
// river and an egg development time. "Density Dependent Survival Filter" thins the
// fish of one life stage once a year with the Beverton-Holt survival
// s = (n / (n / K + 1 / P)) / n, K and P the rule's own or, for a negative
// K, the site's entries (missing: K 100, P 1).
#pragma once

#include "engine/core/textreading.h"
#include "engine/population/discretestatematch.h"
#include "engine/rules/functionvalue.h"
#include "engine/rules/population/populationrule.h"
#include "engine/rules/behavior/ruleacts.h"
#include "engine/rules/salmon/salmonlifecyclerules.h"
#include "engine/rules/salmon/salmonmetaparameter.h"

#include "toolkit/geometry/kelposition.h"

#include <cstdint>
#include <vector>

class kelFunction;

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IntParameter;
class SimulationSiteImp;
class SiteNumberMapParameter;
class SiteTraitParameter;
class SpeciesTraitParameter;
class StringParameter;

class SalmonReproductionPopRule : public PopulationRule
{
public:
    SalmonReproductionPopRule(kelString name, kelString nickname, VisibleModel* model,
                              Species* species);
    ~SalmonReproductionPopRule() override;

    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    // "Num offspring function" becomes the brood-size function; any other
    // use name is ignored.
    void setFunction(kelString useName, kelFunction* function) override;

    // The time to hatch of an egg laid at step t with age fraction frac:
    // degree days summed from entry min(t, size - 1) on (the first entry
    // weighted by frac) until they reach degreeDays, the overshoot taken back
    // as a fraction of the last entry. False for an empty list (no time); a
    // last entry of 0 takes nothing back.
    static bool hatchTime(const std::vector<float>& temperatures, uint32_t t, float frac,
                          float degreeDays, float& h);

private:
    IndividualImp* partnerFor(IndividualImp* first, const IndividualVector& individuals) const;
    int broodSize(IndividualImp* first, IndividualImp* second);
    float siteValue(SimulationSiteImp* site, SiteTraitParameter* trait, StringParameter* name,
                    TraitByName& named, float missing);
    void addToSite(SimulationSiteImp* site, SiteTraitParameter* trait, StringParameter* name,
                   TraitByName& named, float delta);
    void recordAndKill(IndividualImp* parent1, IndividualImp* parent2, IndividualVector& individuals,
                       SimulationSiteImp* site);

    BoolParameter* mHermaphrodites;
    BoolParameter* mParentsDie;
    BoolParameter* mSexualSelection;
    FloatParameter* mFamilies;
    StringParameter* mBroodType;
    FloatParameter* mBroodMean;
    FloatParameter* mBroodSpread;
    FloatParameter* mSizeSlope;
    StringParameter* mTiming;
    SpeciesTraitParameter* mEggsProduced;
    SiteTraitParameter* mEggsSum;
    StringParameter* mEggsSumName;
    SiteTraitParameter* mEggsSquares;
    StringParameter* mEggsSquaresName;
    SpeciesTraitParameter* mBirthRiver;
    DiscreteTraitState mBirthRiverState;
    SpeciesTraitParameter* mDevelopment;
    FloatParameter* mDegreeDays;
    StringParameter* mTemperatures;
    SiteTraitParameter* mVarianceScaler;
    StringParameter* mVarianceScalerName;
    SiteTraitParameter* mAgeSum;
    StringParameter* mAgeSumName;
    SpeciesTraitParameter* mTotalAge;

    kelFunction* mBroodFunction = nullptr;
    FunctionRole mBroodSize{"x"};
    // What "Brood size type" names, worked out once per text: every pair of
    // parents asks.
    enum class Brood { Fixed, Normal, SizeDependent, None };
    static Brood broodNamed(const kelString& type);
    TextReading<Brood> mBrood{&SalmonReproductionPopRule::broodNamed};
    SalmonBlockCache mBlock;
    TraitByName mFishID;
    TraitByName mParent1ID;
    TraitByName mParent2ID;
    TraitByName mSize;
    TraitByName mNamedScaler;
    TraitByName mNamedTemperatures;
    TraitByName mNamedEggsSum;
    TraitByName mNamedEggsSquares;
    TraitByName mNamedAgeSum;
    std::vector<float> mTemperatureList;
    std::vector<kelPosition> mPositions;
};

class DensityDependentSurvivalPopRule : public PopulationRule
{
public:
    DensityDependentSurvivalPopRule(kelString name, kelString nickname, VisibleModel* model,
                                    Species* species);
    ~DensityDependentSurvivalPopRule() override;

    bool loadParameters(const std::vector<kelXMLElement*>& parameterElements,
                        LoadContext& context) override;
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    // The Beverton-Holt survival per fish of n fish (n / K in single
    // precision, the rest in double).
    static float survival(int n, int capacity, float productivity);

private:
    IntParameter* mTimestep;
    IntParameter* mYear;
    IntParameter* mCapacity;
    FloatParameter* mProductivity;
    SiteNumberMapParameter* mSiteCapacity;
    SiteNumberMapParameter* mSiteProductivity;
    SpeciesTraitParameter* mStage;
    StringParameter* mStageName;
};

} // namespace Vantor
