// RandomIndividualStat ("RANDOM_INDIVIDUAL"): a copy of one individual picked
// at random (index trunc(n * U), an index of n counting as 0) from those the
// statistic works on. The copy is the individual's own (IndividualImp::clone
// asks its species: same genome, no mutation, the values of the traits that
// copy parent values); the packet owns it. No individuals, or an individual
// that cannot be copied, give no object.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class RandomIndividualStat : public ModelStat
{
public:
    explicit RandomIndividualStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_INDIVIDUAL; }

protected:
    void calculate(kelDataPacket& packet) override;
};

} // namespace Vantor
