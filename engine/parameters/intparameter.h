// IntParameter: a named integer setting of a rule, timer or statistic, kept in
// a range when it has one.
//
// This is the part the engine core's timers use: the value, its default and
// range, and its "ParameterValue" element. Change broadcasts and link groups
// come with the parameter subsystem.
#pragma once

#include "toolkit/values/kelintvalue.h"

namespace Vantor {

class IntParameter : public kelIntValue
{
public:
    IntParameter(const kelString& name, int32_t defaultValue);

    // Stores the value converted as kelIntValue does, clamped into the range
    // when one is in force; false when the type is refused or the clamp
    // changed the value (the clamped value is stored all the same).
    bool setValue(const void* in, const kelString& type) override;
    void resetToDefault() override;
    // Appends "ParameterValue" with the value in decimal.
    void writeXMLChildren(kelXMLElement* parameterElement) override;

    // A range with max below min is not put in force.
    void setRange(int32_t min, int32_t max);
    bool hasRange() const { return rangeFlag_ != 0; }
    int32_t getMin() const { return mMin; }
    int32_t getMax() const { return mMax; }
    int32_t getInt() const { return value_; }
    int32_t getDefault() const { return mDefault; }

private:
    int32_t mMin = 0;
    int32_t mMax = 0;
    int32_t mDefault;
};

} // namespace Vantor
