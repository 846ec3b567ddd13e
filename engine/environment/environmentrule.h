// EnvironmentRule: an old-style environment rule; doRule is its action when a
// site is initialised, doRuleAtTimestep its action in a step. The kinds come
// with the environment subsystem.
#pragma once

#include "engine/parameters/rulebaseold.h"

#include <cstdint>

namespace Vantor {

class SimulationSiteImp;

class EnvironmentRule : public RuleBaseOld
{
public:
    using RuleBaseOld::RuleBaseOld;

    virtual void doRule(SimulationSiteImp*) {}
    virtual void doRuleAtTimestep(SimulationSiteImp*, uint32_t) {}
};

} // namespace Vantor
