#include "engine/rules/salmon/salmonlifecyclerules.h"

#include "engine/core/model.h"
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
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/sitetraitref.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"

#include <cmath>

namespace Vantor {

namespace {

IntParameter* addSteps(ParameterOwnerImp& owner, const char* name, int value)
{
    return owner.addIntParameter(name, true, 0, 32767, value);
}

StringParameter* addText(ParameterOwnerImp& owner, const char* name)
{
    return owner.addStringParameter(name, false, nullptr, kelString());
}

} // namespace

SalmonYear::SalmonYear(VisibleModel* model) : mModel(dynamic_cast<Model*>(model)) {}

uint32_t SalmonYear::now() const
{
    SimulationData* data = mModel ? mModel->getSimulationData() : nullptr;
    return data ? data->getGlobalTimestep() : 0;
}

bool SalmonYear::stepOfYear(int32_t stepsPerYear, uint32_t& step) const
{
    if (stepsPerYear < 1)
        return false;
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
    mFrom = addText(*this, "From stage");
    mTo = addText(*this, "To stage");
    mTimestep = addSteps(*this, "Timestep", 52);
    mYear = addSteps(*this, "Timesteps per year", 52);
    mResetAge = addBoolParameter("Reset age", false);
}

bool ChangeStageAtTimeRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    Trait* stage = mStage->getTrait();
    if (!stage)
        return false;
    uint32_t step = 0;
    if (!mClock.stepOfYear(mYear->getInt(), step))
        return true;
    if (step == uint32_t(mTimestep->getInt()) &&
        individual->getDiscreteTraitValue(stage) == mFrom->getString()) {
        individual->setDiscreteTraitValue(stage, mTo->getString());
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
    mStageValue = addText(*this, "Migrate stage trait value");
}

bool MigrateAtTimeRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    SimulationSiteImp* from = SiteTraitRef::runningSite(mFrom->getSite());
    if (!from || from != site)
        return true;
    uint32_t step = 0;
    if (!mClock.stepOfYear(mYear->getInt(), step))
        return true;
    const int migrationStep = kelTools::roundToInt(RuleActs::quantValue(individual, mRealized->getTrait()));
    if (migrationStep < 0 || uint32_t(migrationStep) != step)
        return true;
    if (mDeath->getFloat() > kelTools::randomFloat()) {
        site->killIndividual(individual);
        return false;
    }
    SimulationSiteImp* to = SiteTraitRef::runningSite(mTo->getSite());
    auto* model = dynamic_cast<Model*>(getModel());
    if (to && model && model->getSimulationData())
        model->getSimulationData()->moveIndividualBetweenSites(individual, site, to);
    Trait* stage = mStage->getTrait();
    if (stage && mStage->getSpecies() == individual->getSpecies() &&
        stage->getTraitType() == VARIABLE_DISCRETE)
        individual->setDiscreteTraitValue(stage, mStageValue->getString());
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
    auto* model = dynamic_cast<Model*>(getModel());
    if (to && site && to != site && model && model->getSimulationData())
        model->getSimulationData()->transplantIndividuals(model, site, to, {individual});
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
    mTemperatureName = addText(*this, "Temperature trait name");
    mFlowName = addText(*this, "Flow trait name");
}

bool ReturnSalmonToRiverRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    ModelSite* riverA = mRiverA->getSite();
    Trait* birth = mBirthRiver->getTrait();
    const kelString born = birth ? individual->getDiscreteTraitValue(birth) : kelString();
    const bool bornInA = riverA && born == riverA->getName();
    const float u = kelTools::randomFloat();
    ModelSite* chosen = nullptr;
    if (bornInA)
        chosen = mAToB->getFloat() > u ? mRiverB->getSite() : riverA;
    else
        chosen = mBToA->getFloat() > u ? riverA : mRiverB->getSite();
    SimulationSiteImp* to = SiteTraitRef::runningSite(chosen);
    auto* model = dynamic_cast<Model*>(getModel());
    if (!to || !site || !model || !model->getSimulationData())
        return true;
    model->getSimulationData()->moveIndividualBetweenSites(individual, site, to);
    Trait* ageTrait = getSpecies() ? getSpecies()->getAgeTrait() : nullptr;
    const float age = ageTrait ? individual->getQuantTraitValue(ageTrait) : RuleActs::kUnset;
    if (Trait* tracker = mTemperatureTracker->getTrait()) {
        Trait* temperature = mTemperatureTrait.find(chosen, mTemperatureName->getString());
        individual->setQuantTraitValue(tracker, temperature ? to->getQuantTraitValue(temperature)
                                                            : RuleActs::kUnset);
    }
    if (Trait* tracker = mFlowTracker->getTrait()) {
        Trait* flow = mFlowTrait.find(chosen, mFlowName->getString());
        individual->setQuantTraitValue(tracker, flow ? to->getQuantTraitValue(flow) * age
                                                     : RuleActs::kUnset);
    }
    return true;
}

// ---- Salmon Spawner Age Death ----

SalmonSpawnerAgeDeathRule::SalmonSpawnerAgeDeathRule(kelString name, kelString nickname,
                                                     VisibleModel* model, SpeciesImp* species)
    : DeathRule(std::move(name), std::move(nickname), model, species)
{
    SalmonSpawnerAgeDeathRule::initParameters();
}

void SalmonSpawnerAgeDeathRule::initParameters()
{
    mMaximumAge = addFloatParameter("Maximum age", false, 0.0f, 0.0f, 100.0f);
    mEggsProduced = addSpeciesTraitParameter("Num eggs produced trait");
    mEggSum = addSiteTraitParameter("Num eggs accum trait");
    mEggSumName = addText(*this, "Num eggs accum trait name");
    mEggSquares = addSiteTraitParameter("Num eggs sq accum trait");
    mEggSquaresName = addText(*this, "Num eggs sq accum trait name");
    mAgeSumName = addText(*this, "Sum reproductive age trait name");
    mTotalAge = addSpeciesTraitParameter("Total age trait");
}

bool SalmonSpawnerAgeDeathRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* age = getSpecies() ? getSpecies()->getAgeTrait() : nullptr;
    if (!age || !site || !(individual->getQuantTraitValue(age) > mMaximumAge->getFloat()))
        return true;
    const float eggs = std::trunc(RuleActs::quantValue(individual, mEggsProduced->getTrait()));
    // The site trait of the parameter, read and written in the fish's site,
    // else the site trait of that name.
    auto addToSite = [&](SiteTraitParameter* parameter, RuleActs::NamedTrait& named,
                         const kelString& name, float amount) {
        Trait* trait = parameter ? parameter->getTrait() : nullptr;
        if (!trait)
            trait = named.find(site->getModelSite(), name);
        if (trait)
            site->addToQuantTraitValue(trait, amount);
    };
    addToSite(mEggSum, mNamedEggSum, mEggSumName->getString(), eggs);
    addToSite(mEggSquares, mNamedEggSquares, mEggSquaresName->getString(), eggs * eggs);
    if (Trait* total = mTotalAge->getTrait()) {
        if (!mAgeSumName->getString().isEmpty())
            addToSite(nullptr, mNamedAgeSum, mAgeSumName->getString(),
                      individual->getQuantTraitValue(total) * eggs);
    }
    return kill(individual, site);
}

} // namespace Vantor
