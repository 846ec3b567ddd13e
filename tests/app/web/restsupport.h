// What the REST tests share: the stand-in REST server
// (tests/support/rest_server.py), started on first use and stopped once when
// the test program ends; its control requests and request log; and a lab
// page whose bridge answers are recorded by callback id.
//
// The server's test CA is added to the default SSL configuration, so the
// client trusts it the way it trusts any CA; nothing ignores SSL errors.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace nuvelo {
class HtmlQtBridge;
class HtmlViewWebEngine;
}

namespace resttest {

class RestServer
{
public:
    // The running server (started on the first call; the test fails when it
    // cannot start).
    static RestServer& get();

    QString httpUrl() const;
    QString httpsUrl() const;
    QString untrustedUrl() const;
    int httpPort() const { return httpPort_; }

    // POST /_control/<what> with the JSON object; true when it answered 200.
    bool control(const QString& what, const QJsonObject& value = QJsonObject());
    // Answers for one path: each object as the server's protocol describes.
    bool script(const QString& path, const QString& method, const QJsonArray& responses);
    // A static file: a GET of path answers the bytes with the status, in
    // pieces of `chunk` bytes with `pause` seconds between them when chunk > 0.
    bool serveFile(const QString& path, const QByteArray& data, int status = 200, int chunk = 0,
                   double pause = 0);
    // The requests seen since the last reset.
    QJsonArray requestLog();

    void stop();

private:
    bool start();
    struct Process;
    std::shared_ptr<Process> process_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    int untrustedPort_ = 0;
};

// A trusted lab page whose answers are kept in window.answers by callback id;
// opened on first use, closed by release() (and when the tests end).
class RestPage
{
public:
    static RestPage& get();

    nuvelo::HtmlQtBridge* bridge() const;
    // Registers a pending promise for the id (the page answers into it).
    void expect(const QString& id);
    // A request from the page itself (through the web channel).
    void call(const QString& method, const QString& path, const QJsonObject& args,
              const QString& body = QString());
    // The answer of that id ({"state","text","props"}), waited for; an
    // empty object when none came within the bound.
    QJsonObject answer(const QString& id, int boundMs = 20000);
    // Whether an answer of that id has come.
    bool answered(const QString& id);
    // Forgets the answers and pending promises (between tests).
    void forget();
    // Closes the page (a later get() opens it again).
    static void release();
    // Loads the page again in the same view: a new document of its bridge.
    void reload();

private:
    static RestPage& instance();
    void load();
    std::unique_ptr<nuvelo::HtmlViewWebEngine> view_;
};

// A suite that asks through the lab page: the page is opened for each test
// (openFreshPage(), its answers of earlier tests forgotten; SetUp does it
// unless a suite's own SetUp calls it where its order needs) and closed once
// the suite ends, every signed-in user logged out. ask() sends one request
// with a fresh callback id and gives its settled answer.
class PageTest : public ::testing::Test
{
protected:
    static void TearDownTestSuite();
    void SetUp() override;
    void openFreshPage();
    QJsonObject ask(const QString& method, const QString& path, QJsonObject args = QJsonObject(),
                    const QString& body = QString());

    RestPage* page = nullptr;
    int asked = 0;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();

// Points the server setting at the stand-in server's https address (no
// default user) and, unless `user` is the primary user already (or `fresh`
// asks for a new session), logs everyone out and logs the user in from the
// page; true when the user is logged in afterwards.
bool logInFromPage(RestPage& page, const QString& user, const QString& pass, bool fresh = false);

} // namespace resttest
