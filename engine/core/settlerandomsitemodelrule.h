// SettleRandomSiteModelRule ("Settle Random Site"): at one time step, seeds
// one simulation site chosen at random with "Number of immigrants" new
// individuals of the species at random positions, each set up by its species
// for that site (gender left to chance). An individual the species refuses to
// make is not added. No run-time state.
#pragma once

#include "engine/core/statelessmodelrule.h"

namespace Vantor {

class IntParameter;
class SpeciesParameter;

class SettleRandomSiteModelRule : public StatelessModelRule
{
public:
    static constexpr const char* kRuleName = "Settle Random Site";

    SettleRandomSiteModelRule(kelString ruleName, kelString nickname, VisibleModel* model);
    ~SettleRandomSiteModelRule() override;

    void doRule(SimulationData* data) override;

private:
    SpeciesParameter* mSpecies = nullptr;
    IntParameter* mTimestep = nullptr;
    IntParameter* mImmigrants = nullptr;
};

} // namespace Vantor
