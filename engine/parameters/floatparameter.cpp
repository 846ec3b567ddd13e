/*
 * Supplies the two conversions a ranged float setting needs, XML element to float and float to
 * text, and leaves the rest to RangedParameter.
 */
#include "engine/parameters/floatparameter.h"
#include "toolkit/text/numberformat.h"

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
    return kelTools::formatShortest(value);
}

} // namespace Vantor
