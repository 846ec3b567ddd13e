// DiscreteEnvAreaStat ("DISCRETE_ENV_AREA"): the area the chosen states of a
// discrete environment cover at the chosen site, times the scaling factor.
// Without a site or a layer for the environment it is 0.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class EnvironmentParameter;
class StringVectorParameter;

class DiscreteEnvAreaStat : public ModelStat
{
public:
    static constexpr const char* kEnvironment = "Environment";
    static constexpr const char* kStates = "Environment states for placement";

    explicit DiscreteEnvAreaStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;

protected:
    void calculate(kelDataPacket& packet) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
    StringVectorParameter* mStates = nullptr;
};

} // namespace Vantor
