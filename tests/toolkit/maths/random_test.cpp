// Expected draws come from random_reference.py (beside this file), which
// implements the generator's definition independently of the C++ code.
#include "toolkit/maths/random.h"

#include "toolkit/values/kelmatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Seeds and makes sure no normal spare from an earlier test is waiting.
void freshSeed(int32_t state)
{
    kelTools::sRandomState = state;
    if (kelTools::isNormalSparePending())
        kelTools::randomGaussian(0.0f, 1.0f);
    kelTools::sRandomState = state;
}

// Counts the uniform draws made since a seed by looking the generator's state
// up in the states that the first `horizon` draws of that seed go through.
class UniformCounter
{
public:
    explicit UniformCounter(int32_t seed, int horizon = 20000) : mSeed(seed)
    {
        freshSeed(seed);
        for (int k = 0; k < horizon; ++k) {
            kelTools::randomFloat();
            mStates.push_back(kelTools::sRandomState);
        }
        freshSeed(seed);
    }

    int used() const
    {
        if (kelTools::sRandomState == mSeed)
            return 0;
        const auto it = std::find(mStates.begin(), mStates.end(), kelTools::sRandomState);
        return it == mStates.end() ? -1 : int(it - mStates.begin()) + 1;
    }

private:
    int32_t mSeed;
    std::vector<int32_t> mStates;
};

TEST(Random, UniformDrawsFromKnownStates)
{
    const struct
    {
        int32_t state;
        std::vector<uint32_t> bits;
    } cases[] = {
        {-1, {0x3ED4FDDE, 0x3DBC5817, 0x3F41A41E, 0x3F079A6F, 0x3F6E3116, 0x3EC45A62}},
        {-12345, {0x3F6C51A1, 0x3EAA9231, 0x3E4AA343, 0x3F730D4D}},
        // States that would hold the generator at 0 start it as seed 1 does.
        {0, {0x3ED4FDDE, 0x3DBC5817}},
        {INT_MIN, {0x3ED4FDDE, 0x3DBC5817}},
        {-2147483647, {0x3ED4FDDE, 0x3DBC5817}},
    };
    for (const auto& c : cases) {
        freshSeed(c.state);
        for (size_t i = 0; i < c.bits.size(); ++i)
            EXPECT_EQ(bitsOf(kelTools::randomFloat()), c.bits[i]) << "state " << c.state << " draw " << i;
    }
}

TEST(Random, OneSeedReproducesTheSequence)
{
    freshSeed(-987654);
    std::vector<float> first(2000);
    for (float& v : first)
        v = kelTools::randomFloat();
    freshSeed(-987654);
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(kelTools::randomFloat(), first[i]) << "draw " << i;
}

// A block of draws is the same draws, in order, as one call each, and
// leaves the generator where the calls would: from a seed still to be built
// into the table, and from the middle of a stream.
TEST(Random, BlockOfDrawsEqualsOneDrawAtATime)
{
    struct Case
    {
        int32_t seed;
        int before;
        int count;
    };
    const std::vector<Case> cases{{-5, 0, 0}, {-5, 0, 1},  {-5, 0, 2},  {-5, 0, 16},
                                  {-5, 3, 1}, {-5, 3, 33}, {0, 0, 40},  {-123456, 100, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", after " << c.before
                                        << " draws, " << c.count << " at once");
        freshSeed(c.seed);
        for (int i = 0; i < c.before; ++i)
            kelTools::randomFloat();
        std::vector<float> one(size_t(c.count) + 1);
        for (float& v : one)
            v = kelTools::randomFloat();

        freshSeed(c.seed);
        for (int i = 0; i < c.before; ++i)
            kelTools::randomFloat();
        std::vector<float> block(size_t(c.count));
        kelTools::randomFloats(block.data(), c.count);
        for (size_t i = 0; i < block.size(); ++i)
            ASSERT_EQ(bitsOf(block[i]), bitsOf(one[i])) << "draw " << i;
        EXPECT_EQ(bitsOf(kelTools::randomFloat()), bitsOf(one.back()));
    }
}

TEST(Random, UniformStaysInsideTheOpenInterval)
{
    freshSeed(-1);
    for (int i = 0; i < 20000; ++i) {
        const float v = kelTools::randomFloat();
        if (i == 1285) {
            // The shuffle output 2147483531 rounds to the float below 1
            // (0x3F7FFFFF); it is clamped to 0.99999988.
            EXPECT_EQ(bitsOf(v), 0x3F7FFFFEu);
        }
        ASSERT_GE(v, float(1.0 / 2147483647.0)) << "draw " << i;
        ASSERT_LE(bitsOf(v), 0x3F7FFFFEu) << "draw " << i;
    }
}

// The generator's step is 16807 * state mod 2^31 - 1 for every state a caller
// may write, the extremes of the fold (products whose high and low parts sum
// to the modulus or past it) included; the modulus itself steps to 0, which
// the next draw takes as a request to seed.
TEST(Random, EveryStateStepsToItsProductModuloTheModulus)
{
    const int64_t modulus = 2147483647;
    const int32_t states[] = {1,          2,          16807,      127773,     127774,
                              1073741823, 1073741824, 2147483646, 2147483647, 1043618065,
                              1977654935, 282475249,  2147470000, 65535,      1 << 30};
    for (int32_t state : states) {
        const int64_t expected = int64_t(state) * 16807 % modulus;
        EXPECT_EQ(kelTools::nextGeneratorState(state), int32_t(expected)) << "state " << state;
    }
    // Every state whose product lies just past a multiple of 2^31, where the
    // folded sum reaches the modulus.
    for (int64_t multiple = 1; multiple < 16807; multiple += 97) {
        const int32_t state = int32_t((multiple << 31) / 16807 + 1);
        const int64_t expected = int64_t(state) * 16807 % modulus;
        ASSERT_EQ(kelTools::nextGeneratorState(state), int32_t(expected)) << "state " << state;
    }
    // A state written directly steps the same way inside a draw.
    freshSeed(-1);
    kelTools::randomFloat();
    kelTools::sRandomState = 2147483646;
    kelTools::randomFloat();
    EXPECT_EQ(kelTools::sRandomState, int32_t(int64_t(2147483646) * 16807 % modulus));
}

TEST(Random, IntegerDraws)
{
    freshSeed(-1);
    const unsigned tens[] = {4, 0, 7, 5, 9, 3, 6, 0, 7, 6};
    for (unsigned expected : tens)
        EXPECT_EQ(kelTools::randomInt(10), expected);
    freshSeed(-1);
    const unsigned millions[] = {415999, 91964, 756410, 529700};
    for (unsigned expected : millions)
        EXPECT_EQ(kelTools::randomInt(1000000), expected);

    const UniformCounter counter(-31);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(kelTools::randomInt(1), 0u);
    EXPECT_EQ(kelTools::randomInt(0), 0u);
    EXPECT_EQ(counter.used(), 51); // one uniform each, even for n 0 and 1
}

TEST(Random, NormalDrawsUseThePolarMethodAndItsSpare)
{
    freshSeed(-1);
    const uint32_t standard[] = {0xBF563C0D, 0xBE306A27, 0x3E3F9BC3, 0x3FCEC6BC};
    for (uint32_t expected : standard)
        EXPECT_EQ(bitsOf(kelTools::randomGaussian(0.0f, 1.0f)), expected);

    // The second argument is a standard deviation.
    freshSeed(-1);
    EXPECT_EQ(bitsOf(kelTools::randomGaussian(10.0f, 2.0f)), 0x4105387Eu);
    EXPECT_EQ(bitsOf(kelTools::randomGaussian(10.0f, 2.0f)), 0x411A7CAFu);

    // A first call takes two uniforms per attempt; the second takes none.
    const UniformCounter counter(-5);
    kelTools::randomGaussian(0.0f, 1.0f);
    const int first = counter.used();
    EXPECT_GE(first, 2);
    EXPECT_EQ(first % 2, 0);
    EXPECT_TRUE(kelTools::isNormalSparePending());
    kelTools::randomGaussian(3.0f, 0.5f);
    EXPECT_EQ(counter.used(), first);
    EXPECT_FALSE(kelTools::isNormalSparePending());
}

TEST(Random, ReseedingKeepsTheNormalSpare)
{
    freshSeed(-1);
    EXPECT_EQ(bitsOf(kelTools::randomGaussian(0.0f, 1.0f)), 0xBF563C0Du);
    kelTools::sRandomState = -1;
    // The spare of the old stream comes first, then the new stream starts.
    EXPECT_TRUE(kelTools::isNormalSparePending());
    EXPECT_EQ(bitsOf(kelTools::randomGaussian(0.0f, 1.0f)), 0xBE306A27u);
    EXPECT_EQ(bitsOf(kelTools::randomGaussian(0.0f, 1.0f)), 0xBF563C0Du);
}

TEST(Random, BinomialDrawsAndTheUniformsEachTakes)
{
    const struct
    {
        int n;
        float p;
        std::vector<int> counts;
        std::vector<int> uniforms;
    } cases[] = {
        // Fewer than 25 trials: one uniform per trial.
        {24, 0.5f, {11, 11, 11, 10, 13}, {24, 24, 24, 24, 24}},
        // Mean below 1: the product of uniforms (count + 1 of them).
        {25, 0.01f, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}},
        {50, 0.019f, {0, 1, 1, 0, 4}, {1, 2, 2, 1, 5}},
        // Rejection: two uniforms per attempt.
        {100, 0.4f, {42, 29, 44, 37, 43}, {2, 4, 6, 2, 4}},
        // p above 0.5 is drawn as 1 - p and reflected.
        {100, 0.6f, {58, 71, 56, 63, 57}, {2, 4, 6, 2, 4}},
        {1000, 0.25f, {257, 221, 263, 244, 261}, {2, 4, 6, 2, 4}},
    };
    for (const auto& c : cases) {
        const UniformCounter counter(-7);
        int before = 0;
        for (size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(kelTools::randomBinomial(c.n, c.p), c.counts[i]) << "n " << c.n << " p " << c.p;
            const int now = counter.used();
            EXPECT_EQ(now - before, c.uniforms[i]) << "n " << c.n << " p " << c.p << " draw " << i;
            before = now;
        }
    }
}

TEST(Random, BinomialEdgeCases)
{
    const UniformCounter counter(-3);
    EXPECT_EQ(kelTools::randomBinomial(0, 0.3f), 0);
    EXPECT_EQ(kelTools::randomBinomial(0, 0.7f), 0);
    EXPECT_EQ(kelTools::randomBinomial(-3, 0.3f), 0);
    EXPECT_EQ(kelTools::randomBinomial(-3, 0.7f), -3);
    EXPECT_EQ(kelTools::randomBinomial(100, std::nanf("")), 0);
    EXPECT_EQ(counter.used(), 0);
    EXPECT_EQ(kelTools::randomBinomial(10, 0.0f), 0);
    EXPECT_EQ(kelTools::randomBinomial(10, 1.0f), 10);
    EXPECT_EQ(kelTools::randomBinomial(1000, 0.0f), 0);
    EXPECT_EQ(kelTools::randomBinomial(1000, 1.0f), 1000);
}

TEST(Random, ShuffleIsForwardFisherYates)
{
    {
        const UniformCounter counter(-1);
        int32_t entries[] = {0, 1, 2, 3, 4, 5};
        kelTools::shuffleIndices(6, entries);
        EXPECT_EQ(std::vector<int32_t>(entries, entries + 6), (std::vector<int32_t>{2, 1, 5, 4, 0, 3}));
        EXPECT_EQ(counter.used(), 5);
    }
    const UniformCounter counter(-9);
    int32_t one[] = {7};
    kelTools::shuffleIndices(0, one);
    kelTools::shuffleIndices(1, one);
    EXPECT_EQ(one[0], 7);
    EXPECT_EQ(counter.used(), 0);
    int32_t two[] = {1, 2};
    kelTools::shuffleIndices(2, two);
    EXPECT_EQ(counter.used(), 1);
    EXPECT_TRUE((two[0] == 1 && two[1] == 2) || (two[0] == 2 && two[1] == 1));
}

} // namespace

namespace {

void fill(kelMatrix& m, const char* text)
{
    const kelString value(text);
    ASSERT_TRUE(m.setValue(&value, "string")) << text;
}

TEST(Random, StandardNormalsFillColumnZero)
{
    freshSeed(-1);
    kelMatrix column(4, 2);
    const UniformCounter counter(-1);
    kelTools::fillStandardNormals(column);
    EXPECT_EQ(counter.used(), 4);
    EXPECT_FALSE(kelTools::isNormalSparePending());
    const double expected[] = {-0.2117546947916833, -1.3289587792664914, 0.6945175467554359,
                               0.07432902720809698};
    for (int r = 0; r < 4; ++r) {
        EXPECT_DOUBLE_EQ(column.getAt(r, 0), expected[r]) << "row " << r;
        EXPECT_EQ(column.getAt(r, 1), 0.0);
    }
}

TEST(Random, CorrelatedNormalDraws)
{
    kelMatrix covariance(2, 2);
    kelMatrix means(2, 1);
    fill(covariance, "4,2,2,3");
    fill(means, "1,-1");
    kelMatrix output(3, 2);
    freshSeed(-1);
    kelTools::randomMultivariateNormal(2, covariance, means, output);
    EXPECT_DOUBLE_EQ(output.getAt(0, 0), 0.5764906104166334);
    EXPECT_DOUBLE_EQ(output.getAt(0, 1), -3.091186224265148);
    EXPECT_DOUBLE_EQ(output.getAt(1, 0), 2.3890350935108717);
    EXPECT_DOUBLE_EQ(output.getAt(1, 1), -0.20036533488887454);
    EXPECT_EQ(output.getAt(2, 0), 0.0); // only two draws asked for

    // Draws beyond the output's rows are made but not stored.
    kelMatrix small(1, 2);
    const UniformCounter counter(-1);
    kelTools::randomMultivariateNormal(3, covariance, means, small);
    EXPECT_EQ(counter.used(), 6);
    EXPECT_DOUBLE_EQ(small.getAt(0, 0), 0.5764906104166334);
}

TEST(Random, OneDimensionalNormalHasTheAskedSpread)
{
    kelMatrix covariance(1, 1);
    kelMatrix means(1, 1);
    fill(covariance, "4");
    fill(means, "10");
    const int count = 20000;
    kelMatrix output(count, 1);
    freshSeed(-2024);
    kelTools::randomMultivariateNormal(count, covariance, means, output);
    double sum = 0.0;
    double squares = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += output.getAt(i, 0);
        squares += output.getAt(i, 0) * output.getAt(i, 0);
    }
    const double mean = sum / count;
    const double deviation = std::sqrt(squares / count - mean * mean);
    EXPECT_NEAR(mean, 10.0, 0.05);
    EXPECT_NEAR(deviation, 2.0, 0.05);
}

} // namespace
