// Cell reads and writes of a discrete grid layer by point, rectangle and
// circle on grids of 100 x 100 to 1000 x 1000 cells. Each run touches the
// same number of cells wherever the grid's size, so the time per cell
// (items per second) should not depend on the grid's size.
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"

#include <benchmark/benchmark.h>

using namespace Vantor;

namespace {

struct BenchGrid {
    explicit BenchGrid(int side) : layer(0.0f, 0.0f, side, side, 1.0f, &env)
    {
        env.addState("Land");
        env.addState("Sea");
        layer.populateGrid(0, true);
    }
    DiscreteEnvironmentImp env{"Ground", LAYER_GRID, 1.0f};
    DiscreteGridEnvLayer layer;
};

// A walk over points spread across the whole grid.
void BM_PointReadWrite(benchmark::State& state)
{
    const int side = int(state.range(0));
    BenchGrid grid(side);
    const float step = float(side) / 97.0f;
    float x = 0.5f, y = 0.5f;
    long sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1024; ++i) {
            sum += grid.layer.getValueAtPoint(x, y);
            grid.layer.setValueAtPoint(x, y, short(i & 1), false);
            x += step;
            if (x >= float(side)) {
                x -= float(side);
                y += step;
                if (y >= float(side))
                    y -= float(side);
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1024);
}

// A 32 x 32 rectangle moved over the grid.
void BM_RectWrite(benchmark::State& state)
{
    const int side = int(state.range(0));
    BenchGrid grid(side);
    float x = 0.0f;
    for (auto _ : state) {
        grid.layer.setValueForRect(kelRect(x, x + 32.0f, x, x + 32.0f, true), 1, false);
        x += 7.0f;
        if (x + 33.0f > float(side))
            x = 0.0f;
    }
    state.SetItemsProcessed(state.iterations() * 32 * 32);
}

// A circle of radius 16 moved over the grid (its 33 x 33 bounding box tested).
void BM_CircleWrite(benchmark::State& state)
{
    const int side = int(state.range(0));
    BenchGrid grid(side);
    float x = 17.0f;
    for (auto _ : state) {
        grid.layer.setValueForCircle(kelPosition(x, x), 16.0f, 1, false);
        x += 7.0f;
        if (x + 17.0f > float(side))
            x = 17.0f;
    }
    state.SetItemsProcessed(state.iterations() * 33 * 33);
}

} // namespace

BENCHMARK(BM_PointReadWrite)->Arg(100)->Arg(300)->Arg(1000);
BENCHMARK(BM_RectWrite)->Arg(100)->Arg(300)->Arg(1000);
BENCHMARK(BM_CircleWrite)->Arg(100)->Arg(300)->Arg(1000);
