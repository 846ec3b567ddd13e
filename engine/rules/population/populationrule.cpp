#include "engine/rules/population/populationrule.h"

#include "engine/core/species.h"
#include "engine/parameters/ruleelementnames.h"
#include "toolkit/base/alert.h"

namespace Vantor {

PopulationRule* PopulationRule::makePopulationRule(kelString name, kelString, VisibleModel*,
                                                   Species* species)
{
    const kelString speciesName = species ? species->getName() : kelString();
    kelTools::alert("", "Population Rule '" + name + "' for species '" + speciesName +
                            "' is not a known rule.");
    return nullptr;
}

PopulationRule* PopulationRule::loadPopulationRule(kelXMLElement* element, Species* species,
                                                   VisibleModel* model,
                                                   std::vector<TempLinkedParamValue>& links,
                                                   kelStringVector* errors)
{
    kelStringVector sink;
    kelStringVector& messages = errors ? *errors : sink;
    const RuleElementNames names = RuleElementNames::of(element);
    PopulationRule* rule = makePopulationRule(names.ruleName, names.nickname, model, species);
    if (!rule) {
        messages.push_back("Population rule name not recognized: " + names.ruleName);
        return nullptr;
    }
    rule->setSpecies(species);
    rule->loadFunctionsAndGetters(element, model, links, messages);
    rule->loadParametersAndBindings(element, nullptr, nullptr, links, messages);
    return rule;
}

} // namespace Vantor
