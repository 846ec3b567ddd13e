// Eval strings and the conditions and arithmetic inside them.
#include "toolkit/text/kelinfixevaluator.h"
#include "toolkit/text/kelstring.h"

#include "tests/fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const kelString text = fuzzText(data, size);
    kelString::parseEvalString(text);
    kelString::evaluateBoolExpression(text);
    double value = 0.0;
    kelInfixEvaluator::evaluateText(text, value);
    return 0;
}
