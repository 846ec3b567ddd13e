// EnvironmentBase: the environment kinds' common part that the site step
// reads: the old-style and the function-based rules that apply to a site, for
// initialisation and for simulation, each in order. The kinds and their
// loading come with the environment subsystem; none here.
#pragma once

#include "engine/core/environment.h"

#include <vector>

namespace Vantor {

class EnvironmentRule;
class EnvironmentRuleMF;
class ModelSiteImp;

class EnvironmentBase : public Environment
{
public:
    virtual std::vector<EnvironmentRule*> getInitializationRulesForSite(ModelSiteImp*)
    {
        return {};
    }
    virtual std::vector<EnvironmentRule*> getSimulationRulesForSite(ModelSiteImp*) { return {}; }
    virtual std::vector<EnvironmentRuleMF*> getInitializationRulesMFForSite(ModelSiteImp*)
    {
        return {};
    }
    virtual std::vector<EnvironmentRuleMF*> getSimulationRulesMFForSite(ModelSiteImp*)
    {
        return {};
    }
};

} // namespace Vantor
