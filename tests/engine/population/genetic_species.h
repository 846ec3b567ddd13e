// A diploid test species with a few unlinked loci, and individuals of it
// whose genotypes are given as text ("Aa": allele 1 'A', allele 2 'a'), for
// the tests of allele-to-trait maps and of genetic traits.
#pragma once

#include "engine/population/individualimp.h"
#include "engine/population/locusimp.h"
#include "engine/population/speciesimp.h"

#include <memory>
#include <utility>
#include <vector>

namespace GeneticTesting {

using namespace Vantor;

// Loci: "Fur" (A, a), "Multi" (A, b, c), "P1" .. "P3" (a, b), "Tri" (a, b, c).
class GeneticSpecies : public SpeciesImp
{
public:
    GeneticSpecies() : SpeciesImp("Mouse")
    {
        define("Fur", "Aa");
        define("Multi", "Abc");
        define("P1", "ab");
        define("P2", "ab");
        define("P3", "ab");
        define("Tri", "abc");
    }

    LocusImp* locus(const char* name) { return genome().getLocus(name); }

    // An individual holding a diploid copy of each listed locus.
    std::unique_ptr<IndividualImp>
    individual(const std::vector<std::pair<const char*, const char*>>& genotypes)
    {
        std::unique_ptr<IndividualImp> made(new IndividualImp(this));
        for (const auto& entry : genotypes)
            made->addLocusCopy(locus(entry.first), entry.second[0], entry.second[1]);
        return made;
    }

private:
    void define(const char* name, const char* values)
    {
        std::vector<AlleleImp> alleles;
        for (const char* c = values; *c; ++c)
            alleles.emplace_back(*c, "", 1.0f, "");
        addUnlinkedLocus(name, MUTATION_NONE, alleles, 0.0f, {}, true);
    }
};

} // namespace GeneticTesting
