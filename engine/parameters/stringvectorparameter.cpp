/*
 * Keeps a list of texts and its default within an optional set of possible texts. Where a single
 * text would be refused, a list is filtered instead: possibleItems drops the items that are not
 * allowed, and the value, the default and the XML input go through it. A changed set of possible
 * texts filters what is already held.
 */
#include "engine/parameters/stringvectorparameter.h"

#include "engine/parameters/parameterxml.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

StringVectorParameter::StringVectorParameter(const kelString& name, const kelStringVector& initial)
    : TypedParameter(name, initial), mDefault(initial)
{
}

StringVectorParameter::Stored StringVectorParameter::store(const kelStringVector& requested)
{
    value_ = possibleItems(requested);
    // Filtering can just drop items, so equal sizes prove that nothing changed. With "a","b"
    // possible, a request for "a","x","b" stores two of three items and reports kAltered.
    return value_.size() == requested.size() ? Stored::kAsAsked : Stored::kAltered;
}

void StringVectorParameter::resetToDefault()
{
    const kelStringVector list = mDefault;
    setTypedValue(list);
}

void StringVectorParameter::pushToLinkedValues()
{
    updateLinkedValues(&value_);
}

void StringVectorParameter::setValueFromXMLText(kelXMLElement* element, kelValueManager*)
{
    if (!element)
        return;
    if (ParameterXML::setFromPlainText(element, *this)) {
        setDefaultValue(value_);
        return;
    }
    // An element without value children gives an empty list, and that is stored as the value too.
    const kelStringVector values = possibleItems(ParameterXML::childTexts(element, ParameterXML::kValue));
    setTypedValue(values);
    const kelStringVector defaults = ParameterXML::childTexts(element, ParameterXML::kDefault);
    // Without default children the filtered values become the default.
    setDefaultValue(defaults.empty() ? values : defaults);
}

void StringVectorParameter::readRangeFromXML(kelXMLElement* element)
{
    if (!element)
        return;
    const kelStringVector possible = ParameterXML::childTexts(element, ParameterXML::kPossible);
    if (!possible.empty())
        setPossibleValues(&possible);
}

void StringVectorParameter::writeXMLChildren(kelXMLElement* element)
{
    ParameterXML::addTexts(element, ParameterXML::kValue, value_);
    ParameterXML::addTexts(element, ParameterXML::kDefault, mDefault);
    if (isRestricted())
        ParameterXML::addTexts(element, ParameterXML::kPossible, mPossible);
    ParameterXML::addLinkName(this, element);
}

void StringVectorParameter::setPossibleValues(const kelStringVector* possible)
{
    rangeFlag_ = 1;
    // Restricted with nothing possible: the value is emptied, and later stores are filtered down
    // to an empty list. The default is not touched here.
    if (!possible || possible->empty()) {
        mPossible.clear();
        value_.clear();
        return;
    }
    // The new texts must be in place before the two filters below, which read mPossible. Both
    // lists are changed directly, without store.
    mPossible = *possible;
    value_ = possibleItems(value_);
    mDefault = possibleItems(mDefault);
}

bool StringVectorParameter::isPossibleValue(const kelString& text) const
{
    return !isRestricted() || kelString::contains(mPossible, text);
}

bool StringVectorParameter::setDefaultValue(const kelStringVector& list)
{
    mDefault = possibleItems(list);
    return mDefault.size() == list.size();
}

kelStringVector StringVectorParameter::possibleItems(const kelStringVector& list) const
{
    // Order and repeated items are kept, and an unrestricted parameter gets the whole list back.
    kelStringVector kept;
    for (const kelString& item : list) {
        if (isPossibleValue(item))
            kept.push_back(item);
    }
    return kept;
}

} // namespace Vantor
