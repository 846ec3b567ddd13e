// TraitHistogramStat ("TRAIT_HISTOGRAM", also made as "DISCRETE_TRAIT_FREQ"):
// counts, or proportions, of one trait's values over the individuals of the
// trait's species: one per state of a discrete trait, one per bin of
// [minimum, maximum) for any other kind. Only individuals in which the trait
// shows count. A value that rounding puts one past the last bin counts in the
// last bin, so the counts are always exactly "Number of bins".
//
// The species and trait come from the one "Trait" parameter, whose species is
// also the statistic's species.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class SpeciesTraitParameter;
class Trait;

class TraitHistogramStat : public ModelStat
{
public:
    static constexpr const char* kTrait = "Trait";
    static constexpr const char* kBinMinimum = "Bin minimum value";
    static constexpr const char* kBinMaximum = "Bin maximum value";
    static constexpr const char* kNumberOfBins = "Number of bins";
    static constexpr const char* kUseProportions = "Use Proportions";

    explicit TraitHistogramStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT_VECTOR; }
    // A histogram proposes no labels.
    void getSuggestedDataLabels(kelDataPacket&) override {}
    Species* getSpecies() override;
    void setSpecies(Species* species) override;
    Trait* getTrait();
    void setTrait(Trait* trait);
    // "SpeciesName" and "TraitName", then the bins of a quantitative trait
    // and "CalculateProportions".
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;

protected:
    void calculate(kelDataPacket& packet) override;

private:
    SpeciesTraitParameter* mTrait = nullptr;
};

} // namespace Vantor
