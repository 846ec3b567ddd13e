/*
 * Keeps a gene's alleles and draws initial and mutated alleles from them. The place of an allele
 * in the vector, which indexOf finds from its value, is also its row and column in the mutation
 * matrix, so the two must keep the same order. The constructor normalises the frequencies and then
 * fills the matrix; later changes through the setters end in normalizeFrequencies or
 * recomputeDiagonal, so that the draws meet weights that sum to 1. The writer turns the matrix
 * back into a single rate.
 */
#include "engine/population/locusimp.h"

#include "engine/core/vantorexception.h"
#include "toolkit/maths/probabilitywalk.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {
// This value is treated apart in two places: mutateAllele leaves it as it is, and the writer
// leaves it out when it comes first in a locus that is not on Y.
const char kNullAllele = 'N';
}

LocusImp::LocusImp(kelString name, MutationRateType type, const std::vector<AlleleImp>& alleles,
                   const std::vector<float>& mutationMatrix, bool onY)
    : mName(std::move(name)), mMutationRateType(type), mOnY(onY), mAlleles(alleles)
{
    normalizeFrequencies();
    // Without mutation the matrix stays empty, which getMutationOdds answers with 0 and
    // setMutationRate refuses.
    if (mMutationRateType == MUTATION_NONE)
        return;
    mMutationRateType = MUTATION_MATRIX;
    const size_t n = mAlleles.size();
    mMutationMatrix.assign(n * n, 0.0f);
    // Both bounds are needed: a short matrix leaves zeros behind and a long one is cut off at n *
    // n. The diagonal passed in does not matter, as it is recomputed below.
    for (size_t i = 0; i < n * n && i < mutationMatrix.size(); ++i)
        mMutationMatrix[i] = mutationMatrix[i];
    recomputeDiagonal();
}

LocusImp::~LocusImp() = default;

int LocusImp::indexOf(char value) const
{
    for (size_t i = 0; i < mAlleles.size(); ++i) {
        if (mAlleles[i].value() == value)
            return int(i);
    }
    return -1;
}

bool LocusImp::isAllele(char value)
{
    return indexOf(value) >= 0;
}

std::vector<Allele*> LocusImp::getAlleles()
{
    std::vector<Allele*> out;
    // The pointers lead into the locus' own vector, so they hold only as long as the locus lives
    // and the vector is not resized.
    for (AlleleImp& allele : mAlleles)
        out.push_back(&allele);
    return out;
}

kelString LocusImp::getAlleleDescription(char value)
{
    const int i = indexOf(value);
    return i < 0 ? kelString("") : mAlleles[size_t(i)].getDescription();
}

std::vector<char> LocusImp::getAlleleDNA(char value)
{
    const int i = indexOf(value);
    return i < 0 ? std::vector<char>() : mAlleles[size_t(i)].getDNASequence();
}

kelStringVector LocusImp::getAllPossibleGenotypes()
{
    kelStringVector out;
    for (size_t i = 0; i < mAlleles.size(); ++i) {
        // Starting at i gives each unordered pair once: alleles A, B and N yield AA, AB, AN, BB,
        // BN and NN.
        for (size_t j = i; j < mAlleles.size(); ++j) {
            kelString genotype = kelString::fromChar(mAlleles[i].getAlleleValue());
            genotype.append(kelString::fromChar(mAlleles[j].getAlleleValue()));
            out.push_back(genotype);
        }
    }
    return out;
}

void LocusImp::setInitialFrequencies(const std::map<char, float>& frequencies)
{
    for (const auto& entry : frequencies) {
        const int i = indexOf(entry.first);
        // Values that are no allele here, and frequencies out of range or NaN, are skipped.
        // Alleles not named keep their present share and are scaled with the rest: with A and B at
        // 0.5 each, setting A to 1 makes the sum 1.5 and leaves A at about 0.667 and B at about
        // 0.333.
        if (i >= 0 && entry.second >= 0.0f && entry.second <= 1.0f)
            mAlleles[size_t(i)].setInitialFrequency(entry.second);
    }
    normalizeFrequencies();
}

void LocusImp::normalizeFrequencies()
{
    float sum = 0.0f;
    for (const AlleleImp& allele : mAlleles)
        sum += allele.getInitialFrequency();
    // A zero total has nothing to scale; dividing would leave NaN behind.
    if (!(sum > 0.0f))
        return;
    for (AlleleImp& allele : mAlleles)
        allele.setInitialFrequency(allele.getInitialFrequency() / sum);
}

void LocusImp::recomputeDiagonal()
{
    const size_t n = mAlleles.size();
    for (size_t row = 0; row < n; ++row) {
        float others = 0.0f;
        for (size_t col = 0; col < n; ++col) {
            if (col != row)
                others += mMutationMatrix[row * n + col];
        }
        // The diagonal is the chance of no change: with 0.1 and 0.1 elsewhere in the row it
        // becomes 0.8.
        mMutationMatrix[row * n + row] = 1.0f - others;
    }
}

bool LocusImp::setMutationRate(float x)
{
    const size_t n = mAlleles.size();
    // The limit keeps the diagonal from going negative: with three alleles a rate of 0.5 leaves 0
    // there, while 0.6 would need 1.2 and is refused. The test of n keeps n - 1 from wrapping
    // round when there are no alleles.
    if (x < 0.0f || mMutationRateType != MUTATION_MATRIX || float(n > 0 ? n - 1 : 0) * x > 1.0f)
        return false;
    for (size_t row = 0; row < n; ++row) {
        for (size_t col = 0; col < n; ++col) {
            if (col != row)
                mMutationMatrix[row * n + col] = x;
        }
    }
    recomputeDiagonal();
    return true;
}

float LocusImp::getMutationOdds(int from, int to) const
{
    const int n = int(mAlleles.size());
    // The indices are checked one by one, because a column past n would otherwise land in the next
    // row of the flat matrix.
    if (mMutationMatrix.empty() || from < 0 || to < 0 || from >= n || to >= n)
        return 0.0f;
    return mMutationMatrix[size_t(from * n + to)];
}

char LocusImp::pickRandomAllele()
{
    const float r = kelTools::randomFloat();
    const int i = kelTools::indexForDraw(
        mAlleles.size(), [this](size_t k) { return mAlleles[k].getInitialFrequency(); }, r);
    // A negative index means that nothing could be drawn; it must not reach the vector as a huge
    // unsigned index.
    if (i < 0)
        throw VantorException("Fenwold model error");
    return mAlleles[size_t(i)].getAlleleValue();
}

void LocusImp::mutateAllele(char& allele)
{
    if (mMutationRateType == MUTATION_NONE || allele == kNullAllele)
        return;
    const int row = indexOf(allele);
    if (row < 0)
        return;
    const size_t n = mAlleles.size();
    const float r = kelTools::randomFloat();
    // The row includes the diagonal, so drawing the same allele again is an ordinary outcome and
    // means no mutation.
    const int col = kelTools::indexForDraw(
        n, [this, row, n](size_t k) { return mMutationMatrix[size_t(row) * n + k]; }, r);
    if (col >= 0)
        allele = mAlleles[size_t(col)].getAlleleValue();
}

char LocusImp::getLowestAlleleValue()
{
    // Values are compared as signed, so the order is the same whether the platform's plain char is
    // signed or not. A locus without alleles answers the starting value, 127 here and -128 for the
    // highest.
    signed char lowest = 127;
    for (const AlleleImp& allele : mAlleles)
        lowest = std::min(lowest, static_cast<signed char>(allele.value()));
    return char(lowest);
}

char LocusImp::getHighestAlleleValue()
{
    signed char highest = -128;
    for (const AlleleImp& allele : mAlleles)
        highest = std::max(highest, static_cast<signed char>(allele.value()));
    return char(highest);
}

std::vector<float> LocusImp::singleRateMatrix(int n, float x)
{
    std::vector<float> matrix(size_t(n > 0 ? n * n : 0), 0.0f);
    for (int row = 0; row < n; ++row) {
        // For three alleles and a rate of 0.1 each row holds 0.9 on the diagonal and 0.05 twice.
        // With one allele there is only the diagonal, so the division by n - 1 = 0 is never
        // reached.
        for (int col = 0; col < n; ++col)
            matrix[size_t(row * n + col)] = row == col ? 1.0f - x : x / float(n - 1);
    }
    return matrix;
}

kelXMLElement* LocusImp::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Locus");
    element->addChild(new kelXMLElement("LocusName", mName));
    if (!mOnY)
        element->addChild(new kelXMLElement("OnYChromosome", "false"));
    // The mutation is kept only as the matrix; every way of making one gives
    // the same odds off the diagonal, so the single rate it came from is
    // (n - 1) times one of them and reads back as the same matrix.
    if (mMutationRateType == MUTATION_MATRIX) {
        const int n = int(mAlleles.size());
        // Undoes the division in singleRateMatrix: 0.05 times 2 gives 0.1 for three alleles. A
        // single allele has no entry (0, 1), so its rate is written as 0.
        const float rate = n > 1 ? getMutationOdds(0, 1) * float(n - 1) : 0.0f;
        element->addChild(new kelXMLElement("MutationType", "singlerate"));
        element->addChild(new kelXMLElement("MutationRate", kelTools::formatShortest(rate)));
    }
    for (size_t i = 0; i < mAlleles.size(); ++i) {
        AlleleImp& allele = mAlleles[i];
        // The reader adds the null allele itself to a locus that is not on Y.
        if (!mOnY && i == 0 && allele.getAlleleValue() == kNullAllele)
            continue;
        auto* child = new kelXMLElement("Allele");
        child->addChild(new kelXMLElement("AlleleValue", kelString::fromChar(allele.getAlleleValue())));
        const kelString description = allele.getDescription();
        if (!description.isEmpty())
            child->addChild(new kelXMLElement("AlleleDescription", description));
        // The normalised share is what gets written: two alleles made with frequency 1 each are
        // stored as 0.5.
        if (allele.getInitialFrequency() != 1.0f)
            child->addChild(new kelXMLElement("InitialFrequency",
                                              kelTools::formatShortest(allele.getInitialFrequency())));
        const std::vector<char> dna = allele.getDNASequence();
        if (!dna.empty())
            child->addChild(new kelXMLElement("DNASequence", kelString::fromCharVector(dna)));
        element->addChild(child);
    }
    return element;
}

} // namespace Vantor
