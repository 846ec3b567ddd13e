/*
 * Passes each request straight on to a rule family and hands the result back unchanged, so a null
 * from a loader reaches the caller as null. SpeciesImp gets the maker through getRuleMaker(), asks
 * it for a rule, and then registers the rule or files it in its rule lists itself; nothing made
 * here is remembered here.
 */
#include "engine/population/speciesrulemaker.h"

#include "engine/environment/immigrationrule.h"
#include "engine/functions/behaviorrulemf.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/population/populationrule.h"
#include "engine/rules/salmon/salmonmetaparameter.h"

namespace Vantor {

SpeciesRuleMaker::~SpeciesRuleMaker() = default;

ParameterOwnerImp* SpeciesRuleMaker::loadImmigrationRule(kelXMLElement* element, bool mixMatch,
                                                         Species* species, LoadContext& context)
{
    if (mixMatch)
        return ImmigrationRule::loadMixMatchImmigrationRule(element, species, context);
    return ImmigrationRule::loadImmigrationRule(element, species, context);
}

ParameterOwnerImp* SpeciesRuleMaker::loadPopulationRule(kelXMLElement* element, Species* species,
                                                        LoadContext& context)
{
    return PopulationRule::loadPopulationRule(element, species, context);
}

ParameterOwnerImp* SpeciesRuleMaker::makePopulationRule(const kelString& ruleName,
                                                        const kelString& nickname,
                                                        VisibleModel* model, Species* species)
{
    return PopulationRule::makePopulationRule(ruleName, nickname, model, species);
}

BehaviorRule* SpeciesRuleMaker::loadBehaviorRule(kelXMLElement* element, Species* species,
                                                 LoadContext& context)
{
    // The rules act on the engine's own species; another kind of species
    // gives rules that know no species.
    return BehaviorRule::loadBehaviorRule(element, {}, {}, dynamic_cast<SpeciesImp*>(species),
                                          context);
}

BehaviorRuleMF* SpeciesRuleMaker::loadBehaviorRuleMF(kelXMLElement* element, LoadContext& context)
{
    // No species goes in here; loadFromXML calls connectFocalValues() on the result before the
    // species takes it.
    return BehaviorRuleMF::loadBehaviorRule(element, context);
}

ParameterOwnerImp* SpeciesRuleMaker::makeSalmonParameters(const kelString& name,
                                                          VisibleModel* model,
                                                          const kelXMLElement* element,
                                                          Species* species)
{
    // Built directly rather than by a loader, so there is no null result to test for. loadFromXML
    // puts the object in mSalmonTraitParameters, which owns it from then on.
    return new SalmonMetaParameter(name, model, element, species);
}

SpeciesRuleMaker& SpeciesRuleMaker::families()
{
    // Built on the first call and shared by every later one, which works because the class has no
    // data members. Callers get a reference and must not delete it.
    static SpeciesRuleMaker maker;
    return maker;
}

} // namespace Vantor
