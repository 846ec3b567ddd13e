// NonzeroObjectStat ("NONZERO_OBJECTS"): how many objects of a
// quantitative object environment at the chosen site have a number other
// than 0 (beyond 1e-7 either way), or which share of the objects they are.
// 0 for an environment of another kind and for a share of no objects.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class BoolParameter;
class EnvironmentParameter;

class NonzeroObjectStat : public ModelStat
{
public:
    static constexpr const char* kEnvironment = "Environment";
    static constexpr const char* kUseProportions = "Use Proportions";

    explicit NonzeroObjectStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }

protected:
    void calculate(kelDataPacket& packet) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
    BoolParameter* mUseProportions = nullptr;
};

} // namespace Vantor
