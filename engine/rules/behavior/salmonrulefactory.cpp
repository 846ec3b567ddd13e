#include "engine/rules/behavior/behaviorrulefactory.h"

#include "engine/rules/salmon/salmongrowthrules.h"
#include "engine/rules/salmon/salmonlifecyclerules.h"

namespace Vantor {

// The salmon life-history rules (sixth in the chain), in the order the
// family's menu lists them.
const BehaviorRuleTable& salmonRuleTable()
{
    static const BehaviorRuleTable table(
        {
            {"Calc Realized Trait Vals", makeRule<CalcRealizedTraitValsBehRule>},
            {"Migrate At Time", makeRule<MigrateAtTimeRule>},
            {"Juvenile Growth", makeRule<JuvenileGrowthRule>},
            {"Salmon Growth", makeRule<SalmonGrowthRule>},
            {"Adjust Degree Days", makeRule<AdjustDegreeDaysBehRule>},
            {"Change Stage At Time", makeRule<ChangeStageAtTimeRule>},
            {"Move To Site", makeRule<MoveToSiteRule>},
        },
        kUnknownBehaviorRuleFormat);
    return table;
}

} // namespace Vantor
