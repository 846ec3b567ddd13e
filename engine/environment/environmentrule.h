// EnvironmentRule: an old-style environment rule, which sets up or changes
// the values of one environment on a site. doRule is one application of the
// rule (what a site's initialisation runs), doRuleAtTimestep its entry in a
// step.
//
// Rules are made by display name through makeEnvironmentRule (exact names);
// the rule's name is always that display name. Each kind declares its
// parameters in its constructor and deletes them with itself.
#pragma once

#include "engine/parameters/rulebaseold.h"

#include <cstdint>

namespace Vantor {

class Environment;
class IntParameter;
class SimulationSiteImp;

class EnvironmentRule : public RuleBaseOld
{
public:
    EnvironmentRule(kelString name, kelString nickname, VisibleModel* model,
                    Environment* environment);

    // Both raise VantorException "Illegal call of base class method" here.
    virtual void doRule(SimulationSiteImp* site);
    virtual void doRuleAtTimestep(SimulationSiteImp* site, uint32_t timestep);

    // "EnvironmentRule" with the rule name under "RuleName", the nickname,
    // getters, parameters and getter bindings.
    kelXMLElement* makeXMLRepresentation() override;

    Environment* getEnvironment() const { return mEnvironment; }
    // The environment the rule was made for, compared by identity only.
    const void* getOwner() const { return mEnvironment; }
    void setOwner(Environment* environment) { mEnvironment = environment; }

    // A new rule of the kind with that display name for the environment, at
    // its defaults, or null after the alert "Environment Rule '" NAME "' for
    // environment '" ENVIRONMENT "' is not a known rule.".
    static EnvironmentRule* makeEnvironmentRule(kelString name, kelString nickname,
                                                VisibleModel* model, Environment* environment);
    // The display names, in the factory's order.
    static kelStringVector getRuleNames();

private:
    Environment* mEnvironment;
};

// The rules that act in one chosen step: at simulation time they run when
// the site's current time step equals their "Timestep" parameter (int,
// default 0, 0 to 32767); the step handed in is not consulted.
class TimedEnvironmentRule : public EnvironmentRule
{
public:
    TimedEnvironmentRule(kelString name, kelString nickname, VisibleModel* model,
                         Environment* environment);
    ~TimedEnvironmentRule() override;

    void doRuleAtTimestep(SimulationSiteImp* site, uint32_t timestep) override;

protected:
    // Declares "Timestep"; each kind calls it where its parameter list has it.
    void declareTimestep();

private:
    IntParameter* mTimestep = nullptr;
};

} // namespace Vantor
