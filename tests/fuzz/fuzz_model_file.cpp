// Model files: the input parsed as XML and read as a model.
#include "engine/core/model.h"

#include "toolkit/xml/kelxmlelement.h"

#include "tests/fuzz/fuzzinput.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(fuzzText(data, size), false, false));
    if (!root)
        return 0;
    Vantor::Model model;
    kelStringVector errors;
    model.loadModel(root.get(), &errors);
    // What was read is written again, as a save would.
    std::unique_ptr<kelXMLElement> saved(model.makeXMLRepresentation());
    return 0;
}
