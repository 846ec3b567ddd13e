// One landscape frame: the refresh after a step (records rebuilt from the
// site, pictures chosen) plus the paint of an 800 x 800 landscape with a
// 100 x 100 grid environment, offscreen, at 10,000 and 100,000 individuals
// of three species. Run by hand: build/bench/landscape_frame_bench.
#include "app/core/modelmanager.h"
#include "app/ui/drawtool.h"
#include "app/ui/population/landscape.h"
#include "engine/core/model.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmlelement.h"

#include "bench/qtbenchmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

#include <memory>
#include <random>

namespace {

QImage* square(int side, QColor color)
{
    auto* image = new QImage(side, side, QImage::Format_ARGB32);
    image->fill(color);
    return image;
}

// Only refresh and render are timed; the model, the individuals and the landscape are set up anew
// on each call, before the loop.
void BM_LandscapeFrame(benchmark::State& state)
{
    // The fixture model with a one-unit grid: 100 x 100 cells.
    kelString text;
    kelTextFile::readTextFile(KEL_TEST_DATA_DIR "/population/landscape_model.xml", text);
    text.replace("<CellSize>10</CellSize>", "<CellSize>1</CellSize>");
    // loadModel takes a path, so the changed text goes to a temporary file and the fixture stays
    // as it is. The name is fixed, so each call overwrites the same file.
    const kelString path = QDir::tempPath().toUtf8() + "/landscape_frame_bench_model.xml";
    kelTextFile::writeTextFilePlain(path, text);

    // Locals are destroyed in reverse order, so declaring the manager first keeps it alive until
    // the landscape is gone.
    nuvelo::ModelManager manager;
    auto* model = new Vantor::Model();
    kelStringVector errors;
    if (!model->loadModel(path, &errors)) {
        state.SkipWithError("the fixture model does not load");
        return;
    }
    // The name must equal the ModelId in the landscape's XML below.
    manager.addModel("Lands", model, true);
    model->initialize();
    nuvelo::DrawTool* tool = nuvelo::DrawTool::instance();
    // The keys are the species names used below with "_0" added; a species added there needs a
    // picture here as well.
    tool->addImage("Rabbit_0", square(5, Qt::red));
    tool->addImage("Fox_0", square(7, Qt::magenta));
    tool->addImage("Frog_0", square(6, Qt::cyan));

    Vantor::SimulationSite* site = model->getModelSite("Meadow")->getSimulationSite();
    // The fixed seed gives the same sequence of positions on each call, so repetitions paint the
    // same scene.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> where(0.f, 100.f);
    const char* species[] = {"Rabbit", "Fox", "Frog"};
    // Species take turns by i % 3: of 10,000 individuals, 3,334 are rabbits, 3,333 foxes and 3,333
    // frogs.
    for (int64_t i = 0; i < state.range(0); ++i)
        site->createIndividual(model->getSpecies(species[i % 3]),
                               kelPosition(where(random), where(random)), false);

    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<Landscape><ViewId>bench</ViewId><ModelId>Lands</ModelId>"
        "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>800</Width><Height>800</Height>"
        "</ScreenRect><Environment><Name>Terrain</Name>"
        "<State><Name>Water</Name><Color><R>0</R><G>0</G><B>1</B></Color></State>"
        "<State><Name>Grass</Name><Color><R>0</R><G>1</G><B>0</B></Color></State>"
        "</Environment><SiteData><Name>Meadow</Name></SiteData><StartSite>Meadow</StartSite>"
        "</Landscape>",
        false, false));
    nuvelo::Landscape landscape(nullptr, tool, element.get());
    landscape.resize(800, 800);
    // The image has the landscape's own size, so nothing is cut off; at 800 pixels for 100 cells,
    // a cell covers 8 x 8 pixels when the whole grid is in view.
    QImage target(800, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The model is not stepped inside the loop, so each iteration rebuilds and paints the same
        // population.
        landscape.refresh();
        landscape.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    // Reports how many individuals the landscape really holds, to compare with the number asked
    // for.
    state.counters["individuals"] = double(landscape.getUIIndividualList().size());
}
BENCHMARK(BM_LandscapeFrame)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
