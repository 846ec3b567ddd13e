// BoolParameter: a named switch ("bool"). A text is true when it starts with
// t, T, y or Y, anything else (the empty text too) is false; the other types
// give the byte as it is. It has no constraint.
#pragma once

#include "engine/parameters/typedparameter.h"
#include "toolkit/values/kelboolvalue.h"

namespace Vantor {

class BoolParameter : public TypedParameter<bool, kelBoolValue>
{
public:
    BoolParameter(const kelString& name, bool defaultValue);

    void resetToDefault() override;
    void pushToLinkedValues() override;
    void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager) override;
    // "ParameterValue" and "DefaultValue" as "true"/"false", then the link name.
    void writeXMLChildren(kelXMLElement* element) override;

    bool getBool() const { return value_; }
    bool getDefault() const { return mDefault; }
    void setDefault(bool value) { mDefault = value; }

private:
    Stored store(const bool& requested) override;

    bool mDefault;
};

} // namespace Vantor
