// IntParameter: a named 32-bit integer setting ("int"), read as "int",
// "float" (truncated toward zero) or "string" (read as a number, then
// truncated), kept in its range when one is in force. Its default is never
// clamped: resetToDefault stores the clamped default.
#pragma once

#include "engine/parameters/rangedparameter.h"
#include "toolkit/values/kelintvalue.h"

namespace Vantor {

class IntParameter : public RangedParameter<kelIntValue, int32_t, false>
{
public:
    IntParameter(const kelString& name, int32_t defaultValue);

    int32_t getInt() const { return get(); }

protected:
    int32_t read(const kelXMLElement* element) const override;
    kelString text(int32_t value) const override;
};

} // namespace Vantor
