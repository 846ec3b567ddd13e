/*
 * Finds the mean chain length without following a chain: it counts the individuals and those whose
 * neighbour trait is empty, then divides the first number by the second.
 */
#include "engine/parameters/avgchainlengthstat.h"

#include "engine/core/individual.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stattraits.h"

namespace Vantor {

AvgChainLengthStat::AvgChainLengthStat(VisibleModel* model)
    : ModelStat("AVG_CHAIN_LENGTH", model, kelString())
{
    mNeighborTrait = addSpeciesTraitParameter(kNeighborTrait);
    addLinkType("float");
}

void AvgChainLengthStat::calculate(kelDataPacket& packet)
{
    Species* species = getSpecies();
    if (!species)
        return;
    const float factor = scalingFactor();
    float length = 0.0f;
    if (Trait* trait = StatTraits::traitOfKind(mNeighborTrait, species, VARIABLE_INDIVIDUAL)) {
        std::list<Individual*> individuals;
        getIndividualsForCalculation(individuals);
        size_t ends = 0;
        for (Individual* individual : individuals) {
            if (individual->getIndividualTraitValue(trait).empty())
                ++ends;
        }
        // Ten individuals with two ends give 5 at factor 1. If the individuals form only closed
        // rings there is no end, and the length stays 0 instead of being divided by zero.
        if (ends > 0)
            length = float(individuals.size()) * factor / float(ends);
    }
    // The second application of the factor, which lab files rely on.
    packet.addFloat(factor * length, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
