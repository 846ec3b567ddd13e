/*
 * Runs small per-step changes to one species' population and to site traits: maturing, cloning and
 * killing over a repeating cycle, adding individuals, setting velocities, and writing counts or
 * zeros into traits. Each doRule does one step's work, reads its parameters anew and returns true
 * even when a missing trait, species or individual leaves it nothing to do. The rules that kill or
 * change members refill mAll from the site first, and the HIV rule then narrows it to mChosen. The
 * rules that write a site trait share one helper, which checks the trait and finds the site the
 * parameter names.
 */
#include "engine/rules/population/exerciserules.h"

#include "engine/core/constructablemodel.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/sequenceimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/population/lifecyclesupport.h"
#include "engine/rules/population/populationcull.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

// The immigrants' gender states: one storage for every run, so that the
// rule's resolved states know the texts by it.
const kelString kImmigrantMale("Male");
const kelString kImmigrantFemale("Female");

} // namespace

// Finds where a rule may write a quantitative value. The result is null when the parameter has no
// site or trait, when the trait is of another type, or when the site has no simulation site of the
// expected class. Callers test the result before they pass the parameter's getTrait() on, so a
// non-null result also vouches for the trait.
SimulationSiteImp* quantSiteTraitTargetExerciserules(SiteTraitParameter* parameter)
{
    ModelSite* named = parameter->getSite();
    Trait* trait = parameter->getTrait();
    if (!named || !trait || trait->getTraitType() != VARIABLE_QUANTITATIVE)
        return nullptr;
    return dynamic_cast<SimulationSiteImp*>(named->getSimulationSite());
}

// ---- HIV Exercise 1 Rule ----

HIVExercise1PopRule::HIVExercise1PopRule(kelString name, kelString nickname, VisibleModel* model,
                                         Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mGeneration(addCount("Generation time", 100)),
      mStage(addSpeciesTraitParameter("Life stage trait")),
      mJuvenile(addText("Juvenile trait state")),
      mAdult(addText("Adult trait state")),
      mProbability(addRate("Mutant probability", 0.0f)),
      mSequence(addText("Sequence name"))
{
}

// Works out the phase from r and applies it to the members in one life stage. For G = 100 the
// bounds are 33 and 66: steps 0 to 31 mature one juvenile each and step 32 all that remain, steps
// 33 to 65 clone one adult each, steps 66 to 98 kill one adult each and step 99 kills the rest.
// Integer division makes short cycles lose phases: G = 2 matures nobody, clones at step 0 and
// kills at step 1.
bool HIVExercise1PopRule::doRule(IndividualVector&, SimulationSite* site)
{
    siteListOf(site, getSpecies(), mAll);
    const int g = mGeneration->getInt();
    // A cycle of no steps has no phases.
    if (mAll.empty() || g <= 0)
        return true;
    SimulationSiteImp* imp = runningSiteOf(site);
    Trait* stage = mStage->getTrait();
    // Every phase is timed within the cycle, so each generation repeats the
    // first one.
    const int r = int(site->getTimestep() % uint32_t(g));
    const kelString adult = mAdult->getString();
    if (r < g / 3) {
        membersInState(mAll, stage, mJuvenile->getString(), mChosen);
        if (mChosen.empty())
            return true;
        // Resolved once for the phase, since each juvenile matured here gets the same state.
        const int adultIndex = mAdultState.indexFor(stage, adult);
        if (r == g / 3 - 1)
            for (IndividualImp* juvenile : mChosen)
                juvenile->setDiscreteStateIndex(stage, adultIndex);
        else
            mChosen[randomPickIndex(mChosen.size())]->setDiscreteStateIndex(stage, adultIndex);
        return true;
    }
    // From here on only adults count, so juveniles are neither cloned nor killed. The empty test
    // also keeps randomPickIndex from having to pick among nothing.
    membersInState(mAll, stage, adult, mChosen);
    if (mChosen.empty())
        return true;
    if (r < 2 * g / 3) {
        IndividualImp* parent = mChosen[randomPickIndex(mChosen.size())];
        mPosition.assign(1, parent->getPosition());
        const std::vector<IndividualImp*> made =
            imp->cloneIndividualAtPositions(parent, 1, mPosition, true);
        auto* sequence =
            dynamic_cast<SequenceImp*>(getSpecies()->getSequence(mSequence->getString()));
        auto* model = dynamic_cast<ConstructableModel*>(getModel());
        const float p = mProbability->getFloat();
        // The random number is the last test, so it is drawn only when a mutation is possible; a
        // probability of 0 draws none.
        if (sequence && model && std::fabs(p) > 1e-7f && !made.empty() &&
            p > kelTools::randomFloat()) {
            const std::vector<char>* copy = made.front()->getSequenceCopy(sequence);
            if (copy && !copy->empty()) {
                // The change is made on a copy of the clone's bases: one random position is
                // altered in mBases, and the result is then handed to the clone. The parent's
                // sequence is not written here.
                mBases = *copy;
                sequence->mutateNucleotide(
                    mBases, int(kelTools::randomInt(unsigned(mBases.size()))), -1);
                model->setIndivSequence1(made.front(), sequence, mBases);
            }
        }
        return true;
    }
    PopulationCull cull(mChosen, site);
    if (r == g - 1)
        cull.killAll();
    else
        cull.killAt(randomPickIndex(mChosen.size()));
    return true;
}

// ---- Increment Average Age ----

IncrementAverageAgePopRule::IncrementAverageAgePopRule(kelString name, kelString nickname,
                                                       VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mTrait(addSiteTraitParameter("Average age site trait"))
{
}

// Looks for the population in the site the rule runs in, but raises the trait in the site the
// parameter names; nothing here requires the two to be the same. With no species or an empty list
// the trait keeps its value.
bool IncrementAverageAgePopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        SimulationSite::IndividualList* list =
            getSpecies() ? site->getIndividuals(getSpecies()) : nullptr;
        if (!list || list->empty())
            return true;
        if (SimulationSiteImp* target = quantSiteTraitTargetExerciserules(mTrait))
            target->incrementQuantTraitValue(mTrait->getTrait());
        return true;
    });
}

// ---- Wipe Out Population ----

WipeOutPopulationPopRule::WipeOutPopulationPopRule(kelString name, kelString nickname,
                                                   VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species)
{
    mReset[0] = addSiteTraitParameter("Reset site trait 1");
    mReset[1] = addSiteTraitParameter("Reset site trait 2");
    mReset[2] = addSiteTraitParameter("Reset site trait 3");
}

bool WipeOutPopulationPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        siteListOf(site, getSpecies(), mAll);
        PopulationCull cull(mAll, site);
        cull.killAll();
        // The resets do not depend on anyone having died, so the traits go to 0 even in an empty
        // site. Each is checked on its own, and one that is unset or not quantitative is skipped
        // without stopping the others.
        for (SiteTraitParameter* reset : mReset)
            if (SimulationSiteImp* target = quantSiteTraitTargetExerciserules(reset))
                target->setQuantTraitValue(reset->getTrait(), 0.0f);
        return true;
    });
}

// ---- Add Individuals in Rect ----

AddIndividualsInRectPopRule::AddIndividualsInRectPopRule(kelString name, kelString nickname,
                                                         VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mCount(addFloatParameter("Number of individuals", true, 0.0f, 1e37f, 10.0f)),
      mMinX(addFloatParameter("Min X", false, 0.0f, 0.0f, 0.0f)),
      mMaxX(addFloatParameter("Max X", false, 0.0f, 0.0f, 0.0f)),
      mMinY(addFloatParameter("Min Y", false, 0.0f, 0.0f, 0.0f)),
      mMaxY(addFloatParameter("Max Y", false, 0.0f, 0.0f, 0.0f))
{
}

bool AddIndividualsInRectPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        auto* species = dynamic_cast<SpeciesImp*>(getSpecies());
        if (!species)
            return true;
        SimulationSiteImp* imp = runningSiteOf(site);
        const int n = wholePart(mCount->getFloat());
        ModelSite* modelSite = site->getModelSite();
        const kelRect bounds = modelSite ? modelSite->getLandscapeBounds() : site->getLandscapeBounds();
        auto inside = [](float v, float low, float high) {
            return v < low ? low : (v > high ? high : v);
        };
        // Each edge is clamped separately. With site bounds 0 to 10, edges of -5 and 20 become 0
        // and 10, while edges of 12 and 20 both become 10 and put everyone on the border. Swapped
        // edges still work, because the difference below just turns negative: 8 and 2 with u = 0.5
        // give 5.
        const float minX = inside(mMinX->getFloat(), bounds.min.x, bounds.max.x);
        const float maxX = inside(mMaxX->getFloat(), bounds.min.x, bounds.max.x);
        const float minY = inside(mMinY->getFloat(), bounds.min.y, bounds.max.y);
        const float maxY = inside(mMaxY->getFloat(), bounds.min.y, bounds.max.y);
        for (int i = 0; i < n; ++i) {
            // Two separate statements fix the order of the draws, x before y; inside one call's
            // arguments C++ would leave that order open.
            const float u = kelTools::randomFloat();
            const float u2 = kelTools::randomFloat();
            imp->createNewIndividual(species,
                                     kelPosition(minX + u * (maxX - minX), minY + u2 * (maxY - minY)),
                                     GENDER_NONE, false);
        }
        return true;
    });
}

// ---- Add Genotype Time X ----

AddGenotypeTimeXPopRule::AddGenotypeTimeXPopRule(kelString name, kelString nickname,
                                                 VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mTimestep(addCount("Timestep", 0)),
      mCount(addCount("Number of immigrants", 0)),
      mLocus(addText("Locus name")),
      mAllele1(addText("Allele 1 name")),
      mAllele2(addText("Allele 2 name"))
{
}

// Acts at the single timestep that equals the parameter and does nothing at the others. The
// positions are fetched as one batch of n, and immigrant i takes position i.
bool AddGenotypeTimeXPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    if (site->getTimestep() != uint32_t(mTimestep->getInt()))
        return true;
    auto* species = dynamic_cast<SpeciesImp*>(getSpecies());
    if (!species)
        return true;
    SimulationSiteImp* imp = runningSiteOf(site);
    const int n = mCount->getInt();
    imp->getRandomPositions(mPositions, n);
    LocusImp* locus = locusNamed(species, mLocus->getString());
    if (!locus)
        return true;
    GenotypeMaker maker(imp, species, locus);
    Trait* sex = species->getGenderTrait() ? species->getTrait("Sex") : nullptr;
    const char a1 = alleleOfText(mAllele1->getString());
    const char a2 = alleleOfText(mAllele2->getString());
    // The -1 stands in when there is no sex trait and is not used then, because the loop sets a
    // state only if sex is set.
    const int male = sex ? mMale.indexFor(sex, kImmigrantMale) : -1;
    const int female = sex ? mFemale.indexFor(sex, kImmigrantFemale) : -1;
    for (int i = 0; i < n; ++i) {
        // An odd count gives the extra immigrant to the females: for n = 5, n / 2 is 2, so
        // immigrants 0 and 1 are male and 2 to 4 female.
        IndividualImp* made = maker.makeAt(mPositions[size_t(i)], a1, a2);
        if (made && sex)
            made->setDiscreteStateIndex(sex, i < n / 2 ? male : female);
    }
    return true;
}

// ---- Set Velocity From Speed ----

SetVelocityFromSpeedPopRule::SetVelocityFromSpeedPopRule(kelString name, kelString nickname,
                                                         VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mSpeed(addFloatParameter("Speed", true, 0.0f, 1e37f, 1.0f)),
      mVelocity(addSpeciesTraitParameter("Velocity trait"))
{
}

bool SetVelocityFromSpeedPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    Trait* velocity = mVelocity->getTrait();
    // The trait must belong to the rule's own species, because it is set on that species' members,
    // and it must hold a position, since the velocity is stored as an x and y pair.
    if (mVelocity->getSpecies() != getSpecies() || !velocity ||
        velocity->getTraitType() != VARIABLE_POSITION)
        return true;
    siteListOf(site, getSpecies(), mAll);
    const float speed = mSpeed->getFloat();
    for (IndividualImp* individual : mAll) {
        // A fraction of a full turn in radians, drawn anew for each individual. Cosine and sine
        // keep the length at speed: for speed 2 and a draw of 0.25 the velocity is about (0, 2).
        const auto angle = float(double(kelTools::randomFloat()) * 6.2831853076);
        individual->setPositionTraitValue(
            velocity, kelPosition(speed * std::cos(angle), speed * std::sin(angle)));
    }
    return true;
}

// ---- Set Population Size by Site Trait ----

SetPopSizeSiteTraitPopRule::SetPopSizeSiteTraitPopRule(kelString name, kelString nickname,
                                                       VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mTrait(addSiteTraitParameter("Population size site trait"))
{
}

// Uses the list passed in, not the site's own, so the count is of those that earlier filtering
// left. An empty list writes 0. A float holds whole numbers exactly up to 16,777,216.
bool SetPopSizeSiteTraitPopRule::doRule(IndividualVector& individuals, SimulationSite*)
{
    if (SimulationSiteImp* target = quantSiteTraitTargetExerciserules(mTrait))
        target->setQuantTraitValue(mTrait->getTrait(), float(individuals.size()));
    return true;
}

} // namespace Vantor
