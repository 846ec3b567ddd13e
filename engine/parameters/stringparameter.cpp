#include "engine/parameters/stringparameter.h"

#include "engine/parameters/parameterxml.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

StringParameter::StringParameter(const kelString& name, const kelString& defaultValue)
    : kelStringValue(name, defaultValue), mDefault(defaultValue)
{
}

bool StringParameter::setValue(const void* in, const kelString& type)
{
    if (!acceptsLinkType(type))
        return false;
    const kelString text = *static_cast<const kelString*>(in);
    if (!isPossibleValue(text))
        return false;
    value_ = text;
    passOnAndAnnounce(*this, type);
    return true;
}

void StringParameter::resetToDefault()
{
    setValue(&mDefault, "string");
}

void StringParameter::pushToLinkedValues()
{
    updateLinkedValues(&value_);
}

void StringParameter::setValueFromXMLText(kelXMLElement* element, kelValueManager*)
{
    if (!element)
        return;
    if (ParameterXML::setFromPlainText(element, *this)) {
        setDefaultValue(value_);
        return;
    }
    kelXMLElement* valueElement = element->getChild(ParameterXML::kValue);
    if (valueElement) {
        const kelString text = valueElement->getText(false);
        setValue(&text, "string");
    }
    kelXMLElement* defaultElement = element->getChild(ParameterXML::kDefault);
    if (defaultElement && setDefaultValue(defaultElement->getText(false)))
        return;
    if (valueElement)
        setDefaultValue(valueElement->getText(false));
}

void StringParameter::readRangeFromXML(kelXMLElement* element)
{
    if (!element)
        return;
    const kelStringVector possible = ParameterXML::childTexts(element, ParameterXML::kPossible);
    if (!possible.empty())
        setPossibleValues(true, &possible);
}

void StringParameter::writeXMLChildren(kelXMLElement* element)
{
    ParameterXML::addText(element, ParameterXML::kValue, value_);
    ParameterXML::addText(element, ParameterXML::kDefault, mDefault);
    if (isRestricted())
        ParameterXML::addTexts(element, ParameterXML::kPossible, mPossible);
    ParameterXML::addLinkName(this, element);
}

void StringParameter::setPossibleValues(bool restricted, const kelStringVector* possible)
{
    rangeFlag_ = restricted ? 1 : 0;
    mPossible.clear();
    if (!restricted)
        return;
    if (!possible || possible->empty()) {
        value_ = "MODEL ERROR";
        return;
    }
    mPossible = *possible;
    if (!isPossibleValue(value_))
        value_ = mPossible.front();
    if (!isPossibleValue(mDefault))
        mDefault = mPossible.front();
}

bool StringParameter::isPossibleValue(const kelString& text) const
{
    return !isRestricted() || kelString::contains(mPossible, text);
}

bool StringParameter::setDefaultValue(const kelString& text)
{
    if (!isPossibleValue(text))
        return false;
    mDefault = text;
    return true;
}

} // namespace Vantor
