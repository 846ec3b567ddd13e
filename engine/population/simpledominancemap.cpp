/*
 * Maps the pair of alleles an individual holds at one locus to one of two state texts, and carries
 * that rule to and from XML. A look-up passes through guardedValue, whose lambda counts matching
 * alleles and picks the state from the count. Saving and loading hand the element to the base
 * class first, then treat the three values kept here.
 */
#include "engine/population/simpledominancemap.h"

#include "engine/population/individualimp.h"
#include "engine/population/indivlocus.h"
#include "engine/population/mapelementreader.h"

namespace Vantor {

SimpleDominanceMap::SimpleDominanceMap(LocusImp* locus, char dominantAllele,
                                       kelString dominantState, kelString recessiveState)
    : AlleleToDiscTraitMap(locus), mDominantAllele(dominantAllele),
      mDominantState(std::move(dominantState)), mRecessiveState(std::move(recessiveState))
{
}

SimpleDominanceMap::~SimpleDominanceMap() = default;

int SimpleDominanceMap::dominantAlleleCount(IndividualImp* individual)
{
    DiploidIndivLocus* copy = individual->getDiploidLocusCopy(getLocus());
    if (!copy)
        throwTraitValueError();
    // Each comparison adds 0 or 1, so with dominant allele A the pair A/a gives 1 and a/a gives 0.
    // The match is by exact character: A and a are different alleles.
    return int(copy->allele1 == mDominantAllele) + int(copy->allele2 == mDominantAllele);
}

kelString SimpleDominanceMap::getTraitValue(IndividualImp* individual, SimulationSite*)
{
    return guardedValue(individual, [&]() {
        // One copy is enough, so counts 1 and 2 give the same state.
        return dominantAlleleCount(individual) > 0 ? mDominantState : mRecessiveState;
    });
}

kelStringVector SimpleDominanceMap::getTraitStates()
{
    return {mDominantState, mRecessiveState};
}

void SimpleDominanceMap::addMapXMLElements(kelXMLElement* mapElement)
{
    AlleleToDiscTraitMap::addMapXMLElements(mapElement);
    MapElementReader::addChar(mapElement, "DominantAlleleValue", mDominantAllele);
    MapElementReader::addText(mapElement, "DominantTraitState", mDominantState);
    MapElementReader::addText(mapElement, "RecessiveTraitState", mRecessiveState);
}

void SimpleDominanceMap::loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species)
{
    AlleleToDiscTraitMap::loadFromXMLElements(mapElement, species);
    mDominantAllele = MapElementReader::requiredChar(mapElement, "DominantAlleleValue");
    mDominantState = MapElementReader::requiredText(mapElement, "DominantTraitState");
    mRecessiveState = MapElementReader::requiredText(mapElement, "RecessiveTraitState");
}

} // namespace Vantor
