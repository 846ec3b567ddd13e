/*
 * Ties the text keys of the movement rules to the makeRule instantiation for each class, so that a
 * rule class is chosen by a string. The classes come from the headers included here, and the table
 * itself holds no movement logic. The first call of movementRuleTable builds the table, and later
 * calls hand out the same object.
 */
#include "engine/rules/behavior/behaviorrulefactory.h"
#include "engine/rules/behavior/movement/dartfromhomeenvrule.h"
#include "engine/rules/behavior/movement/directionalmoverule.h"
#include "engine/rules/behavior/movement/pathmoverules.h"
#include "engine/rules/behavior/movement/randommoverules.h"
#include "engine/rules/behavior/movement/relocatingmoverules.h"
#include "engine/rules/behavior/movement/traittargetmoverules.h"
#include "engine/rules/behavior/movement/turnbehrule.h"
#include "engine/rules/behavior/movement/velocitymoverules.h"
#include "engine/rules/behavior/movement/verticalmoverules.h"

namespace Vantor {

// The movement rules (first in the chain), in the order their keys are
// tested.
const BehaviorRuleTable& movementRuleTable()
{
    // A local static is initialised once, on first use, even when several threads arrive together.
    // Some keys begin with a shorter one that stands earlier: "Random Movement" comes before
    // "Random Movement No Overlap", so a search by prefix would stop at the wrong row.
    static const BehaviorRuleTable table(
        {
            {"Random Movement", makeRule<RandomMoveBehRule>},
            {"Random Movement No Overlap", makeRule<RandomMoveNoOverlapBehRule>},
            {"Random Movement with Tether", makeRule<RandomMoveTetherBehRule>},
            {"Directional Movement", makeRule<DirectionalMoveBehRule>},
            {"Directional Movement Toward Individual via Trait",
             makeRule<DirMoveTowardIndivTraitBehRule>},
            {"Directional Movement Toward Position via Trait",
             makeRule<DirMoveTowardPosTraitBehRule>},
            {"Path Movement", makeRule<PathMoveBehRule>},
            {"Path Turn Toward", makeRule<PathTurnTowardBehRule>},
            {"Path Movement with Home Environment", makeRule<PathMoveHomeEnvBehRule>},
            {"Sink", makeRule<SinkBehRule>},
            {"Jump", makeRule<JumpMoveBehRule>},
            {"Vertical Circulation", makeRule<VerticalCirculationBehRule>},
            {"Biased Random Walk", makeRule<BiasedRandomWalkBehRule>},
            {"Dart From Home Environment", makeRule<DartFromHomeEnvRule>},
            {"Turn", makeRule<TurnBehRule>},
            {"Velocity Movement", makeRule<VelocityMoveBehRule>},
            {"Collision Movement", makeRule<CollisionMoveBehRule>},
            {"Transplant To Site", makeRule<TransplantToSiteRule>},
            {"Move To Location", makeRule<MoveToLocationRule>},
        },
        kUnknownBehaviorRuleFormat);
    // The reference stays valid after the return because the table is static.
    return table;
}

} // namespace Vantor
