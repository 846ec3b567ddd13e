// SpeciesImp: the "Species" element of the model file, as far as the species
// holds its content so far: the offspring range, the trait-change restriction
// and the traits (with the standard traits they bring). The genome and the
// species' rules are read by the parts of the species that own them as they
// come.

#include "engine/population/speciesimp.h"

#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

bool SpeciesImp::loadFromXML(kelXMLElement* element, VisibleModel* model,
                             std::vector<TempLinkedParamValue>& links, kelStringVector* errors)
{
    kelXMLElement* minimum = element->getChild("MinOffspring");
    kelXMLElement* maximum = element->getChild("MaxOffspring");
    // Both or nothing; a range the species refuses stays unset.
    if (minimum && maximum)
        setOffspringRange(minimum->getIntValue(), maximum->getIntValue());
    if (kelXMLElement* restrict = element->getChild("RestrictTraitChanges"))
        setRestrictTraitChanges(restrict->getBoolValue());
    kelXMLElementVector traits;
    element->getChildren(traits, {kelString("Trait")});
    return loadTraitsFromXML(model, &traits, element, links, errors);
}

kelXMLElement* SpeciesImp::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Species");
    element->addChild(new kelXMLElement("SpeciesName", getName()));
    element->addChild(
        new kelXMLElement("RestrictTraitChanges", getRestrictTraitChanges() ? "true" : "false"));
    // Written so that a saved model keeps the range it read.
    if (getMinOffspring() >= 0 && getMaxOffspring() >= 0) {
        element->addChild(new kelXMLElement("MinOffspring", kelString::fromInt(getMinOffspring())));
        element->addChild(new kelXMLElement("MaxOffspring", kelString::fromInt(getMaxOffspring())));
    }
    addTraitXMLElements(element);
    return element;
}

} // namespace Vantor
