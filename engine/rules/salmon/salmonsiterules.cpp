/*
 * Implements site rules that write site traits as a run advances: yearly climate values with
 * noise, list look-ups, averages over part of a year, sums, egg development time and salmon counts
 * or rates. The constructors register parameters and keep their pointers; doRule reads the current
 * values through them and mostly reaches traits through SiteTraitRef, which pairs a site with a
 * trait. The yearly rules place step t within its year by a modulo and do nothing while the year
 * length is below 1. Little is carried between steps: the averaging rule keeps a running sum, and
 * the egg rule keeps a series it loads once.
 */
#include "engine/rules/salmon/salmonsiterules.h"

#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualimp.h"
#include "engine/population/traitkinds.h"
#include "engine/rules/rulefile.h"
#include "engine/rules/salmon/salmonlifecyclerules.h"
#include "engine/rules/salmon/salmonpopulationrules.h"
#include "engine/rules/site/filesiterules.h"
#include "engine/rules/site/unrangedfloat.h"
#include "engine/rules/sitetraitref.h"
#include "toolkit/base/alert.h"
#include "toolkit/maths/random.h"
#include "toolkit/values/kelmatrix.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

IntParameter* addPlainIntSalmonsiterules(ParameterOwnerImp& owner, const char* name, int value = 0)
{
    return owner.addIntParameter(name, false, 0, 0, value);
}

// A reference that is not valid gives an empty list, so callers need to handle only the empty
// case.
std::vector<float> listOf(const SiteTraitRef& ref)
{
    return ref.valid() ? ref.site->getQuantListTraitValue(ref.trait) : std::vector<float>();
}

// One draw of a normal vector around means with the covariance.
std::vector<double> drawNormal(const std::vector<double>& means, const kelMatrix& covariance)
{
    const int n = int(means.size());
    // The generator takes the means as an n by 1 column but returns its single sample as a 1 by n
    // row, hence the swapped indices when reading out.
    kelMatrix meanColumn(n, 1);
    for (int i = 0; i < n; ++i)
        meanColumn.setAt(i, 0, means[size_t(i)]);
    kelMatrix out(1, n);
    kelTools::randomMultivariateNormal(1, covariance, meanColumn, out);
    std::vector<double> values(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = out.getAt(0, i);
    return values;
}

// Writes a constructor's head, so that the braces after each use hold only the parameter
// registrations. The preprocessor ignores namespaces, which is why a definition inside the unnamed
// one still serves the rules below it.
#define VANTOR_SITE_RULE_CONSTRUCTOR(Class, Base)                                                  \
    Class::Class(kelString name, kelString nickname, VisibleModel* model, ModelSiteImp* site)      \
        : Base(std::move(name), std::move(nickname), model, site)

} // namespace

bool YearSiteRule::loadParameters(const std::vector<kelXMLElement*>& parameterElements,
                                  LoadContext& context)
{
    kelStringVector& errors = context.errors;
    // The base load must come first, since it fills the parameters and the year check reads mYear.
    // Derived constructors therefore have to assign mYear before loading. The check is handed the
    // error list but leaves the returned result as the base gave it.
    const bool result = OwningSiteRule::loadParameters(parameterElements, context);
    SalmonYear::reportShortYear(getNickname(), mYear, errors);
    return result;
}

// Counts the site's fish of the trait's species whose state index equals that of the named stage.
// A missing site, species, trait or fish list, a trait that is not discrete, or an unknown stage
// name all give 0, so callers cannot tell these from a stage that holds no fish.
int countInStageSalmonsiterules(SimulationSiteImp* site, SpeciesTraitParameter* stageTrait, const kelString& stage)
{
    Species* species = stageTrait->getSpecies();
    Trait* trait = stageTrait->getTrait();
    if (!site || !species || !trait || trait->getTraitType() != VARIABLE_DISCRETE)
        return 0;
    SimulationSite::IndividualList* fish = site->getIndividuals(species);
    if (!fish)
        return 0;
    // The name is resolved to an index once, before the loop, so each fish costs one integer
    // comparison. Stopping at kNoValue keeps an unknown name from matching fish whose own index is
    // kNoValue.
    const int wanted = heldStateIndex(trait, stage);
    if (wanted == DiscreteTrait::kNoValue)
        return 0;
    int count = 0;
    for (IndividualImp* individual : *fish)
        count += individual->getDiscreteStateIndex(trait) == wanted ? 1 : 0;
    return count;
}

// ---- Set Climate Change Trait ----

VANTOR_SITE_RULE_CONSTRUCTOR(SetClimateChangeTraitSiteRule, YearSiteRule)
{
    mTrait = addSiteTraitParameter("Trait");
    mRate = addUnrangedFloat(*this, "Rate of change", 0.0f);
    mVariance = addUnrangedFloat(*this, "Variance", 0.0f);
    mYear = addPlainIntSalmonsiterules(*this, "Timesteps per year");
    mEnvironment = addSiteTraitParameter("Environment Trait");
    mEnvironmentVariance = addUnrangedFloat(*this, "Environmental variance", 0.0f);
    mCorrelation = addUnrangedFloat(*this, "Correlation", 0.0f);
}

// Acts on the first step of each year and leaves both traits alone in between. The climate value
// is a linear trend plus noise, and the noise can be drawn jointly with that of an environment
// trait.
void SetClimateChangeTraitSiteRule::doRule(uint32_t t)
{
    const int32_t y = mYear->getInt();
    if (y < 1 || t % uint32_t(y) != 0)
        return;
    // Integer division yields whole years elapsed: with y 12 and a rate of 0.5, step 24 gives 2 *
    // 0.5 = 1.0, and step 0 gives no trend.
    float e = float(t / uint32_t(y)) * mRate->getFloat();
    const float v = mVariance->getFloat();
    const float w = mEnvironmentVariance->getFloat();
    const SiteTraitRef environment = SiteTraitRef::of(mEnvironment);
    if (!mEnvironment->getTrait()) {
        e += kelTools::randomGaussian(0.0f, v);
    } else if (v > 0.0f) {
        // Covariance from the correlation: variances 4 and 1 with correlation 0.5 give sqrt(4) *
        // 0.5 = 1.
        const float cov = std::sqrt(w * v) * mCorrelation->getFloat();
        kelMatrix covariance(2, 2);
        covariance.setAt(0, 0, v);
        covariance.setAt(0, 1, cov);
        covariance.setAt(1, 0, cov);
        covariance.setAt(1, 1, w);
        // The trend goes in as the mean of the first component, so draw[0] already contains it and
        // replaces e instead of being added to it.
        const std::vector<double> draw = drawNormal({e, 0.0}, covariance);
        environment.set(float(draw[1]));
        e = float(draw[0]);
    } else {
        // With no climate variance there is nothing to correlate: the environment gets its own
        // noise and e stays the bare trend.
        environment.set(kelTools::randomGaussian(0.0f, w));
    }
    SiteTraitRef::of(mTrait).set(e);
}

// ---- Set Climate Change Values Array ----

VANTOR_SITE_RULE_CONSTRUCTOR(SetClimateChangeValuesArraySiteRule, YearSiteRule)
{
    mEnvironment1 = addSiteTraitParameter("Environment 1 list trait");
    mVariance1Env = addUnrangedFloat(*this, "Environment 1 variance", 0.0f);
    mEnvironment2 = addSiteTraitParameter("Environment 2 list trait");
    mVariance2Env = addUnrangedFloat(*this, "Environment 2 variance", 0.0f);
    mClimate = addSiteTraitParameter("Climate 1 list trait");
    mRate = addUnrangedFloat(*this, "Rate of change 1", 0.0f);
    mVariance = addUnrangedFloat(*this, "Variance 1", 0.0f);
    mCorrelation1 = addUnrangedFloat(*this, "Correlation env 1 climate", 0.0f);
    mCorrelation2 = addUnrangedFloat(*this, "Correlation env 2 climate", 0.0f);
    mCorrelation12 = addUnrangedFloat(*this, "Correlation env 1 env 2", 0.0f);
    mYear = addPlainIntSalmonsiterules(*this, "Timesteps per year");
}

// Prepares the whole run's lists in one go. For each year it draws one climate value and one shift
// per environment list, then applies them to every step of that year.
void SetClimateChangeValuesArraySiteRule::doRule(uint32_t t)
{
    const int32_t y = mYear->getInt();
    SimulationSiteImp* own = getSimulationSite();
    // Only step 0 does the work, because the environment lists are overwritten by their shifted
    // versions; a second pass would add noise on top of noise.
    if (t != 0 || y < 1 || !own)
        return;
    Trait* env1Trait = mEnvironment1->getTrait();
    Trait* env2Trait = mEnvironment2->getTrait();
    const std::vector<float> e1 = env1Trait ? own->getQuantListTraitValue(env1Trait) : std::vector<float>();
    const std::vector<float> e2 = env2Trait ? own->getQuantListTraitValue(env2Trait) : std::vector<float>();
    const float q1 = mVariance1Env->getFloat();
    const float q2 = env2Trait ? mVariance2Env->getFloat() : 0.01f;
    const float r = mRate->getFloat();
    const float v = mVariance->getFloat();
    const SiteTraitRef climate = SiteTraitRef::of(mClimate);
    std::vector<float> c;
    std::vector<float> n1;
    std::vector<float> n2;
    // The first environment list sets the length of the results. Without that trait n is 0, no
    // block runs, and empty lists are stored in the other traits. The signed type matters here: n
    // - 1 becomes -1 and ends the loop at once, where an unsigned size would wrap round.
    const int64_t n = int64_t(e1.size());
    // Blocks are years, and the bound n - 1 leaves out the last entry: 9 entries with y 4 give
    // blocks at 0 and 4 and results of 8 entries.
    for (int64_t block = 0; block < n - 1; block += y) {
        const float m = float(block / y) * r;
        double f = m;
        double g = 0.0;
        double h = 0.0;
        if (v > 0.0f) {
            kelMatrix covariance(3, 3);
            // Order of rows and columns: climate, environment 1, environment 2, matching draw[0]
            // to draw[2] below. Only the upper triangle is filled in; the loop mirrors it, so the
            // zeros below the diagonal are never read.
            const double values[3][3] = {
                {v, std::sqrt(q1 * v) * mCorrelation1->getFloat(),
                 std::sqrt(q2 * v) * mCorrelation2->getFloat()},
                {0, q1, std::sqrt(q2 * q1) * mCorrelation12->getFloat()},
                {0, 0, q2}};
            for (int i = 0; i < 3; ++i)
                for (int k = i; k < 3; ++k) {
                    covariance.setAt(i, k, values[i][k]);
                    covariance.setAt(k, i, values[i][k]);
                }
            const std::vector<double> draw = drawNormal({m, 0.0, 0.0}, covariance);
            f = draw[0];
            g = draw[1];
            h = draw[2];
        } else {
            // Without climate variance f keeps the trend value m, and the two environment shifts
            // are drawn independently, so the correlations have no effect.
            g = kelTools::randomGaussian(0.0f, q1);
            h = kelTools::randomGaussian(0.0f, q2);
        }
        // The second bound cuts the final year short when n - 1 is not a multiple of y.
        for (int64_t i = 0; i < y && block + i < n - 1; ++i) {
            n1.push_back(float(e1[size_t(block + i)] + g));
            c.push_back(float(f));
        }
        // The second list may be shorter than the first; its result then simply ends where its
        // data ends.
        if (env2Trait)
            for (int64_t i = 0; i < y && block + i < n - 1 && block + i < int64_t(e2.size()); ++i)
                n2.push_back(float(e2[size_t(block + i)] + h));
    }
    if (env1Trait)
        own->setQuantListTraitValue(env1Trait, n1);
    if (env2Trait)
        own->setQuantListTraitValue(env2Trait, n2);
    if (climate.valid())
        climate.site->setQuantListTraitValue(climate.trait, c);
}

// ---- Set Trait From List By Time ----

VANTOR_SITE_RULE_CONSTRUCTOR(SetTraitFromListByTimeSiteRule, OwningSiteRule)
{
    mTrait = addSiteTraitParameter("Trait");
    mList = addSiteTraitParameter("List trait");
}

// Entry t of the list becomes the trait's value at step t, written to the rule's own site even if
// the list belongs to another.
void SetTraitFromListByTimeSiteRule::doRule(uint32_t t)
{
    SimulationSiteImp* own = getSimulationSite();
    Trait* trait = mTrait->getTrait();
    if (!own || !trait)
        return;
    const std::vector<float> list = listOf(SiteTraitRef::of(mList));
    // Past the end the last entry is held: a list of 3 read at step 7 gives entry 2. An empty list
    // gives 0.
    const float value = list.empty() ? 0.0f : list[std::min<size_t>(t, list.size() - 1)];
    own->setQuantTraitValue(trait, value);
}

// ---- Average Trait Timeperiod ----

VANTOR_SITE_RULE_CONSTRUCTOR(AverageTraitTimePeriodSiteRule, YearSiteRule)
{
    mInput = addSiteTraitParameter("Input trait");
    mOutput = addSiteTraitParameter("Output trait");
    mStart = addPlainIntSalmonsiterules(*this, "Start time");
    mEnd = addPlainIntSalmonsiterules(*this, "End time");
    mYear = addPlainIntSalmonsiterules(*this, "Timesteps per year");
}

// Averages the input over the steps from start to end of each year, both included, and writes the
// output once, on the end step. In between, the sum lives in mSum, so the rule has to run on every
// step of the window.
void AverageTraitTimePeriodSiteRule::doRule(uint32_t t)
{
    const int32_t y = mYear->getInt();
    if (y < 1)
        return;
    const auto s = int64_t(t % uint32_t(y));
    const int64_t start = mStart->getInt();
    const int64_t end = mEnd->getInt();
    // A start later than the end means a window running over the turn of the year: start 10 and
    // end 2 with y 12 accept steps 10, 11, 0, 1 and 2.
    const bool inside = start <= end ? (start <= s && s <= end) : (s >= start || s <= end);
    if (!inside)
        return;
    // The reset precedes the addition so that the start step's own value counts. With start equal
    // to end, reset, addition and output all happen in the same step.
    if (s == start)
        mSum = 0.0f;
    mSum += SiteTraitRef::of(mInput).get();
    if (s == end) {
        // Length of the window with both ends included. For the wrapped case of start 10, end 2
        // and y 12 this is 12 + 1 + 2 - 10 = 5.
        const int64_t count = start <= end ? end - start + 1 : y + 1 + end - start;
        mSum = mSum / float(count);
        SiteTraitRef::of(mOutput).set(mSum);
    }
}

// ---- Add Trait Values ----

VANTOR_SITE_RULE_CONSTRUCTOR(AddTraitValuesSiteRule, OwningSiteRule)
{
    mIncrement = addSiteTraitParameter("Increment trait");
    mTarget = addSiteTraitParameter("Add to trait");
}

void AddTraitValuesSiteRule::doRule(uint32_t)
{
    RuleActs::guarded([&] {
        const SiteTraitRef increment = SiteTraitRef::of(mIncrement);
        const SiteTraitRef target = SiteTraitRef::of(mTarget);
        // Adds in place, so the target accumulates from step to step unless something else resets
        // it. If either trait is not quantitative, the target keeps its value.
        if (increment.isQuantitative() && target.isQuantitative())
            target.set(target.get() + increment.get());
    });
}

// ---- Calculate Egg Development Time ----

VANTOR_SITE_RULE_CONSTRUCTOR(CalculateEggDevelopmentTimeSiteRule, YearSiteRule)
{
    mFilename = addStringParameter("Filename", false, nullptr, kelString());
    mStart = addPlainIntSalmonsiterules(*this, "Start time");
    mEnd = addPlainIntSalmonsiterules(*this, "End time");
    mAdvance = addPlainIntSalmonsiterules(*this, "Advance calculation time");
    mA = addUnrangedFloat(*this, "A", 1.0f);
    mB = addUnrangedFloat(*this, "B", 1.0f);
    mOutput = addSiteTraitParameter("Output trait");
    mYear = addPlainIntSalmonsiterules(*this, "Timesteps per year");
}

// Computes a * b^mean, where mean is the average of the series between start and end, on the one
// step per year that lies advance steps before start. On other steps, for an empty series or for y
// below 1, it returns false and leaves value untouched.
bool CalculateEggDevelopmentTimeSiteRule::valueAt(const std::vector<float>& series, uint32_t t,
                                                  int32_t y, int32_t start, int32_t end,
                                                  int32_t advance, float a, float b, float& value)
{
    if (series.empty() || y < 1)
        return false;
    const auto n = int64_t(series.size());
    // Steps beyond the series start it again from the beginning. The position in the year is then
    // taken from tp, so it agrees with t % y only if the series covers whole years.
    const int64_t tp = int64_t(t) >= n ? int64_t(t) % n : int64_t(t);
    // With start 3 and advance 1 the calculation falls on step 2 of the year. A negative result is
    // moved up by one year so that it can match a remainder.
    int64_t d = int64_t(start) - advance;
    if (d < 0)
        d += y;
    if (tp % y != d)
        return false;
    const int64_t base = (tp / y) * y;
    const int64_t s = base + start;
    int64_t e = base + end;
    // An end at or before the start belongs to the following year: start 10, end 2 and y 12 in the
    // first year cover entries 10 to 14.
    if (end <= start)
        e += y;
    double sum = 0.0;
    int64_t count = 0;
    // The window may run beyond the series, so indices wrap to its beginning. Adding n before the
    // second modulo keeps the index non-negative even for a negative i, where the C++ remainder
    // would be negative.
    for (int64_t i = s; i <= e; ++i, ++count)
        sum += series[size_t(((i % n) + n) % n)];
    // A window without entries counts as mean 0, which makes the value a, since b^0 is 1.
    const float mean = count > 0 ? float(sum / double(count)) : 0.0f;
    value = a * std::pow(b, mean);
    return true;
}

void CalculateEggDevelopmentTimeSiteRule::doRule(uint32_t t)
{
    // The flag is set before reading, so a file that cannot be read raises the alert once and not
    // on every step. The series then receives no numbers from it.
    if (!mLoaded) {
        mLoaded = true;
        kelString text;
        if (RuleFile::readText(getModel(), mFilename->getString(), text))
            mSeries = SetTraitFromFileSiteRule::parseNumbers(text);
        else
            kelTools::alert("MODEL ERROR", "Site rule '" + getNickname() + "': the temperature file '" +
                                               mFilename->getString() +
                                               "' cannot be read in the experiment or lab folder.");
    }
    float value = 0.0f;
    if (valueAt(mSeries, t, mYear->getInt(), mStart->getInt(), mEnd->getInt(), mAdvance->getInt(),
                mA->getFloat(), mB->getFloat(), value))
        SiteTraitRef::of(mOutput).set(value);
}

// ---- Calculate Salmon Density Dependence ----

VANTOR_SITE_RULE_CONSTRUCTOR(CalculateSalmonDensityDependenceSiteRule, YearSiteRule)
{
    mTimestep = addPlainIntSalmonsiterules(*this, "Timestep", 1);
    mMigration = addPlainIntSalmonsiterules(*this, "Migration base time");
    mEmergence = addUnrangedFloat(*this, "Egg emergence time", 0.0f);
    mCapacity = addPlainIntSalmonsiterules(*this, "Carrying capacity", 10);
    mProductivity = addUnrangedFloat(*this, "Productivity", 1.0f);
    mYear = addPlainIntSalmonsiterules(*this, "Timesteps per year");
    mStage = addSpeciesTraitParameter("Stage trait");
    mStageName = addStringParameter("Stage", false, nullptr, "Juvenile");
    mOutput = addSiteTraitParameter("Output trait");
}

// Once a year, on the chosen step, turns the Beverton-Holt survival of the counted fish into a
// rate per time step and stores it.
void CalculateSalmonDensityDependenceSiteRule::doRule(uint32_t t)
{
    const int32_t y = mYear->getInt();
    if (y < 1 || int64_t(t % uint32_t(y)) != int64_t(mTimestep->getInt()))
        return;
    const int n = countInStageSalmonsiterules(getSimulationSite(), mStage, mStageName->getString());
    // Leaving here keeps the previous output when no fish are counted and avoids dividing by a
    // count of 0 in the survival formula.
    if (n == 0)
        return;
    const float s =
        DensityDependentSurvivalPopRule::survival(n, mCapacity->getInt(), mProductivity->getFloat());
    // Spreads the survival evenly on a log scale, so that exp(rate * duration) gives s again. Ten
    // fish with capacity 10 and productivity 1 survive at 0.5; with migration at 10 and emergence
    // at 3 the rate is ln(0.5) / 7, about -0.099. Survival below 1 gives a negative rate when
    // migration comes after emergence.
    const float rate = std::log(s) / (float(mMigration->getInt()) - mEmergence->getFloat());
    SiteTraitRef::of(mOutput).set(rate);
}

// ---- Store Salmon Density ----

VANTOR_SITE_RULE_CONSTRUCTOR(StoreSalmonDensitySiteRule, OwningSiteRule)
{
    mStage = addSpeciesTraitParameter("Stage trait");
    mStageName = addStringParameter("Stage", false, nullptr, "Juvenile");
    mOutput = addSiteTraitParameter("Output trait");
}

// Runs on every step and counts the fish on the output trait's site, which need not be the rule's
// own.
void StoreSalmonDensitySiteRule::doRule(uint32_t)
{
    const SiteTraitRef output = SiteTraitRef::of(mOutput);
    Trait* stage = mStage->getTrait();
    // The setup is tested here although the count repeats part of it: a wrong setup leaves the
    // output alone, while a count of 0 in a proper setup is written.
    if (!output.valid() || !mStage->getSpecies() || !stage || stage->getTraitType() != VARIABLE_DISCRETE)
        return;
    output.set(float(countInStageSalmonsiterules(output.site, mStage, mStageName->getString())));
}

// ---- Calculate Spawning Ne ----

VANTOR_SITE_RULE_CONSTRUCTOR(CalculateSpawningNeSiteRule, OwningSiteRule)
{
    for (const char* name : {"Ne trait", "Variance scaler trait", "Sum reproductive age trait",
                             "Num eggs accum trait", "Num eggs sq accum trait", "Num spawners trait"})
        addSiteTraitParameter(name);
    addBoolParameter("Change variance scaler", true);
    addPlainIntSalmonsiterules(*this, "Timestep", 1);
    addPlainIntSalmonsiterules(*this, "Timesteps per year");
    addBoolParameter("Ne equals Nb", false);
}

void CalculateSpawningNeSiteRule::doRule(uint32_t)
{
    // No computation is settled for this rule; a known name does nothing.
}

} // namespace Vantor
