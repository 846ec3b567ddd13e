// LocusImp: a gene of a species with its alleles, their initial frequencies
// and the matrix of mutation odds between them.
//
// Ownership: the locus owns its alleles; the chromosome is the species' and
// is only referred to. Invariants: allele values are unique; the initial
// frequencies are normalised to sum 1 whenever they are set (a set of
// frequencies that sums to 0 is left as it is, and drawing from it fails);
// the matrix exists exactly when the type is MUTATION_MATRIX, is n by n in
// allele order (row: allele before, column: allele after) and each diagonal
// entry is 1 minus the rest of its row.
//
// Draws use the process-wide uniform generator, one draw per call.
#pragma once

#include "engine/population/alleleimp.h"
#include "engine/population/locus.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <map>

namespace Vantor {

class LocusImp : public Locus, public kelXMLSaver
{
public:
    // The alleles are copied and their frequencies normalised. For any type
    // but MUTATION_NONE the locus holds a matrix copied from mutationMatrix
    // (n x n, row-major; missing entries count as 0) with its diagonal
    // recomputed, and the type MUTATION_MATRIX.
    LocusImp(kelString name, MutationRateType type, const std::vector<AlleleImp>& alleles,
             const std::vector<float>& mutationMatrix, bool onY);
    LocusImp(const LocusImp&) = delete;
    LocusImp& operator=(const LocusImp&) = delete;

    kelString getName() override { return mName; }
    MutationRateType getMutationRateType() override { return mMutationRateType; }
    bool isAllele(char value) override;
    std::vector<Allele*> getAlleles() override;
    int getAlleleCount() override { return int(mAlleles.size()); }
    kelString getAlleleDescription(char value) override;
    std::vector<char> getAlleleDNA(char value) override;
    kelStringVector getAllPossibleGenotypes() override;
    Chromosome* getChromosome() override { return mChromosome; }
    bool getOnY() override { return mOnY; }

    // The "Locus" element; a reader of it gives this locus back.
    kelXMLElement* makeXMLRepresentation() override;
    ~LocusImp() override;

    void setChromosome(Chromosome* chromosome) { mChromosome = chromosome; }
    void setOnY(bool onY) { mOnY = onY; }
    // Entries in [0, 1] replace the frequency of their allele; then normalised.
    void setInitialFrequencies(const std::map<char, float>& frequencies);
    void normalizeFrequencies();
    // Every off-diagonal entry becomes x. False (nothing changed) when x < 0,
    // when there is no matrix, or when (n - 1) x > 1.
    bool setMutationRate(float x);
    // An initial allele drawn by the frequencies; VantorException "Fenwold
    // model error" when no allele has a positive frequency.
    char pickRandomAllele();
    // Replaces the allele by one drawn from its matrix row. Nothing happens
    // without mutation, for the null allele "N" or for a value that is not an
    // allele of this locus.
    void mutateAllele(char& allele);
    char getLowestAlleleValue();
    char getHighestAlleleValue();

    // Read access for the writer and for tests.
    const std::vector<AlleleImp>& alleles() const { return mAlleles; }
    // Entry (from, to) of the matrix; 0 without one.
    float getMutationOdds(int from, int to) const;

    // The matrix of a single rate x over n alleles: x / (n - 1) off the
    // diagonal, 1 - x on it.
    static std::vector<float> singleRateMatrix(int n, float x);

private:
    int indexOf(char value) const;
    void recomputeDiagonal();

    kelString mName;
    MutationRateType mMutationRateType;
    std::vector<float> mMutationMatrix;
    Chromosome* mChromosome = nullptr;
    bool mOnY;
    std::vector<AlleleImp> mAlleles;
};

} // namespace Vantor
