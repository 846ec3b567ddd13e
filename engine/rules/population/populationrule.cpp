#include "engine/rules/population/populationrule.h"

#include "engine/parameters/unknownrule.h"

namespace Vantor {

PopulationRule* PopulationRule::loadPopulationRule(kelXMLElement* element, Species*,
                                                   VisibleModel*,
                                                   std::vector<TempLinkedParamValue>&,
                                                   kelStringVector* errors)
{
    reportUnknownRule("PopulationRule", element, "RuleName", errors);
    return nullptr;
}

} // namespace Vantor
