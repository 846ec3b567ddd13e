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
                                                   LoadContext& context)
{
    VisibleModel* model = context.model;
    auto make = [model, species](const kelString& name, const kelString& nickname) {
        return makePopulationRule(name, nickname, model, species);
    };
    return loadFamilyRule<PopulationRule>(element, make, "Population rule name not recognized: ",
                                          species, context);
}

} // namespace Vantor
