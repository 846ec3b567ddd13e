// What every lab pays on the main thread for its values and actions: a
// holder set and read back, a text of ten macros expanded, an installed
// action that reads a holder, and one step of an installed combo action.
// No display needed:
//   build/bench/holder_action_bench
// Each runs a fixed number of iterations, so that instructions are
// repeatable; per operation they are the function's total over its count:
//   valgrind --tool=callgrind --toggle-collect='*BM_ComboStep*' build/bench/holder_action_bench \
//       --benchmark_filter=BM_ComboStep
#include "app/actions/actionmanager.h"
#include "app/actions/kelcomboaction.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/xml/kelxmlelement.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_HolderSetAndRead(benchmark::State& state)
{
    for (auto _ : state) {
        kelDataHolder::setDataHolderValue("bench_value", "12.5");
        benchmark::DoNotOptimize(kelDataHolder::getDataHolderValue("bench_value"));
    }
}
BENCHMARK(BM_HolderSetAndRead)->Iterations(100000);

void BM_ExpandTenMacros(benchmark::State& state)
{
    kelString text;
    for (int i = 0; i < 10; ++i) {
        const kelString name = "bench_m" + kelString::fromInt(i);
        kelDataHolder::setDataHolderValue(name, "v" + kelString::fromInt(i));
        text += "[$$_" + name + "_$$]";
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(kelDataHolder::expandMacros(text));
}
BENCHMARK(BM_ExpandTenMacros)->Iterations(20000);

void BM_LabContentAction(benchmark::State& state)
{
    nuvelo::ActionManager* manager = nuvelo::ActionManager::instance();
    kelDataHolder::setDataHolderValue("bench_source", "7");
    for (auto _ : state)
        manager->performAction("action=setdh*dh=bench_target*value=$$_bench_source_$$", nullptr, false,
                               nuvelo::ActionOrigin::InstalledContent);
}
BENCHMARK(BM_LabContentAction)->Iterations(5000);

void BM_ComboStep(benchmark::State& state)
{
    nuvelo::ActionManager* manager = nuvelo::ActionManager::instance();
    std::unique_ptr<kelXMLElement> lab(kelXMLElement::fromText(
        "<Lab><ComboAction><Id>bench_combo</Id><Argument>v</Argument>"
        "<Action>action=setdh*dh=bench_combo_target*value=#v#</Action></ComboAction></Lab>",
        false, false));
    kelComboAction::loadAll(lab.get(), nuvelo::ActionOrigin::InstalledContent);
    for (auto _ : state)
        manager->performAction("action=comboaction*id=bench_combo*v=3", nullptr, false,
                               nuvelo::ActionOrigin::InstalledContent);
    kelComboAction::deleteAll();
}
BENCHMARK(BM_ComboStep)->Iterations(1000);

} // namespace
