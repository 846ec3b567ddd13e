// Simulation data of a model with a tree, two sites, a species with a trait,
// model and site traits, a grid and an object environment and a model rule
// with a timer, so that every kind of record is read: individuals, trait
// values, grid cells, object layers, timer states and tree nodes.
//
// The first byte chooses the input's form. Even: the rest is a stored
// snapshot as it stands. Odd: the model runs 0 to 7 steps (the second byte)
// and stores its own data, and the rest of the input is laid over those
// bytes (xor), so that the records are well formed up to where the input
// changes them. Either way the snapshot is read into fresh data; whatever
// reads is stored again and must read back: the store refuses what a load
// would refuse, and never raises.
#include "engine/core/model.h"
#include "engine/core/simulationdata.h"

#include "toolkit/base/alert.h"
#include "toolkit/io/kelbinaryobject.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include "tests/fuzz/fuzzinput.h"

#include <cstdlib>
#include <memory>

namespace {

const char* const kModel =
    "<FenwoldModel><ModelName>Fuzz</ModelName><ConstructingTree>true</ConstructingTree>"
    "<Trait><TraitName>Heat</TraitName><QuantitativeTrait><DefaultValue>3</DefaultValue>"
    "</QuantitativeTrait></Trait>"
    "<Site><SiteName>A</SiteName><SiteRect><MinPoint><X>0</X><Y>0</Y></MinPoint>"
    "<MaxPoint><X>6</X><Y>4</Y></MaxPoint></SiteRect><CellSize>1</CellSize>"
    "<Trait><TraitName>Rain</TraitName><QuantitativeTrait><DefaultValue>2</DefaultValue>"
    "</QuantitativeTrait></Trait></Site>"
    "<Site><SiteName>B</SiteName></Site>"
    "<Species><SpeciesName>S</SpeciesName><Trait><TraitName>Size</TraitName>"
    "<QuantitativeTrait><DefaultValue>1</DefaultValue></QuantitativeTrait></Trait></Species>"
    "<Environment><EnvironmentName>Ground</EnvironmentName><VariableType>discrete</VariableType>"
    "<LayerType>grid</LayerType><CellSize>1</CellSize><State>Water</State><State>Mud</State>"
    "<DefaultState>Land</DefaultState><InitializationRule>"
    "<RuleName>Place Rectangle Discrete Patch</RuleName>"
    "<Parameter><ParameterName>Patch value</ParameterName><ParameterValue>Water</ParameterValue></Parameter>"
    "<Parameter><ParameterName>Min X</ParameterName><ParameterValue>0</ParameterValue></Parameter>"
    "<Parameter><ParameterName>Max X</ParameterName><ParameterValue>2</ParameterValue></Parameter>"
    "<Parameter><ParameterName>Min Y</ParameterName><ParameterValue>0</ParameterValue></Parameter>"
    "<Parameter><ParameterName>Max Y</ParameterName><ParameterValue>2</ParameterValue></Parameter>"
    "<Parameter><ParameterName>Set values in initial grid?</ParameterName><ParameterValue>true</ParameterValue></Parameter>"
    "<SiteName>A</SiteName></InitializationRule></Environment>"
    "<Environment><EnvironmentName>Logs</EnvironmentName><VariableType>quantitative</VariableType>"
    "<LayerType>object</LayerType><CellSize>1</CellSize></Environment>"
    "<ModelRule><RuleName>Settle Random Site</RuleName><Nickname>Settle</Nickname>"
    "<Parameter><ParameterName>Species</ParameterName><ParameterValue>S</ParameterValue></Parameter>"
    "<Parameter><ParameterName>Number of immigrants</ParameterName><ParameterValue>2</ParameterValue></Parameter>"
    "<Timer><TimerName>Periodic</TimerName>"
    "<Parameter><ParameterName>Timestep period</ParameterName><ParameterValue>2</ParameterValue></Parameter>"
    "<Parameter><ParameterName>First timestep</ParameterName><ParameterValue>1</ParameterValue></Parameter>"
    "</Timer></ModelRule>"
    "<InitModelRule><RuleName>Settle Random Site</RuleName>"
    "<Parameter><ParameterName>Species</ParameterName><ParameterValue>S</ParameterValue></Parameter>"
    "<Parameter><ParameterName>Number of immigrants</ParameterName><ParameterValue>3</ParameterValue></Parameter>"
    "</InitModelRule></FenwoldModel>";

struct FuzzModel
{
    FuzzModel()
    {
        std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(kModel, false, false));
        kelStringVector errors;
        model.loadModel(root.get(), &errors);
        if (!model.getSimulationData())
            std::abort();
    }
    Vantor::Model model;
};

QByteArray storedBytes(Vantor::SimulationData* data)
{
    kelBinaryObject stream("own");
    if (!data->storeSimData(&stream))
        std::abort();
    if (!stream.load(""))
        return QByteArray();
    QByteArray bytes;
    while (stream.getReadPosition() < stream.getBufferSize())
        bytes.append(stream.readChar());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        kelTools::setAlertHandler([](const kelString&, const kelString&) {});
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    QByteArray snapshot;
    if (data[0] % 2 == 0) {
        snapshot = QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1));
    } else {
        if (size < 2)
            return 0;
        kelTools::sRandomState = int32_t(data[1]) + 1;
        FuzzModel source;
        for (int step = 0; step < data[1] % 8; ++step)
            source.model.doStep();
        snapshot = storedBytes(source.model.getSimulationData());
        for (size_t i = 2; i < size && int(i - 2) < snapshot.size(); ++i)
            snapshot[int(i - 2)] = char(snapshot[int(i - 2)] ^ data[i]);
    }

    FuzzModel target;
    kelStringVector errors;
    kelBinaryObject stream("fuzz");
    stream.writeCharData(snapshot.constData(), snapshot.size());
    if (!target.model.getSimulationData()->loadStoredSimulationData(&stream, &target.model, &errors))
        return 0;
    // What was read is stored again, as the store action does; a refusal is
    // a message, and what is stored must read back.
    errors.clear();
    if (!target.model.storeSimulationData("again", &errors)) {
        if (errors.empty())
            std::abort();
        return 0;
    }
    if (!target.model.loadStoredSimulationData("again", &errors))
        std::abort();
    return 0;
}
