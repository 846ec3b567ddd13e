// Cost of one model step per individual for a species whose behaviour is a
// tree of model functions (a threshold death, a conditional trait setting
// and a cost of living), at 1,000, 10,000 and 100,000 individuals.
#include "bench/step_bench_support.h"
#include "engine/core/model.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace Vantor;

// The values are chosen so that the rules run without thinning the population. From the default
// Size of 1, the conditional rule sets 2, and as 2 is still below 3 it sets 2 again on later
// steps; the death threshold of 5 is not reached. The cost of living takes 1 from an Energy of
// 1,000,000 and is told not to kill. Changing these numbers can change how many fish a step has to
// handle.
const char* const kModel = R"(<FenwoldModel>
<ModelName>Shoal</ModelName><EdgeType>REFLECTING</EdgeType>
<Site><SiteName>North</SiteName>
<SiteRect><MinPoint><X>0</X><Y>0</Y></MinPoint><MaxPoint><X>%1</X><Y>%1</Y></MaxPoint></SiteRect>
<CellSize>1</CellSize><Simulates>true</Simulates></Site>
<SelectedSite>North</SelectedSite>
<Species><SpeciesName>Fish</SpeciesName>
<Trait><TraitName>Size</TraitName><QuantitativeTrait><DefaultValue>1</DefaultValue></QuantitativeTrait></Trait>
<Trait><TraitName>Energy</TraitName><QuantitativeTrait><DefaultValue>1000000</DefaultValue></QuantitativeTrait></Trait>
<BehaviorRuleMF><BehaviorRuleMF>
<Type>Trait Threshold Death</Type>
<Parameter><ParameterName>trait</ParameterName><SpeciesTraitParameterValue><SpeciesName>Fish</SpeciesName><TraitName>Size</TraitName></SpeciesTraitParameterValue></Parameter>
<Parameter><ParameterName>threshold</ParameterName><ParameterValue>5</ParameterValue></Parameter>
<Parameter><ParameterName>comparison type</ParameterName><ParameterValue>greater than</ParameterValue></Parameter>
</BehaviorRuleMF>
<BehaviorRuleMF><Type>set quantitative trait to</Type>
<Parameter><ParameterName>trait</ParameterName><SpeciesTraitParameterValue><SpeciesName>Fish</SpeciesName><TraitName>Size</TraitName></SpeciesTraitParameterValue></Parameter>
<Role><RoleName>Condition</RoleName><ModelFunction><Type>compare floats</Type>
<Role><RoleName>value 1</RoleName><ModelFunction><Type>indiv quant trait value</Type>
<Parameter><ParameterName>trait</ParameterName><SpeciesTraitParameterValue><SpeciesName>Fish</SpeciesName><TraitName>Size</TraitName></SpeciesTraitParameterValue></Parameter>
</ModelFunction></Role>
<Parameter><ParameterName>value 2</ParameterName><ParameterValue>3</ParameterValue></Parameter>
<Parameter><ParameterName>compare type</ParameterName><ParameterValue>less than</ParameterValue></Parameter>
</ModelFunction></Role>
<Parameter><ParameterName>value</ParameterName><ParameterValue>2</ParameterValue></Parameter>
</BehaviorRuleMF>
<BehaviorRuleMF><Type>Cost of Living</Type>
<Parameter><ParameterName>energy cost</ParameterName><ParameterValue>1</ParameterValue></Parameter>
<Parameter><ParameterName>dies if no energy?</ParameterName><ParameterValue>false</ParameterValue></Parameter>
</BehaviorRuleMF></BehaviorRuleMF>
</Species></FenwoldModel>)";

void functionStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    // Ten individuals per unit of area at every size.
    const int side = int(std::sqrt(double(count) / 10.0));
    // One arg call fills both %1 places, the X and the Y of the far corner, so the site is square.
    const QByteArray text = QString::fromUtf8(kModel).arg(side).toUtf8();
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(kelString(text), false, false));
    Model model;
    kelStringVector errors;
    if (!model.loadModel(element.get(), &errors)) {
        state.SkipWithError("the model did not load");
        return;
    }
    // Seeded after loading and just before the scattering, so each run starts from the same
    // sequence.
    kelTools::sRandomState = -4242;
    // Loading has already made the simulation data, so no separate call is needed. "North" and
    // "Fish" must match the names in kModel.
    SimulationSiteImp* site = model.getSimulationData()->getSimulationSite("North");
    // The same side as in the model text, so that the area filled is the site's own.
    StepBench::scatter(*site, model.getSpecies("Fish"), count, float(side));
    // The cost is divided by the starting count, which fits only while the population stays at
    // that size.
    StepBench::stepPerIndividual(state, model, count);
}
// A hundredfold range at nearly one density, so a rise in the cost per individual comes from the
// population's size and not from crowding.
BENCHMARK(functionStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
