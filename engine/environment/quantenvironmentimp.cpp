/*
 * Reads the default value and the rules from an XML element and writes them back under the same
 * element name, "DefaultValue", so that a written environment can be loaded again.
 */
#include "engine/environment/quantenvironmentimp.h"

#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

QuantEnvironmentImp::QuantEnvironmentImp(kelString name, EnvironmentLayerType layerType,
                                         float cellSize)
    : EnvironmentBase(std::move(name), layerType, cellSize)
{
}

bool QuantEnvironmentImp::loadFromXML(kelXMLElement* element, LoadContext& context)
{
    if (kelXMLElement* defaultElement = element->getChild("DefaultValue")) {
        bool ok = false;
        const float value = defaultElement->getText().trimmed().toFloat(&ok);
        // The text is trimmed first, so " 2.5 " is read as 2.5. A bad number is reported but does
        // not fail the load: the result is that of loadRules alone.
        if (ok) {
            mDefaultValue = value;
        } else {
            context.report("Default value is not a number for environment " + getName() + ": " +
                           defaultElement->getText());
        }
    }
    return loadRules(element, context);
}

kelXMLElement* QuantEnvironmentImp::makeXMLRepresentation()
{
    kelXMLElement* element = makeSettingsElement();
    element->addChild(new kelXMLElement("DefaultValue", kelString::fromFloat(mDefaultValue)));
    addRuleElements(element);
    return element;
}

} // namespace Vantor
