/*
 * Holds the settings of a nucleotide string, draws its initial letters and mutates strings passed
 * in by callers. The constructor settles the nucleotide frequencies first, because each random
 * letter is drawn from them, and then takes the initial string from the given text or draws it
 * whole. mutate works in place on the caller's vector and leaves the stored initial string alone.
 * The XML writer leaves out settings that equal the defaults.
 */
#include "engine/population/sequenceimp.h"

#include "engine/core/vantorexception.h"
#include "toolkit/maths/probabilitywalk.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

SequenceImp::SequenceImp(kelString name, MutationRateType type, int32_t length,
                         const std::vector<NucleotideFrequency>* frequencies,
                         const kelString* initialText, bool rna, float rate)
    : mName(std::move(name)), mMutationRateType(type), mMutationRate(rate),
      mLength(length < 0 ? 0 : length), mRna(rna)
{
    if (frequencies) {
        mNucleotideFrequencies = *frequencies;
        float sum = 0.0f;
        for (const NucleotideFrequency& f : mNucleotideFrequencies)
            sum += f.frequency;
        // Scales the frequencies to add up to 1, as the draw compares them with a random number:
        // 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0. A sum of zero is left as it is, which avoids
        // dividing by it.
        if (sum > 0.0f) {
            for (NucleotideFrequency& f : mNucleotideFrequencies)
                f.frequency /= sum;
        }
    } else {
        mNucleotideFrequencies = {{'A', 0.25f}, {rna ? 'U' : 'T', 0.25f}, {'C', 0.25f}, {'G', 0.25f}};
    }
    // The text counts only when its length matches exactly; otherwise it is ignored and the whole
    // sequence is drawn.
    if (initialText && initialText->size() == mLength) {
        mInitialSequence.reserve(size_t(mLength));
        for (char c : *initialText) {
            // Lower case is accepted, and any letter that is not a nucleotide marks a random
            // place: "acNt" keeps A, C and T and draws the third.
            const char upper = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
            const bool nucleotide = upper == 'A' || upper == 'C' || upper == 'G' || upper == 'T'
                                    || upper == 'U';
            mInitialSequence.push_back(nucleotide ? upper : drawNucleotide());
        }
        mFixedInitialSequence = true;
    } else {
        regenerateInitialSequence();
    }
}

SequenceImp::~SequenceImp() = default;

char SequenceImp::drawNucleotide()
{
    const float r = kelTools::randomFloat();
    const int i = kelTools::indexForDraw(
        mNucleotideFrequencies.size(), [this](size_t k) { return mNucleotideFrequencies[k].frequency; },
        r);
    // A negative index means that the draw matched no entry; throwing here also stops the
    // constructor when it is the caller.
    if (i < 0)
        throw VantorException("Fenwold model error");
    return mNucleotideFrequencies[size_t(i)].nucleotide;
}

void SequenceImp::regenerateInitialSequence()
{
    mInitialSequence.clear();
    mInitialSequence.reserve(size_t(mLength));
    for (int32_t i = 0; i < mLength; ++i)
        mInitialSequence.push_back(drawNucleotide());
}

void SequenceImp::mutate(std::vector<char>& nucleotides)
{
    if (mMutationRateType == MUTATION_NONE)
        return;
    for (size_t i = 0; i < nucleotides.size(); ++i) {
        const float r = kelTools::randomFloat();
        // One random number decides both whether and how to mutate. Below the rate, r is spread
        // evenly over three equal parts: with rate 0.3, r = 0.25 gives 2.5 and so kind 2. A rate
        // of 0 never passes the test, so nothing is divided by zero.
        if (mMutationRate > r)
            mutateNucleotide(nucleotides, int(i), int(r / (mMutationRate / 3.0f)));
    }
}

void SequenceImp::mutateNucleotide(std::vector<char>& nucleotides, int position, int kind)
{
    // Rounding in the caller's division can give 3, so a kind out of range is drawn afresh; the
    // inner test covers the same rounding at the top end.
    if (kind < 0 || kind > 2) {
        kind = int(3.0f * kelTools::randomFloat());
        if (kind == 3)
            kind = 0;
    }
    if (position < 0 || size_t(position) >= nucleotides.size())
        return;
    const char x = mRna ? 'U' : 'T';
    char& n = nucleotides[size_t(position)];
    // Each case offers the three other nucleotides, so a mutation always changes a known letter;
    // an unknown one is left alone.
    switch (n) {
    case 'A':
        n = kind == 0 ? x : (kind == 1 ? 'C' : 'G');
        break;
    case 'C':
        n = kind == 0 ? 'A' : (kind == 1 ? x : 'G');
        break;
    case 'G':
        n = kind == 0 ? 'A' : (kind == 1 ? x : 'C');
        break;
    case 'T':
    case 'U':
        n = kind == 0 ? 'A' : (kind == 1 ? 'C' : 'G');
        break;
    default:
        break;
    }
}

kelXMLElement* SequenceImp::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Sequence");
    element->addChild(new kelXMLElement("SequenceName", mName));
    element->addChild(new kelXMLElement("SequenceLength", kelString::fromLong(mLength)));
    if (mMutationRateType == MUTATION_SINGLE_RATE) {
        element->addChild(new kelXMLElement("MutationType", "singlerate"));
        element->addChild(new kelXMLElement("MutationRate", kelTools::formatShortest(mMutationRate)));
    }
    if (mRna)
        element->addChild(new kelXMLElement("IsRNA", "true"));
    bool allEven = true;
    // The exact comparison works because 0.25 has an exact float value, and four equal weights
    // such as 1, 1, 1, 1 also normalise to it.
    for (const NucleotideFrequency& f : mNucleotideFrequencies)
        allEven = allEven && f.frequency == 0.25f;
    if (!allEven) {
        auto* frequencies = new kelXMLElement("InitNucleotideFrequencies");
        for (const NucleotideFrequency& f : mNucleotideFrequencies) {
            kelString tag("Frequency");
            tag.append(kelString::fromChar(f.nucleotide));
            frequencies->addChild(new kelXMLElement(tag, kelTools::formatShortest(f.frequency)));
        }
        element->addChild(frequencies);
    }
    // Only a sequence given as text is written out; a drawn one is left out, so the file does not
    // fix it.
    if (mFixedInitialSequence)
        element->addChild(new kelXMLElement("InitialSequence",
                                            kelString::fromCharVector(mInitialSequence)));
    return element;
}

} // namespace Vantor
