// GenomeDefinitions: a species' sequences, loci and chromosomes, kept in maps
// by name (byte-wise order), with the checks every new definition passes and
// the readers of their model-file elements.
//
// Ownership: every definition made here is owned here and deleted with it.
// A check or a read that fails creates nothing and leaves nothing half-made:
// the loci that a refused chromosome element defined are taken out again.
// The species embeds one and adds what is its own (the genetic "Sex" trait of
// a sex chromosome, the unlinked-locus list).
#pragma once

#include "engine/population/chromosomeimp.h"
#include "engine/population/locusimp.h"
#include "engine/population/sequenceimp.h"

#include <cstdint>
#include <map>

class kelXMLElement;

namespace Vantor {

class GenomeDefinitions
{
public:
    // Longest sequence a model file may declare; longer ones are refused.
    static const int32_t kMaxSequenceLength = 1 << 20;

    GenomeDefinitions() = default;
    GenomeDefinitions(const GenomeDefinitions&) = delete;
    GenomeDefinitions& operator=(const GenomeDefinitions&) = delete;
    ~GenomeDefinitions();

    // Null (nothing made) when the name is taken or a check fails.
    SequenceImp* addSequence(const kelString& name, MutationRateType type, int32_t length,
                             const std::vector<NucleotideFrequency>* frequencies,
                             const kelString* initialText, bool rna, float rate);
    // With a single rate the matrix is built from it; with MUTATION_MATRIX
    // the given matrix (n x n, row-major) is used.
    LocusImp* addLocus(const kelString& name, MutationRateType type,
                       const std::vector<AlleleImp>& alleles, float rate,
                       const std::vector<float>& matrix, bool onY);
    ChromosomeImp* addChromosome(const kelString& name, float length, float centromereLocation,
                                 const std::vector<LocusLocation>& loci, bool sexChromosome,
                                 float yLength);
    // Takes a locus out and deletes it (no chromosome may name it).
    void removeLocus(const kelString& name);

    SequenceImp* getSequence(const kelString& name) const;
    LocusImp* getLocus(const kelString& name) const;
    ChromosomeImp* getChromosome(const kelString& name) const;
    const std::map<kelString, SequenceImp*>& sequences() const { return mSequences; }
    const std::map<kelString, LocusImp*>& loci() const { return mLoci; }
    // Changes whenever a locus is added or removed (never 0), so that a
    // locus found by name may be kept until then.
    uint64_t getLociStamp() const { return mLociStamp; }
    const std::map<kelString, ChromosomeImp*>& chromosomes() const { return mChromosomes; }

    // The element readers: each appends its messages to errors and answers
    // the definition made, or null. diploid decides whether "SexChromosome"
    // counts.
    SequenceImp* loadSequence(const kelXMLElement* element, const kelString& speciesName,
                              kelStringVector* errors);
    LocusImp* loadLocus(const kelXMLElement* element, const kelString& speciesName,
                        kelStringVector* errors);
    ChromosomeImp* loadChromosome(const kelXMLElement* element, const kelString& speciesName,
                                  bool diploid, kelStringVector* errors);

private:
    std::map<kelString, SequenceImp*> mSequences;
    std::map<kelString, LocusImp*> mLoci;
    uint64_t mLociStamp = 1;
    std::map<kelString, ChromosomeImp*> mChromosomes;
};

} // namespace Vantor
