#include "engine/parameters/intparameter.h"

namespace Vantor {

IntParameter::IntParameter(const kelString& name, int32_t defaultValue)
    : RangedParameter(name, defaultValue)
{
}

int32_t IntParameter::read(const kelXMLElement* element) const
{
    return element->getIntValue(false);
}

kelString IntParameter::text(int32_t value) const
{
    return kelString::fromInt(value);
}

} // namespace Vantor
