/*
 * Ties the type names of the collective-motion rules to the functions that construct them, in one
 * shared table.
 */
#include "engine/rules/behavior/behaviorrulefactory.h"
#include "engine/rules/behavior/collective/birdrules.h"
#include "engine/rules/behavior/collective/neighborstaterules.h"
#include "engine/rules/behavior/collective/scatterrules.h"
#include "engine/rules/behavior/collective/wexflockbehrule.h"

namespace Vantor {

// The collective-motion rules (fifth in the chain), in the order their keys
// are tested.
const BehaviorRuleTable& collectiveMotionRuleTable()
{
    // Built on the first call, once even if threads race for it, and kept until the program ends,
    // so callers may hold the returned reference. A new rule needs its header included above and
    // an entry here.
    static const BehaviorRuleTable table(
        {
            {"Bird Movement", makeRule<BirdMoveBehRule>},
            {"Bird Flock", makeRule<BirdFlockBehRule>},
            {"Firefly Scatter", makeRule<ScatterFirefliesBehRule>},
            {"Fish Scatter", makeRule<ScatterFishBehRule>},
            {"Wex Flock", makeRule<WexFlockBehRule>},
            {"Match Neighbor State", makeRule<MatchNeighborStateBehRule>},
            {"Blink With Neighbors", makeRule<BlinkWithNeighborsBehRule>},
        },
        kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
