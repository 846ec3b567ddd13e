// SequenceImp: a DNA or RNA string of a species with its initial form, its
// nucleotide odds and its per-nucleotide mutation rate.
//
// Invariants: the frequencies sum to 1 (or are all 0, when drawing fails);
// the initial sequence holds `length` upper-case nucleotides; an RNA sequence
// draws U where DNA draws T. Draws use the process-wide uniform generator.
#pragma once

#include "engine/population/sequence.h"
#include "toolkit/xml/kelxmlsaver.h"

namespace Vantor {

class SequenceImp : public Sequence, public kelXMLSaver
{
public:
    // No frequencies gives A, T (U for RNA), C, G at 0.25 each. An initial
    // text of exactly `length` characters is kept (nucleotide letters
    // upper-cased, anything else drawn at random) and marks the sequence
    // fixed; otherwise the initial sequence is drawn.
    SequenceImp(kelString name, MutationRateType type, int32_t length,
                const std::vector<NucleotideFrequency>* frequencies,
                const kelString* initialText, bool rna, float rate);

    kelString getName() override { return mName; }
    MutationRateType getMutationRateType() override { return mMutationRateType; }
    float getMutationRate() override { return mMutationRate; }
    int32_t getLength() override { return mLength; }
    std::vector<char> getInitialSequence() override { return mInitialSequence; }
    std::vector<NucleotideFrequency> getInitialNucleotideFrequencies() override
    {
        return mNucleotideFrequencies;
    }
    bool isRNA() override { return mRna; }

    kelXMLElement* makeXMLRepresentation() override;
    ~SequenceImp() override;

    bool hasFixedInitialSequence() const { return mFixedInitialSequence; }
    void regenerateInitialSequence();
    // Each position mutates with the sequence's rate (nothing without one).
    void mutate(std::vector<char>& nucleotides);
    // Kind 0, 1 or 2 picks one of the three other nucleotides; any other kind
    // is drawn. Bytes that are no nucleotide stay as they are.
    void mutateNucleotide(std::vector<char>& nucleotides, int position, int kind);

private:
    // One nucleotide by the frequencies; VantorException "Fenwold model
    // error" when none has a positive frequency.
    char drawNucleotide();

    kelString mName;
    MutationRateType mMutationRateType;
    float mMutationRate;
    int32_t mLength;
    std::vector<char> mInitialSequence;
    std::vector<NucleotideFrequency> mNucleotideFrequencies;
    bool mRna;
    bool mFixedInitialSequence = false;
};

} // namespace Vantor
