/*
 * Collects two trait values per individual into two parallel lists and adds both to the packet
 * under their own keys. The constructor makes the two trait parameters and keeps pointers to them,
 * and calculate resolves both against the same species before it gathers anybody.
 */
#include "engine/parameters/traitvstraitstat.h"

#include "engine/core/individual.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stattraits.h"

#include <vector>

namespace Vantor {

TraitVsTraitStat::TraitVsTraitStat(VisibleModel* model)
    : ModelStat("TRAIT_VS_TRAIT", model, kelString())
{
    mTraitForX = addSpeciesTraitParameter(kTraitForX);
    mTraitForY = addSpeciesTraitParameter(kTraitForY);
}

void TraitVsTraitStat::getSuggestedDataLabels(kelDataPacket& packet)
{
    packet.addBool(true, kelDataPacket::kDefaultKey);
    packet.addBool(true, kelDataPacket::kDefaultKey);
}

void TraitVsTraitStat::calculate(kelDataPacket& packet)
{
    std::vector<float> xs;
    std::vector<float> ys;
    Species* species = getSpecies();
    Trait* traitX = StatTraits::traitOfKind(mTraitForX, species, VARIABLE_QUANTITATIVE);
    Trait* traitY = StatTraits::traitOfKind(mTraitForY, species, VARIABLE_QUANTITATIVE);
    if (getSite() && traitX && traitY) {
        std::list<Individual*> individuals;
        getIndividualsForCalculation(individuals);
        for (Individual* individual : individuals) {
            // One push to each list per round keeps index i of xs and ys on the same individual.
            xs.push_back(individual->getQuantTraitValue(traitX));
            ys.push_back(individual->getQuantTraitValue(traitY));
        }
    }
    // Added outside the test, so both keys are there even with nothing gathered.
    packet.addFloats(xs, kXKey);
    packet.addFloats(ys, kYKey);
}

} // namespace Vantor
