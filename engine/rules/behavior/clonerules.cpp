/*
 * Lets an individual make copies of itself under five rules that differ in how they arrive at the
 * number of clones. Constructors declare the parameters through initParameters, and doRule reads
 * their values at each call. A rule notes the parent's energy or trait values before reproducing,
 * because the split afterwards needs the amounts from before. The clones pass from the
 * reproduction step to the split through mOffspring.
 */
#include "engine/rules/behavior/clonerules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

using RuleActs::guarded;
using RuleActs::isUnset;

namespace {

FloatParameter* addCount(ParameterOwnerImp& owner, const char* name)
{
    // The arguments after the flag are the lower limit, the upper limit and the default, so a
    // count left alone expects no offspring.
    return owner.addFloatParameter(name, true, 0.0f, 1e37f, 0.0f);
}

FloatParameter* addDistance(ParameterOwnerImp& owner)
{
    // The false flag leaves the 0 to 0 limits out of use; the default of 1 would lie outside them.
    return owner.addFloatParameter("Offspring distance", false, 0.0f, 0.0f, 1.0f);
}

FloatParameter* addTimestepFactor(ParameterOwnerImp& owner)
{
    // Zero is within the range, so a rule that divides by this factor has to test it first. The
    // default of 1 leaves a rate as it is.
    return owner.addFloatParameter("Timestep factor", true, 0.0f, 1e37f, 1.0f);
}

} // namespace

// ---- Simple Clone ----

SimpleCloneBehRule::SimpleCloneBehRule(kelString name, kelString nickname, VisibleModel* model,
                                       SpeciesImp* species)
    : ReproductionBehRule(std::move(name), std::move(nickname), model, species)
{
    // Virtual dispatch does not reach a derived class during construction, so each constructor
    // names its own version and declares just the parameters its class adds.
    SimpleCloneBehRule::initParameters();
}

void SimpleCloneBehRule::initParameters()
{
    mNumber = addCount(*this, "Number of offspring");
    mDistance = addDistance(*this);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
    mTimestepFactor = addTimestepFactor(*this);
}

bool SimpleCloneBehRule::cloneExpected(IndividualImp* individual, SimulationSiteImp* site)
{
    // Read before reproduction, because splitEnergy works from the amount the parent had at the
    // start.
    const float energy = energyOf(individual);
    const bool lives = reproduceExpected(individual, site, mNumber->getFloat(), mDistance,
                                         mCopyTraits, mOffspring, nullptr);
    // Runs before lives is returned, so the split takes place whether or not the parent survived.
    splitEnergy(energy, mOffspring, individual, site);
    return lives;
}

bool SimpleCloneBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        // An individual that is not eligible is still alive, hence true and not false.
        if (!checkAge(individual) || !checkEnergy(individual))
            return true;
        return cloneExpected(individual, site);
    });
}

// ---- Probabilistic Clone ----

ChanceCloneBehRule::ChanceCloneBehRule(kelString name, kelString nickname, VisibleModel* model,
                                       SpeciesImp* species)
    : SimpleCloneBehRule(std::move(name), std::move(nickname), model, species)
{
    ChanceCloneBehRule::initParameters();
}

void ChanceCloneBehRule::initParameters()
{
    // The base constructor has already declared the Simple Clone parameters, so only the
    // probability is added, after them.
    mProbability = addFloatParameter("Probability of reproducing", true, 0.0f, 1.0f, 0.0f);
}

bool ChanceCloneBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        if (!checkAge(individual) || !checkEnergy(individual))
            return true;
        // With a probability of 0.25 a draw of 0.1 clones and a draw of 0.6 does not. The draw
        // comes after the age and energy checks, so individuals that fail them do not use it up.
        if (kelTools::randomFloat() <= mProbability->getFloat())
            return cloneExpected(individual, site);
        return true;
    });
}

// ---- Age-Specific Clone ----

AgeSpecificCloneBehRule::AgeSpecificCloneBehRule(kelString name, kelString nickname,
                                                 VisibleModel* model, SpeciesImp* species)
    : ReproductionBehRule(std::move(name), std::move(nickname), model, species)
{
    AgeSpecificCloneBehRule::initParameters();
}

void AgeSpecificCloneBehRule::initParameters()
{
    mRates = addDoubleVectorParameter("Fertility rates", true, 1, 0.0, 1e37);
    // The lower limit of 1 keeps the division by the class size in doRule from dividing by zero.
    mClassSize = addIntParameter("Age class size", true, 1, RuleActs::kMaxCount, 1);
    mDistance = addDistance(*this);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
    mTimestepFactor = addTimestepFactor(*this);
}

bool AgeSpecificCloneBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        if (!checkAge(individual) || !checkEnergy(individual))
            return true;
        Trait* age = individual->getSpecies()->getAgeTrait();
        const float factor = mTimestepFactor->getFloat();
        // Written as a negated comparison so that NaN is turned away along with zero, before the
        // rate is divided by the factor.
        if (!age || !(factor > 0.0f))
            return true;
        const float value = individual->getQuantTraitValue(age);
        if (isUnset(value))
            return true;
        // The age picks a class by whole multiples of the class size: age 7 with size 3 gives
        // 2.33, cut to 2, which is the third rate.
        const double index = std::trunc(double(value) / double(mClassSize->getInt()));
        const std::vector<double>& rates = mRates->getValues();
        // Ages past the last class have no rate and make no clones. The range is tested while the
        // index is still a double, since converting a negative or huge value to size_t first would
        // be undefined.
        if (!(index >= 0.0) || index >= double(rates.size()))
            return true;
        // A rate of 3 with a factor of 2 passes 1.5 to drawnCount, which gives back a whole
        // number.
        const int n = RuleActs::drawnCount(float(rates[size_t(index)]) / factor);
        if (n <= 0)
            return true;
        const float energy = energyOf(individual);
        // The number is already drawn, so this calls reproduce with a whole count and not
        // reproduceExpected.
        const bool lives = reproduce(individual, site, n, mDistance, mCopyTraits, mOffspring);
        splitEnergy(energy, mOffspring, individual, site);
        return lives;
    });
}

// ---- Density Dependent Clone ----

DensityDependentCloneBehRule::DensityDependentCloneBehRule(kelString name, kelString nickname,
                                                           VisibleModel* model,
                                                           SpeciesImp* species)
    : ReproductionBehRule(std::move(name), std::move(nickname), model, species)
{
    DensityDependentCloneBehRule::initParameters();
}

void DensityDependentCloneBehRule::initParameters()
{
    mNumber = addCount(*this, "Number of offspring");
    mCapacity = addIntParameter("Carrying capacity", true, 0, RuleActs::kMaxCount, 0);
    mVariance = addFloatParameter("Individual growth variance", true, 0.0f, 1e37f, 0.0f);
    mVarianceTrait = addSiteTraitParameter("Population growth variance trait");
    mDistance = addDistance(*this);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
}

bool DensityDependentCloneBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        if (!checkAge(individual) || !checkEnergy(individual))
            return true;
        const int capacity = mCapacity->getInt();
        // Without a capacity the logistic term has no meaning.
        if (capacity <= 0)
            return true;
        SimulationSite::IndividualList* list = site->getIndividuals(individual->getSpecies());
        // A missing list counts as a population of zero.
        const float n = list ? float(list->size()) : 0.0f;
        float a = 0.0f;
        // The site trait is optional: without one the term a stays 0, but a trait whose value is
        // unset stops the rule for this individual.
        if (Trait* trait = mVarianceTrait->getTrait()) {
            a = site->getQuantTraitValue(trait);
            if (isUnset(a))
                return true;
        }
        const float r = mNumber->getFloat();
        // Logistic growth with noise. With r = 2, capacity 100 and no noise or site term, 50
        // individuals give (1 - 0.5) * 2 = 1 expected clone, while 120 give (1 - 1.2) * 2 = -0.4.
        const float c = (kelTools::randomGaussian(0.0f, mVariance->getFloat()) + 1.0f
                         - n / float(capacity) + a)
                        * r;
        // A negative result is used as a chance of death: at -0.4 a draw below 0.4 kills the
        // individual, and any other draw leaves it unchanged without clones.
        if (c < 0.0f) {
            if (-c > kelTools::randomFloat()) {
                site->killIndividual(individual);
                return false;
            }
            return true;
        }
        const float energy = energyOf(individual);
        const bool lives =
            reproduceExpected(individual, site, c, mDistance, mCopyTraits, mOffspring, nullptr);
        splitEnergy(energy, mOffspring, individual, site);
        return lives;
    });
}

// ---- Trait Threshold Clone ----

ThresholdCloneBehRule::ThresholdCloneBehRule(kelString name, kelString nickname,
                                             VisibleModel* model, SpeciesImp* species)
    : ReproductionBehRule(std::move(name), std::move(nickname), model, species)
{
    ThresholdCloneBehRule::initParameters();
}

void ThresholdCloneBehRule::initParameters()
{
    mCloneTrait = addSpeciesTraitParameter("Clone trait");
    mNumber = addCount(*this, "Number of offspring");
    mDistance = addDistance(*this);
    // Copying is on by default here, unlike in the other clone rules.
    mCopyTraits = addBoolParameter("Copy parent trait values", true);
    const char* const names[kSplitTraits] = {"Split trait 1", "Split trait 2", "Split trait 3",
                                             "Split trait 4", "Split trait 5"};
    for (int i = 0; i < kSplitTraits; ++i)
        mSplitTraits[i] = addSpeciesTraitParameter(names[i]);
}

bool ThresholdCloneBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* cloneTrait = mCloneTrait->getTrait();
    const float x = RuleActs::quantValue(individual, cloneTrait);
    // The inherited minimum energy serves as the threshold for the clone trait, not for energy:
    // with a minimum of 10, a trait value of 9.9 makes no clones.
    if (isUnset(x) || mMinEnergy->getFloat() > x)
        return true;
    // Values are taken before reproduction, as the split needs them unchanged. A slot stays null
    // in used, and is skipped later, when its trait is not chosen or is not variable quantitative.
    Trait* used[kSplitTraits] = {};
    float values[kSplitTraits] = {};
    for (int i = 0; i < kSplitTraits; ++i) {
        Trait* trait = mSplitTraits[i]->getTrait();
        if (trait && trait->getTraitType() == VARIABLE_QUANTITATIVE) {
            used[i] = trait;
            values[i] = individual->getQuantTraitValue(trait);
        }
    }
    const bool lives = reproduceExpected(individual, site, mNumber->getFloat(), mDistance,
                                         mCopyTraits, mOffspring, nullptr);
    // Null stands for a parent that died while reproducing. The test has to follow
    // reproduceExpected, which is where that can happen.
    IndividualImp* parent = individual->isAlive() ? individual : nullptr;
    splitTraitValue(x, mOffspring, cloneTrait, site, parent);
    for (int i = 0; i < kSplitTraits; ++i) {
        if (used[i])
            splitTraitValue(values[i], mOffspring, used[i], site, parent);
    }
    return lives;
}

} // namespace Vantor
