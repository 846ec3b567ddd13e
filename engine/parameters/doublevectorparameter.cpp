/*
 * Holds a list of doubles with a default list and an optional range that applies to both. Text and
 * float lists are first turned into doubles and then handed to setTypedValue; store copies the
 * request and clamps the copy. The rangeFlag_ decides whether clamp does anything, so it must be
 * set before clamping. XML keeps one child element per number, unlike the comma-joined text.
 */
#include "engine/parameters/doublevectorparameter.h"

#include "engine/parameters/parameterxml.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/values/valuetext.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {
const char* const kTypeNameDoublevectorparameter = "double vector";
const char* const kFloatVector = "float vector";

int compareNumbers(double a, double b)
{
    // The results are codes, not a sign: 1 for equal within the tolerance, 2 for less, 4 for
    // greater. So 0.5 against 0.50000001 gives 1, and 1 against 2 gives 2.
    if (std::fabs(a - b) <= 1e-7)
        return 1;
    return a < b ? 2 : 4;
}
} // namespace

DoubleVectorParameter::DoubleVectorParameter(const kelString& name) : TypedParameter(name)
{
    addLinkType(kTypeNameDoublevectorparameter);
    addLinkType(kFloatVector);
    addLinkType("string");
}

DoubleVectorParameter::DoubleVectorParameter(const kelString& name, int count, bool useRange,
                                             double minimum, double maximum)
    : DoubleVectorParameter(name)
{
    // A negative count is raised to 0 before the cast, because as a size_t it would become a huge
    // length. The minimum fills the list even when no range is asked for.
    value_.assign(size_t(std::max(count, 0)), minimum);
    mDefault = value_;
    if (useRange)
        setRange(true, minimum, maximum);
}

bool DoubleVectorParameter::writeText(kelString& out, int precision) const
{
    // Each number is narrowed to a float first, so this text carries about seven significant
    // digits at best. The XML writer formats the doubles themselves and keeps more.
    out = kelValueText::join(value_, [precision](double v) { return kelTools::formatSignificant(float(v), precision); });
    return true;
}

bool DoubleVectorParameter::convertOut(void* out, const kelString& type, int) const
{
    if (!type.equals(kFloatVector, false))
        return false;
    *static_cast<std::vector<float>*>(out) = std::vector<float>(value_.begin(), value_.end());
    return true;
}

bool DoubleVectorParameter::readText(const kelString& text)
{
    std::vector<double> numbers;
    for (const kelString& part : kelString::split(text, ','))
        numbers.push_back(part.toDouble());
    return setTypedValue(numbers);
}

bool DoubleVectorParameter::convertIn(const void* in, const kelString& type, bool& stored)
{
    if (!type.equals(kFloatVector, false))
        return false;
    const auto& floats = *static_cast<const std::vector<float>*>(in);
    stored = setTypedValue(std::vector<double>(floats.begin(), floats.end()));
    return true;
}

DoubleVectorParameter::Stored DoubleVectorParameter::store(const std::vector<double>& requested)
{
    value_ = requested;
    // The clamped list stays stored even when the answer is kAltered. With range 0 to 1, a request
    // of 0.5 and 2 stores 0.5 and 1 and reports the change.
    return clamp(value_) ? Stored::kAsAsked : Stored::kAltered;
}

int DoubleVectorParameter::compareWith(const std::vector<double>& theirs) const
{
    return kelValueText::compareLists(value_, theirs, &compareNumbers);
}

kelString DoubleVectorParameter::getTypeName() const
{
    return kTypeNameDoublevectorparameter;
}

void DoubleVectorParameter::resetToDefault()
{
    // A local copy keeps the argument independent of mDefault while the value is being set.
    const std::vector<double> values = mDefault;
    setTypedValue(values);
}

void DoubleVectorParameter::pushToLinkedValues()
{
    updateLinkedValues(&value_);
}

void DoubleVectorParameter::setValueFromXMLText(kelXMLElement* element, kelValueManager*)
{
    if (!element)
        return;
    if (ParameterXML::setFromPlainText(element, *this)) {
        setDefaultValues(value_);
        return;
    }
    // No value children means an empty list here, and the current numbers are replaced by it.
    const std::vector<double> values = readNumbers(element, ParameterXML::kValue);
    setTypedValue(values);
    const std::vector<double> defaults = readNumbers(element, ParameterXML::kDefault);
    // The fallback uses value_ rather than the numbers just read, so the default takes what was
    // actually stored, after clamping.
    setDefaultValues(defaults.empty() ? value_ : defaults);
}

void DoubleVectorParameter::readRangeFromXML(kelXMLElement* element)
{
    kelXMLElement* minElement = element ? element->getChild(ParameterXML::kMin) : nullptr;
    kelXMLElement* maxElement = element ? element->getChild(ParameterXML::kMax) : nullptr;
    // Both ends are needed; with just one of them the range stays as it was. The casts narrow the
    // bounds, so 0.1 becomes roughly 0.1000000015.
    if (minElement && maxElement)
        setRange(true, float(minElement->getFloatValue(false)), float(maxElement->getFloatValue(false)));
}

void DoubleVectorParameter::writeXMLChildren(kelXMLElement* element)
{
    // The numbers are read as doubles and written as doubles; the range is
    // read narrowed to floats, so it is written as the floats it holds.
    for (double value : value_)
        ParameterXML::addText(element, ParameterXML::kValue, kelTools::formatShortest(value));
    // An empty default writes no children, and reading that back gives the value as the default.
    for (double value : mDefault)
        ParameterXML::addText(element, ParameterXML::kDefault, kelTools::formatShortest(value));
    if (hasRange()) {
        ParameterXML::addText(element, ParameterXML::kMin, kelTools::formatShortest(float(mMinimum)));
        ParameterXML::addText(element, ParameterXML::kMax, kelTools::formatShortest(float(mMaximum)));
    }
    ParameterXML::addLinkName(this, element);
}

void DoubleVectorParameter::setRange(bool useRange, double minimum, double maximum)
{
    // The flag comes first because clamp below does nothing without it. Switching the range off
    // returns early and keeps the old bounds and numbers.
    rangeFlag_ = useRange ? 1 : 0;
    if (!useRange)
        return;
    mMinimum = minimum;
    mMaximum = maximum;
    // Such bounds are still remembered, but the flag goes back to 0, so getMinimum and getMaximum
    // return them while hasRange is false.
    if (minimum > maximum) {
        rangeFlag_ = 0;
        return;
    }
    clamp(value_);
    clamp(mDefault);
}

bool DoubleVectorParameter::setDefaultValues(const std::vector<double>& values)
{
    mDefault = values;
    return clamp(mDefault);
}

bool DoubleVectorParameter::clamp(std::vector<double>& values) const
{
    if (!hasRange())
        return true;
    bool kept = true;
    for (double& value : values) {
        const double clamped = std::min(std::max(value, mMinimum), mMaximum);
        // Tiny corrections are applied but not reported: with maximum 1, the value 1.00000005 is
        // stored as 1 and still counts as kept, while 1.5 makes the result false.
        if (std::fabs(clamped - value) > 1e-7)
            kept = false;
        value = clamped;
    }
    return kept;
}

std::vector<double> DoubleVectorParameter::readNumbers(const kelXMLElement* element, const char* tag)
{
    std::vector<double> numbers;
    for (const kelString& text : ParameterXML::childTexts(element, tag)) {
        // A blank element adds no entry; converting it would put a number into the list that
        // nobody wrote.
        if (!text.isEmpty())
            numbers.push_back(text.toDouble());
    }
    return numbers;
}

} // namespace Vantor
