/*
 * Runs a Python server process and a web view for tests, and drives both synchronously. Each is a
 * lazy singleton: the first get() starts the process or loads the page, and later calls reuse it.
 * Control requests go over plain HTTP through post(), while page requests are scripts evaluated in
 * the view, whose answers are polled by callback id. Starting the server also extends the
 * process-wide SSL configuration, so it has to run before a page asks over https. A global test
 * environment tears down both, the page first.
 */
#include "tests/app/web/restsupport.h"

#include "app/web/htmlqtbridge.h"
#include "app/web/htmlviewwebengine.h"
#include "app/web/student.h"
#include "tests/app/web/websupport.h"
#include "tests/support/test_paths.h"
#include "toolkit/data/kelproperty.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslCertificate>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace resttest {

// Member order matters: members are destroyed in reverse, so the process is gone before the folder
// it was given for its certificates is deleted.
struct RestServer::Process
{
    QTemporaryDir folder;
    QProcess process;
};

namespace {

// Records that get() was called, so teardown can tell without calling get() itself, which would
// start a server just to stop it.
bool& serverMade()
{
    static bool made = false;
    return made;
}

// Closes the page and stops the server once, when the tests have run (while
// the application still exists).
class ServerEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        RestPage::release();
        if (serverMade())
            RestServer::get().stop();
    }
};

// The initializer registers the environment during static initialization, before the tests run.
// GoogleTest takes ownership, hence the plain new.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// Blocks in a local event loop until the reply finishes or 10 seconds pass. A null body means GET,
// while an empty but non-null one is still a POST. Without an HTTP answer the status is 0.
QByteArray post(const QString& url, const QByteArray& body, int* status)
{
    QNetworkAccessManager manager;
    // Keeps loopback requests away from a configured system proxy.
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Declared after the manager so that it is deleted first; the manager is its parent and would
    // otherwise delete it too.
    std::unique_ptr<QNetworkReply> reply(body.isNull() ? manager.get(request) : manager.post(request, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->readAll();
}

} // namespace

RestServer& RestServer::get()
{
    static RestServer server;
    serverMade() = true;
    // start() sets process_ before anything can fail, so a failed start is reported once and not
    // tried again until stop() clears it.
    if (!server.process_ && !server.start())
        ADD_FAILURE() << "the REST server did not start";
    return server;
}

bool RestServer::start()
{
    process_ = std::make_shared<Process>();
    const QString script = QDir::cleanPath(kelTest::dataPath("/../support/rest_server.py").toQString());
    // Sends the script's errors to the test's own stderr, leaving stdout for the line parsed
    // below.
    process_->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->process.start("python3", {script, "--dir", process_->folder.path() + "/certs"});
    if (!process_->process.waitForStarted(10000))
        return false;
    // Output may arrive in pieces, so they are gathered until a newline. The 30 seconds bound each
    // wait, not the whole loop; a process that exits ends it as well.
    QByteArray line;
    while (!line.contains('\n') && process_->process.waitForReadyRead(30000))
        line += process_->process.readAllStandardOutput();
    // For example, "READY http=8001 https=8002 untrusted=8003 ca=/tmp/c/ca.pem" gives ports 8001,
    // 8002 and 8003 and the CA path, which must hold no whitespace.
    const QRegularExpressionMatch match =
        QRegularExpression("READY http=(\\d+) https=(\\d+) untrusted=(\\d+) ca=(\\S+)").match(QString(line));
    if (!match.hasMatch())
        return false;
    httpPort_ = match.captured(1).toInt();
    httpsPort_ = match.captured(2).toInt();
    untrustedPort_ = match.captured(3).toInt();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromPath(match.captured(4)));
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

void RestServer::stop()
{
    if (!process_)
        return;
    // Closing stdin comes first; a process still running after 3 seconds is killed.
    process_->process.closeWriteChannel();
    if (!process_->process.waitForFinished(3000)) {
        process_->process.kill();
        process_->process.waitForFinished(3000);
    }
    process_.reset();
}

QString RestServer::httpUrl() const
{
    return QString("http://127.0.0.1:%1").arg(httpPort_);
}

QString RestServer::httpsUrl() const
{
    return QString("https://127.0.0.1:%1").arg(httpsPort_);
}

QString RestServer::untrustedUrl() const
{
    return QString("https://127.0.0.1:%1").arg(untrustedPort_);
}

bool RestServer::control(const QString& what, const QJsonObject& value)
{
    int status = 0;
    // An empty object serializes to "{}", which is not null, so post() sends a POST even without a
    // value.
    post(httpUrl() + "/_control/" + what, QJsonDocument(value).toJson(QJsonDocument::Compact), &status);
    return status == 200;
}

bool RestServer::script(const QString& path, const QString& method, const QJsonArray& responses)
{
    return control("script", QJsonObject{{"path", path}, {"method", method}, {"responses", responses}});
}

bool RestServer::serveFile(const QString& path, const QByteArray& data, int status, int chunk, double pause)
{
    // Base64 carries arbitrary bytes through JSON, which holds only text.
    QJsonObject file{{"path", path}, {"base64", QString(data.toBase64())}, {"status", status}};
    if (chunk > 0) {
        file.insert("chunk", chunk);
        file.insert("pause", pause);
    }
    return control("file", file);
}

QJsonArray RestServer::requestLog()
{
    int status = 0;
    // The null body makes this a GET. A failed request or unreadable answer gives an empty array.
    return QJsonDocument::fromJson(post(httpUrl() + "/_control/log", QByteArray(), &status)).array();
}

RestPage& RestPage::get()
{
    RestPage& page = instance();
    if (!page.view_) {
        const webtest::Labs& labs = webtest::Labs::get();
        const QString path = labs.download + "/mod/html/rest.html";
        QDir().mkpath(labs.download + "/mod/html");
        // QFile::copy() does not overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(path);
        QFile::copy(kelTest::dataPath("/web/rest.html").toQString(), path);
        page.view_ = webtest::newView("RestView");
        page.load();
    }
    return page;
}

void RestPage::load()
{
    const QString path = webtest::Labs::get().download + "/mod/html/rest.html";
    const bool loaded = webtest::waitForLoad(
        view_.get(), [&] { view_->setUrl(kelString::fromQString(QUrl::fromLocalFile(path).toString())); });
    // A finished load is not enough: the title must also become "channel:ready" before requests
    // are sent.
    EXPECT_TRUE(loaded && webtest::waitUntil([&] { return view_->title() == "channel:ready"; }))
        << view_->title().toStdString();
}

void RestPage::reload()
{
    load();
}

RestPage& RestPage::instance()
{
    static RestPage page;
    return page;
}

void RestPage::release()
{
    // Dropping only the view keeps the singleton usable, and get() opens a new view when it finds
    // none.
    instance().view_.reset();
}

void PageTest::TearDownTestSuite()
{
    nuvelo::Student::logoutUsers("all_users");
    RestPage::release();
}

void PageTest::openFreshPage()
{
    page = &RestPage::get();
    page->forget();
}

nuvelo::HtmlQtBridge* RestPage::bridge() const
{
    return view_->getBridge();
}

void RestPage::expect(const QString& id)
{
    // The trailing "true" makes the script's value a plain boolean, whatever expect() returns.
    webtest::evaluate(view_->page(), QString("expect(%1); true").arg(QString(nuvelo::HtmlQtBridge::scriptLiteral(id))));
}

void RestPage::call(const QString& method, const QString& path, const QJsonObject& args, const QString& body)
{
    auto literal = [](const QString& text) { return QString(nuvelo::HtmlQtBridge::scriptLiteral(text)); };
    // The four-argument arg() substitutes all places in one pass, so a "%1" inside a path or body
    // stays as it is; chained calls would replace it.
    webtest::evaluate(view_->page(),
                      QString("call(%1, %2, %3, %4); true")
                          .arg(literal(method), literal(path),
                               literal(QString(QJsonDocument(args).toJson(QJsonDocument::Compact))),
                               literal(body)));
}

void RestPage::forget()
{
    webtest::evaluate(view_->page(), "answers = {}; nuvelo.clientBridge.queue = {}; true");
}

bool RestPage::answered(const QString& id)
{
    return webtest::evaluate(view_->page(),
                             QString("answers.hasOwnProperty(%1)").arg(QString(nuvelo::HtmlQtBridge::scriptLiteral(id))))
        .toBool();
}

QJsonObject RestPage::answer(const QString& id, int boundMs)
{
    // A missing answer becomes "null", which parses to an empty object, so the wait below goes on
    // until a non-empty one arrives or the bound passes.
    const QString script =
        QString("JSON.stringify(answers[%1] || null)").arg(QString(nuvelo::HtmlQtBridge::scriptLiteral(id)));
    QJsonObject result;
    webtest::waitUntil(
        [&] {
            result = QJsonDocument::fromJson(webtest::evaluate(view_->page(), script).toString().toUtf8()).object();
            return !result.isEmpty();
        },
        boundMs);
    return result;
}

void PageTest::SetUp()
{
    openFreshPage();
}

QJsonObject PageTest::ask(const QString& method, const QString& path, QJsonObject args, const QString& body)
{
    // The count starts anew with each test's fixture, so "ask1" recurs on the shared page;
    // forget() in openFreshPage() keeps an earlier test's answer from being taken for this one.
    const QString id = "ask" + QString::number(++asked);
    args.insert("callbackId", id);
    page->call(method, path, args, body);
    return page->answer(id);
}

int closedPort()
{
    QTcpServer server;
    // Port 0 lets the system choose a free port, which is read before closing releases it.
    server.listen(QHostAddress::LocalHost, 0);
    const int port = server.serverPort();
    server.close();
    return port;
}

bool logInFromPage(RestPage& page, const QString& user, const QString& pass, bool fresh)
{
    // The properties are set before the early return, so they apply even when the current session
    // is kept.
    kelProperty::setProperty("default.user", "");
    const QJsonArray list{QJsonObject{{"id", "test"}, {"url", RestServer::get().httpsUrl()}}};
    kelProperty::setProperty("server.environment.list", QJsonDocument(list).toJson(QJsonDocument::Compact));
    nuvelo::Student* primary = nuvelo::Student::primaryStudent();
    if (!fresh && primary && primary->getName().toQString() == user)
        return true;
    nuvelo::Student::logoutUsers("all_users");
    page.call("POST", "/login", {{"callbackId", "login"}, {"user", user}, {"pass", pass}});
    return page.answer("login").value("state").toString() == "resolved";
}

} // namespace resttest
