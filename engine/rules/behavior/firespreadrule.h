// "Fire Spread": a fire individual sets alight the fuel individuals its
// "Fuel getter" finds within "Maximum fuel distance", each by chance of its
// species' flammability; every burnt fuel individual is replaced by a new
// fire of the fire's own species (and, when asked, by an individual of the
// co-created species), and each new fire spreads in turn, one level deeper,
// until "Maximum number of recursions" levels or the fire-size cap.
//
// The fires are visited depth first with the children of one fire in the
// order they were made, as a recursion would visit them, but from an
// explicit work list, so that a fire across a large fuel field cannot
// exhaust the thread's stack. The random draws are taken in that order.
//
// The fire individual itself is neither moved nor killed. A fuel getter that
// was never bound finds nothing. Not guarded.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/geometry/kelposition.h"

#include <vector>

namespace Vantor {

class BoolParameter;
class Environment;
class EnvironmentParameter;
class FloatParameter;
class IndividualGetter;
class IntParameter;
class SpeciesNumberMapParameter;
class SpeciesParameter;
class StringParameter;

class FireSpreadBehRule : public BehaviorRule
{
public:
    FireSpreadBehRule(kelString name, kelString nickname, VisibleModel* model,
                      SpeciesImp* species);
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

    // The deepest level the last doRule reached (0 for the first fire).
    int getLastDepth() const { return mLastDepth; }

private:
    // The fire-size cap: false when the co-created species or environment
    // has reached its maximum.
    bool canSpread(SimulationSiteImp* site);
    // One fire's own step: the chance to spread, the search and the burning;
    // the new fires are appended to fires.
    void burnAround(IndividualImp* fire, SimulationSiteImp* site, int depth,
                    std::vector<IndividualImp*>& fires);
    // The state index of "Burned environment state" in the co-created
    // environment, or -1 when the environment is unset, not discrete or has
    // no such state; worked out again only when either setting changes.
    short scorchState();

    FloatParameter* mProbability;
    FloatParameter* mFuelDistance;
    SpeciesNumberMapParameter* mFlammabilities;
    BoolParameter* mBurnAll;
    SpeciesParameter* mCoSpecies;
    EnvironmentParameter* mCoEnvironment;
    StringParameter* mBurnedState;
    IntParameter* mMaxDepth;
    BoolParameter* mCap;
    IntParameter* mMaxCoPopulation;
    FloatParameter* mMaxCoArea;
    IndividualGetter* mFuel = nullptr;
    SpeciesImpCache mCoSpeciesImp;
    Environment* mScorchEnvironment = nullptr;
    kelString mScorchName;
    short mScorchIndex = -1;
    std::vector<kelPosition> mFrom;
    int mLastDepth = 0;
};

} // namespace Vantor
