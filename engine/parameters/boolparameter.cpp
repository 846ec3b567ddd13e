#include "engine/parameters/boolparameter.h"

#include "engine/parameters/parameterxml.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

BoolParameter::BoolParameter(const kelString& name, bool defaultValue)
    : kelBoolValue(name, defaultValue), mDefault(defaultValue)
{
}

bool BoolParameter::setValue(const void* in, const kelString& type)
{
    if (!kelBoolValue::setValue(in, type))
        return false;
    passOnAndAnnounce(*this, type);
    return true;
}

void BoolParameter::resetToDefault()
{
    setValue(&mDefault, "bool");
}

void BoolParameter::pushToLinkedValues()
{
    updateLinkedValues(&value_);
}

void BoolParameter::setValueFromXMLText(kelXMLElement* element, kelValueManager*)
{
    if (!element)
        return;
    if (ParameterXML::setFromPlainText(element, *this)) {
        mDefault = value_;
        return;
    }
    if (kelXMLElement* valueElement = element->getChild(ParameterXML::kValue)) {
        const bool value = valueElement->getBoolValue(false);
        setValue(&value, "bool");
        mDefault = value;
    }
    if (kelXMLElement* defaultElement = element->getChild(ParameterXML::kDefault))
        mDefault = defaultElement->getBoolValue(false);
}

void BoolParameter::writeXMLChildren(kelXMLElement* element)
{
    ParameterXML::addText(element, ParameterXML::kValue, kelString::fromBool(value_));
    ParameterXML::addText(element, ParameterXML::kDefault, kelString::fromBool(mDefault));
    ParameterXML::addLinkName(this, element);
}

} // namespace Vantor
