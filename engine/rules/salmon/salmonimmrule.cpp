/*
 * Founds a population in one site at one step, as a batch: arrivalStep picks the step, and on a
 * match doImmigration draws positions, creates the fish, marks stage and birth river, then hands
 * the whole list to the species' salmon block for the trait values. The parameter pointers are
 * null until initParameters has run, which is why doImmigration tests one of them first. The
 * position and newcomer lists are members reused between calls.
 */
#include "engine/rules/salmon/salmonimmrule.h"

#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"

namespace Vantor {

SalmonImmRule::SalmonImmRule(kelString name, kelString nickname, VisibleModel* model,
                             Species* species)
    : ImmigrationRule(std::move(name), std::move(nickname), model, species)
{
    // The factory declares the parameters (initParameters) once the rule exists.
}

void SalmonImmRule::initParameters()
{
    mTimestep = addFloatParameter("Timestep", true, 0.0f, 1e37f, 0.0f);
    mSiteTimestep = addSiteNumberMapParameter("Site timestep", false, 0.0f, 0.0f, false, 0.0f);
    mCount = addIntParameter("Number of immigrants", true, 0, 10000000, 0);
    mStage = addSpeciesTraitParameter("Stage trait");
    mStageName = addStringParameter("Stage", false, nullptr, kelString());
    mBirthRiver = addSpeciesTraitParameter("Birth river trait");
    mMultipleRivers = addBoolParameter("Multiple rivers", false);
}

int SalmonImmRule::arrivalStep(ModelSiteImp* site) const
{
    float step = mTimestep->getFloat();
    if (mMultipleRivers->getBool())
        step = mSiteTimestep->numberFor(site, 0.0f);
    // A value of 2.4 gives step 2 and 2.5 gives step 3; a negative result is left for
    // doImmigration to reject.
    return kelTools::roundToInt(step);
}

void SalmonImmRule::doImmigration(ModelSiteImp* site, uint32_t timestep)
{
    if (!site || !mTimestep)
        return;
    const int step = arrivalStep(site);
    // The sign is tested before the cast, because -1 as uint32_t would read as 4294967295.
    if (step < 0 || uint32_t(step) != timestep)
        return;
    SimulationSiteImp* running = simulationSiteOf(site);
    SpeciesImp* species = speciesImp();
    if (!running || !species)
        return;
    // Both lists still hold the last batch; without clearing, fish founded earlier would have
    // their values drawn again.
    mPositions.clear();
    mNewcomers.clear();
    running->getRandomPositions(mPositions, mCount->getInt());
    Trait* stage = mStage->getTrait();
    Trait* river = mBirthRiver->getTrait();
    // Each state is found once for the whole batch.
    const int stageState = mStageState.indexFor(stage, mStageName->getString());
    const int riverState = mRiverState.indexFor(river, site->getName());
    for (const kelPosition& position : mPositions) {
        // The coin picks between the species' two fixed sex-chromosome
        // choices, never its own random one.
        const GenderType choice = kelTools::randomFloat() < 0.5f ? GENDER_MALE : GENDER_FEMALE;
        IndividualImp* fish = running->createNewIndividual(species, position, choice, false);
        // A place that yields no fish is skipped, so fewer than the requested number may arrive,
        // and the list holds no nulls.
        if (!fish)
            continue;
        if (stage)
            fish->setDiscreteStateIndex(stage, stageState);
        if (river)
            fish->setDiscreteStateIndex(river, riverState);
        mNewcomers.push_back(fish);
    }
    // Runs after the loop because it takes the finished list; without a salmon block the fish stay
    // as created above.
    if (SalmonMetaParameter* block = mBlock.of(species))
        block->salmonSelectMultivariateNormalValues(
            mNewcomers, nullptr, nullptr, 1.0f, mMultipleRivers->getBool() ? running : nullptr);
}

} // namespace Vantor
