// AverageValueStat ("AVERAGE_OF_VALUES"): the mean of several values the
// model registered under ids ("Value identifiers"), times "Scaling factor".
// Ids that name no value, values that cannot be read as a float and value
// statistics whose calculation led here (itself included) are skipped. The
// mean is taken whenever at least one value was read (so negative values
// average like any others) and is 0 with none. No memory between
// calculations. Linkable as "float".
#pragma once

#include "engine/parameters/modelvaluestat.h"

namespace Vantor {

class StringVectorParameter;

class AverageValueStat : public ModelValueStat
{
public:
    static constexpr const char* kValueIdentifiers = "Value identifiers";

    explicit AverageValueStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }

protected:
    void calculateValues(kelDataPacket& packet) override;

private:
    StringVectorParameter* mValueIdentifiers = nullptr;
};

} // namespace Vantor
