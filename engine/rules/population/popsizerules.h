// The population rules that hold a species' number in a site at a target: a
// fixed size, a density over the area of chosen states of a discrete
// environment, and a size proportional to a habitat area or to another
// species' count. Each adds what is missing in one step (new individuals, or
// clones of random members) or kills the surplus by random picks.
#pragma once

#include "engine/environment/discretestateset.h"
#include "engine/rules/population/populationrule.h"

#include "toolkit/geometry/kelposition.h"

#include <memory>
#include <vector>

namespace Vantor {

class AveragePositionStat;
class BoolParameter;
class EnvironmentParameter;
class FloatParameter;
class SpeciesParameter;
class StringParameter;
class StringVectorParameter;

// The shared frame: parameters declared in the constructor, deleted with the
// rule, and the step that fills a shortfall.
class PopSizeRule : public PopulationRule
{
public:
    ~PopSizeRule() override;

protected:
    using PopulationRule::PopulationRule;

    // One individual at each position: with cloning a clone of a random
    // member of parents (which does not change meanwhile), otherwise a new
    // individual of the rule's species. Cloning from an empty parent list
    // makes new individuals instead.
    void addAtPositions(const std::vector<kelPosition>& positions,
                        const IndividualVector& parents, bool cloning, bool copyTraits,
                        SimulationSite* site);

    std::vector<kelPosition> mPositions;
    std::vector<kelPosition> mOnePosition;
};

// "Constant Population Size": the integer part of "Population size".
class ConstantPopSizeRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Constant Population Size";
    ConstantPopSizeRule(kelString name, kelString nickname, VisibleModel* model, Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    FloatParameter* mSize;
    BoolParameter* mCloning;
    BoolParameter* mCopyTraits;
    StringParameter* mChangeTrait;
};

// "Constant Population Density in Environment": "Population density"
// individuals per unit of the area of the allowed states.
class ConstantPopDensityRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Constant Population Density in Environment";
    ConstantPopDensityRule(kelString name, kelString nickname, VisibleModel* model,
                           Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

    // Uniform points drawn per point wanted before the rule settles for the
    // points it found (the allowed cells may be few or none).
    static constexpr int kDrawsPerPoint = 1000;

private:
    FloatParameter* mDensity;
    BoolParameter* mCloning;
    BoolParameter* mCopyTraits;
    EnvironmentParameter* mEnvironment;
    StringVectorParameter* mStates;
    DiscreteStateSet mAllowed;
    IndividualVector mHabitat;
};

// "Habitat Dependent Population Size": habitat amount × "Scaling".
class HabitatDependentPopSizeRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Habitat Dependent Population Size";
    HabitatDependentPopSizeRule(kelString name, kelString nickname, VisibleModel* model,
                                Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    FloatParameter* mScaling;
    SpeciesParameter* mSpecies;
    EnvironmentParameter* mEnvironment;
    StringVectorParameter* mStates;
    BoolParameter* mCloning;
    BoolParameter* mCopyTraits;
};

// "Center of Mass Adjustment": shifts every individual of the species in
// the site (the site's own list) so that their mean position moves to the
// centre of the site, along x, y or both; the site's edge rule takes those
// pushed past the border.
class CenterOfMassPopRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Center of Mass Adjustment";
    CenterOfMassPopRule(kelString name, kelString nickname, VisibleModel* model, Species* species);
    ~CenterOfMassPopRule() override;
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    BoolParameter* mAdjustX;
    BoolParameter* mAdjustY;
    std::unique_ptr<AveragePositionStat> mAverage;
};

} // namespace Vantor
