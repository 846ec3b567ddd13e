// The population rules in which individuals reproduce asexually once in a
// time step: every individual clones itself, a population doubles below a
// target, and a population moves logistically towards a carrying capacity.
// They walk the site's own list of their species, not the filtered copy, so
// trait filters do not narrow them (the site-trait test and the timer still
// apply). The walk takes the list's length at the start; clones join the
// end and are not visited.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/population/populationrule.h"

#include "toolkit/geometry/kelposition.h"

#include <vector>

namespace Vantor {

class BoolParameter;
class EnvironmentParameter;
class FloatParameter;
class StringParameter;
class IntParameter;
class SimulationSiteImp;
class SpeciesTraitParameter;

// The shared frame: parameters declared by initParameters and deleted with
// the rule; the parents are copied from the site's list.
class CloningRule : public PopulationRule
{
public:
    ~CloningRule() override;

protected:
    using PopulationRule::PopulationRule;

    // The first n members of the site's list of the rule's species (empty
    // when it keeps none).
    IndividualVector& parentsIn(SimulationSite* site);
    // count positions at distance from the parent, each in a random direction.
    std::vector<kelPosition>& positionsAround(IndividualImp* parent, int count, float distance,
                                              SimulationSiteImp* site);

    IndividualVector mParents;
    std::vector<kelPosition> mPositions;
};

// "Clone All": every parent makes the same stochastically rounded number of
// clones ("Number of offspring per parent", one draw a step).
class CloneAllPopRule : public CloningRule
{
public:
    static constexpr const char* kName = "Clone All";
    CloneAllPopRule(kelString name, kelString nickname, VisibleModel* model, Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    virtual void initParameters();

protected:
    FloatParameter* mOffspring = nullptr;
    FloatParameter* mDistance = nullptr;
    BoolParameter* mParentDies = nullptr;
    BoolParameter* mCopyTraits = nullptr;
    BoolParameter* mRandomPosition = nullptr;
};

// "Clone All and Increment/Decrement Trait": the whole number of clones,
// spaced by "Buffer distance", each clone's trait moved by one by chance.
class CloneAllTraitIncDecPopRule : public CloneAllPopRule
{
public:
    static constexpr const char* kName = "Clone All and Increment/Decrement Trait";
    CloneAllTraitIncDecPopRule(kelString name, kelString nickname, VisibleModel* model,
                               Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    void initParameters() override;

private:
    SpeciesTraitParameter* mTrait = nullptr;
    FloatParameter* mProbability = nullptr;
    BoolParameter* mChange = nullptr;
    FloatParameter* mBuffer = nullptr;
};

// "Clone Density Dependent 1": each parent is replaced by two clones below
// "Target population size" and by one at or above it.
class CloneDensDep1PopRule : public CloningRule
{
public:
    static constexpr const char* kName = "Clone Density Dependent 1";
    CloneDensDep1PopRule(kelString name, kelString nickname, VisibleModel* model,
                         Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    virtual void initParameters();

private:
    IntParameter* mTarget = nullptr;
    FloatParameter* mDistance = nullptr;
    BoolParameter* mCopyTraits = nullptr;
};

// "Density Dependent Clone": one logistic step n + n (r (1 - n / K) + e),
// by random deaths or by clones of the individuals present at the start.
class DensDepClonePopRule : public CloningRule
{
public:
    static constexpr const char* kName = "Density Dependent Clone";
    DensDepClonePopRule(kelString name, kelString nickname, VisibleModel* model,
                        Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    virtual void initParameters();

private:
    FloatParameter* mRate = nullptr;
    IntParameter* mCapacity = nullptr;
    FloatParameter* mVariance = nullptr;
    FloatParameter* mDistance = nullptr;
    BoolParameter* mCopyTraits = nullptr;
};

// "Clone in Nest": every parent clones its stochastically rounded number of
// offspring at its nest (a position trait, or the first individual an
// individual trait lists); the clones may record the nest, a life stage and
// the habitat state at the nest.
class CloneInNestPopRule : public CloningRule
{
public:
    static constexpr const char* kName = "Clone in Nest";
    CloneInNestPopRule(kelString name, kelString nickname, VisibleModel* model, Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    virtual void initParameters();

private:
    // The parent's nest; false when it has none this step.
    bool nestOf(IndividualImp* parent, Trait* nest, kelPosition& at) const;

    FloatParameter* mOffspring = nullptr;
    BoolParameter* mParentDies = nullptr;
    BoolParameter* mCopyTraits = nullptr;
    SpeciesTraitParameter* mNest = nullptr;
    SpeciesTraitParameter* mStage = nullptr;
    StringParameter* mOffspringStage = nullptr;
    SpeciesTraitParameter* mNatalNest = nullptr;
    SpeciesTraitParameter* mNatalHabitat = nullptr;
    EnvironmentParameter* mHabitatEnvironment = nullptr;
    DiscreteTraitState mOffspringState;
    // The natal habitat's state per environment state a nest stands in.
    DiscreteTraitTextStates mHabitatStates;
};

} // namespace Vantor
