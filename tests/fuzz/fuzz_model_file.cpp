// Model files: the input parsed as XML and read as a model; what was read is
// written again and read into a second model, and the simulation data are
// stored (or refused with a message) and, once stored, must read back.
#include "engine/core/model.h"

#include "toolkit/base/alert.h"
#include "toolkit/xml/kelxmlelement.h"

#include "tests/fuzz/fuzzinput.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        kelTools::setAlertHandler([](const kelString&, const kelString&) {});
        return true;
    }();
    (void)quiet;
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(fuzzText(data, size), false, false));
    if (!root)
        return 0;
    Vantor::Model model;
    kelStringVector errors;
    model.loadModel(root.get(), &errors);
    // What was read is written again, as a save would, and read again.
    std::unique_ptr<kelXMLElement> saved(model.makeXMLRepresentation());
    if (!saved)
        std::abort();
    Vantor::Model reread;
    kelStringVector rereadErrors;
    reread.loadModel(saved.get(), &rereadErrors);
    if (model.getSimulationData()) {
        errors.clear();
        if (model.storeSimulationData("stored", &errors)) {
            if (!model.loadStoredSimulationData("stored", &errors))
                std::abort();
        } else if (errors.empty()) {
            std::abort();
        }
    }
    return 0;
}
