// Opening the access-menu listing of a folder of 2,000 entries and speaking
// its title, as the "accessmenu" action does for a folder path.
// Target: at most 200 ms (median, Release build).
#include "app/ui/access/accessmenucontroller.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelspeech.h"

#include "bench/qtbenchmain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

namespace {

constexpr int kEntries = 2000;

// The controller's logic on a plain widget (the web panel's page would only
// add the engine's own start-up).
class PlainController : public nuvelo::AccessMenuController
{
public:
    void displayMenu(nuvelo::AccessMenuItem*) override {}
    QWidget* getWidget() override { return &widget_; }

private:
    QWidget widget_;
};

void BM_OpenFolderListing(benchmark::State& state)
{
    QTemporaryDir dir;
    for (int i = 0; i < kEntries; ++i) {
        const QString name = QString("%1/entry%2").arg(dir.path()).arg(i, 4, 10, QChar('0'));
        if (i % 10 == 0) {
            QDir().mkdir(name);
        } else {
            QFile file(name + ".txt");
            file.open(QIODevice::WriteOnly);
        }
    }
    kelProperty::setProperty("accessible.enabled", "true");
    PlainController controller;
    nuvelo::AccessMenuController::setPanel(&controller);
    const kelString folder = kelString::fromQString(dir.path());
    for (auto _ : state) {
        nuvelo::AccessMenuController::showFromAction("", "", "", folder, false);
        if (!controller.shownMenu() || controller.shownMenu()->entryCount() != kEntries ||
            kelSpeech::instance()->currentText().isEmpty()) {
            state.SkipWithError("the listing did not open");
            break;
        }
        controller.closeMenu();
    }
    nuvelo::AccessMenuController::setPanel(nullptr);
}
BENCHMARK(BM_OpenFolderListing)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
