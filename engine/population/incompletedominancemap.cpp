/*
 * Turns a count of dominant alleles into one of three trait states. The dominant and recessive
 * states belong to the base class, which also reads and writes its own share of the XML; the code
 * here adds the heterozygous state to the lookup, the state list, saving and loading.
 */
#include "engine/population/incompletedominancemap.h"

#include "engine/population/mapelementreader.h"

namespace Vantor {

IncompleteDominanceMap::IncompleteDominanceMap(LocusImp* locus, char dominantAllele,
                                               kelString dominantState,
                                               kelString recessiveState,
                                               kelString heterozygousState)
    : SimpleDominanceMap(locus, dominantAllele, std::move(dominantState),
                         std::move(recessiveState)),
      mHeterozygousState(std::move(heterozygousState))
{
}

IncompleteDominanceMap::~IncompleteDominanceMap() = default;

kelString IncompleteDominanceMap::getTraitValue(IndividualImp* individual, SimulationSite*)
{
    return guardedValue(individual, [&]() {
        switch (dominantAlleleCount(individual)) {
        case 2:
            return mDominantState;
        case 1:
            return mHeterozygousState;
        // A count of zero lands here, as would anything other than 1 or 2.
        default:
            return mRecessiveState;
        }
    });
}

kelStringVector IncompleteDominanceMap::getTraitStates()
{
    return {mDominantState, mRecessiveState, mHeterozygousState};
}

void IncompleteDominanceMap::addMapXMLElements(kelXMLElement* mapElement)
{
    SimpleDominanceMap::addMapXMLElements(mapElement);
    MapElementReader::addText(mapElement, "HeterozygousTraitState", mHeterozygousState);
}

void IncompleteDominanceMap::loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species)
{
    SimpleDominanceMap::loadFromXMLElements(mapElement, species);
    // The element name has to match the one addMapXMLElements writes, or a saved map would not
    // find its heterozygous state again.
    mHeterozygousState = MapElementReader::requiredText(mapElement, "HeterozygousTraitState");
}

} // namespace Vantor
