// WexFlockBehRule ("Wex Flock"): each neighbour in the bird's field of view
// ("View Angle", a half-angle) pulls the wanted direction away from itself
// (nearer than "Repel Range"), along its own heading (nearer than "Dir
// Range") or toward itself, weighted by the inverse of its distance; those at
// middle distance (below "Pos Range") speed the bird up when ahead and slow
// it down when behind. The bird turns "Flexibility" percent of the way to the
// wanted direction with uniform noise, moves at (1 + adjustment) x "Speed",
// reflects at the borders and stores its heading in [0, 2 pi].
//
// A neighbour at the bird's own position has no bearing and no weight and is
// passed over; a bird without a heading value stays where it is. Errors are
// not converted.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/collective/collectivesteering.h"

namespace Vantor {

class FloatParameter;
class SpeciesTraitParameter;

class WexFlockBehRule : public BehaviorRule
{
public:
    WexFlockBehRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    FloatParameter* mSpeed;
    FloatParameter* mFlexibility;
    FloatParameter* mViewAngle;
    FloatParameter* mNoise;
    FloatParameter* mRepelRange;
    FloatParameter* mDirRange;
    FloatParameter* mPosRange;
    SpeciesTraitParameter* mHeadingTrait;
    NeighborGetterBinding mNeighbors;
};

} // namespace Vantor
