/*
 * Carries the individuals of one species through the states of a life-stage trait. Each doRule
 * ignores the list it is handed, refills mAll from the site, and stops early when that is empty or
 * the stage trait is missing. It then picks out the members in one state and gives them a new
 * state, kills them or sends them to another site. Parameters are created in the constructors and
 * read afresh in each call.
 */
#include "engine/rules/population/lifestagerules.h"

#include "engine/core/modelsite.h"
#include "engine/core/visiblesimulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualimp.h"
#include "engine/population/locusimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/population/lifecyclesupport.h"
#include "engine/rules/population/populationcull.h"

#include <algorithm>

namespace Vantor {

// The derived rules hold their parameters as plain pointers and declare no destructor, so this
// call releases them for all four. A rule that also deleted one itself would free it twice.
LifeCycleRule::~LifeCycleRule()
{
    deleteOwnParameters();
}

StringParameter* LifeCycleRule::addText(const char* name)
{
    return addStringParameter(name, false, nullptr, "");
}

IntParameter* LifeCycleRule::addCount(const char* name, int defaultValue)
{
    return addIntParameter(name, true, 0, 32767, defaultValue);
}

FloatParameter* LifeCycleRule::addRate(const char* name, float defaultValue)
{
    return addFloatParameter(name, true, 0.0f, 1.0f, defaultValue);
}

// ---- Stage Change ----

StageChangePopRule::StageChangePopRule(kelString name, kelString nickname, VisibleModel* model,
                                       Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mStage(addSpeciesTraitParameter("Life stage trait")),
      mFrom(addText("From stage")),
      mTo(addText("To stage"))
{
}

bool StageChangePopRule::doRule(IndividualVector&, SimulationSite* site)
{
    siteListOf(site, getSpecies(), mAll);
    Trait* stage = mStage->getTrait();
    // A quantitative trait has no states to compare or set, so it is left alone.
    if (mAll.empty() || !stage || stage->getTraitType() != VARIABLE_DISCRETE)
        return true;
    membersInState(mAll, stage, mFrom->getString(), mChosen);
    const int to = heldStateIndex(stage, mTo->getString());
    for (IndividualImp* individual : mChosen)
        individual->setDiscreteStateIndex(stage, to);
    return true;
}

// ---- Zygotes To Juveniles ----

ZygotesToJuvenilesPopRule::ZygotesToJuvenilesPopRule(kelString name, kelString nickname,
                                                     VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mStage(addSpeciesTraitParameter("Life stage trait")),
      mZygote(addText("Zygote trait value")),
      mJuvenile(addText("Juvenile trait value")),
      mLocus(addText("Locus name")),
      mLowImmigrants(addCount("Number of homozygous (low) immigrants", 0)),
      mMixedImmigrants(addCount("Number of heterozygous immigrants", 0)),
      mHighImmigrants(addCount("Number of homozygous (high) immigrants", 0))
{
}

// The zygotes mature first, so a missing locus or an unsuitable species skips only the immigrants.
// The zygote list is also complete before any immigrant exists.
bool ZygotesToJuvenilesPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        siteListOf(site, getSpecies(), mAll);
        Trait* stage = mStage->getTrait();
        // An empty site ends the whole rule, so immigrants cannot found a population: with 10
        // asked for and no individual of the species present, none is created.
        if (mAll.empty() || !stage)
            return true;
        const kelString juvenile = mJuvenile->getString();
        membersInState(mAll, stage, mZygote->getString(), mChosen);
        const int juvenileIndex = heldStateIndex(stage, juvenile);
        for (IndividualImp* zygote : mChosen)
            zygote->setDiscreteStateIndex(stage, juvenileIndex);
        LocusImp* locus = locusNamed(getSpecies(), mLocus->getString());
        auto* species = dynamic_cast<SpeciesImp*>(getSpecies());
        if (!locus || !species || species->getGeneticMultiplicity() != 2)
            return true;
        const char low = locus->getLowestAlleleValue();
        const char high = locus->getHighestAlleleValue();
        GenotypeMaker maker(runningSiteOf(site), species, locus);
        // Each group draws random positions, so changing the order low, high, mixed would change
        // the outcome for the same random sequence. Counts of 2 low, 3 mixed and 4 high ask for 9
        // juveniles in all.
        maker.makeGroup(mLowImmigrants->getInt(), low, low, stage, juvenile);
        maker.makeGroup(mHighImmigrants->getInt(), high, high, stage, juvenile);
        maker.makeGroup(mMixedImmigrants->getInt(), low, high, stage, juvenile);
        return true;
    });
}

// ---- Juveniles To Adults ----

JuvenilesToAdultsPopRule::JuvenilesToAdultsPopRule(kelString name, kelString nickname,
                                                   VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mStage(addSpeciesTraitParameter("Life stage trait")),
      mJuvenile(addText("Juvenile trait value")),
      mAdult(addText("Adult trait value")),
      mSurvival(addSpeciesTraitParameter("Variable survival trait"))
{
    // The state and the rate of a class share an index, which doRule relies on when it reads both
    // with the same c. The default rate of 1 lets a whole class survive.
    mClassState[0] = addText("Survival trait value 1");
    mClassRate[0] = addRate("Survival rate 1", 1.0f);
    mClassState[1] = addText("Survival trait value 2");
    mClassRate[1] = addRate("Survival rate 2", 1.0f);
    mClassState[2] = addText("Survival trait value 3");
    mClassRate[2] = addRate("Survival rate 3", 1.0f);
}

bool JuvenilesToAdultsPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        siteListOf(site, getSpecies(), mAll);
        Trait* stage = mStage->getTrait();
        if (mAll.empty() || !stage)
            return true;
        Trait* survival = mSurvival->getTrait();
        const int juvenile = heldStateIndex(stage, mJuvenile->getString());
        kelStringVector states(3);
        for (int c = 0; c < 3; ++c) {
            states[size_t(c)] = mClassState[c]->getString();
            // These lists outlive the call; without the clear, individuals of an earlier call
            // would be handled again.
            mClass[c].clear();
        }
        const DiscreteStateMatch classes(survival, states);
        for (IndividualImp* individual : mAll) {
            if (individual->getDiscreteStateIndex(stage) != juvenile)
                continue;
            const int c = classes.positionIn(individual);
            // A juvenile that matches none of the three texts gets a negative position and joins
            // no class, so it neither matures nor dies in this call.
            if (c >= 0)
                mClass[c].push_back(individual);
        }
        const int adult = heldStateIndex(stage, mAdult->getString());
        PopulationCull cull(mChosen, site);
        for (int c = 0; c < 3; ++c) {
            IndividualVector& members = mClass[c];
            // With 5 members and a rate of 0.5 the product 2.5 rounds to 3 adults, and the other 2
            // die. With 4 members and 0.3 it is 1.2, so 1 matures and 3 die.
            const int survivors = roundHalfUp(float(members.size()) * mClassRate[c]->getFloat());
            for (int i = 0; i < survivors && !members.empty(); ++i) {
                // Each pick is erased from the class below, so nobody is chosen twice and what
                // remains is exactly the group to kill. The empty test in the loop head keeps a
                // pick from being asked of an empty list.
                const size_t index = randomPickIndex(members.size());
                members[index]->setDiscreteStateIndex(stage, adult);
                members.erase(members.begin() + std::ptrdiff_t(index));
            }
            for (IndividualImp* individual : members)
                cull.kill(individual);
        }
        return true;
    });
}

// ---- Move Zygotes Out of Womb ----

MoveZygotesOutOfWombPopRule::MoveZygotesOutOfWombPopRule(kelString name, kelString nickname,
                                                         VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mDestination(addSiteParameter("Destination site")),
      mAge(addCount("Age at move", 0)),
      mStage(addSpeciesTraitParameter("Life stage trait")),
      mZygote(addText("Zygote trait value"))
{
}

bool MoveZygotesOutOfWombPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        siteListOf(site, getSpecies(), mAll);
        ModelSite* destination = mDestination->getSite();
        Trait* stage = mStage->getTrait();
        if (mAll.empty() || !destination || !stage)
            return true;
        // Without a running simulation site at the destination, the zygotes stay where they are.
        auto* to = dynamic_cast<SimulationSiteImp*>(destination->getSimulationSite());
        if (!to)
            return true;
        auto* species = dynamic_cast<SpeciesImp*>(getSpecies());
        Trait* ageTrait = species ? species->getAgeTrait() : nullptr;
        const float age = float(mAge->getInt());
        membersInState(mAll, stage, mZygote->getString(), mChosen);
        // Without an age trait, zygotes of every age move. An age equal to the limit passes: with
        // a limit of 3, ages 3 and 4 go and 2 stays. The negated comparison also drops a value
        // that is not a number, which a plain "less than" would keep.
        if (ageTrait)
            mChosen.erase(std::remove_if(mChosen.begin(), mChosen.end(),
                                         [&](IndividualImp* zygote) {
                                             return !(zygote->getQuantTraitValue(ageTrait) >= age);
                                         }),
                          mChosen.end());
        if (TweakableSimulationData* data = getModel()->getTweakableSimulationData())
            data->transplantIndividuals(getModel(), runningSiteOf(site), to, mChosen);
        return true;
    });
}

} // namespace Vantor
