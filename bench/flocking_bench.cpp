// Cost of one "Bird Flock" step per bird, every steering step on and the
// neighbours (the six nearest within 10) found by "Closest Individual Search
// (Single Species)" through the site's individual grid, for 1,000 to 100,000
// birds at one density (a bird per 10 square units, about ten a cell). The
// search touches only the cells around each bird, so the cost per bird
// should stay flat as the flock grows.
#include "engine/core/model.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/infogetter.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "toolkit/maths/random.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace Vantor;

// extra is XML put in before the default value; Speed uses it for its bounds, and Heading leaves
// it empty.
std::string quantTrait(const char* name, const char* extra)
{
    return std::string("<Trait><TraitName>") + name + "</TraitName><QuantitativeTrait>" + extra +
           "<DefaultValue>0</DefaultValue></QuantitativeTrait></Trait>";
}

// The cell size of 10 equals the search distance set in flockStep, so a search reaches no farther
// than the cells next to the bird's own. With 1,000 birds the side is 100, which makes 10 x 10
// cells.
std::string modelText(float side)
{
    const std::string edge = std::to_string(side);
    return "<FenwoldModel><ModelName>Flock</ModelName><EdgeType>reflecting</EdgeType>"
           "<Site><SiteName>Sky</SiteName><SiteRect><MinPoint><X>0</X><Y>0</Y></MinPoint>"
           "<MaxPoint><X>" + edge + "</X><Y>" + edge + "</Y></MaxPoint></SiteRect>"
           "<CellSize>10</CellSize><Simulates>true</Simulates></Site>"
           "<Species><SpeciesName>Bird</SpeciesName>" +
           quantTrait("Heading", "") +
           quantTrait("Speed", "<TraitIsBounded>true</TraitIsBounded><TraitMinValue>0"
                               "</TraitMinValue><TraitMaxValue>1</TraitMaxValue>") +
           "</Species></FenwoldModel>";
}

// Passes the value by address with its type as text, so the compiler cannot check that the two
// agree. T is deduced from the argument: "float" needs 10.0f, since a plain 10 would hand over the
// address of an int.
template <typename T>
void set(ParameterOwnerImp& owner, const char* name, T value, const char* type)
{
    owner.getParameter(name)->setValue(&value, type);
}

void flockStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    // Ten square units a bird: 1,000 birds give a side of 100 and 100,000 a side of 1,000.
    const float side = std::sqrt(float(count) * 10.0f);
    Model model;
    std::unique_ptr<kelXMLElement> root(
        kelXMLElement::fromText(kelString(modelText(side).c_str()), false, false));
    kelStringVector errors;
    if (!root || !model.loadModel(root.get(), "", &errors)) {
        state.SkipWithError("the flock model does not load");
        return;
    }
    auto* species = static_cast<SpeciesImp*>(model.getSpecies("Bird"));
    BehaviorRule* flock =
        BehaviorRule::makeBehaviorRule("Bird Flock", "flock", &model, species, errors);
    InfoGetter* neighbors = InfoGetter::makeInfoGetter(
        "Closest Individual Search (Single Species)", "neighbors", &model);
    // A variable of the base type, so that set deduces Species*; passing species itself would hand
    // over the address of a SpeciesImp pointer under the name "species".
    Species* searched = species;
    set(*neighbors, "Species to search for", searched, "species");
    set(*neighbors, "Number of individuals to find", 6, "int");
    set(*neighbors, "Maximum search distance", 10.0f, "float");
    flock->adoptInfoGetter(neighbors);
    flock->setInfoGetter("Neighbor getter", neighbors, errors);
    SpeciesTraitPair heading(species, species->getTrait("Heading"));
    SpeciesTraitPair speed(species, species->getTrait("Speed"));
    set(*flock, "Heading trait", heading, "species trait");
    set(*flock, "Speed trait", speed, "species trait");
    for (const char* option : {"Personal space", "Move toward neighbors", "Align with neighbors"})
        set(*flock, option, true, "bool");
    set(*flock, "Personal space distance", 1.0f, "float");
    set(*flock, "Personal space strength", 0.2f, "float");
    set(*flock, "Move toward neighbors strength", 0.05f, "float");
    set(*flock, "Number of neighbors to align with", 6, "int");
    set(*flock, "Align with neighbors strength", 0.1f, "float");
    set(*flock, "Limit heading change", true, "bool");
    set(*flock, "Maximum heading change", 0.5f, "float");
    species->setSimBehaviorRule(flock);
    // The site is looked up after this call, because it comes from the simulation data made here.
    // The rule and its parameters are complete by then.
    model.createSimulationData(true);
    // A fixed seed makes runs comparable. It is set after the simulation data is made, so numbers
    // drawn during that set-up cannot shift the birds' places.
    kelTools::sRandomState = -2027;
    SimulationSiteImp* site = model.getSimulationData()->getSimulationSite("Sky");
    Trait* headingTrait = species->getTrait("Heading");
    Trait* speedTrait = species->getTrait("Speed");
    for (int i = 0; i < count; ++i) {
        const kelPosition p(kelTools::randomFloat() * side, kelTools::randomFloat() * side);
        auto* bird = static_cast<IndividualImp*>(site->createIndividual(species, p, false));
        // Spreads the headings over a full circle in radians, from -pi to pi: a draw of 0.25 gives
        // about -1.57.
        bird->setQuantTraitValue(headingTrait, kelTools::randomFloat() * 6.2831853f - 3.1415926f);
        // The middle of the trait's bounds of 0 and 1, the same for every bird.
        bird->setQuantTraitValue(speedTrait, 0.5f);
    }
    for (auto _ : state)
        model.doStep();
    // Read from the site after the run, so a bird lost on the way would show against the size
    // asked for.
    state.counters["birds"] = double(site->getIndividuals(species)->size());
    // The rate is birds times iterations over the time, and kInvert turns it into seconds per bird
    // and step: 1,000 birds over 5 steps in 0.01 s are 500,000 a second, shown as 2 microseconds.
    state.counters["per_bird_step"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// A few steps, so that every size is measured before the flock has gathered.
BENCHMARK(flockStep)->Iterations(5)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
