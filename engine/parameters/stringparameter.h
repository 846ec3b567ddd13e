// StringParameter: a named text ("string"), optionally restricted to a list
// of possible texts (a menu of choices). Restricted, a text outside the list
// (letter case counts) is refused; a restriction without possible texts holds
// "MODEL ERROR" and refuses every text. The constraint flag is the
// restriction.
//
// A rule that acts on the text gives the texts it knows once (setChoices);
// every store then finds the value among them, so the rule reads the
// position (getChoice) on each step without comparing texts.
#pragma once

#include "engine/parameters/typedparameter.h"
#include "toolkit/values/kelstringvalue.h"

namespace Vantor {

class StringParameter : public TypedParameter<kelString, kelStringValue>
{
public:
    StringParameter(const kelString& name, const kelString& defaultValue);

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

    // The texts a rule tells apart, in the order of their positions; the
    // current value is looked up at once.
    void setChoices(const kelStringVector& choices);
    // The position of the value among the choices (letter case counts); -1
    // for a value that is none of them.
    int getChoice() const { return mChoice; }

    bool isRestricted() const { return rangeFlag_ != 0; }
    const kelStringVector& getPossibleValues() const { return mPossible; }
    kelString getString() const { return value_; }
    kelString getDefault() const { return mDefault; }

private:
    // A text outside the possible ones is refused.
    Stored store(const kelString& requested) override;

    void findChoice();

    kelStringVector mPossible;
    kelString mDefault = "MODEL ERROR";
    kelStringVector mChoices;
    int mChoice = -1;
};

} // namespace Vantor
