// The reproduction rules: the focal individual clones itself or produces
// offspring with a mate, when it is old enough and has energy enough. The
// expected number of offspring is realised by chance; each offspring is
// placed at a distance in a random direction. Parents may hand a fraction
// of chosen trait amounts to their offspring, and may die after the act.
#pragma once

#include "engine/functions/behaviorrulemf.h"
#include "engine/parameters/valuewriter.h"
#include "engine/population/discretestatematch.h"

namespace Vantor {

class IndividualImp;

class ReproduceRuleMF : public BehaviorRuleMF
{
public:
    ReproduceRuleMF(const kelString& name, VisibleModel* model);

protected:
    virtual bool hasEnoughEnergy(Individual* individual);
    virtual bool isOldEnough(Individual* individual);
    // Takes each shared trait's fraction from the parent (and the mate, when
    // one is given) and gives each offspring an equal part of the sum.
    virtual void shareTraits(Individual* parent, Individual* mate,
                             const std::vector<IndividualImp*>& offspring);
    // The places of this act's offspring, drawn around the parent; a place
    // refused by an absorbing border is left out, so no offspring is made
    // there.
    const std::vector<kelPosition>& offspringPlaces(SimulationSiteImp* site, Individual* parent);
    // Sets every offspring's age to 0 when the species keeps ages.
    static void resetAges(Individual* parent, const std::vector<IndividualImp*>& offspring);
    bool parentDies() { return mParentDies.read(); }

private:
    FloatInput mCount;
    FloatInput mDistance;
    FloatInput mMinimumAge;
    FloatInput mMinimumEnergy;
    BoolInput mParentDies;
    SpeciesTraitListInput mShareTraits;
    DoubleVectorInput mShareFractions;
    std::vector<kelPosition> mPlaces;
};

class CloneRuleMF : public ReproduceRuleMF
{
public:
    CloneRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    BoolInput mCopyTraits;
};

class SexRuleMF : public ReproduceRuleMF
{
public:
    SexRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    IndividualInput mMate;
    // Clears the mate's role once the pair has reproduced and died.
    ValueWriter<Individual*> mMateClear;
    BoolInput mShareMate;
};

// Eats up to "maximum number to eat" of the food list, in order, skipping
// (not replacing) food out of reach: each meal adds the food species'
// energy value to the eater's energy, is counted and recorded, and kills
// the food.
class EatFoodRuleMF : public BehaviorRuleMF
{
public:
    EatFoodRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;
    virtual void eatFood(Individual* food);
    virtual void recordMeal(SimulationSiteImp* site, float amount, Individual* eater, Individual* food);
    // The energy value of the food's species; 0 without food or entry.
    float energyValueOf(Individual* food);

private:
    IndividualVectorInput mFood;
    FloatInput mReach;
    SpeciesNumberMapInput mEnergyValues;
    FloatInput mMaximumEaten;
    SpeciesTraitInput mFoodSpeciesTrait;
    // The state of each food species' name, known by the name's storage.
    DiscreteTraitTextStates mFoodSpeciesStates;
    SiteTraitInput mEatenTrait;
    std::vector<Individual*> mMeal;
};

// Also keeps a window of recent intake (energy value times the conversion
// factor, the oldest dropped when the window is full) and stores its sum as
// fat, added to the fat already stored when fat is cumulative.
class EatFoodStoreFatRuleMF : public EatFoodRuleMF
{
public:
    EatFoodStoreFatRuleMF(const kelString& name, VisibleModel* model);

protected:
    void eatFood(Individual* food) override;

private:
    FloatInput mConversion;
    SpeciesTraitInput mFatTrait;
    SpeciesTraitInput mIntakeTrait;
    BoolInput mCumulative;
};

// Realises an expected count: its whole part, plus one with the probability
// of its fraction (one draw, only when there is a fraction).
int realiseCount(float expected);

} // namespace Vantor
