// PopSizeSpatialStat ("POP_SIZE_SPATIAL", reported as "POP_SIZE"): the
// population on one side of one spatial object: right of it, left of it,
// above or below it, strictly (an individual level with the object on that
// axis is not counted). No object of that id gives 0.
#pragma once

#include "engine/parameters/popsizestat.h"

namespace Vantor {

class EnvironmentParameter;
class StringParameter;

class PopSizeSpatialStat : public PopSizeStat
{
public:
    static constexpr const char* kEnvironment = "Environment";
    static constexpr const char* kObjectId = "Object id";
    static constexpr const char* kRelativePosition = "Relative position";

    explicit PopSizeSpatialStat(VisibleModel* model);

protected:
    void filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
    StringParameter* mObjectId = nullptr;
    StringParameter* mRelativePosition = nullptr;
};

} // namespace Vantor
