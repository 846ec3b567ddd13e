// DirectionalMoveBehRule ("Directional Movement"): one step of
// MoveBehRule::getSpeed toward (or away from) the target that its "Location
// getter" finds: another individual or a position. Toward a target the step
// never passes it; away from it the edge rule applies. When there is no
// target, or the step would leave the allowed environment states, the
// individual moves at random instead if "Move random if no target?" holds.
// "Heading trait" (a quantitative trait of the rule's species) receives the
// direction of the last candidate, even one the environment refused. A
// speed below 1e-7 neither moves nor turns; a refused candidate is never
// taken.
#pragma once

#include "engine/rules/behavior/movement/movebehrule.h"
#include "engine/rules/behavior/movement/movetargetgetter.h"

namespace Vantor {

class BoolParameter;

class DirectionalMoveBehRule : public MoveBehRule
{
public:
    DirectionalMoveBehRule(kelString name, kelString nickname, VisibleModel* model,
                           SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    // "Location getter": a position or an individual getter.
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;

private:
    void move(IndividualImp* individual, SimulationSiteImp* site);
    // Moves to the candidate when it is one and the environment allows it;
    // true when the individual moved. `tried` tells whether it was one.
    bool tryCandidate(IndividualImp* individual, SimulationSiteImp* site,
                      const kelPosition& from, const kelPosition& candidate, bool& tried);

    BoolParameter* mToward;
    BoolParameter* mRandomIfNoTarget;
    SpeciesTraitParameter* mHeadingTrait;
    MoveTargetGetter mLocation{MoveTargetGetter::kEither};
};

} // namespace Vantor
