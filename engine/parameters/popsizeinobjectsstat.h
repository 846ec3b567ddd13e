// PopSizeInObjectsStat ("POP_SIZE_IN_OBJECTS", reported as "POP_SIZE"): the
// population inside the objects of an object environment at the chosen
// site, each individual counted once however many objects hold it.
#pragma once

#include "engine/parameters/popsizestat.h"

namespace Vantor {

class EnvironmentParameter;

class PopSizeInObjectsStat : public PopSizeStat
{
public:
    static constexpr const char* kEnvironment = "Environment";

    explicit PopSizeInObjectsStat(VisibleModel* model);

protected:
    void filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
};

} // namespace Vantor
