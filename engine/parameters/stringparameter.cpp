/*
 * Keeps a text, its default and the position of the text among a rule's choices in step with each
 * other. New values pass through store, which checks them against the possible texts and then
 * looks up the position again. setPossibleValues writes the value directly instead, so it repeats
 * that lookup itself.
 */
#include "engine/parameters/stringparameter.h"

#include "engine/parameters/parameterxml.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

StringParameter::StringParameter(const kelString& name, const kelString& defaultValue)
    : TypedParameter(name, defaultValue), mDefault(defaultValue)
{
}

StringParameter::Stored StringParameter::store(const kelString& requested)
{
    if (!isPossibleValue(requested))
        return Stored::kRefused;
    value_ = requested;
    // Without this getChoice would still report the position of the previous text.
    findChoice();
    return Stored::kAsAsked;
}

void StringParameter::setChoices(const kelStringVector& choices)
{
    mChoices = choices;
    findChoice();
}

void StringParameter::findChoice()
{
    // The first match counts: with choices "low","high" the value "high" gives 1, and a text that
    // appears twice gives its earlier position.
    const auto found = std::find(mChoices.begin(), mChoices.end(), value_);
    mChoice = found == mChoices.end() ? -1 : int(found - mChoices.begin());
}

void StringParameter::resetToDefault()
{
    setTypedValue(mDefault);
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
        setTypedValue(text);
    }
    kelXMLElement* defaultElement = element->getChild(ParameterXML::kDefault);
    // A default outside the possible texts is passed over and the value's text is tried instead;
    // if that is refused as well, the old default stays.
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
    // Set before the checks below, because isPossibleValue accepts every text while the flag is 0.
    rangeFlag_ = restricted ? 1 : 0;
    mPossible.clear();
    if (!restricted)
        return;
    if (!possible || possible->empty()) {
        // Written directly, since store refuses every text once the restriction has an empty list.
        // The default is left as it was.
        value_ = "MODEL ERROR";
        findChoice();
        return;
    }
    mPossible = *possible;
    // With possible texts "a","b" a value "c" becomes "a", while "b" stays.
    if (!isPossibleValue(value_))
        value_ = mPossible.front();
    findChoice();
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
