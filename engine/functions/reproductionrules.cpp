/*
 * Lets an individual reproduce, alone or with a mate, and lets it eat others for energy. The two
 * reproduction behaviors check age and energy, draw places for the offspring, have the site create
 * them there, then set ages and share trait amounts before the parents may die. Eating copies the
 * start of the food list, then hands each item in reach to eatFood, which credits the eater and
 * records the meal before the food is killed. Those orders matter, because the later steps remove
 * individuals that the earlier ones still read. Expected numbers of offspring and of meals both
 * become whole through realiseCount.
 */
#include "engine/functions/reproductionrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitkinds.h"
#include "toolkit/maths/random.h"

#include <algorithm>

namespace Vantor {

using FunctionHelpers::implementation;

namespace {

// Has two uses: the upper limit of the numeric roles, and the coordinate that marks a position the
// site refused.
const float kMarkerReproductionrules = 1e37f;

// Null for a null individual, for one without a species and for a species without an age trait, so
// callers need only one test.
Trait* ageTrait(Individual* individual)
{
    SpeciesImp* species = individual ? implementation(individual)->getSpecies() : nullptr;
    return species ? species->getAgeTrait() : nullptr;
}

Trait* energyTrait(Individual* individual)
{
    SpeciesImp* species = individual ? implementation(individual)->getSpecies() : nullptr;
    return species ? species->getEnergyTrait() : nullptr;
}

} // namespace

// An expected 2.3 gives 2, and 3 when the draw is below 0.3. A whole number takes no draw and
// leaves the random sequence where it was.
int realiseCount(float expected)
{
    int count = int(expected);
    const float fraction = expected - float(count);
    if (fraction > 0.0f && fraction > kelTools::randomFloat())
        ++count;
    return count;
}

ReproduceRuleMF::ReproduceRuleMF(const kelString& name, VisibleModel* model)
    : BehaviorRuleMF(name, model)
{
    addFloatInput("number of offspring", &mCount.bound, true, 0.0f, kMarkerReproductionrules, 0.0f);
    addFloatInput("offspring distance", &mDistance.bound, true, 0.0f, kMarkerReproductionrules, 0.0f);
    addFloatInput("minimum age", &mMinimumAge.bound, true, 0.0f, kMarkerReproductionrules, 0.0f);
    addFloatInput("minimum energy", &mMinimumEnergy.bound, true, 0.0f, kMarkerReproductionrules, 0.0f);
    addBoolInput("parent dies?", &mParentDies.bound, false);
    addInput("share traits", "species trait vector", &mShareTraits.bound, false);
    FunctionHelpers::makeFractionList(
        addInput("share fractions", "double vector", &mShareFractions.bound, false));
}

// A species that keeps no energy has nothing to fall short of and passes. An amount equal to the
// minimum is enough.
bool ReproduceRuleMF::hasEnoughEnergy(Individual* individual)
{
    Trait* energy = energyTrait(individual);
    return !energy || individual->getQuantTraitValue(energy) >= mMinimumEnergy.read();
}

// Passes when the species keeps no ages, as with energy, and when the age equals the minimum.
bool ReproduceRuleMF::isOldEnough(Individual* individual)
{
    Trait* age = ageTrait(individual);
    return !age || mMinimumAge.read() <= individual->getQuantTraitValue(age);
}

// Returns a reference to mPlaces, which the next call clears and refills. The result can hold
// fewer places than the count drawn, so callers take the number of offspring from its size.
const std::vector<kelPosition>& ReproduceRuleMF::offspringPlaces(SimulationSiteImp* site,
                                                                 Individual* parent)
{
    mPlaces.clear();
    const int count = realiseCount(mCount.read());
    const float distance = mDistance.read();
    const kelPosition centre = parent->getPosition();
    for (int i = 0; i < count; ++i) {
        const kelPosition place = site->getRandomPositionAtDistance(distance, centre);
        // A place counts as refused only when both coordinates equal the marker. It is dropped
        // without a new draw.
        if (!(place.x == kMarkerReproductionrules && place.y == kMarkerReproductionrules))
            mPlaces.push_back(place);
    }
    return mPlaces;
}

// Looks the age trait up through the parent's species and writes it on each child, so it relies on
// the children having that species.
void ReproduceRuleMF::resetAges(Individual* parent, const std::vector<IndividualImp*>& offspring)
{
    if (Trait* age = ageTrait(parent)) {
        for (IndividualImp* child : offspring)
            child->setQuantTraitValue(age, 0.0f);
    }
}

// With a fraction of 0.2, a parent holding 10 and a mate holding 20 keep 8 and 16. The 6 they give
// up is split evenly, so 3 offspring get 2 each. A null mate leaves the parent as the only giver.
void ReproduceRuleMF::shareTraits(Individual* parent, Individual* mate,
                                  const std::vector<IndividualImp*>& offspring)
{
    const SpeciesTraitList& shared = mShareTraits.read();
    const std::vector<double>& fractions = mShareFractions.read();
    // The traits belong to one species, so nothing is shared unless the parent, and the mate if
    // given, are of it.
    if (!parent || !shared.species || parent->getSpecies() != shared.species)
        return;
    if (mate && mate->getSpecies() != shared.species)
        return;
    if (shared.traits.empty() || fractions.empty())
        return;
    // Traits and fractions are paired by index; entries of the longer list without a partner are
    // ignored.
    const size_t count = std::min(shared.traits.size(), fractions.size());
    for (size_t i = 0; i < count; ++i) {
        Trait* trait = shared.traits[i];
        // Only plain quantities can be split. Skipping an entry does not shift the pairing of
        // those after it.
        if (!trait || trait->getTraitType() != VARIABLE_QUANTITATIVE)
            continue;
        const float fraction = float(fractions[i]);
        const float own = parent->getQuantTraitValue(trait);
        float share = own * fraction;
        implementation(parent)->setQuantTraitValue(trait, own - share);
        if (mate) {
            const float theirs = mate->getQuantTraitValue(trait);
            const float part = theirs * fraction;
            implementation(mate)->setQuantTraitValue(trait, theirs - part);
            share += part;
        }
        // Also keeps the division below from using a count of zero.
        if (offspring.empty())
            continue;
        const float each = share / float(offspring.size());
        for (IndividualImp* child : offspring)
            child->setQuantTraitValue(trait, each);
    }
}

CloneRuleMF::CloneRuleMF(const kelString& name, VisibleModel* model) : ReproduceRuleMF(name, model)
{
    addBoolInput("copy parent traits?", &mCopyTraits.bound, false);
}

bool CloneRuleMF::doBehavior()
{
    Individual* parent = getIndiv();
    SimulationSiteImp* site = getSite();
    if (!parent || !site || !isOldEnough(parent) || !hasEnoughEnergy(parent))
        return true;
    const std::vector<kelPosition>& places = offspringPlaces(site, parent);
    const std::vector<IndividualImp*> offspring = site->cloneIndividualAtPositions(
        implementation(parent), int(places.size()), places, mCopyTraits.read());
    // Ages are reset before sharing, so a shared amount is the last value written to a trait.
    resetAges(parent, offspring);
    shareTraits(parent, nullptr, offspring);
    // The parent has to outlive the sharing above, which reads and writes its traits.
    if (parentDies())
        return kill(parent);
    return true;
}

SexRuleMF::SexRuleMF(const kelString& name, VisibleModel* model) : ReproduceRuleMF(name, model)
{
    addInput("mate", "individual", &mMate.bound, false);
    addBoolInput("share mate's traits?", &mShareMate.bound, false);
}

bool SexRuleMF::doBehavior()
{
    Individual* parent = getIndiv();
    SimulationSiteImp* site = getSite();
    if (!parent || !site || !isOldEnough(parent) || !hasEnoughEnergy(parent))
        return true;
    // Without a mate the act ends before any place is drawn, so no offspring are made and no
    // amounts move.
    Individual* mate = mMate.read();
    if (!mate)
        return true;
    const std::vector<kelPosition>& places = offspringPlaces(site, parent);
    const std::vector<IndividualImp*> offspring = site->crossIndividualsAtPositions(
        implementation(parent), implementation(mate), int(places.size()), places);
    resetAges(parent, offspring);
    // The mate takes part in the crossing either way; this role only decides whether it gives up
    // trait amounts too.
    shareTraits(parent, mShareMate.read() ? mate : nullptr, offspring);
    if (!parentDies())
        return true;
    kill(parent);
    site->deleteIndividual(mate);
    // The mate's role still refers to the individual just deleted, so the writer is pointed at the
    // role's binding and sets it to null.
    mMateClear.follow(mMate.bound);
    mMateClear.write(nullptr);
    return false;
}

EatFoodRuleMF::EatFoodRuleMF(const kelString& name, VisibleModel* model) : BehaviorRuleMF(name, model)
{
    addInput("food", "individual vector", &mFood.bound, false);
    addFloatInput("maximum food distance", &mReach.bound, true, 0.0f, kMarkerReproductionrules, kMarkerReproductionrules);
    addInput("food energy value", "species number map", &mEnergyValues.bound, false);
    addFloatInput("maximum number to eat", &mMaximumEaten.bound, true, 0.0f, kMarkerReproductionrules, 1.0f);
    addInput("food species trait", "species trait", &mFoodSpeciesTrait.bound, false);
    addInput("number eaten trait", "site trait", &mEatenTrait.bound, false);
}

bool EatFoodRuleMF::doBehavior()
{
    Individual* eater = getIndiv();
    if (!eater)
        return true;
    const int most = realiseCount(mMaximumEaten.read());
    // A food list that holds the eaten one drops it when it dies, so the
    // meal is chosen from a copy of the list's start.
    const std::vector<Individual*>& listed = mFood.read();
    // Clamps the number to between 0 and the list's length. Items out of reach use up their turn:
    // with a maximum of 2 and the first of three out of reach, only the second is eaten.
    const size_t count = std::min(size_t(std::max(most, 0)), listed.size());
    std::vector<Individual*>& food = mMeal;
    food.assign(listed.begin(), listed.begin() + std::ptrdiff_t(count));
    const float reach = mReach.read();
    const kelPosition here = eater->getPosition();
    bool ate = false;
    for (size_t i = 0; i < count; ++i) {
        Individual* item = food[i];
        if (!item)
            continue;
        const kelPosition there = item->getPosition();
        const float dx = there.x - here.x;
        const float dy = there.y - here.y;
        // Compares squares to avoid a root. The default reach overflows to infinity when squared
        // as a float, so no finite distance exceeds it.
        if (dx * dx + dy * dy > reach * reach)
            continue;
        eatFood(item);
        ate = true;
    }
    // Reports a turn without a meal. The base eatFood ignores the null, but EatFoodStoreFatRuleMF
    // uses it to enter a 0 in its intake window.
    if (!ate)
        eatFood(nullptr);
    return true;
}

float EatFoodRuleMF::energyValueOf(Individual* food)
{
    if (!food)
        return 0.0f;
    const std::map<Species*, float>& values = mEnergyValues.read();
    const auto found = values.find(food->getSpecies());
    return found == values.end() ? 0.0f : found->second;
}

// The energy value and the record both need the food's species, so they come before the kill.
void EatFoodRuleMF::eatFood(Individual* food)
{
    if (!food)
        return;
    Individual* eater = getIndiv();
    if (Trait* energy = energyTrait(eater))
        implementation(eater)->addToQuantTraitValue(energy, energyValueOf(food));
    SimulationSiteImp* site = getSite();
    recordMeal(site, 1.0f, eater, food);
    if (site)
        site->killIndividual(implementation(food));
}

// Does two independent things, each skipped when its trait is missing or of the wrong type: adds
// the amount to a site trait, and sets a discrete trait of the eater to the state matching the
// food species' name.
void EatFoodRuleMF::recordMeal(SimulationSiteImp* site, float amount, Individual* eater,
                               Individual* food)
{
    Trait* counted = mEatenTrait.read().second;
    if (site && counted && counted->getTraitType() == VARIABLE_QUANTITATIVE)
        site->addToQuantTraitValue(counted, amount);
    Trait* named = mFoodSpeciesTrait.read().second;
    if (eater && food && named && named->getTraitType() == VARIABLE_DISCRETE && food->getSpecies())
        implementation(eater)->setDiscreteStateIndex(
            named, mFoodSpeciesStates.indexFor(named, food->getSpecies()->getName()));
}

EatFoodStoreFatRuleMF::EatFoodStoreFatRuleMF(const kelString& name, VisibleModel* model)
    : EatFoodRuleMF(name, model)
{
    addFloatInput("conversion factor", &mConversion.bound, false, 0, 0, 1.0f);
    addInput("fat storage trait", "species trait", &mFatTrait.bound, false);
    addInput("recent intake trait", "species trait", &mIntakeTrait.bound, false);
    addBoolInput("fat is cumulative?", &mCumulative.bound, false);
}

// Runs for null food too, where the intake is 0. With a window size of 3, a window of 4, 2, 5 and
// a new intake of 3, the 4 drops out and the sum stored is 10.
void EatFoodStoreFatRuleMF::eatFood(Individual* food)
{
    Individual* eater = getIndiv();
    Trait* fat = FunctionHelpers::traitFor(eater, mFatTrait.read(), VARIABLE_QUANTITATIVE);
    Trait* intake = FunctionHelpers::traitFor(eater, mIntakeTrait.read(), VARIABLE_QUANT_LIST);
    if (fat && intake) {
        IndividualImp* imp = implementation(eater);
        std::vector<float> window = imp->getQuantListTraitValue(intake);
        window.push_back(energyValueOf(food) * mConversion.read());
        // The cast relies on the trait having been requested as VARIABLE_QUANT_LIST above.
        const int size = static_cast<QuantListTrait*>(intake)->getListSize();
        if (int(window.size()) > size && !window.empty())
            window.erase(window.begin());
        float stored = mCumulative.read() ? imp->getQuantTraitValue(fat) : 0.0f;
        for (float part : window)
            stored += part;
        // The window is moved away here, so its sum has to be finished first.
        imp->setQuantListTraitValue(intake, std::move(window));
        imp->setQuantTraitValue(fat, stored);
    }
    // Comes last because the base kills the food, whose species energyValueOf has just needed.
    EatFoodRuleMF::eatFood(food);
}

} // namespace Vantor
