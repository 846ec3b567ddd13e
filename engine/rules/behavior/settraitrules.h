// The rules that set one trait of the focal individual to a value computed
// from a slider, a random distribution, another trait, a site trait, a
// population count, a position or a distance. Every rule answers true, so
// the rules after it always run; none guards its work.
//
// The slider and distribution settings are shared with the population rules
// of the same names: their parameter declarations (initParameters) work on
// any ParameterOwnerImp, and the value-setting routines take the declared
// parameters, the individual and the site, so no behaviour rule is needed
// to call them.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/data/keldatapacket.h"

#include <memory>

namespace Vantor {

class FloatParameter;
class PopSizeStat;
class SiteTraitParameter;
class SpeciesParameter;
class SpeciesTraitParameter;
class StringParameter;

// "Trait", "Slider position" (0.5 in 0 .. 1), "Min trait value" (0) and
// "Max trait value" (10), as declared by SetSliderTraitBehRule::initParameters.
struct SliderTraitParameters
{
    SpeciesTraitParameter* trait = nullptr;
    FloatParameter* position = nullptr;
    FloatParameter* minimum = nullptr;
    FloatParameter* maximum = nullptr;
};

// "Trait", "Distribution type" ("normal"), "Value 1" (0) and "Value 2" (10),
// as declared by SetTraitFromDistributionBehRule::initParameters.
struct DistributionTraitParameters
{
    SpeciesTraitParameter* trait = nullptr;
    StringParameter* distribution = nullptr;
    FloatParameter* value1 = nullptr;
    FloatParameter* value2 = nullptr;
};

// "Set Slider Trait": (max − min) × position + min.
class SetSliderTraitBehRule : public BehaviorRule
{
public:
    SetSliderTraitBehRule(kelString name, kelString nickname, VisibleModel* model,
                          SpeciesImp* species);

    // Declares the four parameters on owner in their order; the owner keeps
    // them in its list (whoever declared them deletes them).
    static SliderTraitParameters initParameters(ParameterOwnerImp& owner);
    static float sliderValue(const SliderTraitParameters& parameters);
    // Sets the trait on the individual; nothing when the trait is unset.
    static void setSliderTrait(const SliderTraitParameters& parameters, IndividualImp* individual,
                               SimulationSiteImp* site);

    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SliderTraitParameters mParameters;
};

// "Set Trait From Distribution": "normal" (mean "Value 1", standard deviation
// "Value 2"), "normalpositive" (the same, negatives set to 0), "uniform"
// (between the two values) or, for any other text, "Value 1".
class SetTraitFromDistributionBehRule : public BehaviorRule
{
public:
    SetTraitFromDistributionBehRule(kelString name, kelString nickname, VisibleModel* model,
                                    SpeciesImp* species);

    static DistributionTraitParameters initParameters(ParameterOwnerImp& owner);
    // One value of the distribution (at most one random draw).
    static float drawValue(const DistributionTraitParameters& parameters);
    // Draws and sets the trait; no draw and no change when the trait is unset.
    static void setTraitFromDistribution(const DistributionTraitParameters& parameters,
                                         IndividualImp* individual, SimulationSiteImp* site);

    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    DistributionTraitParameters mParameters;
};

// The function names of the two "Function" rules, compared exactly; any
// other text leaves the dependent value as it is.
enum class TraitFunction {
    Unchanged,
    Linear,
    Add,
    Subtract,
    AddFraction,
    SubtractFraction,
    AddFractionPos,
    SubtractFractionPos,
    AddProportion,
    SubtractProportion,
    Divide,
    Equal
};
TraitFunction traitFunctionNamed(const kelString& name);
// v minus v with its fraction dropped toward zero: frac(-1.75) = -0.75.
float fractionalPart(float v);
// The new dependent value y for the independent value x.
float applyTraitFunction(TraitFunction function, float x, float y, float p1, float p2);

// "Set Trait From Other Trait": the dependent trait from an individual
// trait, a site trait of a named model site or a site trait of the current
// site named by text, through "Function".
class SetTraitFromOtherTraitBehRule : public BehaviorRule
{
public:
    SetTraitFromOtherTraitBehRule(kelString name, kelString nickname, VisibleModel* model,
                                  SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    bool independentValue(IndividualImp* individual, SimulationSiteImp* site, float& x);

    SpeciesTraitParameter* mDependent;
    SpeciesTraitParameter* mIndependent;
    SiteTraitParameter* mSiteTrait;
    StringParameter* mSiteTraitName;
    StringParameter* mFunction;
    FloatParameter* mParameter1;
    FloatParameter* mParameter2;
    SpeciesTraitParameter* mParameter1Trait;
    TraitByName mNamedSiteTrait;
};

// "Set Trait from Population Density": the dependent trait from the number
// of individuals of a species in the current site (one count per site and
// species in a time step, through the rule's own population statistic).
class SetTraitFromPopulationBehRule : public BehaviorRule
{
public:
    SetTraitFromPopulationBehRule(kelString name, kelString nickname, VisibleModel* model,
                                  SpeciesImp* species);
    ~SetTraitFromPopulationBehRule() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mDependent;
    SpeciesParameter* mCounted;
    StringParameter* mFunction;
    FloatParameter* mParameter1;
    FloatParameter* mParameter2;
    SpeciesTraitParameter* mParameter1Trait;
    std::unique_ptr<PopSizeStat> mCount;
    kelDataPacket mPacket;
};

// "Set Trait Ratio": the dependent trait := the reference value / "Ratio".
class SetTraitRatioBehRule : public BehaviorRule
{
public:
    SetTraitRatioBehRule(kelString name, kelString nickname, VisibleModel* model,
                         SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mReference;
    SpeciesTraitParameter* mDependent;
    FloatParameter* mRatio;
};

// "Set Discrete Trait To": the state "Value" (a text that is no state of the
// trait changes nothing).
class SetDiscreteTraitToBehRule : public BehaviorRule
{
public:
    SetDiscreteTraitToBehRule(kelString name, kelString nickname, VisibleModel* model,
                              SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait;
    StringParameter* mValue;
    DiscreteTraitState mState;
};

// "Set Quantitative Trait To": the number "Value".
class SetQuantitativeTraitToBehRule : public BehaviorRule
{
public:
    SetQuantitativeTraitToBehRule(kelString name, kelString nickname, VisibleModel* model,
                                  SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait;
    FloatParameter* mValue;
};

// "Set Position Trait": the individual's x and y into two quantitative
// traits of the rule's own species.
class SetPositionTraitBehRule : public BehaviorRule
{
public:
    SetPositionTraitBehRule(kelString name, kelString nickname, VisibleModel* model,
                            SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mX;
    SpeciesTraitParameter* mY;
};

// "Set Position Trait To": the point ("X value", "Y value") into a position
// trait of the rule's own species.
class SetPositionTraitToBehRule : public BehaviorRule
{
public:
    SetPositionTraitToBehRule(kelString name, kelString nickname, VisibleModel* model,
                              SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait;
    FloatParameter* mX;
    FloatParameter* mY;
};

// "Calculate Individual Distance": the distance from the individual to the
// point of a position trait, or to the first individual an individual trait
// lists.
class CalculateIndivDistanceBehRule : public BehaviorRule
{
public:
    CalculateIndivDistanceBehRule(kelString name, kelString nickname, VisibleModel* model,
                                  SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mReference;
    SpeciesTraitParameter* mDistance;
};

} // namespace Vantor
