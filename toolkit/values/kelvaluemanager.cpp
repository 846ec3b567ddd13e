/*
 * Builds values from XML and renews the stamp by which callers notice that ids lead elsewhere.
 */
#include "toolkit/values/kelvaluemanager.h"

#include "toolkit/base/changestamp.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

kelValueManager::kelValueManager() : idsStamp_(kelTools::newChangeStamp()) {}

void kelValueManager::idsChanged()
{
    idsStamp_ = kelTools::newChangeStamp();
}

kelValue* kelValueManager::createValueFromXML(kelXMLElement* element)
{
    if (!element)
        return nullptr;
    // A function is tried first, so a "kelValue" child beside it is not read here.
    if (kelXMLElement* function = element->getChild("Function"))
        return kelFunction::makeFunction(function, this);
    kelXMLElement* description = element->getChild("kelValue");
    if (!description)
        return nullptr;
    kelXMLElement* type = description->getChild("Type");
    if (!type)
        return nullptr;
    kelValue* value = kelValue::createValue(type->getText(false));
    // An unknown type gives null; otherwise the value enters itself under its id while being
    // configured.
    if (value)
        value->configureWithXML(description, this);
    return value;
}
