// The salmon behaviour rules that move a fish through its year: "Change
// Stage At Time" (a stage change on one step of the year), "Migrate At Time"
// (a queued move between sites at the fish's own migration step, with a
// chance of dying on the way) and "Move To Site" (an immediate move).
//
// The step of the year is r = t mod Y, t the model's global time step and Y
// the rule's "Timesteps per year"; with Y below 1 there is no year and the
// timed rules do nothing (they answer true).
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/deathrule.h"
#include "engine/rules/behavior/ruleacts.h"

#include <cstdint>

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IntParameter;
class SiteParameter;
class SiteTraitParameter;
class SpeciesTraitParameter;
class StringParameter;

// The year arithmetic the timed salmon rules share.
class SalmonYear
{
public:
    explicit SalmonYear(VisibleModel* model);
    // The model's global time step.
    uint32_t now() const;
    // False when the year is shorter than one step; otherwise step = t mod Y.
    bool stepOfYear(int32_t stepsPerYear, uint32_t& step) const;
    // For the rules whose year defaults to 0: one load message when the
    // loaded year is shorter than one step, as such a rule then does nothing.
    static void reportShortYear(const kelString& rule, const IntParameter* stepsPerYear,
                                kelStringVector& errors);

private:
    VisibleModel* mModel;
};

// "Change Stage At Time": a fish in "From stage" at step "Timestep" of the
// year moves to "To stage" (and age 0 with "Reset age"); false without a
// stage trait.
class ChangeStageAtTimeRule : public BehaviorRule
{
public:
    ChangeStageAtTimeRule(kelString name, kelString nickname, VisibleModel* model,
                          SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mStage;
    StringParameter* mFrom;
    StringParameter* mTo;
    IntParameter* mTimestep;
    IntParameter* mYear;
    BoolParameter* mResetAge;
    SalmonYear mClock;
    DiscreteTraitState mFromState;
    DiscreteTraitState mToState;
};

// "Migrate At Time": in "Migrate from", at the step of the year given by the
// fish's rounded "Realized Trait", the fish dies with "Probability of death"
// (false) or is queued to move to "Migrate to" and given the migrant stage.
class MigrateAtTimeRule : public BehaviorRule
{
public:
    MigrateAtTimeRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mRealized;
    SiteParameter* mFrom;
    SiteParameter* mTo;
    IntParameter* mYear;
    FloatParameter* mDeath;
    SpeciesTraitParameter* mStage;
    StringParameter* mStageValue;
    SalmonYear mClock;
    DiscreteTraitState mStageState;
};

// "Move To Site": the fish moves at once to "Move to" (nothing when that
// names no running site or the fish is already there).
class MoveToSiteRule : public BehaviorRule
{
public:
    MoveToSiteRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SiteParameter* mTarget;
};

// "Return Salmon To River": a fish born in "River A" strays to "River B"
// with "Migrate A to B", any other fish to A with "Migrate B to A"; the move
// is queued (also to the fish's own site) and the trackers take the chosen
// river's temperature and its flow times the fish's age.
class ReturnSalmonToRiverRule : public BehaviorRule
{
public:
    ReturnSalmonToRiverRule(kelString name, kelString nickname, VisibleModel* model,
                            SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SiteParameter* mRiverA;
    SiteParameter* mRiverB;
    FloatParameter* mAToB;
    FloatParameter* mBToA;
    SpeciesTraitParameter* mBirthRiver;
    SpeciesTraitParameter* mTemperatureTracker;
    SpeciesTraitParameter* mFlowTracker;
    StringParameter* mTemperatureName;
    StringParameter* mFlowName;
    TraitByName mTemperatureTrait;
    TraitByName mFlowTrait;
    DiscreteTraitState mBornIn;
};

// The conditional rules of the migration year: each runs its subrules only
// while its condition holds (their result is then the result) and answers
// true otherwise; each resets its own getters before it returns. With a
// year below one step the condition never holds.
class SalmonConditionalRule : public BehaviorRule
{
protected:
    using BehaviorRule::BehaviorRule;
    // The subrules' result, after the rule's getters are reset.
    bool runSubrules(IndividualImp* individual, SimulationSiteImp* site);
    bool finish(bool result);
    // k, the fish's years of life including the current one, and q = B / Y.
    struct MigrationYear {
        uint32_t r = 0;
        int64_t k = 0;
        int64_t q = 0;
        float w = 0.0f;
    };
    bool migrationYear(IndividualImp* individual, int32_t base, int32_t stepsPerYear,
                       Trait* migrationTime, MigrationYear& out);
    SalmonYear mClock{getModel()};
};

// "Salmon Migrate Time": in or after its migration year, the fish migrates
// when r <= w < r + 1, w = (B mod Y) + its migration time; x = r - w + 1
// becomes its age ("Reset age") or its stored migration age.
class SalmonMigrateTimeConditional : public SalmonConditionalRule
{
public:
    SalmonMigrateTimeConditional(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species);
    bool doRules(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    IntParameter* mBase;
    SpeciesTraitParameter* mTime;
    IntParameter* mYear;
    BoolParameter* mResetAge;
    SpeciesTraitParameter* mStore;
};

// "Does Juvenile Grow": before the migration year, in it before the
// migration time, or later within the growth season from G to w.
class DoesJuvenileGrowConditional : public SalmonConditionalRule
{
public:
    DoesJuvenileGrowConditional(kelString name, kelString nickname, VisibleModel* model,
                                SpeciesImp* species);
    bool doRules(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    IntParameter* mRestart;
    IntParameter* mBase;
    SpeciesTraitParameter* mTime;
    IntParameter* mYear;
};

// "Decide To Migrate": with p = 1 / (1 + exp(-slope (S - h))) > u the fish's
// age becomes its stored migration age (when named) and the subrules run.
class DecideToMigrateConditional : public SalmonConditionalRule
{
public:
    DecideToMigrateConditional(kelString name, kelString nickname, VisibleModel* model,
                               SpeciesImp* species);
    bool doRules(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mThreshold;
    SpeciesTraitParameter* mSize;
    FloatParameter* mSlope;
    BoolParameter* mResetAge;
    SpeciesTraitParameter* mStore;
};

// "Salmon Spawner Age Death": a spawner older than "Maximum age" adds its
// whole eggs E to the site's egg sum, E * E to the sum of squares and its
// total age times E to the summed reproductive age, then dies (recorded).
class SalmonSpawnerAgeDeathRule : public DeathRule
{
public:
    SalmonSpawnerAgeDeathRule(kelString name, kelString nickname, VisibleModel* model,
                              SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    FloatParameter* mMaximumAge = nullptr;
    SpeciesTraitParameter* mEggsProduced = nullptr;
    SiteTraitParameter* mEggSum = nullptr;
    StringParameter* mEggSumName = nullptr;
    SiteTraitParameter* mEggSquares = nullptr;
    StringParameter* mEggSquaresName = nullptr;
    StringParameter* mAgeSumName = nullptr;
    SpeciesTraitParameter* mTotalAge = nullptr;
    TraitByName mNamedEggSum;
    TraitByName mNamedEggSquares;
    TraitByName mNamedAgeSum;
};

} // namespace Vantor
