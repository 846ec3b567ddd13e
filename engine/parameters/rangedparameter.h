// RangedParameter: the part the int and float parameter kinds share: a number
// with a default, kept inside [min, max] while its range is in force (the
// value's constraint flag).
//
// A write converts as the toolkit's number value does, clamps (a value not
// above min becomes min, else one not below max becomes max), stores, passes
// the stored value on to linked values unless it came as "native-no-link",
// announces the change and answers whether the stored value is the one asked
// for. A range whose max lies below min is not put in force.
//
// kClampDefault: the float kind keeps its default inside the range too; the
// int kind leaves its default as it was declared or read.
#pragma once

#include "engine/parameters/parameterxml.h"
#include "engine/parameters/typedparameter.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cmath>

namespace Vantor {

template <typename ValueBase, typename T, bool kClampDefault>
class RangedParameter : public TypedParameter<T, ValueBase>
{
    using Base = TypedParameter<T, ValueBase>;
    using typename Base::Stored;

public:
    using ParameterBase::get;

    void resetToDefault() override { this->setTypedValue(mDefault); }
    void pushToLinkedValues() override { this->updateLinkedValues(&this->value_); }

    void setValueFromXMLText(kelXMLElement* element, kelValueManager*) override
    {
        if (!element)
            return;
        if (ParameterXML::setFromPlainText(element, *this)) {
            mDefault = this->value_;
            return;
        }
        // A missing value element reads as the current value, so value and
        // default stay as they are.
        T value = this->value_;
        T defaultValue = mDefault;
        if (kelXMLElement* valueElement = element->getChild(ParameterXML::kValue)) {
            value = readOr(valueElement, mDefault);
            this->setTypedValue(value);
            defaultValue = value;
        }
        if (kelXMLElement* defaultElement = element->getChild(ParameterXML::kDefault))
            defaultValue = readOr(defaultElement, defaultValue);
        mDefault = kClampDefault ? clamped(defaultValue) : defaultValue;
    }

    void readRangeFromXML(kelXMLElement* element) override
    {
        kelXMLElement* minElement = element ? element->getChild(ParameterXML::kMin) : nullptr;
        kelXMLElement* maxElement = element ? element->getChild(ParameterXML::kMax) : nullptr;
        if (!minElement || !maxElement)
            return;
        setRange(readOr(minElement, mMin), readOr(maxElement, mMax));
    }

    void writeXMLChildren(kelXMLElement* element) override
    {
        ParameterXML::addText(element, ParameterXML::kValue, text(this->value_));
        // What the reader takes besides the value, so a saved model keeps it.
        ParameterXML::addText(element, ParameterXML::kDefault, text(mDefault));
        if (hasRange()) {
            ParameterXML::addText(element, ParameterXML::kMin, text(mMin));
            ParameterXML::addText(element, ParameterXML::kMax, text(mMax));
        }
        ParameterXML::addLinkName(this, element);
    }

    // Stores the range and puts it in force unless max < min; in force, the
    // value (and with kClampDefault the default) is clamped directly, without
    // links or announcement.
    void setRange(T min, T max)
    {
        mMin = min;
        mMax = max;
        this->rangeFlag_ = max < min ? 0 : 1;
        if (!hasRange())
            return;
        this->value_ = clamped(this->value_);
        if (kClampDefault)
            mDefault = clamped(mDefault);
    }

    bool hasRange() const { return this->rangeFlag_ != 0; }
    T getMin() const { return mMin; }
    T getMax() const { return mMax; }
    T getDefault() const { return mDefault; }
    void setDefault(T value) { mDefault = kClampDefault ? clamped(value) : value; }
    T get() const { return this->value_; }

protected:
    RangedParameter(const kelString& name, T defaultValue) : Base(name, defaultValue), mDefault(defaultValue)
    {
    }

    Stored store(const T& requested) override
    {
        this->value_ = clamped(requested);
        return std::fabs(double(this->value_) - double(requested)) < 1e-7 ? Stored::kAsAsked : Stored::kAltered;
    }

    virtual T read(const kelXMLElement* element) const = 0;
    virtual kelString text(T value) const = 0;

private:
    // The element's number, or fallback when its text is no number ("1OO",
    // "1x20", "0,12", nothing): the text is kept for the loader to name.
    T readOr(const kelXMLElement* element, T fallback)
    {
        const kelString figure = element->getText(false).trimmed();
        bool ok = false;
        figure.toDouble(&ok);
        if (ok)
            return read(element);
        this->noteUnreadFigure(element->getName(), element->getText(false), text(fallback));
        return fallback;
    }

    T clamped(T value) const
    {
        if (!hasRange())
            return value;
        if (value <= mMin)
            return mMin;
        if (value >= mMax)
            return mMax;
        return value;
    }

    T mMin = 0;
    T mMax = 0;
    T mDefault;
};

} // namespace Vantor
