// StringVectorParameter: a named list of texts ("string vector"); a single
// text is split at every "," (no quoting, parts kept as they stand). Once
// possible texts are given it is restricted to them: items outside them are
// dropped, and the set reports false although the shortened list is stored
// and announced.
#pragma once

#include "engine/parameters/typedparameter.h"
#include "toolkit/values/kelstringvectorvalue.h"

namespace Vantor {

class StringVectorParameter : public TypedParameter<kelStringVector, kelStringVectorValue>
{
public:
    StringVectorParameter(const kelString& name, const kelStringVector& initial);

    void resetToDefault() override;
    void pushToLinkedValues() override;
    void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager) override;
    void readRangeFromXML(kelXMLElement* element) override;
    // One "ParameterValue" per item, one "DefaultValue" per default item, the
    // possible texts while restricted, the link name.
    void writeXMLChildren(kelXMLElement* element) override;

    // Always restricts. Texts given: value and default keep only the items
    // among them (directly, no links, no announcement). None: the value is
    // emptied.
    void setPossibleValues(const kelStringVector* possible);
    bool isPossibleValue(const kelString& text) const;
    // The default becomes the possible items of the list; false when one was
    // dropped.
    bool setDefaultValue(const kelStringVector& list);

    bool isRestricted() const { return rangeFlag_ != 0; }
    const kelStringVector& getPossibleValues() const { return mPossible; }
    const kelStringVector& getStrings() const { return value_; }
    const kelStringVector& getDefault() const { return mDefault; }

private:
    // Keeps the possible items; altered when one was dropped.
    Stored store(const kelStringVector& requested) override;
    // The possible items of list, in order.
    kelStringVector possibleItems(const kelStringVector& list) const;

    kelStringVector mPossible;
    kelStringVector mDefault;
};

} // namespace Vantor
