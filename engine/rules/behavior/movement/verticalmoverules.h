// Moves without a heading. SinkBehRule ("Sink"): straight along y by the
// speed (positive toward smaller y) until a stop line, the given one or the
// landscape's edge. VerticalCirculationBehRule ("Vertical Circulation"): up
// and down on a circle between "Min Y" and "Max Y", the angle kept in "Angle
// trait". JumpMoveBehRule ("Jump"): now and then to a random point of a
// rectangle, without edge rule or environment.
#pragma once

#include "engine/rules/behavior/movement/movebehrule.h"

namespace Vantor {

class BoolParameter;

class SinkBehRule : public MoveBehRule
{
public:
    SinkBehRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    void sink(IndividualImp* individual, SimulationSiteImp* site);

    BoolParameter* mStopAtY;
    FloatParameter* mStopY;
};

class VerticalCirculationBehRule : public BehaviorRule
{
public:
    VerticalCirculationBehRule(kelString name, kelString nickname, VisibleModel* model,
                               SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mAngleTrait;
    FloatParameter* mMinY;
    FloatParameter* mMaxY;
    FloatParameter* mRadialSpeed;
};

class JumpMoveBehRule : public BehaviorRule
{
public:
    JumpMoveBehRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    FloatParameter* mChance;
    FloatParameter* mMinX;
    FloatParameter* mMaxX;
    FloatParameter* mMinY;
    FloatParameter* mMaxY;
};

} // namespace Vantor
