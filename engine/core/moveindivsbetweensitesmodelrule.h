// MoveIndivsBetweenSitesModelRule ("Move Individuals Between Sites"): every
// time it runs, carries out the moves between sites that other rules asked
// the simulation data for during the step, in the order asked, each as the
// transplant of one individual, and then forgets them all. An individual
// that died meanwhile or no longer stands in the site it was asked from is
// left alone. No parameters and
// no run-time state.
#pragma once

#include "engine/core/statelessmodelrule.h"

namespace Vantor {

class MoveIndivsBetweenSitesModelRule : public StatelessModelRule
{
public:
    static constexpr const char* kRuleName = "Move Individuals Between Sites";

    MoveIndivsBetweenSitesModelRule(kelString ruleName, kelString nickname, VisibleModel* model);
    ~MoveIndivsBetweenSitesModelRule() override;

    void doRule(SimulationData* data) override;
};

} // namespace Vantor
