/*
 * Drives the yearly life of a salmon: stage changes, moves between sites, the return to a river,
 * the tests that decide whether a fish grows or migrates, and the death of old spawners. The timed
 * rules share SalmonYear, which folds the global time step into a step of the year. The
 * conditionals go through SalmonConditionalRule, whose migrationYear places a fish in its life and
 * whose finish resets the getters on the way out. In the single-fish rules, a false answer comes
 * from a missing stage trait or a fish killed during migration, while the spawner rule answers
 * with the result of kill.
 */
#include "engine/rules/salmon/salmonlifecyclerules.h"

#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualimp.h"
#include "engine/population/infogetter.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/sitetraitref.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"

#include <cmath>

namespace Vantor {

namespace {

// The range admits 0, so a year of no steps can be configured; stepOfYear has to catch that before
// anything divides by the year.
IntParameter* addSteps(ParameterOwnerImp& owner, const char* name, int value)
{
    return owner.addIntParameter(name, true, 0, 32767, value);
}

StringParameter* addTextSalmonlifecyclerules(ParameterOwnerImp& owner, const char* name)
{
    return owner.addStringParameter(name, false, nullptr, kelString());
}

} // namespace

SalmonYear::SalmonYear(VisibleModel* model) : mModel(model) {}

// Reads as step 0 while the model has no simulation data, so callers need no check of their own.
uint32_t SalmonYear::now() const
{
    SimulationData* data = simulationDataOf(mModel);
    return data ? data->getGlobalTimestep() : 0;
}

bool SalmonYear::stepOfYear(int32_t stepsPerYear, uint32_t& step) const
{
    // Guards the modulo below against a zero divisor, and against a negative year that the cast
    // would turn into a huge one. The output step is left untouched on failure.
    if (stepsPerYear < 1)
        return false;
    // With 52 steps per year, global step 120 is step 16 of its year.
    step = now() % uint32_t(stepsPerYear);
    return true;
}

void SalmonYear::reportShortYear(const kelString& rule, const IntParameter* stepsPerYear,
                                 kelStringVector& errors)
{
    if (stepsPerYear->getInt() < 1)
        errors.push_back("Rule '" + rule +
                         "': \"Timesteps per year\" is below 1, so the rule does nothing.");
}

// ---- Change Stage At Time ----

ChangeStageAtTimeRule::ChangeStageAtTimeRule(kelString name, kelString nickname,
                                             VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mClock(model)
{
    mStage = addSpeciesTraitParameter("Stage trait");
    mFrom = addTextSalmonlifecyclerules(*this, "From stage");
    mTo = addTextSalmonlifecyclerules(*this, "To stage");
    mTimestep = addSteps(*this, "Timestep", 52);
    mYear = addSteps(*this, "Timesteps per year", 52);
    mResetAge = addBoolParameter("Reset age", false);
}

// Fish outside the chosen step or stage pass through unchanged with true, as they do when there is
// no valid year.
bool ChangeStageAtTimeRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    Trait* stage = mStage->getTrait();
    if (!stage)
        return false;
    uint32_t step = 0;
    if (!mClock.stepOfYear(mYear->getInt(), step))
        return true;
    // The step runs from 0 to one less than the year, so with a year of 52 the last \"Timestep\"
    // that can match is 51. The cheap step test comes first and spares the stage comparison on all
    // other steps.
    if (step == uint32_t(mTimestep->getInt()) &&
        mFromState.heldBy(individual, stage, mFrom->getString())) {
        individual->setDiscreteStateIndex(stage, mToState.indexFor(stage, mTo->getString()));
        // Reset needs both the flag and a species that has an age trait; otherwise the fish keeps
        // its age through the stage change.
        Trait* age = getSpecies() ? getSpecies()->getAgeTrait() : nullptr;
        if (mResetAge->getBool() && age)
            individual->setQuantTraitValue(age, 0.0f);
    }
    return true;
}

// ---- Migrate At Time ----

MigrateAtTimeRule::MigrateAtTimeRule(kelString name, kelString nickname, VisibleModel* model,
                                     SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mClock(model)
{
    mRealized = addSpeciesTraitParameter("Realized Trait");
    mFrom = addSiteParameter("Migrate from");
    mTo = addSiteParameter("Migrate to");
    mYear = addSteps(*this, "Timesteps per year", 52);
    mDeath = addFloatParameter("Probability of death", true, 0.0f, 1.0f, 0.1f);
    mStage = addSpeciesTraitParameter("Stage trait");
    mStageValue = addTextSalmonlifecyclerules(*this, "Migrate stage trait value");
}

// The tests run in order: site, year, the fish's own step, then the death draw. The random number
// is therefore drawn only for fish that are due to migrate now, and reordering the tests would
// shift the random sequence.
bool MigrateAtTimeRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    SimulationSiteImp* from = SiteTraitRef::runningSite(mFrom->getSite());
    // The null test matters: without it, a call with no site would match a \"Migrate from\" that
    // names no running site.
    if (!from || from != site)
        return true;
    uint32_t step = 0;
    if (!mClock.stepOfYear(mYear->getInt(), step))
        return true;
    // The trait is a real number while steps are whole, so 16.6 migrates at step 17. A negative
    // result means no migration, and it must be rejected before the unsigned comparison.
    const int migrationStep = kelTools::roundToInt(RuleActs::quantValue(individual, mRealized->getTrait()));
    if (migrationStep < 0 || uint32_t(migrationStep) != step)
        return true;
    // A draw equal to the probability lets the fish live. After a death the rule returns at once,
    // since the fish must not be queued for a move or given a stage.
    if (mDeath->getFloat() > kelTools::randomFloat()) {
        site->killIndividual(individual);
        return false;
    }
    SimulationSiteImp* to = SiteTraitRef::runningSite(mTo->getSite());
    SimulationData* data = simulationDataOf(getModel());
    if (to && data)
        data->moveIndividualBetweenSites(individual, site, to);
    Trait* stage = mStage->getTrait();
    // The stage trait must belong to this fish's species and be discrete, because the assignment
    // writes a state index and not a number.
    if (stage && mStage->getSpecies() == individual->getSpecies() &&
        stage->getTraitType() == VARIABLE_DISCRETE)
        individual->setDiscreteStateIndex(stage,
                                          mStageState.indexFor(stage, mStageValue->getString()));
    return true;
}

// ---- Move To Site ----

MoveToSiteRule::MoveToSiteRule(kelString name, kelString nickname, VisibleModel* model,
                               SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTarget = addSiteParameter("Move to");
}

bool MoveToSiteRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    SimulationSiteImp* to = SiteTraitRef::runningSite(mTarget->getSite());
    SimulationData* data = simulationDataOf(getModel());
    // The test for a different site keeps a fish that is already at its target from being
    // transplanted onto itself.
    if (to && site && to != site && data)
        data->transplantIndividuals(getModel(), site, to, {individual});
    return true;
}

// ---- Return Salmon To River ----

ReturnSalmonToRiverRule::ReturnSalmonToRiverRule(kelString name, kelString nickname,
                                                 VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mRiverA = addSiteParameter("River A");
    mRiverB = addSiteParameter("River B");
    mAToB = addFloatParameter("Migrate A to B", true, 0.0f, 1.0f, 0.0f);
    mBToA = addFloatParameter("Migrate B to A", true, 0.0f, 1.0f, 0.0f);
    mBirthRiver = addSpeciesTraitParameter("Birth river trait");
    mTemperatureTracker = addSpeciesTraitParameter("Temperature tracker trait");
    mFlowTracker = addSpeciesTraitParameter("Flow tracker trait");
    mTemperatureName = addTextSalmonlifecyclerules(*this, "Temperature trait name");
    mFlowName = addTextSalmonlifecyclerules(*this, "Flow trait name");
}

// Chooses a river first, then queues the move, and last writes the trackers on the fish. The
// trackers read from the chosen river's running site, so their values do not depend on when the
// queued move takes effect.
bool ReturnSalmonToRiverRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    ModelSite* riverA = mRiverA->getSite();
    Trait* birth = mBirthRiver->getTrait();
    // Without a birth trait the river of birth reads as the empty text.
    const bool bornInA = riverA && (birth ? mBornIn.heldBy(individual, birth, riverA->getName())
                                          : riverA->getName() == kelString());
    // One draw serves both branches, since a fish takes just one of them. With \"Migrate A to B\"
    // at 0.1, a fish born in A goes to B on a draw of 0.05 and back to A on 0.4.
    const float u = kelTools::randomFloat();
    ModelSite* chosen = nullptr;
    if (bornInA)
        chosen = mAToB->getFloat() > u ? mRiverB->getSite() : riverA;
    else
        chosen = mBToA->getFloat() > u ? riverA : mRiverB->getSite();
    SimulationSiteImp* to = SiteTraitRef::runningSite(chosen);
    SimulationData* data = simulationDataOf(getModel());
    // Leaves before the trackers are touched, so a fish that cannot be moved keeps its earlier
    // readings.
    if (!to || !site || !data)
        return true;
    data->moveIndividualBetweenSites(individual, site, to);
    Trait* ageTrait = getSpecies() ? getSpecies()->getAgeTrait() : nullptr;
    const float age = ageTrait ? individual->getQuantTraitValue(ageTrait) : RuleActs::kUnset;
    if (Trait* tracker = mTemperatureTracker->getTrait()) {
        // The trait is looked up by name in the chosen site, as the two rivers are separate sites.
        // A river lacking that trait sets the tracker to the unset mark instead of leaving an old
        // reading.
        Trait* temperature = mTemperatureTrait.in(chosen, mTemperatureName->getString());
        individual->setQuantTraitValue(tracker, temperature ? to->getQuantTraitValue(temperature)
                                                            : RuleActs::kUnset);
    }
    if (Trait* tracker = mFlowTracker->getTrait()) {
        // Flow is scaled by age: a flow of 3 and an age of 40 store 120.
        Trait* flow = mFlowTrait.in(chosen, mFlowName->getString());
        individual->setQuantTraitValue(tracker, flow ? to->getQuantTraitValue(flow) * age
                                                     : RuleActs::kUnset);
    }
    return true;
}

// ---- Conditionals ----

bool SalmonConditionalRule::finish(bool result)
{
    // Conditionals must leave through here, directly or by way of runSubrules, or their getters
    // would carry state over to the next fish.
    for (InfoGetter* getter : getInfoGetters())
        getter->resetGetter();
    return result;
}

bool SalmonConditionalRule::runSubrules(IndividualImp* individual, SimulationSiteImp* site)
{
    // The base class is named explicitly because the derived conditionals override doRules and
    // call this method; an unqualified call would come back to them without end. The subrules
    // finish before the getters are reset, as the call is an argument of finish.
    return finish(BehaviorRule::doRules(individual, site));
}

// Splits the base time into whole years q and a remainder, and works out k from the fish's age.
// With Y = 52, a base of 69 gives q = 1 and remainder 17; a migration time of 0.4 then makes w =
// 17.4.
bool SalmonConditionalRule::migrationYear(IndividualImp* individual, int32_t base,
                                          int32_t stepsPerYear, Trait* migrationTime,
                                          MigrationYear& out)
{
    Trait* ageTrait = getSpecies() ? getSpecies()->getAgeTrait() : nullptr;
    // Has to come before the divisions below: stepOfYear answers false for a year below 1. A true
    // result also promises callers that the species has an age trait.
    if (!ageTrait || !mClock.stepOfYear(stepsPerYear, out.r))
        return false;
    const float age = individual->getQuantTraitValue(ageTrait);
    out.q = base / stepsPerYear;
    out.k = 0;
    // A fish no older than the current step of the year keeps k = 0. At r = 10 and Y = 52, age 60
    // gives 50 / 52 + 1 = 1 and age 70 gives 60 / 52 + 1 = 2. The upper limit, which NaN fails
    // too, keeps the conversion to int64_t in range.
    if (age > float(out.r) && age < 1e9f)
        out.k = int64_t(age - float(out.r)) / stepsPerYear + 1;
    out.w = float(base % stepsPerYear) + RuleActs::quantValue(individual, migrationTime);
    return true;
}

SalmonMigrateTimeConditional::SalmonMigrateTimeConditional(kelString name, kelString nickname,
                                                           VisibleModel* model, SpeciesImp* species)
    : SalmonConditionalRule(std::move(name), std::move(nickname), model, species)
{
    mBase = addSteps(*this, "Migration base time", 17);
    mTime = addSpeciesTraitParameter("Migration time trait");
    mYear = addSteps(*this, "Timesteps per year", 52);
    mResetAge = addBoolParameter("Reset age", false);
    mStore = addSpeciesTraitParameter("Store migration age trait");
}

bool SalmonMigrateTimeConditional::doRules(IndividualImp* individual, SimulationSiteImp* site)
{
    MigrationYear year;
    // The order matters: k and q are meaningful only after migrationYear has succeeded.
    if (!migrationYear(individual, mBase->getInt(), mYear->getInt(), mTime->getTrait(), year) ||
        year.k < year.q)
        return finish(true);
    const auto r = float(year.r);
    // The half-open window gives a fish exactly one matching step in a year when w lies between 0
    // and Y. The negated form also turns away a NaN w.
    if (!(r <= year.w && year.w < r + 1.0f))
        return finish(true);
    // The part of this step left after the migration moment: r = 17 and w = 17.4 give 0.6. Inside
    // the window x is above 0 and at most 1.
    const float x = r - year.w + 1.0f;
    // \"Reset age\" takes precedence, and the store trait is then not written. The age trait needs
    // no null check here because migrationYear succeeded.
    if (mResetAge->getBool())
        individual->setQuantTraitValue(getSpecies()->getAgeTrait(), x);
    else if (Trait* store = mStore->getTrait())
        individual->setQuantTraitValue(store, x);
    return runSubrules(individual, site);
}

DoesJuvenileGrowConditional::DoesJuvenileGrowConditional(kelString name, kelString nickname,
                                                         VisibleModel* model, SpeciesImp* species)
    : SalmonConditionalRule(std::move(name), std::move(nickname), model, species)
{
    mRestart = addSteps(*this, "Restart growth time", 17);
    mBase = addSteps(*this, "Migration base time", 17);
    mTime = addSpeciesTraitParameter("Migration time trait");
    mYear = addSteps(*this, "Timesteps per year", 52);
}

bool DoesJuvenileGrowConditional::doRules(IndividualImp* individual, SimulationSiteImp* site)
{
    MigrationYear year;
    if (!migrationYear(individual, mBase->getInt(), mYear->getInt(), mTime->getTrait(), year))
        return finish(true);
    const auto r = float(year.r);
    const auto g = float(mRestart->getInt());
    bool grows = false;
    // The last two cases cover later years and the rest of the migration year once w has passed.
    // With G = 10 and w = 30 the season is steps 10 to 30. With G = 40, w = 17.5 and Y = 52 it
    // wraps over the year's end: steps 40 to 51 and 0 to 17.
    if (year.k < year.q)
        grows = true;
    else if (year.k == year.q && year.w >= r)
        grows = true;
    else if (g <= year.w)
        grows = g <= r && r <= year.w;
    else
        grows = r >= g || r < year.w;
    return grows ? runSubrules(individual, site) : finish(true);
}

DecideToMigrateConditional::DecideToMigrateConditional(kelString name, kelString nickname,
                                                       VisibleModel* model, SpeciesImp* species)
    : SalmonConditionalRule(std::move(name), std::move(nickname), model, species)
{
    mThreshold = addSpeciesTraitParameter("Migration threshold trait");
    mSize = addSpeciesTraitParameter("Size trait");
    mSlope = addFloatParameter("Slope", true, 0.0f, 1e37f, 2.0f);
    mResetAge = addBoolParameter("Reset age", false);
    mStore = addSpeciesTraitParameter("Store migration age trait");
}

bool DecideToMigrateConditional::doRules(IndividualImp* individual, SimulationSiteImp* site)
{
    const float s = RuleActs::quantValue(individual, mSize->getTrait());
    const float h = RuleActs::quantValue(individual, mThreshold->getTrait());
    // A logistic curve in the distance from the threshold: equal size and threshold give 0.5, and
    // with slope 2 a size one unit above gives about 0.88. A slope of 0 makes it 0.5 for finite
    // sizes.
    const float p = 1.0f / (1.0f + std::exp(-mSlope->getFloat() * (s - h)));
    if (!(p > kelTools::randomFloat()))
        return finish(true);
    Trait* age = getSpecies() ? getSpecies()->getAgeTrait() : nullptr;
    // If SalmonMigrateTimeConditional is set to the same store trait, the age it saved there is
    // put back here, before the subrules run and can see it.
    if (Trait* store = mStore->getTrait()) {
        if (age)
            individual->setQuantTraitValue(age, individual->getQuantTraitValue(store));
    }
    return runSubrules(individual, site);
}

// ---- Salmon Spawner Age Death ----

SalmonSpawnerAgeDeathRule::SalmonSpawnerAgeDeathRule(kelString name, kelString nickname,
                                                     VisibleModel* model, SpeciesImp* species)
    : DeathRule(std::move(name), std::move(nickname), model, species)
{
    // Virtual dispatch inside a constructor does not reach a subclass, so the qualified name
    // states which version runs. A subclass that overrides initParameters has to call its own.
    SalmonSpawnerAgeDeathRule::initParameters();
}

void SalmonSpawnerAgeDeathRule::initParameters()
{
    mMaximumAge = addFloatParameter("Maximum age", false, 0.0f, 0.0f, 100.0f);
    mEggsProduced = addSpeciesTraitParameter("Num eggs produced trait");
    mEggSum = addSiteTraitParameter("Num eggs accum trait");
    mEggSumName = addTextSalmonlifecyclerules(*this, "Num eggs accum trait name");
    mEggSquares = addSiteTraitParameter("Num eggs sq accum trait");
    mEggSquaresName = addTextSalmonlifecyclerules(*this, "Num eggs sq accum trait name");
    mAgeSumName = addTextSalmonlifecyclerules(*this, "Sum reproductive age trait name");
    mTotalAge = addSpeciesTraitParameter("Total age trait");
}

bool SalmonSpawnerAgeDeathRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* age = getSpecies() ? getSpecies()->getAgeTrait() : nullptr;
    // The comparison is strict, so a spawner exactly at the maximum age lives on; the negated form
    // also spares one whose age is NaN.
    if (!age || !site || !(individual->getQuantTraitValue(age) > mMaximumAge->getFloat()))
        return true;
    // Eggs are counted whole before they are squared or weighted: 12.7 counts as 12 in all three
    // sums.
    const float eggs = std::trunc(RuleActs::quantValue(individual, mEggsProduced->getTrait()));
    // The site trait of the parameter, read and written in the fish's site,
    // else the site trait of that name.
    auto addToSite = [&](SiteTraitParameter* parameter, TraitByName& named,
                         const kelString& name, float amount) {
        // The parameter's trait wins and the name is only a fallback; with neither, the amount is
        // dropped without a message.
        Trait* trait = parameter ? parameter->getTrait() : nullptr;
        if (!trait)
            trait = named.in(site->getModelSite(), name);
        if (trait)
            site->addToQuantTraitValue(trait, amount);
    };
    // A spawner with 12 eggs adds 12 here and 144 to the squares; with a total age of 200 it adds
    // 2400 to the age sum below.
    addToSite(mEggSum, mNamedEggSum, mEggSumName->getString(), eggs);
    addToSite(mEggSquares, mNamedEggSquares, mEggSquaresName->getString(), eggs * eggs);
    if (Trait* total = mTotalAge->getTrait()) {
        if (!mAgeSumName->getString().isEmpty())
            addToSite(nullptr, mNamedAgeSum, mAgeSumName->getString(),
                      individual->getQuantTraitValue(total) * eggs);
    }
    // Comes last because the sums above still read the fish's traits.
    return kill(individual, site);
}

} // namespace Vantor
