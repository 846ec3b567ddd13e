// TraitVsTraitStat ("TRAIT_VS_TRAIT"): the pairs of two quantitative traits
// of every individual of the common choice at the chosen site, for a scatter
// plot: the x values under the key "x" and the y values, in the same order,
// under "y". Without a site, or when either trait is not a quantitative trait
// of the statistic's species, both lists are empty. No scaling factor, no
// link type, no memory.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class SpeciesTraitParameter;

class TraitVsTraitStat : public ModelStat
{
public:
    static constexpr const char* kTraitForX = "Trait for x";
    static constexpr const char* kTraitForY = "Trait for y";
    static constexpr const char* kXKey = "x";
    static constexpr const char* kYKey = "y";

    explicit TraitVsTraitStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_KEYED_FLOAT_VECTORS; }
    // One true per series (x and y).
    void getSuggestedDataLabels(kelDataPacket& packet) override;

protected:
    void calculate(kelDataPacket& packet) override;

private:
    SpeciesTraitParameter* mTraitForX = nullptr;
    SpeciesTraitParameter* mTraitForY = nullptr;
};

} // namespace Vantor
