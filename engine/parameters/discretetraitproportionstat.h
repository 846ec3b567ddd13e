// DiscreteTraitProportionStat ("DISCRETE_TRAIT_PROPORTION"): the share of
// the individuals of the common choice whose state of a discrete trait
// ("Trait") is exactly the text of "Value" (case matters), times "Scaling
// factor". No species gives no value; no individuals, an empty "Value", or a
// trait that is not a discrete trait of the statistic's species give 0.
// Linkable as "float"; no memory between calculations.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class SpeciesTraitParameter;
class StringParameter;

class DiscreteTraitProportionStat : public ModelStat
{
public:
    static constexpr const char* kValue = "Value";
    static constexpr const char* kTrait = "Trait";

    explicit DiscreteTraitProportionStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }

protected:
    void calculate(kelDataPacket& packet) override;

private:
    StringParameter* mValue = nullptr;
    SpeciesTraitParameter* mTrait = nullptr;
};

} // namespace Vantor
