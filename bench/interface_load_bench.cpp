// Loading and showing a lab window of 300 views (nested panels with buttons,
// sliders and edits, two floating windows), and replacing it by a second
// lab, on the offscreen platform. Run by hand: build/bench/interface_load_bench.
#include "app/ui/floatingwindow.h"
#include "app/ui/mainframe.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/views/kelviewable.h"
#include "toolkit/xml/kelxmlelement.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

kelString rect(int w, int h)
{
    return "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>" + kelString::fromInt(w) +
           "</Width><Height>" + kelString::fromInt(h) + "</Height></ScreenRect>";
}

// 20 rows of one panel holding 4 panels of 3 controls each: 20 x 15 = 300
// elements, plus the main panel and two floating windows.
kelString labText(const char* prefix)
{
    kelString text = "<Interface><MainPanel><Layout><ChildLayout><Direction>down</Direction>"
                     "</ChildLayout></Layout>";
    // Each name serves as both the opening and the closing tag of its control, so an entry must be
    // a bare element name.
    static const char* controls[] = {"ActionButton", "Slider", "TextEdit"};
    for (int row = 0; row < 20; ++row) {
        // Only the row panels get a ViewId: prefix "a" gives arow0 to arow19 and prefix "b" gives
        // brow0 to brow19, so the two labs of BM_ReplaceLab share no ids.
        text += "<InterfacePanel><ViewId>" + kelString(prefix) + "row" + kelString::fromInt(row) +
                "</ViewId>" + rect(800, 30) +
                "<Layout><ChildLayout><Direction>right</Direction></ChildLayout></Layout>";
        for (int cell = 0; cell < 4; ++cell) {
            text += "<InterfacePanel>" + rect(200, 30) +
                    "<Layout><ChildLayout><Direction>right</Direction></ChildLayout></Layout>";
            for (const char* control : controls)
                text += "<" + kelString(control) + ">" + rect(60, 30) + "</" + control + ">";
            text += "</InterfacePanel>";
        }
        text += "</InterfacePanel>";
    }
    text += "</MainPanel>";
    for (int i = 0; i < 2; ++i)
        text += "<FloatingWindow>" + rect(150, 100) + "<Visible>true</Visible>" +
                "<InterfacePanel>" + rect(140, 90) + "</InterfacePanel></FloatingWindow>";
    return text + "</Interface>";
}

void loadLab(const kelString& text)
{
    // The parsed tree is owned here and lent to loadInterface as a raw pointer; it is freed when
    // loadLab returns, after the events have been processed.
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(text, false, false));
    // This and the next call must come before loadInterface, so that they act on what the previous
    // lab left and not on the new windows and views.
    Broadcaster::broadcastGlobal("DeleteFloatingWindows");
    kelViewable::clearViewMap();
    nuvelo::MainFrame* frame = nuvelo::MainFrame::instance(true);
    frame->loadInterface({root.get()});
    frame->show();
    // processEvents does not by itself carry out pending deleteLater calls, so they are sent
    // explicitly. Without this, discarded objects could pile up from one iteration to the next.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void BM_LoadAndShowLab(benchmark::State& state)
{
    const kelString first = labText("a");
    for (auto _ : state) {
        // Removing the frame makes each iteration build a new one; the deletion itself is part of
        // the measured time.
        delete nuvelo::MainFrame::instance();
        loadLab(first);
    }
}
BENCHMARK(BM_LoadAndShowLab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReplaceLab(benchmark::State& state)
{
    const kelString first = labText("a"), second = labText("b");
    // Lab "a" is loaded untimed, so the first timed load already replaces something. The flag then
    // alternates b, a, b, so no lab is ever replaced by itself.
    loadLab(first);
    bool toSecond = true;
    for (auto _ : state) {
        loadLab(toSecond ? second : first);
        toSecond = !toSecond;
    }
}
BENCHMARK(BM_ReplaceLab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is constructed, so this must come first.
    // It also overrides a value set in the shell.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // BM_ReplaceLab leaves its last frame behind; it must go while the application object still
    // exists, because widgets cannot outlive it safely.
    delete nuvelo::MainFrame::instance();
    return 0;
}
