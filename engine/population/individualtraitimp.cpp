/*
 * Defines two trait kinds whose values are lists, one of individuals and one of numbers. Each
 * gives a holder its starting value through initializeValueOf and hands the initializing rule back
 * to the caller. Both describe themselves in XML as a kind element wrapped by the shared
 * traitElement, so the outer layout stays the same for the two.
 */
#include "engine/population/individualtraitimp.h"

#include "engine/population/traitvalueownerimp.h"

#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace {
// Wraps a kind's element with the name and flag common to both traits; kind is added last, so it
// follows them in the result.
kelXMLElement* traitElement(const kelString& name, bool copyParentValues, kelXMLElement* kind)
{
    auto* element = new kelXMLElement("Trait");
    element->addChild(new kelXMLElement("TraitName", name));
    // Written only when true, so a missing element stands for false.
    if (copyParentValues)
        element->addChild(new kelXMLElement("CopyParentValues", "true"));
    element->addChild(kind);
    return element;
}
} // namespace

// A null default gives the initializer an empty list, not a list holding one null.
IndividualTraitImp::IndividualTraitImp(kelString name, bool copyParentValues,
                                       kelString description, Individual* defaultIndividual)
    : TraitDefinition(std::move(name), TRAIT_INIT_DEFAULT_VALUE, copyParentValues),
      mDescription(std::move(description)),
      mInitializer(defaultIndividual ? std::vector<Individual*>{defaultIndividual}
                                     : std::vector<Individual*>{})
{
}

std::vector<Individual*> IndividualTraitImp::getInitialValue(IndividualImp* individual,
                                                             SimulationSite* site)
{
    return mInitializer.getInitialValue(individual, site);
}

kelXMLElement* IndividualTraitImp::makeXMLRepresentation()
{
    auto* kind = new kelXMLElement("IndividualTrait");
    if (!mDescription.isEmpty())
        kind->addChild(new kelXMLElement("Description", mDescription));
    addInitializingRuleElement(kind);
    return traitElement(mName, mCopyParentValues, kind);
}

QuantListTraitImp::QuantListTraitImp(kelString name, int listSize, bool copyParentValues)
    : TraitDefinition(std::move(name), TRAIT_INIT_DEFAULT_VALUE, copyParentValues),
      mListSize(listSize)
{
}

kelXMLElement* QuantListTraitImp::makeXMLRepresentation()
{
    auto* kind = new kelXMLElement("QuantitativeListTrait");
    kind->addChild(new kelXMLElement("ListSize", kelString::fromInt(mListSize)));
    addInitializingRuleElement(kind);
    return traitElement(mName, mCopyParentValues, kind);
}

TraitInitializingRule* IndividualTraitImp::initializeValueOf(TraitValueOwnerImp& holder,
                                                        IndividualImp* individual,
                                                        SimulationSite* site)
{
    // The value is stored before the rule is returned, so the holder has its starting list by the
    // time the caller sees the rule.
    holder.setIndividualTraitValue(this, getInitialValue(individual, site));
    return getInitializingRule();
}

TraitInitializingRule* QuantListTraitImp::initializeValueOf(TraitValueOwnerImp& holder,
                                                       IndividualImp*, SimulationSite*)
{
    // The list size plays no part here: a trait of list size 5 also starts with no elements.
    holder.setQuantListTraitValue(this, {});
    return getInitializingRule();
}

} // namespace Vantor
