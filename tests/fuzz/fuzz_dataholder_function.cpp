// The data-holder functions (Name{key=value,...}) that any text in a lab or
// a page can call through a data-holder macro: each input line is asked for
// as a data holder's value and expanded as text holding macros, with the
// application's evaluator installed and no lab loaded.
#include "app/top/dataholderfunction.h"

#include "tests/fuzz/appfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    appfuzz::setUp();
    static nuvelo::DataHolderFunctionEvaluator* evaluator = [] {
        auto* made = new nuvelo::DataHolderFunctionEvaluator();
        made->install();
        return made;
    }();
    (void)evaluator;
    for (const kelString& line : kelString::split(fuzzText(data, size), '\n')) {
        kelDataHolder::getDataHolderValue(line);
        kelDataHolder::expandMacros(line);
    }
    appfuzz::finishInput();
    return 0;
}
