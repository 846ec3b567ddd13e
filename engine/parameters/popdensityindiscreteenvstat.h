// PopDensityInDiscreteEnvStat ("POP_DENSITY_IN_DISCRETE_ENV"): the number of
// the statistic's individuals standing in the chosen states of a discrete
// environment, times the scaling factor, per unit of the states' area (0 when
// that area is below 1e-7). When the site keeps a grid layer of another kind
// for the environment, every individual counts, over the whole landscape.
// Without a site or any layer for the environment it is 0.
//
// The population-size and averaged-density statistics over the same states
// derive from it and share its count.
#pragma once

#include "engine/environment/discretestateset.h"
#include "engine/parameters/modelstat.h"

namespace Vantor {

class EnvironmentParameter;
class StringVectorParameter;

class PopDensityInDiscreteEnvStat : public ModelStat
{
public:
    static constexpr const char* kEnvironment = "Environment";
    static constexpr const char* kStates = "Environment states";

    explicit PopDensityInDiscreteEnvStat(VisibleModel* model);
    PopDensityInDiscreteEnvStat(const kelString& statId, VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;

protected:
    struct Census
    {
        int32_t count = 0;
        float area = 0.0f;
    };
    // The individuals in the states and the states' area, as described above.
    Census takeCensus();
    void calculate(kelDataPacket& packet) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
    StringVectorParameter* mStates = nullptr;
    DiscreteStateSet mCounted;
};

} // namespace Vantor
