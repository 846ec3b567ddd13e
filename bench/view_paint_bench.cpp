// Paint time of a busy view: 800 x 600 with a gradient background, a tiled
// image block and 200 smart images, rendered offscreen into an image.
// Run by hand from a Release build: build/bench/view_paint_bench
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelsmartimage.h"
#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

#include "bench/qtbenchmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <memory>

namespace {

// Builds the view's XML as text. The image names "tile" and "dot" must match the names under which
// BM_PaintBusyView adds its images to the graphics tool.
kelString busyViewXml()
{
    kelString xml =
        "<View><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>800</Width><Height>600</Height></ScreenRect>"
        "<BackgroundGradient><Direction>h</Direction>"
        "<Stop><Position>0</Position><Color><R>0.2</R><G>0.4</G><B>0.8</B><A>1</A></Color></Stop>"
        "<Stop><Position>1</Position><Color><R>0.9</R><G>0.9</G><B>0.6</B><A>1</A></Color></Stop>"
        "</BackgroundGradient>"
        "<Image><ImageName>tile</ImageName><Tile>both</Tile><HAlign>left</HAlign><VAlign>top</VAlign>"
        "<Position><X>0</X><Y>0</Y></Position></Image>";
    // The multipliers scatter the images without randomness, so each run paints the same picture:
    // i = 21 gives X = 20 + 777 % 760 = 37 and Y = 20 + 1113 % 560 = 573. Layers 0 and 1 get 100
    // images each.
    for (int i = 0; i < 200; ++i)
        xml += "<SmartImage><Position><X>" + kelString::fromInt(20 + (i * 37) % 760) + "</X><Y>" +
               kelString::fromInt(20 + (i * 53) % 560) + "</Y></Position><Image><Name>dot</Name></Image>" +
               "<Layer>" + kelString::fromInt(i % 2) + "</Layer></SmartImage>";
    return xml + "</View>";
}

void BM_PaintBusyView(benchmark::State& state)
{
    // Declared before the view, which is given its address, so it is destroyed after the view.
    kelGraphicsTool tool;
    auto* tile = new QImage(32, 32, QImage::Format_ARGB32);
    // Alpha 60 of 255 makes the tiles translucent, so the gradient shows through them.
    tile->fill(QColor(0, 128, 0, 60));
    tool.addImage("tile", tile);
    auto* dot = new QImage(16, 16, QImage::Format_ARGB32);
    dot->fill(QColor(200, 0, 0));
    tool.addImage("dot", dot);
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(busyViewXml(), false, false));
    kelView view(nullptr, &tool, true);
    view.configureWithXML(element.get());
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    // One render before the loop keeps any first-time work out of the measured time.
    view.render(&target);
    for (auto _ : state) {
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    // Saved after the loop, so writing the file is not timed. The variable's value is the file
    // path.
    if (qEnvironmentVariableIsSet("KEL_BENCH_PICTURE"))
        target.save(qEnvironmentVariable("KEL_BENCH_PICTURE"));
    state.counters["smart_images"] = double(view.getSmartImages().size());
}
BENCHMARK(BM_PaintBusyView)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
