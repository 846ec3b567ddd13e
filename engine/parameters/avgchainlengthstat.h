// AvgChainLengthStat ("AVG_CHAIN_LENGTH"): the mean length of the chains that
// the individuals of the common choice form through an individual trait
// ("Neighbor trait") pointing at the next one. An individual with no
// neighbour ends a chain, so the number of chains is the number of such
// ends and the mean length is the number of individuals over it.
//
// "Scaling factor" is applied twice (factor squared). Stored lab files are
// tuned to that, so it stays; the default factor 1 hides it. No species
// gives no value; no chain end, or a trait that is not an individual trait of
// the statistic's species, gives 0. Linkable as "float"; no memory; reads no
// older-form children.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class SpeciesTraitParameter;

class AvgChainLengthStat : public ModelStat
{
public:
    static constexpr const char* kNeighborTrait = "Neighbor trait";

    explicit AvgChainLengthStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }
    void loadLegacyParameters(kelXMLElement*, kelStringVector&) override {}

protected:
    void calculate(kelDataPacket& packet) override;

private:
    SpeciesTraitParameter* mNeighborTrait = nullptr;
};

} // namespace Vantor
