// CompareTypeParameter: the comparison a rule applies ("compare type"), held
// as a CompareType code. Texts become codes through
// VantorGlobals::getCompareTypeFromString; any code given natively is stored
// as it is. The six named codes read and write their names ("greater than",
// "less than", "equal to", "greater than or equal to", "less than or equal
// to", "not equal to"); codes 11 and 12 are written as "lowest" and "highest",
// which read back as the same codes. Codes 3, 9 and 10 have no text and are
// not written. Two comparison parameters compare by their texts.
#pragma once

#include "engine/parameters/typedparameter.h"

namespace Vantor {

class CompareTypeParameter : public TypedParameter<CompareType>
{
public:
    explicit CompareTypeParameter(const kelString& name);

    int compareTo(kelValue* other) override;
    kelString getTypeName() const override { return "compare type"; }
    void resetToDefault() override;
    void pushToLinkedValues() override;
    void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager) override;
    void writeXMLChildren(kelXMLElement* element) override;

    int getCode() const { return value_; }
    int getDefault() const { return mDefault; }
    void setDefault(int code) { mDefault = CompareType(code); }

    // The name of a code as files hold it; empty for a code that has none.
    static kelString nameOf(int code);

private:
    Stored store(const CompareType& requested) override;
    bool writeText(kelString& out, int precision) const override;
    bool readText(const kelString& text) override;
    int compareWith(const CompareType& theirs) const override;

    CompareType mDefault = COMPARE_EQUAL;
};

} // namespace Vantor
