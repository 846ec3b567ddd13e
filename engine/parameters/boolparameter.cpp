/*
 * Keeps a switch and its default side by side and moves them to and from XML. Reading accepts
 * either plain element text or separate value and default children; writing puts out the children
 * form. Resetting goes through setTypedValue like other changes, while the default is assigned
 * directly.
 */
#include "engine/parameters/boolparameter.h"

#include "engine/parameters/parameterxml.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

BoolParameter::BoolParameter(const kelString& name, bool defaultValue)
    : TypedParameter(name, defaultValue), mDefault(defaultValue)
{
}

BoolParameter::Stored BoolParameter::store(const bool& requested)
{
    value_ = requested;
    return Stored::kAsAsked;
}

void BoolParameter::resetToDefault()
{
    setTypedValue(mDefault);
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
    // The value read here also becomes the default, so an element with only a value child resets
    // to that value. A default child, read next, overrides it: value true with default false holds
    // true and resets to false. Without a value child the current value stays.
    if (kelXMLElement* valueElement = element->getChild(ParameterXML::kValue)) {
        const bool value = valueElement->getBoolValue(false);
        setTypedValue(value);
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
