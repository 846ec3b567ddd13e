// CombineTraitValueModelRule ("Combine Site Trait Values"): every time it
// runs, stores the sum of two site traits (each read in its own site's
// simulation site, left out while unset) in a third, quantitative site trait.
// No run-time state.
#pragma once

#include "engine/core/statelessmodelrule.h"

namespace Vantor {

class SiteTraitParameter;

class CombineTraitValueModelRule : public StatelessModelRule
{
public:
    static constexpr const char* kRuleName = "Combine Site Trait Values";

    CombineTraitValueModelRule(kelString ruleName, kelString nickname, VisibleModel* model);
    ~CombineTraitValueModelRule() override;

    // A VantorException raised on the way is raised again; any other failure
    // becomes VantorException "Simulation error".
    void doRule(SimulationData* data) override;

private:
    SiteTraitParameter* mFirst = nullptr;
    SiteTraitParameter* mSecond = nullptr;
    SiteTraitParameter* mSum = nullptr;
};

} // namespace Vantor
