/*
 * Breeds salmon at a site and thins one life stage by crowding. The breeding rule pairs fish,
 * draws a brood size, places and crosses the offspring, lets the species' SalmonMetaParameter
 * block draw their trait values, then writes parent ids, age, birth river and hatch time onto
 * them. If parents die, their egg counts and ages are first added to totals kept on the site. The
 * thinning rule acts on one timestep of the year and tests each fish of the stage against a shared
 * survival fraction. Breeding erases dead parents from the caller's list, while thinning kills
 * through the site and leaves the list as it is.
 */
#include "engine/rules/salmon/salmonpopulationrules.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/functionvalue.h"
#include "engine/rules/population/populationcull.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

constexpr float kNoLimit = 1e37f;
// Draws allowed per mating in partnerFor; when all of them fail, that mating is lost.
constexpr int kPartnerTries = 10;

// A fish's value of the trait; 0 when the trait is not set or the fish has
// no value of it (so counts and ages never come out as the marker).
float valueOr0(IndividualImp* fish, Trait* trait)
{
    if (!trait)
        return 0.0f;
    const float value = fish->getQuantTraitValue(trait);
    return RuleActs::isUnset(value) ? 0.0f : value;
}

} // namespace

// ---- Salmon Reproduction ----

SalmonReproductionPopRule::SalmonReproductionPopRule(kelString name, kelString nickname,
                                                     VisibleModel* model, Species* species)
    : PopulationRule(std::move(name), std::move(nickname), model, species)
{
    // Static, so the pointers handed to the parameters below stay valid for as long as the program
    // runs.
    static const kelStringVector kBroodTypes{"fixed", "normal", "size_dependent"};
    static const kelStringVector kTimings{"none"};
    mHermaphrodites = addBoolParameter("Hermaphrodites?", true);
    mParentsDie = addBoolParameter("Parents die?", true);
    mSexualSelection = addBoolParameter("Sexual selection?", false);
    mFamilies = addFloatParameter("Number of families per fish", true, 0.0f, kNoLimit, 1.0f);
    mBroodType = addStringParameter("Offspring per mating type", true, &kBroodTypes, "normal");
    mBroodMean = addFloatParameter("Offspring per mating", false, 0.0f, 0.0f, 2.0f);
    mBroodSpread = addFloatParameter("Offspring per mating variance", true, 0.0f, kNoLimit, 0.0f);
    mSizeSlope = addFloatParameter("Num offspring size slope", true, 0.0f, kNoLimit, 0.0f);
    mTiming = addStringParameter("Reproduction timing", true, &kTimings, "none");
    mEggsProduced = addSpeciesTraitParameter("Num eggs produced trait");
    // The egg, squared egg, variance scaler and age totals each have a site trait parameter paired
    // with a name text. The name is consulted only when the parameter holds no trait; see
    // siteValue and addToSite.
    mEggsSum = addSiteTraitParameter("Num eggs accum trait");
    mEggsSumName = addStringParameter("Num eggs accum trait name", false, nullptr, kelString());
    mEggsSquares = addSiteTraitParameter("Num eggs sq accum trait");
    mEggsSquaresName = addStringParameter("Num eggs sq accum trait name", false, nullptr, kelString());
    mBirthRiver = addSpeciesTraitParameter("Birth river trait");
    mDevelopment = addSpeciesTraitParameter("Egg development time trait");
    mDegreeDays = addFloatParameter("Degree days to hatch", false, 0.0f, 0.0f, 100.0f);
    mTemperatures = addStringParameter("Temperature list name", false, nullptr, kelString());
    mVarianceScaler = addSiteTraitParameter("Variance scaler trait");
    mVarianceScalerName = addStringParameter("Variance scaler trait name", false, nullptr, kelString());
    mAgeSum = addSiteTraitParameter("Sum reproductive age trait");
    mAgeSumName = addStringParameter("Sum reproductive age trait name", false, nullptr, kelString());
    mTotalAge = addSpeciesTraitParameter("Total age trait");
}

SalmonReproductionPopRule::~SalmonReproductionPopRule()
{
    deleteOwnParameters();
}

void SalmonReproductionPopRule::setFunction(kelString useName, kelFunction* function)
{
    // Other names are dropped here and do not reach the base class either.
    if (useName != kelString("Num offspring function"))
        return;
    RuleBaseOld::setFunction(useName, function);
    mBroodFunction = function;
}

// Works out in h the age, in timesteps, at which summed temperatures reach degreeDays, starting
// with the share frac of timestep t. With temperatures 10, 20, 30, t = 0, frac 0.5 and 20 degree
// days, the sum goes 5, 25 while h goes 0.5, 1.5; the overshoot of 5 at temperature 20 takes back
// 0.25, giving 1.25. Returns false, with h untouched, for an empty list.
bool SalmonReproductionPopRule::hatchTime(const std::vector<float>& temperatures, uint32_t t,
                                          float frac, float degreeDays, float& h)
{
    if (temperatures.empty())
        return false;
    // A timestep past the end of the list uses its last temperature.
    size_t j = std::min(size_t(t), temperatures.size() - 1);
    float last = temperatures[j];
    float sum = last * frac;
    h = frac;
    while (j + 1 < temperatures.size() && degreeDays > sum) {
        last = temperatures[++j];
        sum += last;
        h += 1.0f;
    }
    // If the list ends too early, sum - degreeDays is negative and this extends h at the last
    // temperature: a lone 10 with frac 0.5 and 20 degree days gives 0.5 + 1.5 = 2. The test avoids
    // dividing by zero and then leaves h at whole steps plus frac.
    if (last != 0.0f)
        h -= (sum - degreeDays) / last;
    return true;
}

// The parameter's own trait wins over the named one. The missing argument is returned only when no
// trait is found; a found trait's value is passed on as it is, even if it is the unset marker.
float SalmonReproductionPopRule::siteValue(SimulationSiteImp* site, SiteTraitParameter* trait,
                                           StringParameter* name, TraitByName& named,
                                           float missing)
{
    if (Trait* own = trait->getTrait())
        return site->getQuantTraitValue(own);
    if (name->getString().isEmpty())
        return missing;
    Trait* found = named.in(site->getModelSite(), name->getString());
    return found ? site->getQuantTraitValue(found) : missing;
}

// Finds its trait in the same order as siteValue. With neither a trait nor a name that resolves,
// the amount is silently discarded, so the totals are optional.
void SalmonReproductionPopRule::addToSite(SimulationSiteImp* site, SiteTraitParameter* trait,
                                          StringParameter* name, TraitByName& named,
                                          float delta)
{
    Trait* target = trait->getTrait();
    if (!target && !name->getString().isEmpty())
        target = named.in(site->getModelSite(), name->getString());
    if (target)
        site->addToQuantTraitValue(target, delta);
}

// Draws with replacement, so the same unsuitable fish can use up several tries. With two
// hermaphrodites and even odds, each try hits first half the time, and all ten fail about once in
// 1024 matings. The list must not be empty; a null result makes doRule skip the mating.
IndividualImp* SalmonReproductionPopRule::partnerFor(IndividualImp* first,
                                                     const IndividualVector& individuals) const
{
    // With sexual selection no try draws a fish, so no partner is found.
    if (mSexualSelection->getBool())
        return nullptr;
    const bool anyGender = mHermaphrodites->getBool();
    for (int attempt = 0; attempt < kPartnerTries; ++attempt) {
        IndividualImp* candidate = individuals[randomPickIndex(individuals.size())];
        if (candidate == first)
            continue;
        if (!anyGender && candidate->getGender() == first->getGender())
            continue;
        return candidate;
    }
    return nullptr;
}

// The match is exact, and an unknown text becomes None, for which broodSize returns 0.
SalmonReproductionPopRule::Brood SalmonReproductionPopRule::broodNamed(const kelString& type)
{
    if (type == "fixed")
        return Brood::Fixed;
    if (type == "normal")
        return Brood::Normal;
    if (type == "size_dependent")
        return Brood::SizeDependent;
    return Brood::None;
}

// Rounds to a whole number, turns negative draws into 0 and caps the result at
// RuleActs::kMaxCount. The random types can therefore give an empty brood even with a positive
// mean.
int SalmonReproductionPopRule::broodSize(IndividualImp* first, IndividualImp* second)
{
    const Brood type = mBrood.of(mBroodType->getString());
    float n = 0.0f;
    if (type == Brood::Fixed) {
        n = float(kelTools::roundToInt(mBroodMean->getFloat()));
    } else if (type == Brood::Normal) {
        n = float(kelTools::roundToInt(
            kelTools::randomGaussian(mBroodMean->getFloat(), mBroodSpread->getFloat())));
    } else if (type == Brood::SizeDependent) {
        // Without a brood-size function there is nothing to draw around.
        if (!mBroodFunction)
            return 0;
        // One text for every brood, known by its identity.
        static const kelString kSizeName("Size");
        Trait* size = mSize.in(getSpecies(), kSizeName);
        // An unset size counts as 0 rather than being left out: sizes 60 and unset average to 30.
        const float x = (valueOr0(first, size) + valueOr0(second, size)) / 2.0f;
        // The size must be set before the evaluation below, which reads it as the function's
        // input.
        mBroodSize.set(mBroodFunction, x);
        const float mean = evaluateToFloat(mBroodFunction);
        n = float(kelTools::roundToInt(kelTools::randomGaussian(mean, mBroodSpread->getFloat())));
    }
    return n > 0.0f ? std::min(int(n), RuleActs::kMaxCount) : 0;
}

// Egg counts of 3 and 5 with total ages 4 and 2 add 8 to the egg sum, 3 * 3 + 5 * 5 = 34 to the
// squares and 4 * 3 + 2 * 5 = 22 to the age sum, so ages are weighted by eggs. The values are read
// before the fish are killed. Both parents must be in the list and be different fish, since the
// erase relies on finding each one.
void SalmonReproductionPopRule::recordAndKill(IndividualImp* parent1, IndividualImp* parent2,
                                              IndividualVector& individuals,
                                              SimulationSiteImp* site)
{
    Trait* eggs = mEggsProduced->getTrait();
    const float e1 = std::trunc(valueOr0(parent1, eggs));
    const float e2 = std::trunc(valueOr0(parent2, eggs));
    addToSite(site, mEggsSum, mEggsSumName, mNamedEggsSum, e1 + e2);
    addToSite(site, mEggsSquares, mEggsSquaresName, mNamedEggsSquares, e1 * e1 + e2 * e2);
    Trait* total = mTotalAge->getTrait();
    addToSite(site, mAgeSum, mAgeSumName, mNamedAgeSum,
              valueOr0(parent1, total) * e1 + valueOr0(parent2, total) * e2);
    for (IndividualImp* parent : {parent1, parent2}) {
        site->killIndividual(parent);
        // Keeps a dead parent from being drawn again and lets the loop in doRule see how many fish
        // remain.
        individuals.erase(std::find(individuals.begin(), individuals.end(), parent));
    }
}

// Failed pairings use up a mating too. Parents are picked afresh from the current list each time,
// so a surviving fish can breed repeatedly within one call.
bool SalmonReproductionPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    if (individuals.size() < 2)
        return true;
    SimulationSiteImp* running = runningSiteOf(site);
    // Fixed before any parent dies. Ten fish with one family each give 10 matings, but if parents
    // die each pairing removes two fish, so at most 5 succeed before the list runs out.
    const int matings = kelTools::roundToInt(float(individuals.size()) * mFamilies->getFloat());
    const float scaler = siteValue(running, mVarianceScaler, mVarianceScalerName, mNamedScaler, 1.0f);
    Trait* development = mDevelopment->getTrait();
    if (development) {
        Trait* list = mNamedTemperatures.in(running->getModelSite(), mTemperatures->getString());
        // Read once for the whole call. An absent list becomes empty, which makes hatchTime return
        // false and leaves the development trait of the offspring unwritten.
        mTemperatureList = list ? running->getQuantListTraitValue(list) : std::vector<float>();
    }
    SalmonMetaParameter* block = mBlock.of(dynamic_cast<SpeciesImp*>(getSpecies()));
    Trait* age = dynamic_cast<SpeciesImp*>(getSpecies())->getAgeTrait();
    Trait* fishID = mFishID.in(getSpecies(), "FishID");
    Trait* parent1ID = mParent1ID.in(getSpecies(), "Parent1ID");
    Trait* parent2ID = mParent2ID.in(getSpecies(), "Parent2ID");
    Trait* river = mBirthRiver->getTrait();
    Trait* eggs = mEggsProduced->getTrait();
    // Every offspring of the call is born in this site's river.
    const int riverState = mBirthRiverState.indexFor(river, running->getModelSite()->getName());
    const bool firstAtRandom = mTiming->getString() == "none";
    for (int m = 0; m < matings && individuals.size() >= 2; ++m) {
        // With any timing other than "none" the first parent is the front of the list, which stays
        // the same fish from mating to mating unless it dies.
        IndividualImp* p1 = firstAtRandom ? individuals[randomPickIndex(individuals.size())]
                                          : individuals.front();
        IndividualImp* p2 = partnerFor(p1, individuals);
        if (!p2)
            continue;
        const int n = broodSize(p1, p2);
        // Without a FishID trait the offspring's parent ids are written as unset.
        const float id1 = fishID ? p1->getQuantTraitValue(fishID) : RuleActs::kUnset;
        const float id2 = fishID ? p2->getQuantTraitValue(fishID) : RuleActs::kUnset;
        // A place refused by an absorbing edge gets no offspring.
        mPositions.clear();
        for (int i = 0; i < n; ++i) {
            const kelPosition place = running->getRandomPositionAtDistance(1.0f, p1->getPosition());
            if (!RuleActs::isUnset(place.x))
                mPositions.push_back(place);
        }
        std::vector<IndividualImp*> offspring;
        // The brood is sized by the places that were accepted, which may be fewer than n.
        if (!mPositions.empty())
            offspring = running->crossIndividualsAtPositions(p1, p2, int(mPositions.size()),
                                                             mPositions);
        // The factor is 0.5 where the site has no variance scaler trait, because siteValue then
        // returns 1.
        if (block && !offspring.empty())
            block->salmonSelectMultivariateNormalValues(offspring, p1, p2, 0.5f * scaler, nullptr);
        // Newborns take the fractional part of the parents' mean age: parents aged 3.4 and 5.4
        // average 4.4, so the offspring start at 0.4. The same fraction is the starting point for
        // hatchTime.
        const float a = (valueOr0(p1, age) + valueOr0(p2, age)) / 2.0f;
        const float frac = a - std::trunc(a);
        float h = 0.0f;
        const bool hatch = development &&
                           hatchTime(mTemperatureList, running->getTimestep(), frac,
                                     mDegreeDays->getFloat(), h);
        for (IndividualImp* child : offspring) {
            if (parent1ID)
                child->setQuantTraitValue(parent1ID, id1);
            if (parent2ID)
                child->setQuantTraitValue(parent2ID, id2);
            if (age)
                child->setQuantTraitValue(age, frac);
            if (river)
                child->setDiscreteStateIndex(river, riverState);
            if (hatch)
                child->setQuantTraitValue(development, h);
        }
        // Adds the drawn n, including eggs whose place was refused. This must come before
        // recordAndKill, which reads these counts for the site totals.
        if (eggs) {
            p1->addToQuantTraitValue(eggs, float(n));
            p2->addToQuantTraitValue(eggs, float(n));
        }
        // An empty brood still costs the parents their lives. When parents survive, the site
        // totals are not touched.
        if (mParentsDie->getBool())
            recordAndKill(p1, p2, individuals, running);
    }
    return true;
}

// ---- Density Dependent Survival Filter ----

DensityDependentSurvivalPopRule::DensityDependentSurvivalPopRule(kelString name, kelString nickname,
                                                                 VisibleModel* model,
                                                                 Species* species)
    : PopulationRule(std::move(name), std::move(nickname), model, species)
{
    mTimestep = addIntParameter("Timestep", false, 0, 0, 1);
    // The default of 0 keeps the rule idle, since doRule needs a year of at least one timestep.
    mYear = addIntParameter("Timesteps per year", false, 0, 0, 0);
    mCapacity = addIntParameter("Carrying capacity", false, 0, 0, 10);
    mProductivity = addFloatParameter("Productivity", false, 0.0f, 0.0f, 1.0f);
    mSiteCapacity = addSiteNumberMapParameter("Site carrying capacity", false, 0.0f, 0.0f, false, 0.0f);
    mSiteProductivity = addSiteNumberMapParameter("Site productivity", false, 0.0f, 0.0f, false, 0.0f);
    mStage = addSpeciesTraitParameter("Stage trait");
    mStageName = addStringParameter("Stage", false, nullptr, kelString());
}

DensityDependentSurvivalPopRule::~DensityDependentSurvivalPopRule()
{
    deleteOwnParameters();
}

bool DensityDependentSurvivalPopRule::loadParameters(const std::vector<kelXMLElement*>& parameterElements,
                                                     LoadContext& context)
{
    kelStringVector& errors = context.errors;
    const bool result = PopulationRule::loadParameters(parameterElements, context);
    // Runs after the base class has loaded the parameters, so that the year length checked is the
    // loaded one.
    SalmonYear::reportShortYear(getNickname(), mYear, errors);
    return result;
}

// The Beverton-Holt curve as a fraction: s = 1 / (n / capacity + 1 / productivity). With n = 100,
// capacity 100 and productivity 1, 50 fish remain and s is 0.5; as n grows, the survivors level
// off near the capacity. For small n and productivity above 1, s can exceed 1: n = 10, capacity
// 100 and productivity 2 give about 1.67. n must not be 0.
float DensityDependentSurvivalPopRule::survival(int n, int capacity, float productivity)
{
    const float perCapacity = float(n) / float(capacity);
    const double recruits = double(n) / (double(perCapacity) + 1.0 / double(productivity));
    return float(recruits / double(n));
}

bool DensityDependentSurvivalPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    const int32_t year = mYear->getInt();
    auto* running = dynamic_cast<SimulationSiteImp*>(site);
    if (year < 1 || !running)
        return true;
    // With 12 timesteps per year and timestep 3, the rule acts at 3, 15, 27 and so on. A timestep
    // of 12 or more never matches, nor does a negative one, which becomes a huge unsigned number.
    if (running->getTimestep() % uint32_t(year) != uint32_t(int64_t(mTimestep->getInt())))
        return true;
    Trait* stage = mStage->getTrait();
    if (!stage || stage->getTraitType() != VARIABLE_DISCRETE)
        return true;
    int capacity = mCapacity->getInt();
    float productivity = mProductivity->getFloat();
    // A negative capacity switches both numbers to the per-site maps, so the plain productivity is
    // ignored as well. A capacity of 0 does not switch; it makes the survival fraction 0.
    if (capacity < 0) {
        capacity = kelTools::roundToInt(mSiteCapacity->numberFor(site->getModelSite(), 100.0f));
        productivity = mSiteProductivity->numberFor(site->getModelSite(), 1.0f);
    }
    const int wanted = heldStateIndex(stage, mStageName->getString());
    // The stage is gathered first because the fraction depends on its full count, which must be
    // known before any fish is killed.
    IndividualVector ofStage;
    for (IndividualImp* fish : individuals)
        if (fish->getDiscreteStateIndex(stage) == wanted)
            ofStage.push_back(fish);
    // Also keeps survival from dividing zero by zero.
    if (ofStage.empty())
        return true;
    const float s = survival(int(ofStage.size()), capacity, productivity);
    // Each fish gets its own draw, so the number of survivors varies around s times the count
    // instead of matching it exactly.
    for (IndividualImp* fish : ofStage)
        if (kelTools::randomFloat() >= s)
            running->killIndividual(fish);
    return true;
}

} // namespace Vantor
