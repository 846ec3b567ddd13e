#include "toolkit/maths/random.h"

#include "toolkit/values/kelmatrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelTools {

int32_t sRandomState = -1;
UniformShuffle sUniformShuffle;

namespace {

constexpr int kTableSize = UniformShuffle::kEntries;
constexpr int kWarmUpSteps = 8;

// Below this many trials the binomial counts trials one by one.
constexpr int kDirectBinomialLimit = 25;

// Process-wide by design: the engine and the toolkit share one stream.
struct GeneratorState
{
    bool normalSparePending = false;
    float normalSpare = 0.0f;
    int binomialTrials = -1;
    float binomialTrialsAsFloat = 0.0f;
    float binomialLogGamma = 0.0f;
    float binomialProbability = -1.0f;
    float binomialComplement = 0.0f;
    float binomialLogProbability = 0.0f;
    float binomialLogComplement = 0.0f;
};

GeneratorState gState;

// ln Gamma(x) by the six-term Lanczos series, as the binomial draw was defined.
float logGamma(float x)
{
    float tmp = x + 5.5f;
    tmp = tmp - (x + 0.5f) * std::log(tmp);
    float series = 1.0f;
    series += 76.18009172947146f / (x + 1.0f);
    series -= 86.50532032941677f / (x + 2.0f);
    series += 24.01409824083091f / (x + 3.0f);
    series -= 1.231739572450155f / (x + 4.0f);
    series += 0.1208650973866179e-2f / (x + 5.0f);
    series -= 0.5395239384953e-5f / (x + 6.0f);
    return float(std::log(2.5066282746310007 * double(series) / double(x)) - double(tmp));
}

// Successes of n trials of probability q <= 0.5.
int binomialCount(int n, float q)
{
    const float mean = float(n) * q;
    if (n < kDirectBinomialLimit) {
        int count = 0;
        for (int j = 0; j < n; ++j) {
            if (randomFloat() < q)
                ++count;
        }
        return count;
    }
    if (mean < 1.0f) {
        // Few successes expected: the Poisson-like product of uniforms.
        const float g = std::exp(-mean);
        float t = 1.0f;
        int j = 0;
        for (; j <= n; ++j) {
            t *= randomFloat();
            if (t < g)
                break;
        }
        return j <= n ? j : n;
    }
    // Rejection with a Lorentzian comparison function.
    GeneratorState& s = gState;
    if (n != s.binomialTrials) {
        s.binomialTrials = n;
        s.binomialTrialsAsFloat = float(n);
        s.binomialLogGamma = logGamma(s.binomialTrialsAsFloat + 1.0f);
    }
    if (q != s.binomialProbability) {
        s.binomialProbability = q;
        s.binomialComplement = 1.0f - q;
        s.binomialLogProbability = std::log(q);
        s.binomialLogComplement = std::log(s.binomialComplement);
    }
    const float en = s.binomialTrialsAsFloat;
    const float sq = std::sqrt(2.0f * mean * s.binomialComplement);
    float em = 0.0f;
    float t = 0.0f;
    do {
        float y = 0.0f;
        do {
            y = std::tan(randomFloat() * 3.14159f);
            em = sq * y + mean;
        } while (em < 0.0f || em >= en + 1.0f);
        em = std::floor(em);
        t = 1.2f * sq * (1.0f + y * y)
            * std::exp(s.binomialLogGamma - logGamma(em + 1.0f) - logGamma(en - em + 1.0f)
                       + em * s.binomialLogProbability + (en - em) * s.binomialLogComplement);
    } while (randomFloat() > t);
    return int(em);
}

// Inverse of the standard normal distribution function at one uniform
// (Abramowitz and Stegun 26.2.23), in double precision.
double standardNormalFromUniform()
{
    const double u = randomFloat();
    const double q = std::min(u, 1.0 - u);
    const double t = std::sqrt(-std::log(q * q));
    const double z = t - (2.515517 + 0.802853 * t + 0.010328 * t * t)
                             / (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
    return u > 0.5 ? z : -z;
}

} // namespace

void reseedUniform()
{
    // Negated in 64 bits (INT_MIN has no 32-bit negation) and reduced by the
    // modulus; a multiple of the modulus would hold the generator at 0.
    int64_t start = -int64_t(sRandomState) % kGeneratorModulus;
    if (start == 0)
        start = 1;
    int32_t state = int32_t(start);
    for (int j = kTableSize + kWarmUpSteps - 1; j >= 0; --j) {
        state = nextGeneratorState(state);
        if (j < kTableSize)
            sUniformShuffle.table[j] = state;
    }
    sRandomState = state;
    sUniformShuffle.output = sUniformShuffle.table[0];
}

void randomFloats(float* out, int count)
{
    if (count <= 0)
        return;
    // The first draw seeds the table where it must; the rest cannot, so the
    // generator is kept at hand and stored once.
    out[0] = randomFloat();
    int32_t state = sRandomState;
    int32_t output = sUniformShuffle.output;
    for (int i = 1; i < count; ++i) {
        state = nextGeneratorState(state);
        output = nextShuffleOutput(output, state);
        out[i] = uniformOfEntry(output);
    }
    sRandomState = state;
    sUniformShuffle.output = output;
}

float randomGaussian(float mean, float standardDeviation)
{
    if (gState.normalSparePending) {
        gState.normalSparePending = false;
        return gState.normalSpare * standardDeviation + mean;
    }
    double u1 = 0.0;
    double u2 = 0.0;
    double s = 0.0;
    do {
        u1 = 2.0 * randomFloat() - 1.0;
        u2 = 2.0 * randomFloat() - 1.0;
        s = u1 * u1 + u2 * u2;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    // Kept unscaled, so it serves the next call whatever that call asks for.
    gState.normalSpare = float(f * u1);
    gState.normalSparePending = true;
    return float(f * u2 * double(standardDeviation) + double(mean));
}

int randomBinomial(int n, float p)
{
    // A NaN probability would never pass the rejection test.
    if (std::isnan(p))
        return 0;
    const float q = p <= 0.5f ? p : 1.0f - p;
    const int count = binomialCount(n, q);
    return q == p ? count : n - count;
}

void shuffleIndices(unsigned n, int32_t* entries)
{
    if (n < 2 || entries == nullptr)
        return;
    for (unsigned i = 0; i + 1 < n; ++i)
        std::swap(entries[i], entries[i + randomInt(n - i)]);
}

void fillStandardNormals(kelMatrix& column)
{
    kelMatrix::Columns data;
    column.getValue(&data, "doublematrix", 0);
    if (data.empty())
        return;
    for (double& element : data[0])
        element = standardNormalFromUniform();
    column.setValue(&data, "doublematrix");
}

void randomMultivariateNormal(int count, const kelMatrix& covariance, const kelMatrix& means,
                              kelMatrix& output)
{
    const int n = means.getRows();
    kelMatrix factor(n, n);
    kelMatrix::cholesky(covariance, factor);
    kelMatrix z(n, 1);
    kelMatrix w(n, 1);
    kelMatrix x(n, 1);
    for (int i = 0; i < count; ++i) {
        fillStandardNormals(z);
        w.multiply(factor, z);
        x.add(w, means);
        output.setRow(i, x);
    }
}

bool isNormalSparePending()
{
    return gState.normalSparePending;
}

} // namespace kelTools
