// The position getters: the focal individual's own place, a random place in
// a rectangle, and the nearest place whose cell of a discrete environment is
// in one of a list of states. Each search fills the candidate list; the
// cached query of the position kind answers one candidate at random.
//
// The parameters are the getter's own (the base deletes them); environments
// and sites are only referred to. Used by the thread that steps the model.
#pragma once

#include "engine/environment/discretestateset.h"
#include "engine/population/positiongetter.h"

namespace Vantor {

class BoolParameter;
class EnvironmentParameter;
class FloatParameter;
class IntParameter;
class StringVectorParameter;

// "Self Position": the focal position, unless it is the unplaced marker.
class SelfPosGetter : public PositionGetter
{
public:
    using PositionGetter::PositionGetter;
    void searchPositions(SimulationSite* site, std::vector<kelPosition>& candidates,
                         kelPosition focalPosition) override;
};

// "Random in Rect Search": "Number of positions to find" uniform points of
// the rectangle of "Min X" .. "Max Y", clamped into the landscape for the
// search, none equal to the focal position. A rectangle that shrinks onto
// the focal point would redraw it for ever, so redraws are bounded and the
// search answers the points it found by then.
class RandomInRectPosGetter : public PositionGetter
{
public:
    // Draws discarded for landing on the focal point before the search gives up.
    static constexpr int kMaxDiscardedDraws = 1000;

    RandomInRectPosGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchPositions(SimulationSite* site, std::vector<kelPosition>& candidates,
                         kelPosition focalPosition) override;

private:
    IntParameter* mCount = nullptr;
    FloatParameter* mMinX = nullptr;
    FloatParameter* mMaxX = nullptr;
    FloatParameter* mMinY = nullptr;
    FloatParameter* mMaxY = nullptr;
};

// "Closest Position in Discrete Environment Search": the focal position
// when its own cell has a wanted state; otherwise the lower corner of the
// nearest wanted cell within "Maximum search distance", walking square
// rings of the environment's cells outward and stopping at the first ring
// that brings enough matches. With "Number of positions to find" n above 1
// the candidates are up to n positions (the focal position first when it
// matches, then the nearest distinct wanted cells, nearest first when
// "Order positions" is set), so the query answers one of them.
class ClosestDiscreteEnvPosGetter : public PositionGetter
{
public:
    ClosestDiscreteEnvPosGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchPositions(SimulationSite* site, std::vector<kelPosition>& candidates,
                         kelPosition focalPosition) override;

private:
    FloatParameter* mDistance = nullptr;
    IntParameter* mCount = nullptr;
    BoolParameter* mOrder = nullptr;
    EnvironmentParameter* mEnvironment = nullptr;
    StringVectorParameter* mStates = nullptr;
    DiscreteStateSet mWantedSet;
};

} // namespace Vantor
