// The small records and the mutation enumeration shared by the genome
// definitions of a species (sequences, loci, chromosomes).
//
// MutationRateType values are stored in model files and compared by callers,
// so they are fixed.
#pragma once

namespace Vantor {

class Locus;

enum MutationRateType {
    MUTATION_SINGLE_RATE = 0, // sequences: one rate per nucleotide per copy
    MUTATION_MATRIX = 1,      // loci: a per-allele-pair matrix
    MUTATION_NONE = 2
};

struct NucleotideFrequency
{
    char nucleotide;
    float frequency;
};

// A locus and where it sits on its chromosome. The locus is not owned.
struct LocusLocation
{
    Locus* locus;
    float location;
};

} // namespace Vantor
