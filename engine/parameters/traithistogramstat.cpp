/*
 * Sorts one trait's values over the chosen individuals into counts and adds them to the packet as
 * a single float list. The constructor registers the parameters, the setters and the legacy loader
 * write them, and calculate reads them back by name on each run. Species and trait sit together as
 * a pair in one parameter, so each setter rewrites the pair with the other half kept. A discrete
 * trait takes its bins from its states and makes no use of the bin parameters.
 */
#include "engine/parameters/traithistogramstat.h"

#include "engine/core/individual.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/traitexpression.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/traitkinds.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

TraitHistogramStat::TraitHistogramStat(VisibleModel* model)
    : ModelStat("TRAIT_HISTOGRAM", model, kelString())
{
    mTrait = addSpeciesTraitParameter(kTrait);
    addFloatParameter(kBinMinimum, false, 0.0f, 0.0f, 0.0f);
    addFloatParameter(kBinMaximum, false, 0.0f, 0.0f, 1.0f);
    addIntParameter(kNumberOfBins, true, 1, 32767, 10);
    addBoolParameter(kUseProportions, false);
}

Species* TraitHistogramStat::getSpecies()
{
    return mTrait->getSpecies();
}

void TraitHistogramStat::setSpecies(Species* species)
{
    // An unchanged species returns here, so neither the pair is written nor a recalculation asked
    // for.
    if (species == mTrait->getSpecies())
        return;
    const SpeciesTraitPair pair(species, mTrait->getTrait());
    mTrait->setTypedValue(pair);
    setRecalculate();
}

Trait* TraitHistogramStat::getTrait()
{
    return mTrait->getTrait();
}

void TraitHistogramStat::setTrait(Trait* trait)
{
    if (trait == mTrait->getTrait())
        return;
    const SpeciesTraitPair pair(mTrait->getSpecies(), trait);
    mTrait->setTypedValue(pair);
    setRecalculate();
}

void TraitHistogramStat::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    ModelStat::loadLegacyParameters(element, errors);
    VisibleModel* owner = model();
    Species* species = owner ? owner->getSpecies(element->getChildText("SpeciesName")) : nullptr;
    // Must come before setTrait, which builds its pair from the species the parameter holds at
    // that moment. A species that was not found is passed on as null.
    setSpecies(species);
    Trait* trait = species ? species->getTrait(element->getChildText("TraitName")) : nullptr;
    if (!trait) {
        // The trait message is added only when missingSpeciesName gives an empty text. Either way
        // the bins and the proportions setting are left as they were.
        if (missingSpeciesName(element).isEmpty())
            errors.push_back(notFoundMessage("Trait"));
        return;
    }
    setTrait(trait);
    if (trait->getTraitType() == VARIABLE_QUANTITATIVE) {
        const float minimum = float(element->getChild("BinMinimumValue")
                                        ? element->getChild("BinMinimumValue")->getFloatValue()
                                        : 0.0);
        const float maximum = float(element->getChild("BinMaximumValue")
                                        ? element->getChild("BinMaximumValue")->getFloatValue()
                                        : 1.0);
        const int32_t bins = element->getChild("HistogramBinCount")
                                 ? element->getChild("HistogramBinCount")->getIntValue()
                                 : 0;
        if (bins == 0)
            return;
        getParameter(kBinMinimum)->setValue(&minimum, "float");
        getParameter(kBinMaximum)->setValue(&maximum, "float");
        getParameter(kNumberOfBins)->setValue(&bins, "int");
    }
    kelXMLElement* proportions = element->getChild("CalculateProportions");
    const bool useProportions = proportions && proportions->getBoolValue();
    getParameter(kUseProportions)->setValue(&useProportions, "bool");
}

void TraitHistogramStat::calculate(kelDataPacket& packet)
{
    float minimum = 0.0f;
    float maximum = 1.0f;
    int32_t bins = 10;
    bool useProportions = false;
    getParameter(kBinMinimum)->getValue(&minimum, "float", 4);
    getParameter(kBinMaximum)->getValue(&maximum, "float", 4);
    getParameter(kNumberOfBins)->getValue(&bins, "int", 4);
    getParameter(kUseProportions)->getValue(&useProportions, "bool", 4);
    Trait* trait = getTrait();
    // Without a trait the packet gets nothing at all, not even an empty list.
    if (!trait)
        return;
    DiscreteTrait* discrete =
        trait->getTraitType() == VARIABLE_DISCRETE ? trait->asDiscreteTrait() : nullptr;
    const kelStringVector states = discrete ? discrete->getStates() : kelStringVector();
    // Each individual's bin is the first state its value reads.
    const DiscreteStateMatch stateBins(trait, states);
    // At least one bin keeps the division for the width and the index bins - 1 below valid.
    if (!discrete)
        bins = std::max(bins, int32_t(1));
    std::vector<float> counts(discrete ? states.size() : size_t(bins), 0.0f);
    // Used only for traits that are not discrete. From 0 to 1 with 10 bins the width is about 0.1,
    // so a value of 0.25 gives about 2.5 and lands in bin 2.
    const float width = (maximum - minimum) / float(bins);

    std::list<Individual*> individuals;
    getIndividualsForCalculation(individuals);
    int counted = 0;
    for (Individual* individual : individuals) {
        if (!TraitExpression::showsIn(trait, individual))
            continue;
        if (discrete) {
            const int bin = stateBins.positionIn(individual);
            if (bin >= 0)
                counts[size_t(bin)] += 1.0f;
            // Counted even when no state matched, so proportions are shares of all individuals
            // that show the trait: with 4 of them and 1 unmatched, they add up to 0.75.
            ++counted;
            continue;
        }
        const float value = individual->getQuantTraitValue(trait);
        // Written as a negation so that NaN is turned away too. When minimum is not below maximum
        // no value passes, so the zero width of equal limits never divides one. Values turned away
        // here stay out of counted as well.
        if (!(minimum <= value && value < maximum))
            continue;
        int bin = int((value - minimum) / width);
        if (bin >= bins)
            bin = bins - 1;
        if (bin < 0)
            bin = 0;
        counts[size_t(bin)] += 1.0f;
        ++counted;
    }
    // With nobody counted the division is skipped and the list stays all zeros.
    if (useProportions && counted > 0) {
        for (float& count : counts)
            count /= float(counted);
    }
    packet.addFloats(counts, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
