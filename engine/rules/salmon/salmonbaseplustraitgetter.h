// SalmonBasePlusTraitGetter ("Base Plus Trait"): a number getter that adds a
// constant to a quantitative trait of the focal fish, so that a rule can read
// for example "age plus one" without a trait of its own.
//
// The value is "Base value" plus the focal fish's value of "Trait"; with no
// trait chosen (neither species nor trait) it is 0, while the getter's kept
// number is then the base value. A fish without the trait reads the engine's
// missing value, to which the base value is still added.
#pragma once

#include "engine/population/valuegetterkinds.h"

namespace Vantor {

class IntParameter;
class SpeciesTraitParameter;

class SalmonBasePlusTraitGetter : public NumericalGetter
{
public:
    SalmonBasePlusTraitGetter(kelString name, kelString nickname, VisibleModel* model);

    // Declares "Base value" and "Trait"; a repeated call keeps them.
    void initParameters() override;
    float getNumber(Individual* focal, SimulationSite* site) override;

private:
    IntParameter* mBase = nullptr;
    SpeciesTraitParameter* mTrait = nullptr;
};

} // namespace Vantor
