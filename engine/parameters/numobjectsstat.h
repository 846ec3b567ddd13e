// NumObjectsStat ("NUM_OBJECTS"): the number of objects of an object
// environment at the chosen site; 0 for an environment of another kind,
// without a site or without a layer.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class EnvironmentParameter;

class NumObjectsStat : public ModelStat
{
public:
    static constexpr const char* kEnvironment = "Environment";

    explicit NumObjectsStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }

protected:
    void calculate(kelDataPacket& packet) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
};

} // namespace Vantor
