// EstPopSizeFromObjectsStat ("EST_POP_SIZE"): an estimate of the whole
// population from the individuals found inside the objects of an object
// environment (quadrats): landscape area times the count inside, divided by
// the objects' area, times "Scaling factor". No environment gives 0; an
// environment without objects at the site gives no value; objects that cover
// no area (lines and points only) give 0.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class EnvironmentParameter;

class EstPopSizeFromObjectsStat : public ModelStat
{
public:
    static constexpr const char* kEnvironment = "Environment";

    explicit EstPopSizeFromObjectsStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }

protected:
    void calculate(kelDataPacket& packet) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
};

} // namespace Vantor
