/*
 * Helpers for the life-cycle rules: they select individuals, look up traits and loci by name, and
 * make new individuals of a given genotype. The two list helpers fill a vector owned by the
 * caller, and the lookups return null when there is nothing to search.
 */
#include "engine/rules/population/lifecyclesupport.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualimp.h"
#include "engine/population/locusimp.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitkinds.h"
#include "engine/rules/population/populationcull.h"

namespace Vantor {

// The result is a copy of the pointers, so a caller can walk it while the site's own list changes.
void siteListOf(SimulationSite* site, Species* species, PopulationRule::IndividualVector& out)
{
    out.clear();
    if (!species)
        return;
    if (SimulationSite::IndividualList* all = site->getIndividuals(species))
        out.assign(all->begin(), all->end());
}

// The output is cleared before the input is read, so the two must not be the same vector.
void membersInState(const PopulationRule::IndividualVector& in, Trait* trait,
                    const kelString& state, PopulationRule::IndividualVector& out)
{
    out.clear();
    const int wanted = heldStateIndex(trait, state);
    // Without this return, individuals whose own index is kNoValue would match an unknown state.
    if (wanted == DiscreteTrait::kNoValue)
        return;
    for (IndividualImp* individual : in)
        if (individual->getDiscreteStateIndex(trait) == wanted)
            out.push_back(individual);
}

Trait* siteTraitNamed(SimulationSite* site, const kelString& name)
{
    ModelSite* modelSite = site->getModelSite();
    return modelSite ? modelSite->getTrait(name) : nullptr;
}

LocusImp* locusNamed(Species* species, const kelString& name)
{
    // Every locus a species holds is a LocusImp.
    return species ? static_cast<LocusImp*>(species->getLocus(name)) : nullptr;
}

char alleleOfText(const kelString& text)
{
    return text.isEmpty() ? '`' : text.at(0);
}

int roundHalfUp(float x)
{
    // For example 2.5 gives 3 and 2.4 gives 2.
    const int whole = wholePart(x);
    return x - float(whole) >= 0.5f ? whole + 1 : whole;
}

IndividualImp* GenotypeMaker::makeAt(const kelPosition& position, char first, char second)
{
    IndividualImp* individual = mSite->createNewIndividual(mSpecies, position, GENDER_NONE, false);
    if (!individual)
        return nullptr;
    // The alleles must be in place before the trait values are initialised, since genetic traits
    // are worked out from them. The individual may no longer be alive afterwards, hence the check
    // on return.
    individual->setAllele1(mLocus, first);
    individual->setAllele2(mLocus, second);
    individual->initializeTraitValues(individual, mSite);
    return individual->isAlive() ? individual : nullptr;
}

// May yield fewer than count, as failed individuals are skipped. The stage is set after makeAt so
// that it overrides the initialised value.
void GenotypeMaker::makeGroup(int count, char first, char second, Trait* stage,
                              const kelString& state)
{
    mSite->getRandomPositions(mPositions, count);
    const int index = heldStateIndex(stage, state);
    for (const kelPosition& position : mPositions)
        if (IndividualImp* individual = makeAt(position, first, second))
            individual->setDiscreteStateIndex(stage, index);
}

} // namespace Vantor
