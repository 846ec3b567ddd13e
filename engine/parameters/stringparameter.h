// StringParameter: a named text ("string"), optionally restricted to a list
// of possible texts (a menu of choices). Restricted, a text outside the list
// (letter case counts) is refused; a restriction without possible texts holds
// "MODEL ERROR" and refuses every text. The constraint flag is the
// restriction.
#pragma once

#include "engine/parameters/parameterbase.h"
#include "toolkit/values/kelstringvalue.h"

namespace Vantor {

class StringParameter : public kelStringValue, public ParameterBase
{
public:
    StringParameter(const kelString& name, const kelString& defaultValue);

    bool setValue(const void* in, const kelString& type) override;
    void resetToDefault() override;
    void pushToLinkedValues() override;
    void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager) override;
    // Every "PossibleParameterValue" child, when there is one, restricts the
    // parameter to them.
    void readRangeFromXML(kelXMLElement* element) override;
    // The value, the default, the possible texts while restricted, the link name.
    void writeXMLChildren(kelXMLElement* element) override;

    // Restricted with texts: they become the possible values, and a value or
    // default outside them becomes the first (directly, no links, no
    // announcement). Restricted without texts: the value becomes "MODEL
    // ERROR". Unrestricted: no possible values.
    void setPossibleValues(bool restricted, const kelStringVector* possible);
    bool isPossibleValue(const kelString& text) const;
    // False, default unchanged, when the text is not a possible value.
    bool setDefaultValue(const kelString& text);

    bool isRestricted() const { return rangeFlag_ != 0; }
    const kelStringVector& getPossibleValues() const { return mPossible; }
    kelString getString() const { return value_; }
    kelString getDefault() const { return mDefault; }

private:
    kelStringVector mPossible;
    kelString mDefault = "MODEL ERROR";
};

} // namespace Vantor
