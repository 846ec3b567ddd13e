// Shared pieces of the rule tests: setting a role's value, and a model site
// whose run-time site a test provides.
#pragma once

#include "engine/functions/behaviorrulemf.h"
#include "engine/functions/modelfunction.h"
#include "tests/engine/support/engine_doubles.h"

#include <gtest/gtest.h>

#include <memory>

namespace RuleFixtures {

template <typename T>
void setRole(Vantor::ModelFunction& function, const char* role, T value, const char* type)
{
    kelValue* bound = function.getValueForRole(role);
    ASSERT_NE(bound, nullptr) << role;
    ASSERT_TRUE(bound->setValue(&value, type)) << role;
}

// A behaviour rule of the factory's type, run on the focal individual in the
// model site with its condition true; null for a type the factory does not
// know.
inline std::unique_ptr<Vantor::BehaviorRuleMF> focusedRule(const char* type,
                                                           Vantor::VisibleModel* model,
                                                           Vantor::Individual* focal,
                                                           Vantor::ModelSite* site)
{
    std::unique_ptr<Vantor::BehaviorRuleMF> rule(Vantor::BehaviorRuleMF::makeBehaviorRule(type, model));
    EXPECT_TRUE(rule) << type;
    if (rule) {
        setRole(*rule, "focal individual", focal, "individual");
        setRole(*rule, "focal site", site, "site");
        setRole(*rule, "condition", true, "bool");
    }
    return rule;
}

class RunModelSite : public EngineDoubles::TestModelSite
{
public:
    using TestModelSite::TestModelSite;
    Vantor::SimulationSite* getSimulationSite() override { return runtime; }
    Vantor::SimulationSite* runtime = nullptr;
};

} // namespace RuleFixtures
