// Real species for tests and benchmarks: a diploid species with an unlinked
// locus, a sex chromosome carrying an X-only locus, and a sequence, built
// through the species' own genome operations; and a haploid one.
//
// Allele frequencies are chosen so that genotype frequencies are easy to
// predict (Hardy-Weinberg): Coat B 0.7 / b 0.3, Eye R 0.6 / r 0.4.
#pragma once

#include "engine/core/vantorexception.h"
#include "engine/population/alleleimp.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitcreationinfo.h"

namespace SpeciesFixtures {

using namespace Vantor;

// Multiplicity is normally set by the species element; tests choose it.
class TestableSpecies : public SpeciesImp
{
public:
    explicit TestableSpecies(kelString name, short multiplicity = 2) : SpeciesImp(std::move(name))
    {
        setGeneticMultiplicity(multiplicity);
    }
};

inline std::vector<AlleleImp> coatAlleles()
{
    return {AlleleImp('B', "dark", 0.7f, ""), AlleleImp('b', "light", 0.3f, "")};
}

inline std::vector<AlleleImp> eyeAlleles()
{
    return {AlleleImp('R', "red", 0.6f, "ACG"), AlleleImp('r', "white", 0.4f, "")};
}

// "Coat" unlinked; "Eye" on the X part of the sex chromosome "XY"; the fixed
// sequence "Gene". mutate gives every part a mutation rate.
inline void addDiploidGenome(SpeciesImp& species, bool mutate = false)
{
    const MutationRateType type = mutate ? MUTATION_SINGLE_RATE : MUTATION_NONE;
    const float rate = mutate ? 0.1f : 0.0f;
    const kelString bases("ACGTACGTACGT");
    if (!species.addSequence("Gene", type, 12, nullptr, &bases, false, rate)
        || !species.addUnlinkedLocus("Coat", type, coatAlleles(), rate, {}, false))
        throw VantorException("fixture genome refused");
    LocusImp* eye = species.genome().addLocus("Eye", type, eyeAlleles(), rate, {}, false);
    if (!eye
        || !species.addChromosome("XY", 10.0f, 2.0f, {LocusLocation{eye, 6.0f}}, true, 3.0f))
        throw VantorException("fixture chromosome refused");
}

// A quantitative trait with a default value.
inline Trait* addQuantTrait(SpeciesImp& species, const char* name, float value,
                            bool copyParentValues)
{
    TraitCreationInfo info = quantitativeTraitInfo(name, value);
    info.copyParentValues = copyParentValues;
    return species.addTrait(&info, -1);
}

// A "Sex" trait drawn from a distribution, "Male" with probability male.
inline Trait* addDrawnSexTrait(SpeciesImp& species, float male)
{
    TraitCreationInfo info;
    info.name = "Sex";
    info.kind = VARIABLE_DISCRETE;
    info.initType = TRAIT_INIT_DISTRIBUTION;
    info.states = {"Male", "Female"};
    info.stateDistribution = {{"Male", male}, {"Female", 1.0f - male}};
    return species.addTrait(&info, -1);
}

} // namespace SpeciesFixtures
