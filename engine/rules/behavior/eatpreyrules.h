// The consumption rules built on "Eat Prey": a predator eats the individual
// its "Food getter" picked (or every individual the getter found), when it
// stands within "Maximum prey distance"; it gains the prey's energy value,
// the eating is recorded in a site trait and a trait of the predator, and
// the prey is killed or, with "Browse only?", left alive and marked as
// browsed. The variants differ in single steps.
//
// After a rule kills a prey it clears the getter's pick, so that later rules
// of the same pass find no prey instead of a dead one; an individual of the
// getter's list that died earlier in the pass is not eaten again. A rule
// without a bound getter does nothing. The parameters are deleted by
// BehaviorRule's destructor; the rules only keep pointers.
#pragma once

#include "engine/parameters/valuewriter.h"
#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/ruleacts.h"

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IndividualGetter;
class SiteTraitParameter;
class SpeciesNumberMapParameter;
class SpeciesParameter;
class SpeciesTraitParameter;
class StringParameter;
class Species;
class Trait;

// The closest-individual search of the rules that search without a bound
// getter: made with the rule, deleted with it; its two settings are bound
// once and set before each search.
class SingleSpeciesSearch
{
public:
    explicit SingleSpeciesSearch(VisibleModel* model);
    ~SingleSpeciesSearch();
    SingleSpeciesSearch(const SingleSpeciesSearch&) = delete;
    SingleSpeciesSearch& operator=(const SingleSpeciesSearch&) = delete;

    // The closest living individual of the species within the distance of
    // the predator, or null.
    IndividualImp* find(IndividualImp* predator, SimulationSiteImp* site, Species* species,
                        float distance);
    // The prey was killed: the pick is forgotten.
    void clearPick();
    // The next predator searches afresh.
    void reset();

private:
    InfoGetter* mGetter = nullptr;
    // The getter's own parameters, set before every search.
    ValueWriter<Species*> mSpecies;
    ValueWriter<float> mDistance;
    std::vector<kelPosition> mFrom;
};

// "Eat Prey".
class EatPreyBehRule : public BehaviorRule
{
public:
    enum EatResult { kTooFar = 0, kEaten = 1, kBrowsed = 2 };

    EatPreyBehRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);

    // "Food getter" binds a getter that answers with individuals; another
    // kind gives "Food getter for an Eat Prey behavior rule was not the right
    // kind of info getter", another use name "Unrecognized name '<name>' for
    // the info getter in an eating behavior rule"; neither binds anything.
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* predator, SimulationSiteImp* site) override;

    virtual void initParameters();
    // kTooFar, kEaten (killed) or kBrowsed.
    virtual int eatPrey(SimulationSiteImp* site, IndividualImp* predator, IndividualImp* prey,
                        bool checkDistance);
    virtual void browsePrey(IndividualImp* prey);
    virtual void recordEating(SimulationSiteImp* site, float amount, IndividualImp* predator,
                              IndividualImp* prey);

protected:
    // The getter's pick for the predator's position; null without a getter.
    IndividualImp* pickedPrey(IndividualImp* predator, SimulationSiteImp* site, bool asFocal);
    bool nearEnough(IndividualImp* predator, IndividualImp* prey) const;
    // The steps after the energy gain: the eating recorded, then the prey
    // browsed (kBrowsed) or killed (kEaten).
    int recordAndConsume(SimulationSiteImp* site, IndividualImp* predator, IndividualImp* prey);
    // The site kills the prey; the getter forgets its pick.
    void killPrey(IndividualImp* prey, SimulationSiteImp* site);
    // Adds amount to the predator's energy when its species has an energy
    // trait.
    static void gainEnergy(IndividualImp* predator, float amount);
    // The prey's species name into the predator's "Record species" trait,
    // refused where the name is no state.
    void recordPreySpecies(IndividualImp* predator, IndividualImp* prey);

    FloatParameter* mDistance = nullptr;
    FloatParameter* mEnergyValue = nullptr;
    SpeciesTraitParameter* mRecordSpecies = nullptr;
    SiteTraitParameter* mNumberEaten = nullptr;
    BoolParameter* mMultiple = nullptr;
    BoolParameter* mBrowseOnly = nullptr;
    SpeciesTraitParameter* mBrowseIncrement = nullptr;
    SpeciesTraitParameter* mBrowsedTrait = nullptr;
    StringParameter* mBrowsedState = nullptr;
    DiscreteTraitState mBrowsed;
    DiscreteTraitTextStates mPreySpecies;

    IndividualGetter* mFoodGetter = nullptr;
    std::vector<kelPosition> mFrom;
};

// "Probabilistic Eat Prey": eats the picked prey within reach when
// "Eat probability" >= U; nothing is recorded.
class ProbEatPreyBehRule : public EatPreyBehRule
{
public:
    ProbEatPreyBehRule(kelString name, kelString nickname, VisibleModel* model,
                       SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* predator, SimulationSiteImp* site) override;

private:
    FloatParameter* mProbability = nullptr;
};

// "Eat Different Value Prey": the energy gained is the prey species' entry
// of "Prey species energy value" (none without an entry).
class EatDifferentValuePreyBehRule : public EatPreyBehRule
{
public:
    EatDifferentValuePreyBehRule(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species);
    void initParameters() override;
    int eatPrey(SimulationSiteImp* site, IndividualImp* predator, IndividualImp* prey,
                bool checkDistance) override;

private:
    SpeciesNumberMapParameter* mValues = nullptr;
};

// "Probabilistic Eat By Trait": the chance grows with the prey's place in
// the trait's range, raised to "Predator selectivity" and held to the
// probability bounds.
class ProbEatByTraitBehRule1 : public EatPreyBehRule
{
public:
    ProbEatByTraitBehRule1(kelString name, kelString nickname, VisibleModel* model,
                           SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* predator, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait = nullptr;
    FloatParameter* mSelectivity = nullptr;
    FloatParameter* mMinProbability = nullptr;
    FloatParameter* mMaxProbability = nullptr;
    BoolParameter* mInvert = nullptr;
};

// "Probabilistic Eat By Trait 2": the chance is the place in the trait's
// range of the predator's (or else the prey's) value.
class ProbEatByTraitBehRule2 : public EatPreyBehRule
{
public:
    ProbEatByTraitBehRule2(kelString name, kelString nickname, VisibleModel* model,
                           SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* predator, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait = nullptr;
    BoolParameter* mInvert = nullptr;
};

// "Eat Prey No IG": searches with its own closest-individual getter.
class EatPreyNoIGBehRule : public EatPreyBehRule
{
public:
    EatPreyNoIGBehRule(kelString name, kelString nickname, VisibleModel* model,
                       SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* predator, SimulationSiteImp* site) override;

private:
    SpeciesParameter* mSearchSpecies = nullptr;
    SingleSpeciesSearch mSearch;
};

// "Eat Prey and Store Fat": the scaled intake of the last steps, kept in a
// list trait of the predator, is its fat store.
class EatPreyStoreFatBehRule : public EatPreyBehRule
{
public:
    EatPreyStoreFatBehRule(kelString name, kelString nickname, VisibleModel* model,
                           SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* predator, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mFatTrait = nullptr;
    SpeciesTraitParameter* mIntakeTrait = nullptr;
    FloatParameter* mSpent = nullptr;
    FloatParameter* mFatFactor = nullptr;
};

} // namespace Vantor
