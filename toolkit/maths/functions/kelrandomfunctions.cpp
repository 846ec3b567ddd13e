/*
 * Turns random draws into function results: each evaluation reads its roles again, takes one draw
 * from kelTools and writes it as a float. The constructors declare the roles before
 * loadFunctionXML applies the element to them.
 */
#include "toolkit/maths/functions/kelrandomfunctions.h"

#include "toolkit/maths/random.h"

#include <algorithm>

kelRandomUniformFunction::kelRandomUniformFunction(kelValueManager* manager,
                                                   kelXMLElement* element)
    : kelFunction("random uniform", manager)
{
    useFloatOutput();
    addFloatRole("bound 1", 0.0f, &bound1_);
    addFloatRole("bound 2", 0.0f, &bound2_);
    loadFunctionXML(element);
}

bool kelRandomUniformFunction::evaluate()
{
    const float bound1 = readFloat(bound1_);
    const float bound2 = readFloat(bound2_);
    // Sorting lets the bounds come in either order: 5 and 2 give lo 2 and hi 5, so a draw of 0.5
    // yields 3.5. Equal bounds yield that value.
    const float lo = std::min(bound1, bound2);
    const float hi = std::max(bound1, bound2);
    return writeResult(lo + kelTools::randomFloat() * (hi - lo));
}

kelRandomNormalFunction::kelRandomNormalFunction(kelValueManager* manager,
                                                 kelXMLElement* element)
    : kelFunction("random normal", manager)
{
    useFloatOutput();
    addFloatRole("mean", 0.0f, &mean_);
    addFloatRole("variance", 0.0f, &varianceUsedAsStandardDeviation_);
    loadFunctionXML(element);
}

bool kelRandomNormalFunction::evaluate()
{
    const float mean = readFloat(mean_);
    // A role value of 4 is passed on as a deviation of 4, not 2.
    const float standardDeviation = readFloat(varianceUsedAsStandardDeviation_);
    return writeResult(kelTools::randomGaussian(mean, standardDeviation));
}
