// Locus: the published face of a gene of a species: its alleles, its
// mutation kind, and the chromosome it sits on (none for an unlinked locus).
#pragma once

#include "engine/population/genetictypes.h"
#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class Allele;
class Chromosome;

class Locus
{
public:
    virtual ~Locus() = default;

    virtual kelString getName() = 0;
    virtual MutationRateType getMutationRateType() = 0;
    virtual bool isAllele(char value) = 0;
    // The locus' own alleles, in order; still owned by the locus.
    virtual std::vector<Allele*> getAlleles() = 0;
    virtual int getAlleleCount() = 0;
    // "" when no allele has the value.
    virtual kelString getAlleleDescription(char value) = 0;
    // Empty when no allele has the value.
    virtual std::vector<char> getAlleleDNA(char value) = 0;
    // Every pair i <= j of alleles as the two-letter text of their values.
    virtual kelStringVector getAllPossibleGenotypes() = 0;
    virtual Chromosome* getChromosome() = 0;
    virtual bool getOnY() = 0;
};

} // namespace Vantor
