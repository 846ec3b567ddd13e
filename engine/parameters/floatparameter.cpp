#include "engine/parameters/floatparameter.h"

namespace Vantor {

FloatParameter::FloatParameter(const kelString& name, float defaultValue)
    : RangedParameter(name, defaultValue)
{
}

float FloatParameter::read(const kelXMLElement* element) const
{
    return float(element->getFloatValue(false));
}

kelString FloatParameter::text(float value) const
{
    return kelString::fromFloat(value);
}

} // namespace Vantor
