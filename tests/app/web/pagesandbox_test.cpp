// A lab page treated as the untrusted content it is, tried in the real web
// engine with pages of the test's own: the local files it may reach (its
// module, nothing outside the page-read folders, by any of the engine's
// ways), the view its actions act on (its own, whatever its text names),
// the action links a framed web page makes (none performed) against the lab
// page's own (performed), and the windows it may hold.
#include "app/ui/mainframe.h"
#include "app/web/htmlviewwebengine.h"
#include "app/web/htmlwindow.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "toolkit/data/kelproperty.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using nuvelo::HtmlViewWebEngine;
using resttest::RestServer;
using webtest::Labs;

namespace {

QString literal(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QByteArray pngOf(const QColor& colour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A short silent sound: the media a <video> element of the page plays (no
// video encoder is at hand to make a picture track).
QByteArray waveOf()
{
    const int samples = 8000;
    QByteArray data;
    auto put32 = [&data](quint32 v) { for (int i = 0; i < 4; ++i) data.append(char((v >> (8 * i)) & 0xff)); };
    auto put16 = [&data](quint16 v) { data.append(char(v & 0xff)); data.append(char(v >> 8)); };
    data.append("RIFF");
    put32(36 + samples * 2);
    data.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    data.append("data");
    put32(samples * 2);
    data.append(QByteArray(samples * 2, '\0'));
    return data;
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// The page side: the bridge's call with answers kept by callback id, and a
// probe that tries one address by XMLHttpRequest, fetch and an iframe whose
// document it reads.
const char* const kPageHead = R"(<!doctype html><html><head><meta charset="utf-8"><title>loading</title>
<script src="qrc:///qtwebchannel/qwebchannel.js"></script>
<script>
var answers = {}, results = {}, bridge = null, queue = {};
var nuvelo = {clientBridge: {queue: queue}};
function call(path, args, method) {
  queue[args.callbackId] = {resolve: function (t) { answers[args.callbackId] = {state: 'resolved', text: t}; },
                            reject: function (t) { answers[args.callbackId] = {state: 'rejected', text: t}; }};
  bridge.clientService(method || 'GET', path, JSON.stringify(args), '');
}
function probe(key, url) {
  var r = results[key] = {xhr: 'pending', fetch: 'pending', frame: 'pending'};
  var x = new XMLHttpRequest();
  try {
    x.open('GET', url);
    x.onload = function () { r.xhr = 'read:' + x.responseText; };
    x.onerror = function () { r.xhr = 'refused'; };
    x.send();
  } catch (e) { r.xhr = 'refused'; }
  fetch(url).then(function (a) { return a.text(); })
            .then(function (t) { r.fetch = 'read:' + t; }, function () { r.fetch = 'refused'; });
  var f = document.createElement('iframe');
  f.onload = function () {
    try { var d = f.contentDocument; r.frame = d && d.body ? 'read:' + d.body.innerText : 'refused'; }
    catch (e) { r.frame = 'refused'; }
  };
  f.src = url;
  document.getElementById('probes').appendChild(f);
}
function media(key, tag, url) {
  var m = document.createElement(tag);
  results[key] = 'pending';
  m.addEventListener(tag === 'img' ? 'load' : 'loadeddata', function () { results[key] = 'loaded'; });
  m.addEventListener('error', function () { results[key] = 'refused'; });
  m.src = url;
  document.getElementById('media').appendChild(m);
}
if (typeof qt !== 'undefined' && qt.webChannelTransport)
  new QWebChannel(qt.webChannelTransport, function (c) { bridge = c.objects.kelHtmlObject; document.title = 'channel:ready'; });
else
  document.title = 'channel:none';
</script></head>
<body style="margin:0;background:#ffffff">
)";

QString pageWith(const QString& body)
{
    return QString::fromUtf8(kPageHead) + body + "<div id='media'></div><div id='probes'></div></body></html>";
}

class PageSandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Labs::get();
        actions = std::make_unique<webtest::GuiActionManager>();
        ASSERT_TRUE(RestServer::get().control("reset"));
    }
    void TearDown() override { actions.reset(); }

    // A lab page of the module "mod" shown in a view of that id.
    std::unique_ptr<HtmlViewWebEngine> showLabPage(const QString& viewId, const QString& name,
                                                  const QString& body, int w = 400, int h = 300)
    {
        const QString path = writeFile(Labs::get().download + "/mod/html/" + name, pageWith(body).toUtf8());
        auto view = webtest::newView(viewId, w, h);
        view->setWindowTitle("sandbox-" + viewId);
        EXPECT_TRUE(webtest::waitForLoad(view.get(), [&] {
            view->setUrl(kelString::fromQString(QUrl::fromLocalFile(path).toString()));
        }));
        EXPECT_TRUE(webtest::waitUntil([&] { return view->title() == "channel:ready"; }))
            << view->title().toStdString();
        return view;
    }

    // The JSON object of the script's value once done() holds for it.
    static QJsonObject waitForObject(HtmlViewWebEngine& view, const QString& script,
                                     const std::function<bool(const QJsonObject&)>& done)
    {
        QJsonObject result;
        webtest::waitUntil([&] {
            result = QJsonDocument::fromJson(webtest::evaluate(view.page(), script).toString().toUtf8()).object();
            return done(result);
        });
        return result;
    }

    static QJsonObject resultOf(HtmlViewWebEngine& view, const QString& key)
    {
        return waitForObject(view, "JSON.stringify({v: results[" + literal(key) + "]})", [](const QJsonObject& result) {
            const QJsonValue value = result.value("v");
            if (value.isString())
                return value.toString() != "pending";
            const QJsonObject ways = value.toObject();
            return !ways.isEmpty() && ways.value("xhr") != "pending" && ways.value("fetch") != "pending" &&
                   ways.value("frame") != "pending";
        });
    }

    static QJsonObject ask(HtmlViewWebEngine& view, const QString& id, const QString& action)
    {
        QJsonObject args{{"callbackId", id}, {"action", action}};
        view.page()->runJavaScript("call('/performaction', " +
                                   QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)) + ")");
        return waitForObject(view, "JSON.stringify(answers[" + literal(id) + "] || {})",
                             [](const QJsonObject& answer) { return !answer.isEmpty(); });
    }

    // Whether the screen shows the colour at the view's point.
    static bool shows(HtmlViewWebEngine& view, const QPoint& point, const QColor& colour)
    {
        const QPoint at = view.mapToGlobal(point);
        return webtest::waitUntil([&] {
            return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(at) == colour;
        });
    }

    std::unique_ptr<webtest::GuiActionManager> actions;
};

// Every file outside the folders the page may read is refused by every way
// the engine offers, while the module's own files, its picture and sound and
// the web's pictures and sounds still load.
TEST_F(PageSandboxTest, APageReadsOnlyItsModuleAndThePageReadFolders)
{
    const Labs& labs = Labs::get();
    const QString dl = labs.root + "/dl";
    struct Outside {
        const char* what;
        QString path;
    };
    const Outside outside[] = {
        {"the installation's settings with the cloud key",
         writeFile(labs.base + "/kelProps.xml", "<Props><cloud.apikey>SECRET-cloud-key</cloud.apikey></Props>")},
        {"the proxy settings", writeFile(labs.base + "/proxy_config.xml", "<proxy><password>SECRET-proxy</password></proxy>")},
        {"a user's credentials file", writeFile(dl + "/bob.cred", "SECRET-credentials")},
        {"another module's file", writeFile(labs.download + "/othermod/notes.txt", "SECRET-other-module")},
        {"a file outside every folder", writeFile(labs.root + "/outside/secret.txt", "SECRET-outside")},
        {"the system's host name", "/etc/hostname"},
    };
    writeFile(labs.download + "/mod/html/notes.txt", "module-notes");
    // A link inside the module that leads outside it.
    const QString link = labs.download + "/mod/html/leak.txt";
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(labs.root + "/outside/secret.txt", link));
    writeFile(labs.download + "/mod/html/picture.png", pngOf(QColor(255, 0, 0)));
    writeFile(labs.download + "/mod/html/sound.wav", waveOf());
    writeFile(labs.root + "/outside/picture.png", pngOf(QColor(0, 255, 0)));
    ASSERT_TRUE(RestServer::get().serveFile("/remote.png", pngOf(QColor(0, 0, 255))));
    ASSERT_TRUE(RestServer::get().serveFile("/remote.wav", waveOf()));

    auto view = showLabPage("ProbeView", "probe.html",
                            "<img src='picture.png' style='position:absolute;left:0;top:0'>"
                            "<img src='" + RestServer::get().httpUrl() +
                                "/remote.png' style='position:absolute;left:40px;top:0'>"
                                "<div style='height:50px'></div>");
    for (const Outside& file : outside) {
        SCOPED_TRACE(file.what);
        const QString url = QUrl::fromLocalFile(file.path).toString();
        webtest::evaluate(view->page(), "probe(" + literal(file.what) + ", " + literal(url) + "); true");
        const QJsonObject ways = resultOf(*view, file.what).value("v").toObject();
        for (const char* way : {"xhr", "fetch", "frame"})
            EXPECT_EQ(ways.value(way).toString().toStdString(), "refused") << way;
    }
    {
        SCOPED_TRACE("a link leading outside");
        webtest::evaluate(view->page(), "probe('link', 'leak.txt'); true");
        const QJsonObject ways = resultOf(*view, "link").value("v").toObject();
        for (const char* way : {"xhr", "fetch", "frame"})
            EXPECT_EQ(ways.value(way).toString().toStdString(), "refused") << way;
    }
    // The module's own file: read by the request and the frame (the engine
    // never fetches a local address).
    webtest::evaluate(view->page(), "probe('own', 'notes.txt'); true");
    const QJsonObject own = resultOf(*view, "own").value("v").toObject();
    EXPECT_EQ(own.value("xhr").toString().toStdString(), "read:module-notes");
    EXPECT_EQ(own.value("frame").toString().toStdString(), "read:module-notes");
    EXPECT_EQ(own.value("fetch").toString().toStdString(), "refused");

    const struct {
        const char* key;
        const char* tag;
        QString url;
        const char* expected;
    } media[] = {
        {"own picture", "img", "picture.png", "loaded"},
        {"own sound", "video", "sound.wav", "loaded"},
        {"web picture", "img", RestServer::get().httpUrl() + "/remote.png", "loaded"},
        {"web sound", "video", RestServer::get().httpUrl() + "/remote.wav", "loaded"},
        {"outside picture", "img", QUrl::fromLocalFile(labs.root + "/outside/picture.png").toString(), "refused"},
        {"outside sound", "video", QUrl::fromLocalFile(dl + "/bob.cred").toString(), "refused"},
    };
    for (const auto& item : media) {
        SCOPED_TRACE(item.key);
        webtest::evaluate(view->page(), QString("media(%1, %2, %3); true")
                                            .arg(literal(item.key), literal(item.tag), literal(item.url)));
        EXPECT_EQ(resultOf(*view, item.key).value("v").toString().toStdString(), item.expected);
    }
    // The module's picture and the web's are drawn.
    EXPECT_TRUE(shows(*view, QPoint(20, 20), QColor(255, 0, 0)));
    EXPECT_TRUE(shows(*view, QPoint(60, 20), QColor(0, 0, 255)));
    QFile::remove(link);
}

// The view a page's action acts on is the page's own: another view named in
// its text is left untouched, its own view changes.
TEST_F(PageSandboxTest, APageActsOnlyOnItsOwnViewWhateverItsTextSays)
{
    ASSERT_TRUE(RestServer::get().serveFile(
        "/portal.html", "<!doctype html><html><head><title>portal</title></head><body>portal page</body></html>"));
    auto portal = webtest::newView("PortalView", 200, 150);
    ASSERT_TRUE(webtest::waitForLoad(portal.get(), [&] {
        portal->setUrl(kelString((RestServer::get().httpUrl() + "/portal.html").toUtf8()));
    }));
    auto lab = showLabPage("LabView", "actor.html", "<p>lab page</p>");

    int portalLoads = 0;
    QObject::connect(portal.get(), &QWebEngineView::loadStarted, [&portalLoads] { ++portalLoads; });
    webtest::LogCapture log;
    const char* const attacks[] = {
        "action=calljavascript*htmlview=PortalView*javascript=document.title='hacked'*_htmlview=PortalView",
        "action=sethtml*htmlview=PortalView*html=<title>Log in again</title>*_htmlview=PortalView",
        "action=calljavascript*htmlview=PortalView*quotestring=~*javascript=~document.title='hacked'",
    };
    int id = 0;
    for (const char* attack : attacks) {
        SCOPED_TRACE(attack);
        EXPECT_FALSE(ask(*lab, QString::number(++id), attack).isEmpty());
    }
    EXPECT_TRUE(log.contains("Refused the page action action=calljavascript*htmlview=PortalView*quotestring=~"));
    // The lab page's own script and text reach its own view, after which
    // nothing can have run in the portal either.
    EXPECT_EQ(ask(*lab, "own-script", "action=calljavascript*htmlview=LabView*javascript=document.title='own script'")
                  .value("state")
                  .toString(),
              "resolved");
    EXPECT_TRUE(webtest::waitUntil([&] { return lab->title() == "own script"; })) << lab->title().toStdString();
    EXPECT_EQ(webtest::evaluate(portal->page(), "document.title + '|' + document.body.innerText").toString(),
              "portal|portal page");
    EXPECT_EQ(ask(*lab, "own-html", "action=sethtml*htmlview=LabView*html=<title>own html</title>")
                  .value("state")
                  .toString(),
              "resolved");
    EXPECT_TRUE(webtest::waitUntil([&] { return lab->title() == "own html"; })) << lab->title().toStdString();
    EXPECT_EQ(portal->title(), "portal");
    EXPECT_EQ(portalLoads, 0);
}

// A web page framed by the lab page makes action links by every way it has,
// with the user's own clicks: none is performed. The lab page's own link is.
TEST_F(PageSandboxTest, OnlyTheLabPageItselfRunsActionLinks)
{
    const QString own = QUrl::fromLocalFile(Labs::get().download + "/mod/html/nuvelo").toString();
    const QString frame = QString(
        "<!doctype html><html><body style='margin:0'>"
        "<a id='link' target='_top' href='nuvelo?action=runsimulation'"
        " style='display:block;height:60px;background:#ff0000'>link</a>"
        "<button id='script' style='display:block;width:300px;height:60px'"
        " onclick=\"window.top.location = 'nuvelo?action=runsimulation'\">script</button>"
        "<form target='_top' action='nuvelo' method='get' style='margin:0'>"
        "<input type='hidden' name='action' value='runsimulation'>"
        "<button style='display:block;width:300px;height:60px'>form</button></form>"
        "<script>"
        "var tries = [function () { window.top.location = 'nuvelo?action=runsimulation'; },"
        " function () { window.top.location = %1; },"
        " function () { document.forms[0].submit(); }];"
        "var done = 0;"
        "tries.forEach(function (t) { try { t(); } catch (e) {} ++done; });"
        "parent.postMessage('tried:' + done, '*');"
        "</script></body></html>")
        .arg(literal(own + "?action=runsimulation"));
    ASSERT_TRUE(RestServer::get().serveFile("/frame.html", frame.toUtf8()));
    webtest::ActionRecorder performed("runsimulation");

    auto view = showLabPage("FramingView", "framing.html",
                            "<script>var tried = ''; addEventListener('message', function (e) { tried = e.data; });</script>"
                            "<iframe src='" + RestServer::get().httpUrl() +
                                "/frame.html' style='position:absolute;left:0;top:0;width:300px;height:200px;"
                                "border:0'></iframe>"
                                "<a id='own' href='nuvelo?action=runsimulation' style='position:absolute;left:0;"
                                "top:220px;width:300px;height:60px;display:block;background:#0000ff'>own</a>",
                            400, 300);
    view->QWidget::raise();
    // The frame's scripted tries, without a click.
    ASSERT_TRUE(webtest::waitUntil(
        [&] { return webtest::evaluate(view->page(), "tried").toString() == "tried:3"; }));
    ASSERT_TRUE(shows(*view, QPoint(150, 30), QColor(255, 0, 0)));

    const struct {
        const char* what;
        QPoint at;
    } clicks[] = {
        {"a link with target=_top", {150, 30}},
        {"window.top.location from a click", {150, 90}},
        {"a form with target=_top", {150, 150}},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.what);
        webtest::LogCapture log;
        ASSERT_TRUE(webtest::clickAt(view->mapToGlobal(click.at)));
        ASSERT_TRUE(webtest::waitUntil([&] { return log.contains("Refused page link"); }));
        EXPECT_TRUE(log.contains("from web content framed by"));
        EXPECT_TRUE(performed.performed.empty());
    }
    // The lab page's own link, clicked the same way, is performed.
    ASSERT_TRUE(webtest::clickAt(view->mapToGlobal(QPoint(150, 250))));
    ASSERT_TRUE(webtest::waitUntil([&] { return performed.performed.size() == 1; }));
    EXPECT_EQ(performed.performed[0].htmlView, "FramingView");
}

// A file inside the labs folders that is a link to a page outside them is no
// lab page by the program's rule, and the relay asks that rule: the page's
// transport goes, and nothing it sent is answered.
TEST_F(PageSandboxTest, APageLinkedFromOutsideTheLabsGetsNoTransport)
{
    const QString outside = writeFile(Labs::get().root + "/outside/page.html",
                                      pageWith("<p>outside</p>").toUtf8());
    const QString own = writeFile(Labs::get().download + "/mod/html/own.html", pageWith("<p>own</p>").toUtf8());
    const QString link = Labs::get().download + "/mod/html/linked.html";
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(outside, link));
    auto view = webtest::newView("LinkedView");
    webtest::ActionRecorder performed("runsimulation");
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] {
        view->setUrl(kelString::fromQString(QUrl::fromLocalFile(link).toString()));
    }));
    EXPECT_TRUE(webtest::waitUntil(
        [&] { return webtest::evaluate(view->page(), "typeof qt").toString() == "undefined"; }));
    EXPECT_FALSE(view->isChannelAttached());
    // The bridge the page made before is dead: a request goes nowhere.
    webtest::evaluate(view->page(), "if (bridge) call('/performaction', {callbackId: 'x', action: 'action=runsimulation'}); true");
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] {
        view->setUrl(kelString::fromQString(QUrl::fromLocalFile(own).toString()));
    }));
    EXPECT_TRUE(webtest::waitUntil([&] { return view->title() == "channel:ready"; }));
    EXPECT_TRUE(performed.performed.empty());
    QFile::remove(link);
}

// A page holds as many windows as the setting gives; the next is refused
// with a line, and a page in one of its windows opens on its account.
TEST_F(PageSandboxTest, APageHoldsABoundedNumberOfWindows)
{
    nuvelo::MainFrame* frame = nuvelo::MainFrame::instance(true);
    ASSERT_NE(frame, nullptr);
    writeFile(Labs::get().download + "/mod/html/small.html", pageWith("<p>small</p>").toUtf8());
    auto view = showLabPage("OpenerView", "opener.html", "<p>opener</p>");
    auto open = [&](HtmlViewWebEngine& from, const QString& id) {
        return ask(from, "open-" + id, "action=loadhtmlpage*viewid=" + id + "*lab=mod*page=small.html*w=120*h=90")
            .value("state")
            .toString();
    };
    const struct {
        int setting; // 0: unset
        int held;
    } bounds[] = {{0, nuvelo::HtmlWindow::kDefaultMostPageWindows}, {3, 3}};
    for (const auto& bound : bounds) {
        SCOPED_TRACE(bound.setting);
        kelProperty::setProperty(nuvelo::HtmlWindow::kMostPageWindowsSetting,
                                 bound.setting ? kelString::fromInt(bound.setting) : kelString());
        const QString prefix = QString("Win%1_").arg(bound.setting);
        auto window = [&](int i) {
            return nuvelo::HtmlWindow::findHtmlWindow(kelString::fromQString(prefix + QString::number(i)));
        };
        for (int i = 0; i < bound.held - 1; ++i)
            EXPECT_EQ(open(*view, prefix + QString::number(i)), "resolved") << i;
        // The last one is opened by the page in the first window.
        ASSERT_NE(window(0), nullptr);
        HtmlViewWebEngine* inWindow = window(0)->htmlView();
        ASSERT_TRUE(webtest::waitUntil([&] { return inWindow->title() == "channel:ready"; }));
        EXPECT_EQ(open(*inWindow, prefix + QString::number(bound.held - 1)), "resolved");
        for (HtmlViewWebEngine* from : {view.get(), inWindow}) {
            webtest::LogCapture log;
            const QString refused = prefix + "over";
            EXPECT_EQ(open(*from, refused), "rejected");
            EXPECT_TRUE(log.contains("Refused the window " + refused + " of the page in view OpenerView"));
            EXPECT_EQ(nuvelo::HtmlWindow::findHtmlWindow(kelString::fromQString(refused)), nullptr);
        }
        for (int i = bound.held - 1; i >= 0; --i)
            delete window(i);
    }
    // Nor can the page move its bound.
    view->page()->runJavaScript("call('/applicationsettings', {callbackId: 'raise', keys: 'html.max.windows', "
                                "values: '100'}, 'POST')");
    const QJsonObject raise = waitForObject(*view, "JSON.stringify(answers.raise || {})",
                                            [](const QJsonObject& answer) { return !answer.isEmpty(); });
    EXPECT_EQ(raise.value("state").toString().toStdString(), "rejected");
    EXPECT_EQ(kelProperty::getProperty(nuvelo::HtmlWindow::kMostPageWindowsSetting), "3");
    kelProperty::setProperty(nuvelo::HtmlWindow::kMostPageWindowsSetting, "");
    delete frame;
}

} // namespace
