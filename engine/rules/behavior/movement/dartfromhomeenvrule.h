// DartFromHomeEnvRule ("Dart From Home Environment"): an individual that
// lives in the home states of a discrete environment and darts out after
// food when hungry (its hunger value at most "Hunger threshold"). While
// hungry it heads for the individual its "Food getter" picks, for at most
// "Maximum chase time" calls; then it heads home, steered by its "Home
// environment getter", and may not chase again until the recovery count has
// run back to 0. The count lives in "Chase time trait": 0 at rest, 1 to M - 1
// chasing, negative while recovering. At home without a target it walks
// along its heading and, where the next step would leave home, takes a
// random heading and stays. Its heading bounces off the landscape's edge.
//
// A heading or chase count that reads as the missing value, or a hunger
// value that does, leaves the individual as it is and not hungry.
#pragma once

#include "engine/environment/discretestateset.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/movement/movetargetgetter.h"

namespace Vantor {

class Environment;
class EnvironmentParameter;
class FloatParameter;
class IntParameter;
class SpeciesTraitParameter;
class StringVectorParameter;

class DartFromHomeEnvRule : public BehaviorRule
{
public:
    DartFromHomeEnvRule(kelString name, kelString nickname, VisibleModel* model,
                        SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    // "Food getter": an individual getter; "Home environment getter": a
    // position getter.
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;

private:
    bool isHome(SimulationSiteImp* site, Environment* environment, const kelPosition& point) const;

    FloatParameter* mSpeed;
    SpeciesTraitParameter* mHeadingTrait;
    EnvironmentParameter* mEnvironment;
    StringVectorParameter* mHomeStates;
    // Asked from the const test of a place.
    mutable DiscreteStateSet mHomeSet;
    SpeciesTraitParameter* mChaseTrait;
    IntParameter* mMaxChase;
    SpeciesTraitParameter* mHungerTrait;
    FloatParameter* mHungerThreshold;
    MoveTargetGetter mFood{MoveTargetGetter::kIndividuals};
    MoveTargetGetter mHome{MoveTargetGetter::kPositions};
};

} // namespace Vantor
