// Sequence: the published face of a DNA or RNA string of a species: its
// length, mutation rate and the odds of each nucleotide in new individuals.
#pragma once

#include "engine/population/genetictypes.h"
#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <vector>

namespace Vantor {

class Sequence
{
public:
    virtual ~Sequence() = default;

    virtual kelString getName() = 0;
    virtual MutationRateType getMutationRateType() = 0;
    virtual float getMutationRate() = 0;
    virtual int32_t getLength() = 0;
    virtual std::vector<char> getInitialSequence() = 0;
    virtual std::vector<NucleotideFrequency> getInitialNucleotideFrequencies() = 0;
    virtual bool isRNA() = 0;
};

} // namespace Vantor
