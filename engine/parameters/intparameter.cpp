/*
 * Keeps an integer inside an optional range by letting the base class convert and store it first
 * and clamping the stored result afterwards; a reset to the default takes the same path.
 */
#include "engine/parameters/intparameter.h"

#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

IntParameter::IntParameter(const kelString& name, int32_t defaultValue)
    : kelIntValue(name, defaultValue), mDefault(defaultValue)
{
}

bool IntParameter::setValue(const void* in, const kelString& type)
{
    if (!kelIntValue::setValue(in, type))
        return false;
    if (!hasRange())
        return true;
    const int32_t requested = value_;
    // With the range 0 to 10 a request for 15 stores 10 and answers false, while a request for 10
    // stays 10 and answers true.
    if (value_ <= mMin)
        value_ = mMin;
    else if (value_ >= mMax)
        value_ = mMax;
    return value_ == requested;
}

void IntParameter::resetToDefault()
{
    setValue(&mDefault, "int");
}

void IntParameter::setRange(int32_t min, int32_t max)
{
    mMin = min;
    mMax = max;
    rangeFlag_ = max < min ? 0 : 1;
}

void IntParameter::writeXMLChildren(kelXMLElement* parameterElement)
{
    parameterElement->addChild(new kelXMLElement("ParameterValue", kelString::fromInt(value_)));
}

} // namespace Vantor
