// ObjectAreaStat ("OBJECT_AREA"): the area all objects of an object
// environment cover at the chosen site (rectangles and circles; lines and
// points cover none), times the scaling factor. No objects (no site, no
// layer, an empty layer) gives nothing at all.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class EnvironmentParameter;

class ObjectAreaStat : public ModelStat
{
public:
    static constexpr const char* kEnvironment = "Environment";

    explicit ObjectAreaStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }

protected:
    void calculate(kelDataPacket& packet) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
};

} // namespace Vantor
