// EnvironmentRule: the base of the rules that change an environment's layers
// in a site. The engine core only holds such rules (a model event runs one on
// demand); the kinds and their factory come with the environment rules
// themselves.
//
// The rule keeps the object it was made for (an environment), not owned; it
// is compared by identity only.
#pragma once

#include "engine/parameters/rulebaseold.h"

namespace Vantor {

class SimulationSite;

class EnvironmentRule : public RuleBaseOld
{
public:
    EnvironmentRule(kelString ruleName, kelString nickname, VisibleModel* model,
                    const void* owner)
        : RuleBaseOld(std::move(ruleName), std::move(nickname), model), mOwner(owner)
    {
    }

    const void* getOwner() const { return mOwner; }
    virtual void doRule(SimulationSite* site) = 0;
    virtual void resetGetters() {}

private:
    const void* mOwner;
};

} // namespace Vantor
