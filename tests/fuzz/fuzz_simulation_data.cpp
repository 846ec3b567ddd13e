// Simulation-data files, read into a model with two sites, a species and a
// tree, as a stored snapshot is.
#include "engine/core/model.h"
#include "engine/core/simulationdata.h"

#include "toolkit/io/kelbinaryobject.h"
#include "toolkit/xml/kelxmlelement.h"

#include "tests/fuzz/fuzzinput.h"

#include <cstdlib>
#include <memory>

namespace {

const char* const kModel =
    "<FenwoldModel><ModelName>Fuzz</ModelName><ConstructingTree>true</ConstructingTree>"
    "<Site><SiteName>A</SiteName></Site><Site><SiteName>B</SiteName></Site>"
    "<Species><SpeciesName>S</SpeciesName></Species></FenwoldModel>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(kModel, false, false));
    Vantor::Model model;
    kelStringVector errors;
    model.loadModel(root.get(), &errors);
    Vantor::SimulationData* simulation = model.getSimulationData();
    if (!simulation)
        std::abort();
    kelBinaryObject stream("fuzz");
    stream.writeCharData(reinterpret_cast<const char*>(data), int(size));
    simulation->loadStoredSimulationData(&stream, &model, &errors);
    return 0;
}
