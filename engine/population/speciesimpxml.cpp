// SpeciesImp: the "Species" element of the model file, as far as the species
// holds its content so far. Everything the element carries beyond the name
// and the offspring range (genome, traits, rules) is read by the parts of the
// species that own it as they come.

#include "engine/population/speciesimp.h"

#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

bool SpeciesImp::loadFromXML(kelXMLElement* element, VisibleModel*,
                             std::vector<TempLinkedParamValue>&, kelStringVector*)
{
    kelXMLElement* minimum = element->getChild("MinOffspring");
    kelXMLElement* maximum = element->getChild("MaxOffspring");
    // Both or nothing; a range the species refuses stays unset.
    if (minimum && maximum)
        setOffspringRange(minimum->getIntValue(), maximum->getIntValue());
    return true;
}

kelXMLElement* SpeciesImp::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Species");
    element->addChild(new kelXMLElement("SpeciesName", getName()));
    // Written so that a saved model keeps the range it read.
    if (getMinOffspring() >= 0 && getMaxOffspring() >= 0) {
        element->addChild(new kelXMLElement("MinOffspring", kelString::fromInt(getMinOffspring())));
        element->addChild(new kelXMLElement("MaxOffspring", kelString::fromInt(getMaxOffspring())));
    }
    return element;
}

} // namespace Vantor
