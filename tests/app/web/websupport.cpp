/*
 * Gives the web-view tests real folders, a real event loop and hooks into process-wide state.
 * Pages are written under one temporary lab tree, whose parent folders are published to the data
 * holder before a view is made. Loads and script results arrive asynchronously, and waitUntil()
 * turns them into plain return values by running the event loop in short slices. The recorder, the
 * manager guard and the log capture each change something global in their constructor and undo it
 * in their destructor, so they should end in the reverse order of their creation.
 */
#include "tests/app/web/websupport.h"

#include "app/actions/actionmanager.h"
#include "app/web/htmlviewwebengine.h"
#include "toolkit/base/guimode.h"
#include "toolkit/xml/kelxmlelement.h"
#include "toolkit/data/keldataholder.h"
#include "tests/support/test_paths.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/io/zipfiles.h"

#include <QCursor>
#include <QDir>
#include <QProcess>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QCoreApplication>

#include <memory>

namespace webtest {

namespace {
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// A Qt message handler is a plain function with no user data, so the capture it writes to is
// reached through this static. It is null while no capture lives.
LogCapture*& activeCapture()
{
    static LogCapture* capture = nullptr;
    return capture;
}

QtMessageHandler& previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (LogCapture* capture = activeCapture())
        capture->lines << message;
    // Messages are passed on as well as recorded, so a capture does not silence the test's output.
    if (previousHandler())
        previousHandler()(type, context, message);
}
} // namespace

const Labs& Labs::get()
{
    static std::unique_ptr<QTemporaryDir> folder;
    static Labs labs;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        // Resolves symbolic links in the temporary path, so every path built on root starts from
        // its canonical form.
        labs.root = QFileInfo(folder->path()).canonicalFilePath();
        labs.download = labs.root + "/dl/labs";
        labs.base = labs.root + "/base/labs";
        QDir().mkpath(labs.download + "/mod");
        QDir().mkpath(labs.base + "/mod");
        // The published values are the parents of the labs folders: DownloadDir is root/dl, while
        // download is root/dl/labs.
        kelDataHolder::setProgramValue("DownloadDir", kelString::fromQString(labs.root + "/dl"));
        kelDataHolder::setProgramValue("BaseDir", kelString::fromQString(labs.root + "/base"));
        kelDataHolder::setProgramValue("CurrentModule", "mod");
    }
    return labs;
}

QString Labs::writePage(const QString& relative, const QString& title, const QString& colour, bool inBase)
{
    QFile fixture(kelTest::dataPath("/html/page.html").toQString());
    fixture.open(QIODevice::ReadOnly);
    QByteArray text = fixture.readAll();
    // The title goes into the page as it is, without HTML escaping, so markup characters in it act
    // as markup.
    text.replace("PAGE_TITLE", title.toUtf8());
    text.replace("PAGE_COLOUR", colour.toUtf8());
    return writeFile((inBase ? get().base : get().download) + "/" + relative, text);
}

QString Labs::copyFixture(const char* fixture, const QString& relative)
{
    QFile file(kelTest::dataPath("/html/").toQString() + fixture);
    file.open(QIODevice::ReadOnly);
    return writeFile(get().download + "/" + relative, file.readAll());
}

std::unique_ptr<kelXMLElement> element(const QString& xml)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(kelString::fromQString(xml), false, false));
}

std::unique_ptr<nuvelo::HtmlViewWebEngine> newView(const QString& viewId, int w, int h,
                                                   const QString& extraKeys, const QString& elementName)
{
    // Called for its side effect: the folder values are set before the view is made.
    Labs::get();
    auto view = std::make_unique<nuvelo::HtmlViewWebEngine>(nullptr, nullptr);
    // The first arg() fills %1, in both tags, and %2 in one pass; the later ones fill %3 to %5 in
    // turn. The extra keys come last, so a percent sign in them is not taken for a placeholder.
    const QString xml = QString("<%1><ViewId>%2</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                                "<Width>%3</Width><Height>%4</Height></ScreenRect>%5</%1>")
                            .arg(elementName, viewId)
                            .arg(w)
                            .arg(h)
                            .arg(extraKeys);
    const std::unique_ptr<kelXMLElement> config = element(xml);
    view->configureWithXML(config.get());
    view->show();
    return view;
}

bool waitForLoad(nuvelo::HtmlViewWebEngine* view, const std::function<void()>& start)
{
    bool finished = false;
    // Connected before start() runs, so a load that finishes at once is not missed. The signal's
    // success flag is ignored: a failed load counts as finished too.
    const QMetaObject::Connection connection =
        QObject::connect(view, &QWebEngineView::loadFinished, [&finished](bool) { finished = true; });
    start();
    const bool done = waitUntil([&] { return finished; });
    // The lambda refers to a local variable, so it must be cut off before the return; a later load
    // of the same view would otherwise write to a dead stack slot.
    QObject::disconnect(connection);
    return done;
}

bool waitUntil(const std::function<bool()>& done, int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    // A condition that already holds returns without running any events. Otherwise each pass runs
    // the loop for about 10 ms, and once the bound has passed the condition gets one last look.
    while (!done()) {
        if (clock.elapsed() > boundMs)
            return done();
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    bool arrived = false;
    QVariant result;
    // The answer is delivered through the event loop, so the callback can run only while the wait
    // below spins it.
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        arrived = true;
    });
    waitUntil([&] { return arrived; });
    return result;
}

bool clickAt(const QPoint& at, int button)
{
    // xdotool's synchronous move waits for a motion that never comes when
    // the pointer is there already, so the pointer is moved only when it is
    // elsewhere.
    QStringList args;
    if (QCursor::pos() != at)
        args << "mousemove" << "--sync" << QString::number(at.x()) << QString::number(at.y());
    args << "click" << QString::number(button);
    // Both steps go to one xdotool run, such as "mousemove --sync 10 20 click 1". execute() gives
    // a negative number when the program cannot start, so a missing xdotool is false too.
    return QProcess::execute("xdotool", args) == 0;
}

ActionRecorder::ActionRecorder(const char* name) : name_(name)
{
    nuvelo::ActionManager* manager = nuvelo::ActionManager::instance();
    // Looked up before registering, because the registration takes the place of this performer.
    previous_ = manager->performerFor(name_);
    manager->registerAction(name_, this);
}

ActionRecorder::~ActionRecorder()
{
    if (nuvelo::ActionManager* manager = nuvelo::ActionManager::existing())
        manager->registerAction(name_, previous_);
}

int ActionRecorder::perform(nuvelo::Action& action)
{
    // The action is only noted down; the performer it replaces is not called, so the real effect
    // does not happen.
    performed.push_back({action.getParam("action", false), action.getParam("_htmlview", false),
                         action.getOrigin()});
    return 0;
}

GuiActionManager::GuiActionManager() : wasGui_(kelTools::isGuiMode())
{
    // The mode is set before the new manager is made, since the interface actions are registered
    // only in that mode.
    kelTools::setGuiMode(true);
    nuvelo::ActionManager::release();
    manager = nuvelo::ActionManager::instance();
}

GuiActionManager::~GuiActionManager()
{
    // Released before the mode goes back, so the next manager is made under the restored mode. The
    // manager pointer must not be used after this.
    nuvelo::ActionManager::release();
    kelTools::setGuiMode(wasGui_);
}

LogCapture::LogCapture()
{
    activeCapture() = this;
    // Only one capture may live at a time: a second would get captureMessage back as the previous
    // handler and forward to itself without end.
    previousHandler() = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler());
    activeCapture() = nullptr;
}

bool LogCapture::contains(const QString& part) const
{
    for (const QString& line : lines)
        if (line.contains(part))
            return true;
    return false;
}

QByteArray zipOfFiles(const std::vector<std::pair<QString, QByteArray>>& files)
{
    QTemporaryDir dir;
    for (const auto& file : files) {
        const QString path = dir.path() + "/src/" + file.first;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        // A file that cannot be opened or is written short gives an empty result. Each file closes
        // at the end of its pass, so its bytes are on disk before the zip is made.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size())
            return QByteArray();
    }
    // The archive lies beside src, not inside it, so it cannot pack itself.
    const kelString archive = kelString::fromQString(dir.path() + "/m.zip");
    if (!kelFileUtils::zipPath(archive, kelString::fromQString(dir.path() + "/src")))
        return QByteArray();
    QFile file(archive.toQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray moduleArchive(const QString& top, const QString& version)
{
    return zipOfFiles({{top + "/version.xml", ("<Version>" + version + "</Version>").toUtf8()}});
}

} // namespace webtest
