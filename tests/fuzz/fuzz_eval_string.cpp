// Eval strings, the conditions and arithmetic inside them, and the macros of
// data holders that any text may hold. The alerts that bad expressions raise
// go nowhere, so the target runs at full speed.
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/text/kelinfixevaluator.h"
#include "toolkit/text/kelstring.h"

#include "tests/fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        kelTools::setAlertHandler([](const kelString&, const kelString&) {});
        return true;
    }();
    (void)quiet;
    const kelString text = fuzzText(data, size);
    kelDataHolder::expandMacros(text);
    kelString::parseEvalString(text);
    kelString::evaluateBoolExpression(text);
    double value = 0.0;
    kelInfixEvaluator::evaluateText(text, value);
    return 0;
}
