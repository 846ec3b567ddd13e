/*
 * Answers the second-copy half of the individual interface for a genome that has one copy.
 * Questions with a neutral answer get an empty map, null or true, while reading a second allele or
 * writing second-copy data ends in refuseSecondCopy, which throws. Genotype and DNA are built from
 * the first alleles alone.
 */
#include "engine/population/gamete.h"

#include "engine/core/vantorexception.h"
#include "engine/population/indivlocus.h"
#include "engine/population/locus.h"

namespace Vantor {

namespace {

// Being noreturn, it lets getAllele2 end without a return statement.
[[noreturn]] void refuseSecondCopy()
{
    throw VantorException("Error implementing genetic code");
}

} // namespace

Gamete::~Gamete() = default;

char Gamete::getAllele2(Locus*)
{
    refuseSecondCopy();
}

std::map<Locus*, char> Gamete::getCopy2AllelesOnChromosome(Chromosome*)
{
    return {};
}

bool Gamete::getCopy2isX(Chromosome*)
{
    return true;
}

kelString Gamete::getGenotype(Locus* locus)
{
    return kelString(QByteArray(1, getAllele1(locus)));
}

DiploidIndivLocus* Gamete::getDiploidLocusCopy(Locus*)
{
    return nullptr;
}

DiploidIndivChromosome* Gamete::getDiploidChromosomeCopy(Chromosome*)
{
    return nullptr;
}

void Gamete::addDiploidChromosomeCopy(Chromosome*)
{
    refuseSecondCopy();
}

void Gamete::addLocusCopy(Locus*, char, char)
{
    refuseSecondCopy();
}

void Gamete::setAllele2(Locus*, char)
{
    refuseSecondCopy();
}

std::vector<std::vector<char>> Gamete::getDNAFromAlleles()
{
    std::vector<std::vector<char>> dna;
    for (const auto& entry : locusCopies()) {
        std::vector<char> bases = entry.first->getAlleleDNA(entry.second->allele1);
        // Loci without DNA are skipped, so positions in the result need not match positions in
        // locusCopies().
        if (!bases.empty())
            dna.push_back(std::move(bases));
    }
    return dna;
}

void Gamete::storeToStream(kelStreamable* out)
{
    storeGenome(out, 1);
}

} // namespace Vantor
