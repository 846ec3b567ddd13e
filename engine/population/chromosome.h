// Chromosome: the published face of a named length of a species' genome on
// which loci sit; at most one chromosome of a species is the X/Y pair.
#pragma once

#include "engine/population/genetictypes.h"
#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class Chromosome
{
public:
    virtual ~Chromosome() = default;

    virtual kelString getName() = 0;
    virtual float getLength() = 0;
    virtual float getCentromereLocation() = 0;
    virtual std::vector<LocusLocation> getLoci() = 0;
    virtual bool isSexChromosome() = 0;
    virtual float getYLength() = 0;
};

} // namespace Vantor
