// IndivChromosome and DiploidIndivChromosome: an individual's copies of one
// chromosome, as the alleles each copy carries at the chromosome's loci and
// whether the copy is an X (true) or a Y (false).
//
// Plain holders owned by their individual. A map holds an allele only when it
// is an allele of its locus; a Y copy carries the null allele 'N' at the loci
// that are not on the Y. Copies start as X with empty maps.
#pragma once

#include <map>

namespace Vantor {

class Locus;

class IndivChromosome
{
public:
    IndivChromosome() = default;
    virtual ~IndivChromosome();

    std::map<Locus*, char> copy1Alleles;
    bool copy1isX = true;
};

class DiploidIndivChromosome : public IndivChromosome
{
public:
    DiploidIndivChromosome() = default;
    ~DiploidIndivChromosome() override;

    std::map<Locus*, char> copy2Alleles;
    bool copy2isX = true;
};

} // namespace Vantor
