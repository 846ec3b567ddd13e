/*
 * Looks up an individual's state by a single allele character in an ordered map, and stores that
 * table as XML pairs. Entries enter through addAlleleState, also while loading, so the same
 * duplicate rule holds for both ways in. A missing locus copy and an allele without an entry both
 * end in the trait value error.
 */
#include "engine/population/simplehaploiddiscmap.h"

#include "engine/population/individualimp.h"
#include "engine/population/indivlocus.h"
#include "engine/population/locusimp.h"
#include "engine/population/mapelementreader.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

SimpleHaploidDiscMap::~SimpleHaploidDiscMap() = default;

kelString SimpleHaploidDiscMap::getTraitValue(IndividualImp* individual, SimulationSite*)
{
    return guardedValue(individual, [&]() -> kelString {
        IndivLocus* copy = individual->getLocusCopy(getLocus());
        if (!copy)
            throwTraitValueError();
        // A find, not operator[], which would insert an empty state for an unknown allele and so
        // hide the failure.
        auto entry = mAlleleStates.find(copy->allele1);
        if (entry == mAlleleStates.end())
            throwTraitValueError();
        return entry->second;
    });
}

kelStringVector SimpleHaploidDiscMap::getTraitStates()
{
    kelStringVector states;
    for (const auto& entry : mAlleleStates)
        states.push_back(entry.second);
    return states;
}

bool SimpleHaploidDiscMap::addAlleleState(char allele, const kelString& state)
{
    // emplace never overwrites: after A is given "tall", adding A with "short" returns false and
    // "tall" stays.
    return mAlleleStates.emplace(allele, state).second;
}

void SimpleHaploidDiscMap::addMapXMLElements(kelXMLElement* mapElement)
{
    AlleleToDiscTraitMap::addMapXMLElements(mapElement);
    for (const auto& entry : mAlleleStates)
        MapElementReader::addStatePair(mapElement, "AlleleAndTrait", "AlleleValue",
                                       kelString::fromChar(entry.first), entry.second);
}

void SimpleHaploidDiscMap::loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species)
{
    AlleleToDiscTraitMap::loadFromXMLElements(mapElement, species);
    // Without this, states from before the load would win over those in the file, as
    // addAlleleState keeps the first one.
    mAlleleStates.clear();
    kelXMLElementVector pairs;
    mapElement->getChildren(pairs, {"AlleleAndTrait"});
    for (const kelXMLElement* pair : pairs)
        addAlleleState(MapElementReader::requiredChar(pair, "AlleleValue"),
                       MapElementReader::requiredText(pair, "TraitState"));
}

} // namespace Vantor
