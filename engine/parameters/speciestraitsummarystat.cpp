/*
 * Reduces a quantitative trait over many individuals to one scaled number. The statistic's id
 * picks the kind of summary; calculate gathers in a single pass what that kind needs and then
 * forms the result. Species and trait live together in one pair parameter, so each setter hands
 * the other half back unchanged and asks for recalculation.
 */
#include "engine/parameters/speciestraitsummarystat.h"

#include "engine/core/individual.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/traitexpression.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cmath>

namespace Vantor {

namespace {
// Indexed by SummaryKind: "MIN_TRAIT" at index 2 gives kMinimum.
const char* const kIdsSpeciestraitsummarystat[] = {"MEAN_TRAIT", "MAX_TRAIT", "MIN_TRAIT", "SUM_TRAIT", "STD_DEV_TRAIT"};
} // namespace

SpeciesTraitSummaryStat::SpeciesTraitSummaryStat(const kelString& statId, VisibleModel* model)
    : ModelStat(statId, model, kelString())
{
    mTrait = addSpeciesTraitParameter(kTrait);
    // A virtual call does not reach a derived class from here, so a derived class with other ids
    // must set the kind again in its own constructor.
    SpeciesTraitSummaryStat::setSummaryKind(statId);
    addLinkType("float");
}

SpeciesTraitSummaryStat::SpeciesTraitSummaryStat(const kelString& statId, VisibleModel* model,
                                                 ModelSite* site, Species* species, Trait* trait)
    : SpeciesTraitSummaryStat(statId, model)
{
    setSite(site);
    setSpecies(species);
    setTrait(trait);
}

void SpeciesTraitSummaryStat::setSummaryKind(const kelString& statId)
{
    mKind = kMean;
    for (int kind = 0; kind < 5; ++kind) {
        if (statId == kIdsSpeciestraitsummarystat[kind])
            mKind = kind;
    }
}

Species* SpeciesTraitSummaryStat::getSpecies()
{
    return mTrait->getSpecies();
}

void SpeciesTraitSummaryStat::setSpecies(Species* species)
{
    const SpeciesTraitPair pair(species, mTrait->getTrait());
    mTrait->setTypedValue(pair);
    setRecalculate();
}

Trait* SpeciesTraitSummaryStat::getTrait()
{
    return mTrait->getTrait();
}

void SpeciesTraitSummaryStat::setTrait(Trait* trait)
{
    const SpeciesTraitPair pair(mTrait->getSpecies(), trait);
    mTrait->setTypedValue(pair);
    setRecalculate();
}

void SpeciesTraitSummaryStat::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    ModelStat::loadLegacyParameters(element, errors);
    Species* species = getSpecies();
    Trait* trait = species ? species->getTrait(element->getChildText("TraitName")) : nullptr;
    if (!trait) {
        // The trait is reported only when missingSpeciesName gives nothing, so a missing species
        // does not also bring a message about its trait.
        if (missingSpeciesName(element).isEmpty())
            errors.push_back(notFoundMessage("Trait"));
        return;
    }
    setTrait(trait);
}

void SpeciesTraitSummaryStat::calculate(kelDataPacket& packet)
{
    std::list<Individual*> individuals;
    getIndividualsForCalculation(individuals);
    Trait* trait = getTrait();
    float sum = 0.0f;
    float squares = 0.0f;
    int n = 0;
    float extreme = 0.0f;
    bool seen = false;
    // Without a trait the loop runs over an empty list, and the packet still gets 0.
    for (Individual* individual : trait ? individuals : std::list<Individual*>()) {
        if (!TraitExpression::showsIn(trait, individual))
            continue;
        const float value = individual->getQuantTraitValue(trait);
        switch (mKind) {
        case kMaximum:
        case kMinimum:
            // The first value is taken whatever it is; otherwise the maximum of -5 and -3 would be
            // the starting 0 instead of -3.
            if (!seen || (mKind == kMaximum ? value > extreme : value < extreme))
                extreme = value;
            seen = true;
            break;
        case kStandardDeviation:
            squares += value * value;
            // The deviation also needs the sum and the count.
            [[fallthrough]];
        default:
            sum += value;
            ++n;
        }
    }
    float result = 0.0f;
    switch (mKind) {
    case kMean:
        result = n > 0 ? sum / float(n) : 0.0f;
        break;
    case kMaximum:
    case kMinimum:
        result = extreme;
        break;
    case kSum:
        result = sum;
        break;
    case kStandardDeviation:
        // For 2, 4 and 6 the sum is 12 and the squares add up to 56: (56 - 144 / 3) / 2 is 4, so
        // the result is 2. Rounding can push the difference just below zero, and std::max keeps
        // the square root from giving NaN.
        if (n >= 2)
            result = std::sqrt(std::max(0.0f, (squares - sum * sum / float(n)) / float(n - 1)));
        break;
    }
    packet.addFloat(result * scalingFactor(), kelDataPacket::kDefaultKey);
}

} // namespace Vantor
