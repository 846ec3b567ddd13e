// PopSizeSpatialStat ("POP_SIZE_SPATIAL", reported as "POP_SIZE"): the
// population on one side of one spatial object: right of it, left of it,
// above or below it, strictly (an individual level with the object on that
// axis is not counted). No object of that id gives 0.
#pragma once

#include "engine/parameters/objectsideparameters.h"
#include "engine/parameters/popsizestat.h"

namespace Vantor {

class PopSizeSpatialStat : public PopSizeStat
{
public:
    static constexpr const char* kEnvironment = ObjectSideParameters::kEnvironment;
    static constexpr const char* kObjectId = ObjectSideParameters::kObjectId;
    static constexpr const char* kRelativePosition = ObjectSideParameters::kRelativePosition;

    explicit PopSizeSpatialStat(VisibleModel* model);

protected:
    void filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out) override;

private:
    ObjectSideParameters mSide;
};

} // namespace Vantor
