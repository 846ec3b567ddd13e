// BiomassDensityStat ("BIOMASS_DENSITY"): the mass of the species per unit of
// area. Each individual weighs the scaling factor, times its value of the
// scaling trait when that is a quantitative trait of the statistic's species.
// With a discrete environment only the individuals standing in the chosen
// states count, over the states' area (0 without states); otherwise all
// count, over the whole landscape. No species gives nothing at all; no site
// gives 0.
//
// The scaling factor counts twice: once per individual and once on the
// density. Stored lab files are tuned to that, so it stays.
#pragma once

#include "engine/environment/discretestateset.h"
#include "engine/parameters/modelstat.h"

namespace Vantor {

class EnvironmentParameter;
class SpeciesTraitParameter;
class StringVectorParameter;

class BiomassDensityStat : public ModelStat
{
public:
    static constexpr const char* kScalingTrait = "Scaling trait";
    static constexpr const char* kEnvironment = "Environment";
    static constexpr const char* kStates = "Environment states";

    explicit BiomassDensityStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }
    // The older element form names no setting of this statistic.
    void loadLegacyParameters(kelXMLElement*, kelStringVector&) override {}

protected:
    void calculate(kelDataPacket& packet) override;

private:
    SpeciesTraitParameter* mScalingTrait = nullptr;
    EnvironmentParameter* mEnvironment = nullptr;
    StringVectorParameter* mStates = nullptr;
    DiscreteStateSet mCounted;
};

} // namespace Vantor
