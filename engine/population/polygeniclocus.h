// PolygenicLocus: one locus that a polygenic map sums over, with the allele
// that lowers the value and the one that raises it. Shared by the simple and
// the general polygenic map for reading, writing and checking their
// "LocusUsed" entries. The locus is the species'.
#pragma once

class kelXMLElement;

namespace Vantor {

class IndividualImp;
class LocusImp;
class SpeciesImp;

struct PolygenicLocus
{
    enum Genotype { BOTH_NEGATIVE, BOTH_POSITIVE, OTHER };

    LocusImp* locus = nullptr;
    char negativeAllele = '`';
    char positiveAllele = '`';

    // From a "LocusUsed" element: "LocusName" (required, a locus of the
    // species: an unknown one raises VantorException naming it),
    // "NegativeAllele" (default the locus' lowest allele character) and
    // "PositiveAllele" (default its highest).
    static PolygenicLocus read(const kelXMLElement* locusUsed, SpeciesImp* species);
    // "LocusName", then "PositiveAllele" and "NegativeAllele" each only when
    // it is not the default the reader would give.
    void write(kelXMLElement* locusUsed) const;
    // Both alleles pass the locus, they differ, the locus has exactly two
    // alleles and the additive effect is not negative.
    bool verify(float additiveEffect) const;
    // The individual's diploid copy of the locus, classified; raises
    // VantorException "Error accessing or setting a trait value" without one.
    Genotype genotypeOf(IndividualImp* individual) const;
};

} // namespace Vantor
