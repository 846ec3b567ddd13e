// TurnBehRule ("Turn"): changes the heading kept in "Heading trait" by
// "Heading change amount" to the left (+), to the right (-) or at random,
// wrapped once into -pi..pi. It never moves the individual; a heading that
// reads as the missing value is left alone.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"

namespace Vantor {

class FloatParameter;
class SpeciesTraitParameter;
class StringParameter;

class TurnBehRule : public BehaviorRule
{
public:
    TurnBehRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mHeadingTrait;
    FloatParameter* mAmount;
    StringParameter* mDirection;
};

} // namespace Vantor
