// Saving and loading a notes archive of 20 pages, each keeping an 800 x 600
// picture of its own (a pattern, so the JPEG is not trivially small).
// Target: each direction at most 1 s (median, Release build).
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/keltabview.h"
#include "toolkit/xml/kelxmlelement.h"

#include "bench/qtbenchmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kPages = 20;

// A page known by its number alone: the number fixes the picture's pattern and its file name, and
// it is saved so that createPageView can make the same page again.
class PicturePage : public kelView
{
public:
    PicturePage(kelViewable* parent, kelGraphicsTool* tool, int number)
        : kelView(parent, tool, true), number_(number)
    {
    }
    kelString getTypeName() override { return "PicturePage"; }
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override
    {
        kelView::saveOwnXML(element, folder);
        // Pages saved to one folder need different numbers, or a later picture would overwrite an
        // earlier one; the fixture uses 0 to 19.
        const kelString name = "picture" + kelString::fromInt(number_);
        picture().save(kelString(folder + "/" + name + ".jpg").toQString(), "jpg");
        element->addChild(new kelXMLElement("Picture", name));
        element->addChild(new kelXMLElement("Number", kelString::fromInt(number_)));
    }
    const QImage& picture()
    {
        // The picture is built on first use and then kept, so a page made by createPageView has
        // none until somebody asks for it.
        if (picture_.isNull()) {
            picture_ = QImage(800, 600, QImage::Format_RGB32);
            // The number shifts only the red part. For page 3, the pixel at x = 100, y = 50 gets
            // red 703 & 255 = 191, green 150 and blue 100 ^ 50 = 86.
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x)
                    picture_.setPixel(x, y, qRgb((x * 7 + number_) & 255, (y * 3) & 255, (x ^ y) & 255));
        }
        return picture_;
    }

private:
    int number_;
    QImage picture_;
};

class PictureTabView : public kelTabView
{
public:
    explicit PictureTabView(kelGraphicsTool* tool) : kelTabView(nullptr, tool)
    {
        auto element = std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(
            "<TabView><TabHeight>20</TabHeight><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
            "<Width>900</Width><Height>700</Height></ScreenRect></TabView>",
            false, false));
        configureWithXML(element.get());
    }
    kelViewable* createPageView(kelXMLElement* element) override
    {
        // Elements of another name yield no page. A PicturePage element must have a Number child,
        // which saveOwnXML writes, as the value is read without a check.
        if (element->getName() != "PicturePage")
            return nullptr;
        auto* page = new PicturePage(this, getGraphicsTool(), element->getChild("Number")->getIntValue());
        page->configureWithXML(element);
        return page;
    }
};

// The tool is declared before the view that points to it, so it is constructed first and destroyed
// last.
struct Fixture
{
    Fixture() : view(&tool)
    {
        for (int i = 0; i < kPages; ++i) {
            auto* page = new PicturePage(&view, &tool, i);
            // Built now so that the 480,000 setPixel calls per page do not fall into the first
            // timed save.
            page->picture();
            view.addPageView(page, "Page " + kelString::fromInt(i));
        }
        file = kelString::fromQString(dir.filePath("bench.kelnote"));
    }
    kelGraphicsTool tool;
    PictureTabView view;
    QTemporaryDir dir;
    kelString file;
};

void BM_SaveNotesArchive(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        if (!fixture.view.saveNotesArchive(fixture.file))
            state.SkipWithError("save failed");
}

void BM_LoadNotesArchive(benchmark::State& state)
{
    Fixture fixture;
    // One untimed save provides the archive that the loop then reads again and again.
    if (!fixture.view.saveNotesArchive(fixture.file)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        // The count also shows that a load replaces the pages: if it added them, the view would
        // hold 40 after the first load.
        if (!fixture.view.loadNotesArchive(fixture.file) || fixture.view.pageCount() != kPages)
            state.SkipWithError("load failed");
    }
}

// Each repetition calls the function again with a new Fixture; the median is among the aggregates
// reported.
BENCHMARK(BM_SaveNotesArchive)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadNotesArchive)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
