#include "engine/environment/immigrationrule.h"

#include "engine/core/modeltimer.h"
#include "engine/core/species.h"
#include "engine/parameters/ruleelementnames.h"
#include "toolkit/base/alert.h"

namespace Vantor {

namespace {

kelString nameOf(Species* species)
{
    return species ? species->getName() : kelString();
}

} // namespace

ImmigrationRule::~ImmigrationRule()
{
    delete mTimer;
}

void ImmigrationRule::setTimer(ModelTimer* timer)
{
    if (timer == mTimer)
        return;
    delete mTimer;
    mTimer = timer;
}

ImmigrationRule* ImmigrationRule::makeImmigrationRule(kelString name, kelString, VisibleModel*,
                                                      Species* species)
{
    kelTools::alert("Immigration Rule '" + name + "' for species '" + nameOf(species) +
                        "' is not a known rule.",
                    "");
    return nullptr;
}

ImmigrationRule* ImmigrationRule::loadImmigrationRule(kelXMLElement* element, Species* species,
                                                      LoadContext& context)
{
    VisibleModel* model = context.model;
    auto make = [model, species](const kelString& name, const kelString& nickname) {
        return makeImmigrationRule(name, nickname, model, species);
    };
    bool parametersLoaded = true;
    ImmigrationRule* rule =
        loadFamilyRule<ImmigrationRule>(element, make, "Immigration rule name not recognized: ",
                                        species, context, &parametersLoaded);
    if (rule && !parametersLoaded)
        context.report("Error loading parameters for immigration rule: " + rule->getRuleName());
    return rule;
}

ImmigrationRule* ImmigrationRule::loadMixMatchImmigrationRule(kelXMLElement* element,
                                                              Species* species,
                                                              LoadContext& context)
{
    context.report("Mix-and-match immigration rule '" +
                          RuleElementNames::of(element).ruleName + "' for species '" +
                          nameOf(species) + "' cannot be made yet.");
    return nullptr;
}

} // namespace Vantor
