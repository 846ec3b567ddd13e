// AverageObjectValueStat ("AVG_OBJECT_VALUE"): the mean number of
// the objects of a quantitative object environment at the chosen site; 0 for
// an environment of another kind and without objects.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class EnvironmentParameter;

class AverageObjectValueStat : public ModelStat
{
public:
    static constexpr const char* kEnvironment = "Environment";

    explicit AverageObjectValueStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }

protected:
    void calculate(kelDataPacket& packet) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
};

} // namespace Vantor
