// ParameterValueStat ("PARAMETER_VALUE"): the current value of one value the
// model registered under an id (a parameter or statistic with an "Id", or a
// value the model file declares), so that a graph or table can show it. The
// value goes into the float list when it can be linked as a float, else into
// the int list when it can be linked as an int, else into the text list; an
// id that names no value, or a value statistic whose calculation led here,
// leaves the packet empty. No scaling factor; no memory between
// calculations.
#pragma once

#include "engine/parameters/modelvaluestat.h"

namespace Vantor {

class StringParameter;

class ParameterValueStat : public ModelValueStat
{
public:
    static constexpr const char* kParameterId = "Parameter id";

    explicit ParameterValueStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }
    // Only "ParameterID" (the id as its text); no site or species is read.
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;

protected:
    void calculateValues(kelDataPacket& packet) override;

private:
    StringParameter* mParameterId = nullptr;
};

} // namespace Vantor
