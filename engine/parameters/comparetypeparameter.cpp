/*
 * Translates between comparison codes, their names and the XML form. Text goes in through codeOf,
 * while nameOf gives the names back for display and comparison; fileText adds the two extreme
 * codes for files only. The empty string means "no name" throughout, and the writers test for it
 * before they put anything out.
 */
#include "engine/parameters/comparetypeparameter.h"

#include "engine/core/vantorglobals.h"
#include "engine/parameters/parameterxml.h"
#include "toolkit/values/valuetext.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace {
const char* const kTypeName = "compare type";

// Only the extreme codes; the named ones come from nameOf.
kelString fileText(int code)
{
    if (code == COMPARE_LOWEST)
        return "lowest";
    if (code == COMPARE_HIGHEST)
        return "highest";
    return CompareTypeParameter::nameOf(code);
}

CompareType codeOf(const kelString& text)
{
    return VantorGlobals::getCompareTypeFromString(text);
}
} // namespace

CompareTypeParameter::CompareTypeParameter(const kelString& name) : TypedParameter(name)
{
    value_ = COMPARE_EQUAL;
    addLinkType(kTypeName);
    addLinkType("string");
}

kelString CompareTypeParameter::nameOf(int code)
{
    // Code 3 has no case here, so it falls to the default with the codes above 6 and gives the
    // empty string that callers test for.
    switch (code) {
    case 0: return "greater than";
    case 1: return "less than";
    case 2: return "equal to";
    case 4: return "greater than or equal to";
    case 5: return "less than or equal to";
    case 6: return "not equal to";
    default: return kelString();
    }
}

CompareTypeParameter::Stored CompareTypeParameter::store(const CompareType& requested)
{
    value_ = requested;
    return Stored::kAsAsked;
}

bool CompareTypeParameter::writeText(kelString& out, int) const
{
    // A code without a name leaves out untouched, so the caller's string must already hold
    // something sensible. Codes 11 and 12 return false here, because their words are known to
    // fileText alone.
    const kelString name = nameOf(value_);
    if (!name.isEmpty()) {
        out = name;
        return true;
    }
    // Codes without a name give no text, yet 3, 9 and 10 count as read.
    return value_ == 3 || value_ == 9 || value_ == 10;
}

bool CompareTypeParameter::readText(const kelString& text)
{
    return setTypedValue(codeOf(text));
}

int CompareTypeParameter::compareTo(kelValue* other)
{
    // Both texts start empty, so a null other, or a code that writes nothing, takes part as the
    // empty text. Code 3 against null therefore compares two empty strings.
    kelString mine;
    kelString theirs;
    writeText(mine, 4);
    if (other)
        other->getValue(&theirs, "string", 4);
    return kelValueText::compareBytes(mine, theirs);
}

int CompareTypeParameter::compareWith(const CompareType& theirs) const
{
    return theirs == value_ ? kEqual : kNotEqual;
}

void CompareTypeParameter::resetToDefault()
{
    setTypedValue(mDefault);
}

void CompareTypeParameter::pushToLinkedValues()
{
    updateLinkedValues(&value_);
}

void CompareTypeParameter::setValueFromXMLText(kelXMLElement* element, kelValueManager*)
{
    if (!element)
        return;
    if (ParameterXML::setFromPlainText(element, *this)) {
        mDefault = value_;
        return;
    }
    if (kelXMLElement* valueElement = element->getChild(ParameterXML::kValue)) {
        const CompareType code = codeOf(valueElement->getText(false));
        setTypedValue(code);
        // The default follows the value first, so that a missing default child leaves the two
        // equal.
        mDefault = code;
    }
    if (kelXMLElement* defaultElement = element->getChild(ParameterXML::kDefault))
        mDefault = codeOf(defaultElement->getText(false));
}

void CompareTypeParameter::writeXMLChildren(kelXMLElement* element)
{
    // A value without text suppresses the default as well, so value 3 with default 2 writes just
    // the link name. Value 2 with default 3 writes "equal to" alone, and reading that back makes 2
    // the default too.
    const kelString value = fileText(value_);
    if (!value.isEmpty()) {
        ParameterXML::addText(element, ParameterXML::kValue, value);
        const kelString defaultText = fileText(mDefault);
        if (!defaultText.isEmpty())
            ParameterXML::addText(element, ParameterXML::kDefault, defaultText);
    }
    ParameterXML::addLinkName(this, element);
}

} // namespace Vantor
