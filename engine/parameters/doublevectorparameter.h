// DoubleVectorParameter: an ordered list of 64-bit numbers ("double
// vector"), optionally kept inside [minimum, maximum] (the constraint flag),
// for lists such as positions or per-entry amounts. As text the numbers are
// joined by "," (no blanks); a part that is no number reads as 0.
//
// A store clamps into the range and reports false when it had to; the
// default is kept inside the range as well.
#pragma once

#include "engine/parameters/typedparameter.h"
#include "toolkit/values/kelvalue.h"

#include <vector>

namespace Vantor {

class DoubleVectorParameter : public TypedParameter<std::vector<double>>
{
public:
    explicit DoubleVectorParameter(const kelString& name);
    // count copies of minimum as value and default; with useRange the range
    // [minimum, maximum] as setRange puts it.
    DoubleVectorParameter(const kelString& name, int count, bool useRange, double minimum,
                          double maximum);

    // "float vector" gives 32-bit floats; "string" the text with precision
    // significant figures.
    // 16 when the other gives no list; shorter 2, longer 4; lists of one
    // length are decided by the first pair of numbers more than 1e-7 apart.
    int compareWith(const std::vector<double>& theirs) const override;
    kelString getTypeName() const override;
    void resetToDefault() override;
    void pushToLinkedValues() override;
    void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager) override;
    void readRangeFromXML(kelXMLElement* element) override;
    // One "ParameterValue" per number, one "DefaultValue" per default
    // number, the range while it is in force, then the link name.
    void writeXMLChildren(kelXMLElement* element) override;

    // The constraint flag becomes useRange; a minimum above the maximum puts
    // no range in force. In force, value and default are clamped in place
    // (no links, no announcement).
    void setRange(bool useRange, double minimum, double maximum);
    // Clamped while the range is in force; false when a number moved.
    bool setDefaultValues(const std::vector<double>& values);

    const std::vector<double>& getValues() const { return value_; }
    const std::vector<double>& getDefaultValues() const { return mDefault; }
    bool hasRange() const { return rangeFlag_ != 0; }
    double getMinimum() const { return mMinimum; }
    double getMaximum() const { return mMaximum; }

private:
    Stored store(const std::vector<double>& requested) override;
    bool writeText(kelString& out, int precision) const override;
    bool readText(const kelString& text) override;
    // "float vector": the numbers as 32-bit floats.
    bool convertOut(void* out, const kelString& type, int precision) const override;
    bool convertIn(const void* in, const kelString& type, bool& stored) override;
    // Clamps the list in place; true when no number moved by more than 1e-7.
    bool clamp(std::vector<double>& values) const;
    static std::vector<double> readNumbers(const kelXMLElement* element, const char* tag);

    double mMinimum = 0;
    double mMaximum = 0;
    std::vector<double> mDefault;
};

} // namespace Vantor
