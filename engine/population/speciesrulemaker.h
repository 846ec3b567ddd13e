// SpeciesRuleMaker: how a species gets the rule objects its element and its
// editing name: immigration, population and behaviour rules, the
// model-function behaviour rule and the salmon parameter block.
//
// The rule families live in the layers above the species; this class is the
// one place the species reaches them, through their static loaders and
// factories (families()). A species subclass may answer another maker, which
// is how tests give a species rule kinds of their own.
//
// Every object made is owned by the caller; null means nothing was made and
// the family has reported why.
#pragma once

#include "engine/parameters/loadcontext.h"
#include "toolkit/text/kelstring.h"

#include <vector>

class kelXMLElement;

namespace Vantor {

class BehaviorRule;
class BehaviorRuleMF;
class ParameterOwnerImp;
class Species;
class VisibleModel;

class SpeciesRuleMaker
{
public:
    virtual ~SpeciesRuleMaker();

    // mixMatch selects the mix-and-match immigration rule.
    virtual ParameterOwnerImp* loadImmigrationRule(kelXMLElement* element, bool mixMatch,
                                                   Species* species, LoadContext& context);
    virtual ParameterOwnerImp* loadPopulationRule(kelXMLElement* element, Species* species,
                                                  LoadContext& context);
    virtual ParameterOwnerImp* makePopulationRule(const kelString& ruleName,
                                                  const kelString& nickname, VisibleModel* model,
                                                  Species* species);
    // A behaviour-rule tree that sees no inherited getters or functions.
    virtual BehaviorRule* loadBehaviorRule(kelXMLElement* element, Species* species,
                                           LoadContext& context);
    virtual BehaviorRuleMF* loadBehaviorRuleMF(kelXMLElement* element, LoadContext& context);
    // The salmon block named name, made from the element.
    virtual ParameterOwnerImp* makeSalmonParameters(const kelString& name, VisibleModel* model,
                                                    const kelXMLElement* element,
                                                    Species* species);

    // The maker that asks the rule families themselves; stateless.
    static SpeciesRuleMaker& families();
};

} // namespace Vantor
