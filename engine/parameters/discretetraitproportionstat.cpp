/*
 * Counts how many of the chosen individuals hold one given state of a discrete trait and puts the
 * scaled share into the packet. Missing species ends the calculation early with no value, while
 * the other gaps fall through to a share of 0.
 */
#include "engine/parameters/discretetraitproportionstat.h"

#include "engine/core/individual.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stattraits.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/discretestatematch.h"

namespace Vantor {

DiscreteTraitProportionStat::DiscreteTraitProportionStat(VisibleModel* model)
    : ModelStat("DISCRETE_TRAIT_PROPORTION", model, kelString())
{
    mValue = addStringParameter(kValue, false, nullptr, kelString());
    mTrait = addSpeciesTraitParameter(kTrait);
    addLinkType("float");
}

void DiscreteTraitProportionStat::calculate(kelDataPacket& packet)
{
    Species* species = getSpecies();
    if (!species)
        return;
    Trait* trait = StatTraits::traitOfKind(mTrait, species, VARIABLE_DISCRETE);
    const kelString wanted = mValue->getString();
    std::list<Individual*> individuals;
    getIndividualsForCalculation(individuals);
    float proportion = 0.0f;
    // The test for individuals also guards the division below against a zero count.
    if (!individuals.empty() && !wanted.isEmpty() && trait) {
        // Built once before the loop, since the trait and the wanted text are the same for each
        // individual.
        const DiscreteStateMatch state(trait, {wanted});
        size_t matching = 0;
        for (Individual* individual : individuals) {
            if (state.heldBy(individual))
                ++matching;
        }
        // Both counts become floats before dividing, as whole numbers would cut the share to 0.
        // With 3 of 12 matching the share is 0.25, and a factor of 100 gives 25.
        proportion = float(matching) / float(individuals.size());
    }
    packet.addFloat(scalingFactor() * proportion, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
