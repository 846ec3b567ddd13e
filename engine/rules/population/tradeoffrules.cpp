/*
 * Decides how many individuals a site gains or loses, and carries that out by cloning, placing or
 * culling. The two trade-off rules wait for a shared timer, pick parents by age and pass a clutch
 * count to cloneClutch, which turns it into positions and then clones. The two population-size
 * rules compare the size of the list they receive with a wanted or randomly changed one, then add
 * at fresh positions or kill at random. The slider rule changes trait values alone. Settings that
 * leave nothing to do end a rule early with true, so the run goes on.
 */
#include "engine/rules/population/tradeoffrules.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/population/populationcull.h"
#include "engine/rules/sitetraitref.h"
#include "toolkit/maths/random.h"

#include <algorithm>

namespace Vantor {

namespace {

// Stands in for "no upper limit" where a parameter needs a lower limit of 0; it still fits a
// float, whose largest value is about 3.4e38.
constexpr float kNoLimitTradeoff = 1e37f;
// The position that marks a refused point. It is compared for exact equality, so it must stay the
// same value that getRandomPositionAtDistance hands back.
const kelPosition kRefusedTradeoffrules(1e37f, 1e37f);

} // namespace

// With first 3 and period 5 this fires at timesteps 3, 8, 13 and so on; with period 0 it fires at
// 3 alone.
bool cloneTimerFires(uint32_t timestep, int first, int period)
{
    // A negative first step counts as 0. Converted directly, -1 would become 4294967295 and the
    // timer would hardly ever start.
    const auto start = uint32_t(std::max(first, 0));
    // Must come before the subtraction below, which is unsigned and would wrap for an earlier
    // timestep.
    if (timestep < start)
        return false;
    // Also keeps a period of 0 away from the remainder below, where it would divide by zero.
    if (period < 1)
        return timestep == start;
    return (timestep - start) % uint32_t(period) == 0;
}

// Draws all points first and clones once for those accepted, so the result can hold fewer than
// count individuals. A count of 0 or less gives an empty clutch. The clones are returned so that a
// caller can still change their traits.
std::vector<IndividualImp*> TradeOffCloningRule::cloneClutch(IndividualImp* parent, int count,
                                                             SimulationSite* site)
{
    SimulationSiteImp* imp = runningSiteOf(site);
    const float distance = mDistance->getFloat();
    const kelPosition centre = parent->getPosition();
    mPositions.clear();
    for (int i = 0; i < count; ++i) {
        const kelPosition at = imp->getRandomPositionAtDistance(distance, centre);
        if (!(at == kRefusedTradeoffrules))
            mPositions.push_back(at);
    }
    if (mPositions.empty())
        return {};
    // The number passed is that of the accepted points, not count, so that it agrees with the list
    // of positions.
    return imp->cloneIndividualAtPositions(parent, int(mPositions.size()), mPositions,
                                           mCopyTraits->getBool());
}

float TradeOffCloningRule::ageOf(IndividualImp* individual)
{
    Trait* age = mAge.in(individual->getSpecies(), "Age");
    return age ? individual->getQuantTraitValue(age) : SiteTraitRef::kMissing;
}

TradeOffClonePopRule::TradeOffClonePopRule(kelString name, kelString nickname,
                                           VisibleModel* model, Species* species)
    : TradeOffCloningRule(std::move(name), std::move(nickname), model, species)
{
    mMaturity = addSpeciesTraitParameter("Age at maturity trait");
    mPeriod = addIntParameter("Clone period (timesteps)", true, 0, 32767, 1);
    mFirst = addIntParameter("First clone timestep", true, 0, 32767, 1);
    // Has no limits, unlike the clutch minimum: a negative slope makes late maturers clone fewer.
    // Should the sum fall below 0, cloneClutch makes no clones.
    mSlope = addFloatParameter("Slope", false, 0.0f, 0.0f, 0.0f);
    mMinimumClutch = addFloatParameter("Minimum clutch size", true, 0.0f, kNoLimitTradeoff, 1.0f);
    mDistance = addFloatParameter("Offspring distance", false, 0.0f, 0.0f, 1.0f);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
}

// With slope 0.5, minimum clutch 1 and a maturity of 3, the clutch is 0.5 x 3 + 1 = 2.5, which is
// rounded by chance to 2 or 3.
bool TradeOffClonePopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    if (!cloneTimerFires(site->getTimestep(), mFirst->getInt(), mPeriod->getInt()))
        return true;
    Trait* maturity = mMaturity->getTrait();
    // Without a species or a quantitative maturity trait there is no age to compare with, so
    // nobody clones.
    if (!mMaturity->getSpecies() || !isKind(maturity, VARIABLE_QUANTITATIVE))
        return true;
    const float slope = mSlope->getFloat();
    const float minimum = mMinimumClutch->getFloat();
    for (IndividualImp* individual : individuals) {
        const float m = individual->getQuantTraitValue(maturity);
        // An age equal to the maturity is enough. Written as a negated >= so that a NaN on either
        // side also skips the individual.
        if (!(ageOf(individual) >= m))
            continue;
        cloneClutch(individual, stochasticRound(slope * m + minimum), site);
    }
    return true;
}

DoubleTradeOffClonePopRule::DoubleTradeOffClonePopRule(kelString name, kelString nickname,
                                                       VisibleModel* model, Species* species)
    : TradeOffCloningRule(std::move(name), std::move(nickname), model, species)
{
    mPeriod = addIntParameter("Clone period (timesteps)", true, 0, 32767, 1);
    mFirst = addIntParameter("First clone timestep", true, 0, 32767, 1);
    mDistance = addFloatParameter("Offspring distance", false, 0.0f, 0.0f, 1.0f);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
    // Both sliders are held within 0 to 1, which keeps the values interpolated in doRule between
    // their minimum and maximum.
    mMaturitySlider = addFloatParameter("Maturity-size slider", true, 0.0f, 1.0f, 0.5f);
    mClutchSlider = addFloatParameter("Offspring size-number slider", true, 0.0f, 1.0f, 0.5f);
    mMinimumAge = addFloatParameter("Minimum age at maturity", true, 0.0f, kNoLimitTradeoff, 1.0f);
    mMaximumAge = addFloatParameter("Maximum age at maturity", true, 0.0f, kNoLimitTradeoff, 10.0f);
    mMinimumSize = addFloatParameter("Minimum adult size", true, 0.0f, kNoLimitTradeoff, 1.0f);
    mMaximumSize = addFloatParameter("Maximum adult size", true, 0.0f, kNoLimitTradeoff, 10.0f);
    mMinimumClutch = addFloatParameter("Minimum clutch size", true, 0.0f, kNoLimitTradeoff, 1.0f);
    mMaximumClutch = addFloatParameter("Maximum clutch size", true, 0.0f, kNoLimitTradeoff, 10.0f);
    mEnergy = addSpeciesTraitParameter("Reproductive energy trait");
    mStage = addSpeciesTraitParameter("Stage trait");
    mJuvenile = addStringParameter("Juvenile stage", false, nullptr, kelString());
    mAdult = addStringParameter("Adult stage", false, nullptr, kelString());
}

// Leaves the individual as it is when its species lacks the discrete stage trait. The flag picks
// the text and its DiscreteTraitState together; keep them paired, as each state object does the
// lookups for one text.
void DoubleTradeOffClonePopRule::setStage(IndividualImp* individual, bool juvenile)
{
    Trait* stage = traitOfSpecies(mStage, individual->getSpecies(), VARIABLE_DISCRETE);
    if (!stage)
        return;
    DiscreteTraitState& state = juvenile ? mJuvenileState : mAdultState;
    individual->setDiscreteStateIndex(
        stage, state.indexFor(stage, (juvenile ? mJuvenile : mAdult)->getString()));
}

void DoubleTradeOffClonePopRule::setEnergy(IndividualImp* individual, float energy)
{
    if (Trait* trait = traitOfSpecies(mEnergy, individual->getSpecies(), VARIABLE_QUANTITATIVE))
        individual->setQuantTraitValue(trait, energy);
}

// With the default limits and both sliders at 0.5, maturity, adult size and clutch are each 9 x
// 0.5 + 1 = 5.5, and an offspring gets energy 5.5 / 5.5 = 1. Moving the clutch slider to 0 gives a
// clutch of 1 and an offspring energy of 5.5.
bool DoubleTradeOffClonePopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    if (!cloneTimerFires(site->getTimestep(), mFirst->getInt(), mPeriod->getInt()))
        return true;
    const float s1 = mMaturitySlider->getFloat();
    const float s2 = mClutchSlider->getFloat();
    // The same slider position sets maturity and adult size, so a larger adult is paid for with a
    // later first clutch.
    const float maturity = (mMaximumAge->getFloat() - mMinimumAge->getFloat()) * s1 +
                           mMinimumAge->getFloat();
    const float size = (mMaximumSize->getFloat() - mMinimumSize->getFloat()) * s1 +
                       mMinimumSize->getFloat();
    const float clutch = (mMaximumClutch->getFloat() - mMinimumClutch->getFloat()) * s2 +
                         mMinimumClutch->getFloat();
    // Divides by the unrounded clutch, so offspring energy is the same whether chance rounds a
    // clutch of 5.5 to 5 or to 6.
    const float perOffspring = size / clutch;
    for (IndividualImp* individual : individuals) {
        if (ageOf(individual) >= maturity) {
            setStage(individual, false);
            setEnergy(individual, size);
            // Stage and energy are set after cloning because offspring that copy the parent's
            // traits would otherwise start as adults with the full adult energy.
            for (IndividualImp* offspring : cloneClutch(individual, stochasticRound(clutch), site)) {
                setStage(offspring, true);
                setEnergy(offspring, perOffspring);
            }
        } else {
            // Immature individuals are set back to these values whenever the timer fires,
            // overwriting what other rules did to their stage or energy in between.
            setStage(individual, true);
            setEnergy(individual, perOffspring);
        }
    }
    return true;
}

SetSliderTraitPopRule::SetSliderTraitPopRule(kelString name, kelString nickname,
                                             VisibleModel* model, Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species),
      mSlider(SetSliderTraitBehRule::initParameters(*this))
{
}

bool SetSliderTraitPopRule::doRule(IndividualVector& individuals, SimulationSite*)
{
    Trait* trait = mSlider.trait->getTrait();
    if (!trait)
        return true;
    // Worked out once before the loop, as the value depends on the settings and not on the
    // individual.
    const float value = SetSliderTraitBehRule::sliderValue(mSlider);
    for (IndividualImp* individual : individuals)
        individual->setQuantTraitValue(trait, value);
    return true;
}

SetPopulationSizeBySiteTraitPopRule::SetPopulationSizeBySiteTraitPopRule(kelString name,
                                                                         kelString nickname,
                                                                         VisibleModel* model,
                                                                         Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species)
{
    mSize = addSiteTraitParameter("Population size site trait");
    mCloning = addBoolParameter("Use cloning", false);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
    mEnvironment = addEnvironmentParameter("Environment");
    mStates = addStringVectorParameter("Environment states for placement");
}

// For a target of 30, a list of 42 loses 12 random members and a list of 25 gains up to 5,
// depending on the positions found.
bool SetPopulationSizeBySiteTraitPopRule::doRule(IndividualVector& individuals,
                                                 SimulationSite* site)
{
    // An empty list stays empty whatever the target, so this rule does not bring back a population
    // that has died out.
    if (individuals.empty())
        return true;
    const SiteTraitRef wanted = SiteTraitRef::of(mSize);
    if (!wanted.isQuantitative())
        return true;
    const float value = wanted.get();
    // A missing or negative value means "leave the size alone"; 0 is a real target and kills the
    // whole list.
    if (value == SiteTraitRef::kMissing || value < 0.0f)
        return true;
    const int target = wholePart(value);
    const int size = int(individuals.size());
    if (size > target) {
        PopulationCull(individuals, site).killRandom(size - target);
        return true;
    }
    if (size == target)
        return true;
    const int missing = target - size;
    Environment* environment = mEnvironment->getEnvironment();
    if (environment && environment->getEnvVariableType() == VARIABLE_DISCRETE) {
        // The buffer still holds the points of an earlier run. Without this, an empty choice of
        // states would reuse them instead of placing nobody.
        mPositions.clear();
        const kelStringVector& states = mStates->getStrings();
        if (!states.empty())
            addRandomPositionsInEnvironmentStates(mPositions, missing, site->getModelSite(),
                                                  environment, states);
    } else {
        // With no environment, or one that is not discrete, the chosen states are ignored.
        runningSiteOf(site)->getRandomPositions(mPositions, missing);
    }
    addAtPositions(mPositions, individuals, mCloning->getBool(), mCopyTraits->getBool(), site);
    return true;
}

PopulationWigglePopRule::PopulationWigglePopRule(kelString name, kelString nickname,
                                                 VisibleModel* model, Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species)
{
    mMean = addFloatParameter("Mean", false, 0.0f, 0.0f, 0.0f);
    mVariance = addFloatParameter("Variance", false, 0.0f, 0.0f, 0.0f);
    mCloning = addBoolParameter("Use cloning", false);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
    mMinimum = addIntParameter("Minimum population size", true, 0, 32767, 0);
}

bool PopulationWigglePopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    const int minimum = mMinimum->getInt();
    const int size = int(individuals.size());
    // Below the minimum the rule does nothing at all: it neither removes individuals nor lifts the
    // population up to the minimum.
    if (size < minimum)
        return true;
    const float change = kelTools::randomGaussian(mMean->getFloat(), mVariance->getFloat());
    if (change > 0.0f) {
        const bool cloning = mCloning->getBool();
        // Without cloning, an empty population can still grow here, because new individuals need
        // no parent.
        if (cloning && individuals.empty())
            return true; // nobody to clone
        runningSiteOf(site)->getRandomPositions(mPositions, stochasticRound(change));
        addAtPositions(mPositions, individuals, cloning, mCopyTraits->getBool(), site);
    } else if (change < 0.0f) {
        // The cap keeps the minimum: with size 12, minimum 10 and a change of -4.3, chance
        // rounding gives 4 or 5, but 2 are removed. At the minimum itself the cap is 0.
        const int removed = std::min(stochasticRound(-change), size - minimum);
        if (removed > 0)
            PopulationCull(individuals, site).killRandom(removed);
    }
    return true;
}

} // namespace Vantor
