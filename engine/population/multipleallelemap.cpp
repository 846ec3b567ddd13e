/*
 * Gives an individual the trait state that a table holds for its genotype at the map's locus, or
 * the default state. Loading and writing let the base class handle its own elements first, then
 * use the same tags for the default and the pairs.
 */
#include "engine/population/multipleallelemap.h"

#include "engine/core/vantorglobals.h"
#include "engine/population/individualimp.h"
#include "engine/population/mapelementreader.h"
#include "toolkit/xml/kelxmlelement.h"

#include <set>

namespace Vantor {

MultipleAlleleMap::~MultipleAlleleMap() = default;

kelString MultipleAlleleMap::getTraitValue(IndividualImp* individual, SimulationSite*)
{
    return guardedValue(individual, [&]() {
        const kelString genotype = individual->getGenotype(getLocus());
        auto entry = mGenotypeStates.find(genotype);
        // The alleles may be stored in the other order: an entry for AB also serves an individual
        // read as BA. If both orders have entries, the one matching the genotype as read wins.
        if (entry == mGenotypeStates.end())
            entry = mGenotypeStates.find(VantorGlobals::switchAlleles(genotype));
        return entry != mGenotypeStates.end() ? entry->second : mDefaultState;
    });
}

kelStringVector MultipleAlleleMap::getTraitStates()
{
    // The set drops states shared by several genotypes and sorts the rest; the default is listed
    // even when no genotype names it.
    std::set<kelString> states{mDefaultState};
    for (const auto& entry : mGenotypeStates)
        states.insert(entry.second);
    return kelStringVector(states.begin(), states.end());
}

bool MultipleAlleleMap::verifyMap()
{
    // A default state alone is not enough for a valid map.
    return getLocus() && !mGenotypeStates.empty();
}

void MultipleAlleleMap::setGenotypeState(const kelString& genotype, const kelString& state)
{
    // A genotype given twice keeps the later state.
    mGenotypeStates[genotype] = state;
}

void MultipleAlleleMap::addMapXMLElements(kelXMLElement* mapElement)
{
    AlleleToDiscTraitMap::addMapXMLElements(mapElement);
    MapElementReader::addText(mapElement, "DefaultTraitState", mDefaultState);
    for (const auto& entry : mGenotypeStates)
        MapElementReader::addStatePair(mapElement, "GenotypeAndTrait", "Genotype", entry.first,
                                       entry.second);
}

void MultipleAlleleMap::loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species)
{
    AlleleToDiscTraitMap::loadFromXMLElements(mapElement, species);
    mDefaultState = MapElementReader::requiredText(mapElement, "DefaultTraitState");
    // Loading replaces earlier pairs. A pair lacking a child throws midway, with the pairs before
    // it already stored.
    mGenotypeStates.clear();
    kelXMLElementVector pairs;
    mapElement->getChildren(pairs, {"GenotypeAndTrait"});
    for (const kelXMLElement* pair : pairs)
        setGenotypeState(MapElementReader::requiredText(pair, "Genotype"),
                         MapElementReader::requiredText(pair, "TraitState"));
}

} // namespace Vantor
