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

int codeOf(const kelString& text)
{
    return int(VantorGlobals::getCompareTypeFromString(text));
}
} // namespace

CompareTypeParameter::CompareTypeParameter(const kelString& name) : kelValue(name)
{
    addLinkType(kTypeName);
    addLinkType("string");
}

kelString CompareTypeParameter::nameOf(int code)
{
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

bool CompareTypeParameter::getValue(void* out, const kelString& type, int)
{
    if (!acceptsLinkType(type))
        return false;
    if (type.equals("string", false)) {
        const kelString name = nameOf(mValue);
        if (!name.isEmpty()) {
            *static_cast<kelString*>(out) = name;
            return true;
        }
        // Codes without a name give no text, yet 3, 9 and 10 count as read.
        return mValue == 3 || mValue == 9 || mValue == 10;
    }
    *static_cast<int*>(out) = mValue;
    return true;
}

bool CompareTypeParameter::setValue(const void* in, const kelString& type)
{
    if (!acceptsLinkType(type))
        return false;
    if (type.equals("string", false)) {
        const int code = codeOf(*static_cast<const kelString*>(in));
        return setValue(&code, kTypeName);
    }
    mValue = *static_cast<const int*>(in);
    passOnAndAnnounce(*this, type);
    return true;
}

int CompareTypeParameter::compareTo(kelValue* other)
{
    kelString mine;
    kelString theirs;
    getValue(&mine, "string", 4);
    if (other)
        other->getValue(&theirs, "string", 4);
    return kelValueText::compareBytes(mine, theirs);
}

void CompareTypeParameter::resetToDefault()
{
    setValue(&mDefault, kTypeName);
}

void CompareTypeParameter::pushToLinkedValues()
{
    updateLinkedValues(&mValue);
}

void CompareTypeParameter::setValueFromXMLText(kelXMLElement* element, kelValueManager*)
{
    if (!element)
        return;
    if (ParameterXML::setFromPlainText(element, *this)) {
        mDefault = mValue;
        return;
    }
    if (kelXMLElement* valueElement = element->getChild(ParameterXML::kValue)) {
        const int code = codeOf(valueElement->getText(false));
        setValue(&code, kTypeName);
        mDefault = code;
    }
    if (kelXMLElement* defaultElement = element->getChild(ParameterXML::kDefault))
        mDefault = codeOf(defaultElement->getText(false));
}

void CompareTypeParameter::writeXMLChildren(kelXMLElement* element)
{
    const kelString value = fileText(mValue);
    if (!value.isEmpty()) {
        ParameterXML::addText(element, ParameterXML::kValue, value);
        const kelString defaultText = fileText(mDefault);
        if (!defaultText.isEmpty())
            ParameterXML::addText(element, ParameterXML::kDefault, defaultText);
    }
    ParameterXML::addLinkName(this, element);
}

} // namespace Vantor
