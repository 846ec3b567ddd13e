// HTML view timings on the real web engine (run under a virtual display:
// QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox xvfb-run -a build/bench/html_view_bench).
//  - FirstView: the first view shows a 50 KB local page with 10 images,
//    the engine's start included (one iteration).
//  - LaterView: each further view showing the same page.
//  - EchoRoundTrip: a page's "/echo" request until its promise settles.
#include "app/web/htmlviewwebengine.h"
#include "bench/qtbenchmain.h"
#include "toolkit/data/keldataholder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

QTemporaryDir* gFolder = nullptr;

QString labsFolder()
{
    return gFolder->path() + "/dl/labs";
}

void writePages()
{
    const QString html = labsFolder() + "/mod/html";
    QDir().mkpath(html);
    QString body;
    for (int i = 0; i < 10; ++i) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 36, 200, 200));
        image.save(QString("%1/image%2.png").arg(html).arg(i));
        body += QString("<img src=\"image%1.png\">").arg(i);
    }
    const QString paragraph = "<p>A cell divides, and each half carries a copy of the genome.</p>\n";
    while (body.size() < 50 * 1024)
        body += paragraph;
    QFile page(html + "/big.html");
    page.open(QIODevice::WriteOnly);
    page.write(("<!doctype html><html><head><meta charset=\"utf-8\"><title>big</title></head><body>" + body +
                "</body></html>")
                   .toUtf8());
    QFile::copy(KEL_TEST_DATA_DIR "/html/bridge.html", html + "/bridge.html");
    // The folders the pages are looked up in, published as the program
    // publishes its own (an ordinary holder cannot set them).
    kelDataHolder::setProgramValue("DownloadDir", kelString::fromQString(gFolder->path() + "/dl"));
    kelDataHolder::setProgramValue("CurrentModule", "mod");
}

void showPage(nuvelo::HtmlViewWebEngine& view, const kelString& page)
{
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
    view.loadPage(page, "mod", "html", true);
    waitUntil([&] { return loaded; }, "the page to load");
}

// The first run includes the engine's start; later runs reuse it.
void BM_NewView(benchmark::State& state)
{
    for (auto _ : state) {
        nuvelo::HtmlViewWebEngine view(nullptr, nullptr);
        view.resize(800, 600);
        view.show();
        showPage(view, "big.html");
    }
}
BENCHMARK(BM_NewView)->Name("FirstView")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewView)->Name("LaterView")->Unit(benchmark::kMillisecond);

void BM_EchoRoundTrip(benchmark::State& state)
{
    nuvelo::HtmlViewWebEngine view(nullptr, nullptr);
    view.resize(400, 300);
    view.show();
    showPage(view, "bridge.html");
    waitUntil([&] { return view.title() == "channel:ready"; }, "the page bridge to be ready");
    int id = 0;
    for (auto _ : state) {
        const QString callback = QString::number(++id);
        view.page()->runJavaScript(
            QString("call('GET','/echo','{\"callbackId\":\"%1\",\"string\":\"ping\"}')").arg(callback));
        const QString wanted = "{\"id\":\"" + callback + "\"";
        waitUntil([&] { return view.title().startsWith(wanted); }, "the \"/echo\" answer");
    }
}
BENCHMARK(BM_EchoRoundTrip)->Unit(benchmark::kMillisecond)->ComputeStatistics("median", [](const std::vector<double>& v) {
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
});

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QTemporaryDir folder;
    gFolder = &folder;
    writePages();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
