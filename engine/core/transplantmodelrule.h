// TransplantModelRule ("Transplant"): every time it runs, moves a number of
// individuals of the species from one site to another site or to a random
// empty site, through the simulation data's transplant (which records it in
// the species-variant tree). A fractional number counts one more individual
// with the probability of its fraction. No run-time state.
#pragma once

#include "engine/core/statelessmodelrule.h"

namespace Vantor {

class BoolParameter;
class FloatParameter;
class SiteParameter;
class SpeciesParameter;

class TransplantModelRule : public StatelessModelRule
{
public:
    static constexpr const char* kRuleName = "Transplant";

    TransplantModelRule(kelString ruleName, kelString nickname, VisibleModel* model);
    ~TransplantModelRule() override;

    void doRule(SimulationData* data) override;

private:
    SiteParameter* mFromSite = nullptr;
    SiteParameter* mToSite = nullptr;
    SpeciesParameter* mSpecies = nullptr;
    FloatParameter* mCount = nullptr;
    BoolParameter* mToAnyEmptySite = nullptr;
};

} // namespace Vantor
