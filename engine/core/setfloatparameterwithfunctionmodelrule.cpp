/*
 * Evaluates a bound function at the global time step and writes the result into one model value.
 * The id parameter is looked up again at each run, so a missing id or function leaves the model
 * unchanged.
 */
#include "engine/core/setfloatparameterwithfunctionmodelrule.h"

#include "engine/core/simulationdata.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/stringparameter.h"
#include "toolkit/maths/functions/kelfunction.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

SetFloatParameterWithFunctionModelRule::SetFloatParameterWithFunctionModelRule(
    kelString ruleName, kelString nickname, VisibleModel* model)
    : StatelessModelRule(std::move(ruleName), std::move(nickname), model)
{
    mParameterId = addStringParameter("Parameter id", false, nullptr, kelString());
}

SetFloatParameterWithFunctionModelRule::~SetFloatParameterWithFunctionModelRule() = default;

void SetFloatParameterWithFunctionModelRule::setFunction(kelString useName,
                                                         kelFunction* function)
{
    // Functions under other use names are dropped here and do not reach the rule base either.
    if (useName != kelString(kFunctionUseName))
        return;
    RuleBaseOld::setFunction(useName, function);
    mFunction = function;
}

void SetFloatParameterWithFunctionModelRule::doRule(SimulationData* data)
{
    if (!mFunction)
        return;
    if (kelValue* time = mFunction->getValueForRole("x")) {
        const float t = float(data->getGlobalTimestep());
        time->setValue(&t, "float");
    }
    mFunction->evaluate();
    kelValue* output = mFunction->getOutput();
    // The result comes from the function's output value when it has one, otherwise from the
    // function itself.
    float result = 0.0f;
    (output ? output : mFunction)->getValue(&result, "float", 0);

    VisibleModel* model = getModel();
    kelValue* target = model ? model->getValueForId(mParameterId->getString()) : nullptr;
    if (!target)
        return;
    const kelString type = target->getTypeName();
    if (type == kelString("int")) {
        // Out-of-range results are held at the int's bounds: converting them
        // would be undefined.
        const double bounded = std::max(-2147483648.0, std::min(2147483647.0, double(result)));
        // NaN passes no useful value through the bounds, so it is caught here and stored as 0.
        // Otherwise 3.7 gives 3, -3.7 gives -3 and 3e9 gives 2147483647.
        const auto truncated = std::isnan(result) ? 0 : int32_t(std::trunc(bounded));
        target->setValue(&truncated, "int");
    } else if (type == kelString("float")) {
        target->setValue(&result, "float");
    }
}

} // namespace Vantor
