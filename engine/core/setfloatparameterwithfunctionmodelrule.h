// SetFloatParameterWithFunctionModelRule ("Set Float Parameter With
// Function"): every time it runs, evaluates its function of time (the role
// "x", when the function has one, is the global time step) and stores the
// result in the model value whose id "Parameter id" names: truncated toward
// zero for an "int" value, unchanged for a "float" one, not at all for any
// other kind.
//
// The function is the one bound under the use name "Function"; the rule base
// owns it (it is defined in the rule's element), the rule only points at it.
// No run-time state.
#pragma once

#include "engine/core/statelessmodelrule.h"

class kelFunction;

namespace Vantor {

class StringParameter;

class SetFloatParameterWithFunctionModelRule : public StatelessModelRule
{
public:
    static constexpr const char* kRuleName = "Set Float Parameter With Function";
    static constexpr const char* kFunctionUseName = "Function";

    SetFloatParameterWithFunctionModelRule(kelString ruleName, kelString nickname,
                                           VisibleModel* model);
    ~SetFloatParameterWithFunctionModelRule() override;

    void doRule(SimulationData* data) override;
    // Only the use name "Function" (exact) binds the rule's function.
    void setFunction(kelString useName, kelFunction* function) override;
    kelFunction* getFunction() const { return mFunction; }

private:
    StringParameter* mParameterId = nullptr;
    kelFunction* mFunction = nullptr;
};

} // namespace Vantor
