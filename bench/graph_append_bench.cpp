// Append, lay out and repaint a connected scatter graph of 100,000 points
// with a rescale renderer, 800 x 600, offscreen: the per-step cost of a long
// statistics plot. Each iteration appends one point (which lays the graph out
// and rescales it) and repaints the whole graph into an image.
// Run by hand from a Release build: build/bench/graph_append_bench
#include "toolkit/data/keldatapacket.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include "bench/qtbenchmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <memory>

namespace {

class BenchGraph : public kelGraph
{
public:
    explicit BenchGraph(kelGraphicsTool* tool) : kelGraph(nullptr, tool) {}
    // Knows only "scatter" and returns null for any other type it is asked for.
    kelGraphRenderer* createRenderer(const kelString& type, kelXMLElement* element) override
    {
        return type == "scatter" ? new kelScatterGraphRenderer(this, element) : nullptr;
    }
    kelInfoPanel* createInfoPanel(kelXMLElement*) override { return nullptr; }
};

constexpr int kPoints = 100000;

// A repeatable jagged line that climbs slowly. 7919 shares no factor with 1000, so a thousand
// steps in a row give each remainder once, 0 to 9.99 after scaling; walk(1) is 9.19 + 0.001. The
// product fits an int up to i = 271,181, which limits how many points can be appended.
float walk(int i) { return float((i * 7919) % 1000) * 0.01f + float(i) * 0.001f; }

void BM_AppendAndRepaint(benchmark::State& state)
{
    kelGraphicsTool tool;
    const kelString xml =
        "<Graph><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>800</Width><Height>600</Height></ScreenRect>"
        "<PlotBorders><Left>50</Left><Right>20</Right><Top>20</Top><Bottom>40</Bottom></PlotBorders>"
        "<PlotBounds><MinX>0</MinX><MaxX>1000</MaxX><MinY>0</MinY><MaxY>110</MaxY></PlotBounds>"
        "<AxesRenderer><Type>axes</Type></AxesRenderer>"
        "<TicksRenderer><Type>tickmarks</Type><Ticks.MajorNumber>6</Ticks.MajorNumber></TicksRenderer>"
        "<RescaleRenderer><Type>rescale</Type></RescaleRenderer>"
        "<PointsRenderer><Type>scatter</Type><RendererId>points</RendererId>"
        "<Color><R>0</R><G>0</G><B>1</B></Color></PointsRenderer></Graph>";
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(xml, false, false));
    BenchGraph graph(&tool);
    graph.configureWithXML(element.get());
    // The renderers come from the XML, so the graph is configured first, and the name must match
    // the RendererId there.
    auto* points = dynamic_cast<kelScatterGraphRenderer*>(graph.findRenderer("points"));
    std::vector<float> xs(kPoints), ys(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        xs[size_t(i)] = float(i) * 0.01f;
        ys[size_t(i)] = walk(i);
    }
    kelDataPacket all;
    all.addFloats(xs, "x");
    all.addFloats(ys, "y");
    // All the starting points go in as one packet, and the graph is painted once before the loop,
    // so neither the filling nor the first paint is timed.
    points->receive(all);
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    graph.render(&target);
    // Carries on where the filling stopped. The first appended point has x of about 1000, the
    // plot's MaxX, and later ones lie beyond it, so the rescale renderer has work to do.
    int next = kPoints;
    kelDataPacket one;
    for (auto _ : state) {
        // Without this the packet would still hold the earlier points and append them again.
        one.clear();
        one.addFloat(float(next) * 0.01f, "x");
        one.addFloat(walk(next), "y");
        ++next;
        points->receive(one);
        graph.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    // Saved after the loop, outside the timing, for a look at what was drawn.
    if (qEnvironmentVariableIsSet("KEL_BENCH_PICTURE"))
        target.save(qEnvironmentVariable("KEL_BENCH_PICTURE"));
    state.counters["points"] = double(points->getScreenPoints().size());
}
// Each repetition runs the function anew, so it builds its own graph and starts again from 100,000
// points.
BENCHMARK(BM_AppendAndRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
