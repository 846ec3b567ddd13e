// Gamete: an individual with a haploid genome, made from a parent and fused
// with another gamete by its species.
//
// Whatever the species' multiplicity, it holds one locus copy per locus and
// one chromosome copy per chromosome; the operations of a second copy answer
// as for a haploid genome or, where there is nothing to answer, raise
// VantorException "Error implementing genetic code".
#pragma once

#include "engine/population/individualimp.h"

namespace Vantor {

class Gamete : public IndividualImp
{
public:
    explicit Gamete(SpeciesImp* species) : IndividualImp(species) {}
    ~Gamete() override;

    bool isGamete() override { return true; }
    // The name forms of the base look the definition up and land here.
    using IndividualImp::getAllele2;
    using IndividualImp::getCopy2AllelesOnChromosome;
    using IndividualImp::getCopy2isX;
    using IndividualImp::setAllele2;
    char getAllele2(Locus* locus) override;
    std::map<Locus*, char> getCopy2AllelesOnChromosome(Chromosome* chromosome) override;
    bool getCopy2isX(Chromosome* chromosome) override;
    using IndividualImp::getGenotype;
    kelString getGenotype(Locus* locus) override;
    DiploidIndivLocus* getDiploidLocusCopy(Locus* locus) override;
    DiploidIndivChromosome* getDiploidChromosomeCopy(Chromosome* chromosome) override;
    void addDiploidChromosomeCopy(Chromosome* chromosome) override;
    using IndividualImp::addLocusCopy;
    void addLocusCopy(Locus* locus, char allele1, char allele2) override;
    void setAllele2(Locus* locus, char allele) override;
    std::vector<std::vector<char>> getDNAFromAlleles() override;
    // The haploid record, without an id.
    void storeToStream(kelStreamable* out) override;

protected:
    bool hasDiploidGenome() override { return false; }
};

} // namespace Vantor
