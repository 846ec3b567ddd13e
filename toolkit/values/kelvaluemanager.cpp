#include "toolkit/values/kelvaluemanager.h"

#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

kelValue* kelValueManager::createValueFromXML(kelXMLElement* element)
{
    if (!element)
        return nullptr;
    // TODO: a "Function" child is a function description, built by
    // kelFunction::makeFunction with this manager once the function kinds
    // exist; until then no value is made from it.
    if (element->getChild("Function"))
        return nullptr;
    kelXMLElement* description = element->getChild("kelValue");
    if (!description)
        return nullptr;
    kelXMLElement* type = description->getChild("Type");
    if (!type)
        return nullptr;
    kelValue* value = kelValue::createValue(type->getText(false));
    if (value)
        value->configureWithXML(description, this);
    return value;
}
