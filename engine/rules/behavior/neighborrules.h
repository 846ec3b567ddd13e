// The rules that look beyond the focal individual: an epidemic of
// susceptible, infected and recovered states passed to neighbours an info
// getter finds; a discrete state spread along a chain of individuals linked
// by their "Minus Neighbor" and "Plus Neighbor" traits; and the search for a
// nest (an individual or a place) that nobody else occupies. The getters are
// bound by the model file and owned by the rule that defines them; a getter
// that was never bound finds nothing. None guards its work.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/geometry/kelposition.h"

#include <vector>

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IndividualGetter;
class PositionGetter;
class SpeciesTraitParameter;

// "Disease Spread". An infected individual may die, recover, and infect each
// susceptible neighbour with probability (infection rate)², the draw of the
// original labs; a susceptible one may catch the disease spontaneously and
// a recovered one lose its immunity.
class DiseaseSpreadBehRule : public BehaviorRule
{
public:
    DiseaseSpreadBehRule(kelString name, kelString nickname, VisibleModel* model,
                         SpeciesImp* species);
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait;
    FloatParameter* mInfection;
    FloatParameter* mDeath;
    FloatParameter* mRecovery;
    FloatParameter* mImmunityLoss;
    FloatParameter* mSpontaneous;
    IndividualGetter* mNeighbors = nullptr;
    std::vector<kelPosition> mFrom;
    DiscreteTraitStates mStages;
};

// "Trait Spread to Neighbors": "Spread rate" steps back and forward along the
// chain (its fraction drawn as a chance of one step more).
class TraitSpreadBehRule : public BehaviorRule
{
public:
    TraitSpreadBehRule(kelString name, kelString nickname, VisibleModel* model,
                       SpeciesImp* species);
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    int steps();
    // Sets the state (an index of the trait) along count links.
    void walk(IndividualImp* from, TraitByName& link, const kelString& name, Trait* trait,
              int state, int count);

    SpeciesTraitParameter* mTrait;
    FloatParameter* mRate;
    IndividualGetter* mNeighbors = nullptr; // bound and written back, not used
    TraitByName mMinus;
    TraitByName mPlus;
};

// "Find Unoccupied Nest": takes the candidate the nest getter finds unless
// (with "Check for occupancy") an occupant lies closer to it than "Maximum
// conspecific distance".
class FindUnoccupiedNestBehRule : public BehaviorRule
{
public:
    FindUnoccupiedNestBehRule(kelString name, kelString nickname, VisibleModel* model,
                              SpeciesImp* species);
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    bool occupied(IndividualImp* individual, SimulationSiteImp* site, const kelPosition& nest);

    FloatParameter* mNestDistance; // kept in the file, takes no part
    SpeciesTraitParameter* mTrait;
    BoolParameter* mCheck;
    FloatParameter* mConspecificDistance;
    InfoGetter* mNestGetter = nullptr;
    IndividualGetter* mNestIndividuals = nullptr;
    PositionGetter* mNestPositions = nullptr;
    IndividualGetter* mOccupants = nullptr;
    std::vector<kelPosition> mFrom;
};

} // namespace Vantor
