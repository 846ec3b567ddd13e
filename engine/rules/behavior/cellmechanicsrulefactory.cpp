/*
 * Ties the names of seven cell-mechanics rules to the makers that construct them, as one table for
 * the rule chain.
 */
#include "engine/rules/behavior/behaviorrulefactory.h"

#include "engine/rules/cellmechanics/filamentrules.h"
#include "engine/rules/cellmechanics/motionrules.h"
#include "engine/rules/cellmechanics/motorrules.h"

namespace Vantor {

// The cell-mechanics rules (eighth and last family of the chain).
const BehaviorRuleTable& cellMechanicsRuleTable()
{
    // Built on the first call and kept until the program ends, so the address the chain stores
    // stays valid. Changing a key makes its old name unknown here.
    static const BehaviorRuleTable table(
        {
            {"Velocity Move from Force and Torque", makeRule<VelocityMoveFromForceTorqueBehRule>},
            {"Hydrolyze Heads", makeRule<HydrolyzeHeadsBehRule>},
            {"Grow Filament", makeRule<GrowFilamentBehRule>},
            {"Break Filament", makeRule<BreakFilamentBehRule>},
            {"Calculate Collisions", makeRule<CalculateCollisionsBehRule>},
            {"Add Cell Mutations", makeRule<AddCellMutationsBehRule>},
            {"Cell Spacing", makeRule<CellSpacingBehRule>},
        },
        kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
