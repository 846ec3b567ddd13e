// EnvironmentRule: an old-style environment rule; doRule is its action when a
// site is initialised, doRuleAtTimestep its action in a step. The kinds come
// with the environment subsystem.
#pragma once

#include "engine/parameters/rulebaseold.h"

#include <cstdint>

namespace Vantor {

class Environment;
class SimulationSiteImp;

class EnvironmentRule : public RuleBaseOld
{
public:
    using RuleBaseOld::RuleBaseOld;

    virtual void doRule(SimulationSiteImp*) {}
    virtual void doRuleAtTimestep(SimulationSiteImp*, uint32_t) {}
    // Lets the rule's info getters recompute at their next use.
    virtual void resetGetters() {}

    // The object the rule was made for (its environment), not owned and
    // compared by identity only.
    const void* getOwner() const { return mOwner; }
    void setOwner(const void* owner) { mOwner = owner; }

    // A new rule of the kind with that name for the environment, or null.
    // No kinds are built yet; the caller reports the unknown name.
    static EnvironmentRule* makeEnvironmentRule(VisibleModel* model, Environment* environment,
                                                kelString ruleName, kelString nickname);

private:
    const void* mOwner = nullptr;
};

} // namespace Vantor
