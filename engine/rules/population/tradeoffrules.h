// The population rules that make a species grow, shrink or breed in one site
// through life-history trade-offs, a slider, a site trait or noise: clutches
// that grow with the age at maturity, two sliders that trade maturity
// against adult size and clutch size against offspring energy, a slider
// trait, a population size held in a site trait and a normally distributed
// wiggle of the population size. Each works on its filtered list.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/settraitrules.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "engine/rules/population/popsizerules.h"

#include <cstdint>

namespace Vantor {

class IntParameter;
class SiteTraitParameter;
class SpeciesTraitParameter;

// The clone timer of the trade-off rules: from "First clone timestep" on,
// every "Clone period (timesteps)" steps; without a period only at the first
// one.
bool cloneTimerFires(uint32_t timestep, int first, int period);

// The trade-off rules' shared frame: the clone timer's two settings and the
// step that puts a clutch around a parent.
class TradeOffCloningRule : public PopSizeRule
{
protected:
    using PopSizeRule::PopSizeRule;

    // count clones of the parent, each at "Offspring distance" in a random
    // direction; a point that the site's edge rule refuses takes no clone.
    std::vector<IndividualImp*> cloneClutch(IndividualImp* parent, int count,
                                            SimulationSite* site);
    // The individual's "Age", found by name once per species (the missing
    // marker when its species has no such trait).
    float ageOf(IndividualImp* individual);

    IntParameter* mPeriod = nullptr;
    IntParameter* mFirst = nullptr;
    FloatParameter* mDistance = nullptr;
    BoolParameter* mCopyTraits = nullptr;

private:
    TraitByName mAge;
};

// "Tradeoff Clone": each individual at least as old as its age at maturity m
// clones a clutch of "Slope" x m + "Minimum clutch size", probabilistically
// rounded.
class TradeOffClonePopRule : public TradeOffCloningRule
{
public:
    static constexpr const char* kName = "Tradeoff Clone";
    TradeOffClonePopRule(kelString name, kelString nickname, VisibleModel* model,
                         Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mMaturity;
    FloatParameter* mSlope;
    FloatParameter* mMinimumClutch;
};

// "Double Tradeoff Clone": one slider places the age at maturity A and the
// adult size Z, the other the clutch size C; mature individuals become
// adults of energy Z and clone, their offspring and the immature become
// juveniles of energy Z / C.
class DoubleTradeOffClonePopRule : public TradeOffCloningRule
{
public:
    static constexpr const char* kName = "Double Tradeoff Clone";
    DoubleTradeOffClonePopRule(kelString name, kelString nickname, VisibleModel* model,
                               Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

    // The "Juvenile stage" (juvenile) or "Adult stage" text into the stage
    // trait, when that names a discrete trait of the individual's species.
    void setStage(IndividualImp* individual, bool juvenile);

private:
    void setEnergy(IndividualImp* individual, float energy);

    FloatParameter* mMaturitySlider;
    FloatParameter* mClutchSlider;
    FloatParameter* mMinimumAge;
    FloatParameter* mMaximumAge;
    FloatParameter* mMinimumSize;
    FloatParameter* mMaximumSize;
    FloatParameter* mMinimumClutch;
    FloatParameter* mMaximumClutch;
    SpeciesTraitParameter* mEnergy;
    SpeciesTraitParameter* mStage;
    StringParameter* mJuvenile;
    StringParameter* mAdult;
    DiscreteTraitState mJuvenileState;
    DiscreteTraitState mAdultState;
};

// "Set Slider Trait": every individual's trait := (max - min) x position +
// min, with the behaviour rule's settings.
class SetSliderTraitPopRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Set Slider Trait";
    SetSliderTraitPopRule(kelString name, kelString nickname, VisibleModel* model,
                          Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SliderTraitParameters mSlider;
};

// "Set Population Size by Site Trait": the size held in a site trait (of the
// site the parameter names), by new individuals or clones of random members,
// optionally placed only on some states of a discrete environment, or by
// killing random members.
class SetPopulationSizeBySiteTraitPopRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Set Population Size by Site Trait";
    SetPopulationSizeBySiteTraitPopRule(kelString name, kelString nickname, VisibleModel* model,
                                        Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SiteTraitParameter* mSize;
    BoolParameter* mCloning;
    BoolParameter* mCopyTraits;
    EnvironmentParameter* mEnvironment;
    StringVectorParameter* mStates;
};

// "Population Wiggle": adds or removes a normally distributed number of
// individuals, never going below "Minimum population size".
class PopulationWigglePopRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Population Wiggle";
    PopulationWigglePopRule(kelString name, kelString nickname, VisibleModel* model,
                            Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    FloatParameter* mMean;
    FloatParameter* mVariance;
    BoolParameter* mCloning;
    BoolParameter* mCopyTraits;
    IntParameter* mMinimum;
};

} // namespace Vantor
