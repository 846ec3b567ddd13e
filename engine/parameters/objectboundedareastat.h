// ObjectBoundedAreaStat ("OBJECT_BOUNDED_AREA"): the land of the chosen site
// on one side of one object: right of it, left of it, above or below it,
// across the whole landscape the other way, times the scaling factor. Another
// side text gives 0; so does a missing site or object.
#pragma once

#include "engine/parameters/modelstat.h"
#include "engine/parameters/objectsideparameters.h"

namespace Vantor {

class ObjectBoundedAreaStat : public ModelStat
{
public:
    explicit ObjectBoundedAreaStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }

protected:
    void calculate(kelDataPacket& packet) override;

private:
    ObjectSideParameters mSide;
};

} // namespace Vantor
