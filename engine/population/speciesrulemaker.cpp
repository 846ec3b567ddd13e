#include "engine/population/speciesrulemaker.h"

#include "engine/environment/immigrationrule.h"
#include "engine/functions/behaviorrulemf.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/population/populationrule.h"
#include "engine/rules/salmon/salmonmetaparameter.h"

namespace Vantor {

SpeciesRuleMaker::~SpeciesRuleMaker() = default;

ParameterOwnerImp* SpeciesRuleMaker::loadImmigrationRule(kelXMLElement* element, bool mixMatch,
                                                         Species* species, VisibleModel* model,
                                                         std::vector<TempLinkedParamValue>& links,
                                                         kelStringVector* errors)
{
    if (mixMatch)
        return ImmigrationRule::loadMixMatchImmigrationRule(element, species, model, links, errors);
    return ImmigrationRule::loadImmigrationRule(element, species, model, links, errors);
}

ParameterOwnerImp* SpeciesRuleMaker::loadPopulationRule(kelXMLElement* element, Species* species,
                                                        VisibleModel* model,
                                                        std::vector<TempLinkedParamValue>& links,
                                                        kelStringVector* errors)
{
    return PopulationRule::loadPopulationRule(element, species, model, links, errors);
}

ParameterOwnerImp* SpeciesRuleMaker::makePopulationRule(const kelString& ruleName,
                                                        const kelString& nickname,
                                                        VisibleModel* model, Species* species)
{
    return PopulationRule::makePopulationRule(ruleName, nickname, model, species);
}

BehaviorRule* SpeciesRuleMaker::loadBehaviorRule(kelXMLElement* element, VisibleModel* model,
                                                 Species* species,
                                                 std::vector<TempLinkedParamValue>& links,
                                                 kelStringVector* errors)
{
    return BehaviorRule::loadBehaviorRule(element, {}, {}, model, species, links, errors);
}

BehaviorRuleMF* SpeciesRuleMaker::loadBehaviorRuleMF(kelXMLElement* element, VisibleModel* model)
{
    return BehaviorRuleMF::loadBehaviorRule(element, model);
}

ParameterOwnerImp* SpeciesRuleMaker::makeSalmonParameters(const kelString& name,
                                                          VisibleModel* model,
                                                          const kelXMLElement* element,
                                                          Species* species)
{
    return new SalmonMetaParameter(name, model, element, species);
}

SpeciesRuleMaker& SpeciesRuleMaker::families()
{
    static SpeciesRuleMaker maker;
    return maker;
}

} // namespace Vantor
