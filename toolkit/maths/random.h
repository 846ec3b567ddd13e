// The process-wide random generator and the draws built on it.
//
// Every random decision of the engine and the toolkit comes from one uniform
// generator, randomFloat: a minimal-standard multiplicative congruential
// generator (16807 mod 2^31-1) behind a 32-entry shuffle table. The other
// draws use it and nothing else, so one seed reproduces a whole run, bit for
// bit.
//
// Seeding is a plain write of sRandomState: a value <= 0 makes the next draw
// rebuild the shuffle table from its absolute value (0 and multiples of the
// modulus, which would hold the generator at 0, count as 1). Seeding restarts
// the uniform stream only: a normal deviate left over from the last polar
// step (the "spare") is still handed out by the next randomGaussian, and the
// binomial draw keeps its cached logarithms. isNormalSparePending tells
// whether such a leftover is waiting.
//
// Threads: the state is shared by the whole process and not locked; no two
// threads may draw at the same time (the engine steps models one at a time).
#pragma once

#include <cstdint>

class kelMatrix;

namespace kelTools {

// State of the multiplicative generator; -1 until the engine seeds it, so an
// unseeded process draws the sequence of seed 1.
extern int32_t sRandomState;

// The shuffle table between the multiplicative generator and the draws, and
// the entry it handed out last (0 until the first draw after seeding). Only
// randomFloat and its seeding use them; they are here so that the draw is
// inline, as every random decision goes through it.
struct UniformShuffle
{
    static constexpr int kEntries = 32;
    int32_t output = 0;
    int32_t table[kEntries] = {};
};
extern UniformShuffle sUniformShuffle;

// Rebuilds the shuffle table from the seed in sRandomState (see above).
void reseedUniform();

// The generator's modulus, 2^31 - 1: states run from 1 to one below it.
constexpr int32_t kGeneratorModulus = 2147483647;

// The generator's step, 16807 * state mod 2^31 - 1, exactly, for a state in
// 1 .. 2^31 - 1: as 2^31 leaves 1 over the modulus, the product's bits above
// 31 fold onto those below, and one subtraction brings the sum under the
// modulus.
inline int32_t nextGeneratorState(int32_t state)
{
    const uint32_t modulus = uint32_t(kGeneratorModulus);
    const uint64_t product = uint64_t(uint32_t(state)) * 16807u;
    uint32_t next = uint32_t(product & modulus) + uint32_t(product >> 31);
    if (next >= modulus)
        next -= modulus;
    return int32_t(next);
}

// The uniform an entry of the shuffle table stands for.
inline float uniformOfEntry(int32_t entry)
{
    const float result = float(double(entry) * (1.0 / kGeneratorModulus));
    return double(result) > 0.99999988 ? 0.99999988f : result;
}

// The table's step: the output's top 5 of its 31 bits pick the entry handed
// out next, which the new state replaces.
inline int32_t nextShuffleOutput(int32_t output, int32_t state)
{
    static_assert(UniformShuffle::kEntries == 1 << 5, "one entry per value of 5 bits");
    const uint32_t j = uint32_t(output) >> 26;
    const int32_t next = sUniformShuffle.table[j];
    sUniformShuffle.table[j] = state;
    return next;
}

// Uniform in (0, 1): smallest 1/2147483647, largest 0.99999988; never 0 or 1.
inline float randomFloat()
{
    if (sRandomState <= 0 || sUniformShuffle.output == 0)
        reseedUniform();
    sRandomState = nextGeneratorState(sRandomState);
    sUniformShuffle.output = nextShuffleOutput(sUniformShuffle.output, sRandomState);
    return uniformOfEntry(sUniformShuffle.output);
}

// The next count draws of randomFloat, in order, into out: for a caller that
// draws many at once, which then costs less than as many calls.
void randomFloats(float* out, int count);

// What randomInt makes of the uniform draw u, so that a caller may draw
// ahead and fold later. Inline: a shuffle folds one draw per entry.
inline unsigned intFromUniform(float u, unsigned n)
{
    const unsigned k = unsigned(u * float(n));
    // The float product can round up to n itself.
    return k == n ? 0u : k;
}

// Uniform in 0 .. n-1 (0 for n 0); one uniform draw.
inline unsigned randomInt(unsigned n)
{
    return intFromUniform(randomFloat(), n);
}

// Normal deviate by the polar method; the second argument is the standard
// deviation. Every other call is served by the spare of the call before it.
float randomGaussian(float mean, float standardDeviation);

// Number of successes in n trials of probability p, 0 .. n. A trial count
// below 1 gives 0 for p <= 0.5 and n otherwise; a NaN probability gives 0.
int randomBinomial(int n, float p);

// Permutes n entries in place (forward Fisher-Yates, n-1 uniform draws).
void shuffleIndices(unsigned n, int32_t* entries);

// Column 0 of the matrix receives one standard normal deviate per row, each
// from one uniform by the rational approximation 26.2.23 of Abramowitz and
// Stegun (not the polar method; the normal spare is neither used nor changed).
void fillStandardNormals(kelMatrix& column);

// Row i of output receives draw i of a normal vector with the given means
// (n x 1) and covariance (n x n, factored by Cholesky). A covariance that is
// not positive definite gives non-numbers in the draws; rows that do not fit
// the output are left as they are (their uniforms are still drawn).
void randomMultivariateNormal(int count, const kelMatrix& covariance, const kelMatrix& means,
                              kelMatrix& output);

// Whether randomGaussian holds a spare deviate for its next call; seeding
// does not clear it.
bool isNormalSparePending();

} // namespace kelTools
