// Shared pieces of the rule tests: setting a role's value, and a model site
// whose run-time site a test provides.
#pragma once

#include "engine/functions/modelfunction.h"
#include "tests/engine/support/engine_doubles.h"

#include <gtest/gtest.h>

namespace RuleFixtures {

template <typename T>
void setRole(Vantor::ModelFunction& function, const char* role, T value, const char* type)
{
    kelValue* bound = function.getValueForRole(role);
    ASSERT_NE(bound, nullptr) << role;
    ASSERT_TRUE(bound->setValue(&value, type)) << role;
}

class RunModelSite : public EngineDoubles::TestModelSite
{
public:
    using TestModelSite::TestModelSite;
    Vantor::SimulationSite* getSimulationSite() override { return runtime; }
    Vantor::SimulationSite* runtime = nullptr;
};

} // namespace RuleFixtures
