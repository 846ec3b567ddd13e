#include "engine/rules/behavior/behaviorrulefactory.h"
#include "engine/rules/behavior/movement/randommoverules.h"
#include "engine/rules/behavior/movement/traittargetmoverules.h"
#include "engine/rules/behavior/movement/turnbehrule.h"
#include "engine/rules/behavior/movement/velocitymoverules.h"
#include "engine/rules/behavior/movement/verticalmoverules.h"

namespace Vantor {

// The movement rules (first in the chain), in the order their keys are
// tested. A row without a maker is a rule this build does not make yet.
const BehaviorRuleTable& movementRuleTable()
{
    static const BehaviorRuleTable table(
        {
            {"Random Movement", makeRule<RandomMoveBehRule>},
            {"Random Movement No Overlap", makeRule<RandomMoveNoOverlapBehRule>},
            {"Random Movement with Tether", makeRule<RandomMoveTetherBehRule>},
            {"Directional Movement", nullptr},
            {"Directional Movement Toward Individual via Trait",
             makeRule<DirMoveTowardIndivTraitBehRule>},
            {"Directional Movement Toward Position via Trait",
             makeRule<DirMoveTowardPosTraitBehRule>},
            {"Path Movement", nullptr},
            {"Path Turn Toward", nullptr},
            {"Path Movement with Home Environment", nullptr},
            {"Sink", makeRule<SinkBehRule>},
            {"Jump", makeRule<JumpMoveBehRule>},
            {"Vertical Circulation", makeRule<VerticalCirculationBehRule>},
            {"Biased Random Walk", makeRule<BiasedRandomWalkBehRule>},
            {"Dart From Home Environment", nullptr},
            {"Turn", makeRule<TurnBehRule>},
            {"Velocity Movement", makeRule<VelocityMoveBehRule>},
            {"Collision Movement", makeRule<CollisionMoveBehRule>},
            {"Transplant To Site", nullptr},
            {"Move To Location", nullptr},
        },
        kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
