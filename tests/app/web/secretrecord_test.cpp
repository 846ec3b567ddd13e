// The users' bearer tokens as the outbound door and the answers to pages
// know them: after every way a token is set, renewed, replaced or dropped
// (logins online and offline, a renewal, a refused renewal, a login with a
// changed password, logouts, the default user), a token some signed-in user
// holds is refused in anything sent elsewhere and passes only as that
// user's own credential to the REST server, and a token nobody holds any
// more is no secret. The sessions are real: the stand-in REST server on
// loopback, a real lab page that logs in.
#include "app/web/outbounddoor.h"
#include "app/web/pageaccess.h"
#include "app/web/student.h"
#include "tests/app/web/restsupport.h"
#include "toolkit/data/kelproperty.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using nuvelo::Student;
using resttest::RestServer;

namespace {

void setServer(const QString& url)
{
    const QJsonArray list{QJsonObject{{"id", "test"}, {"url", url}}};
    kelProperty::setProperty("server.environment.list", QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString closedServer()
{
    return QString("http://127.0.0.1:%1").arg(resttest::closedPort());
}

// The tokens the listed users hold now (an offline session's marker is none).
std::set<kelString> heldTokens()
{
    std::set<kelString> held;
    for (const Student* user : Student::students())
        if (!user->getToken().isEmpty() && !user->isOffline())
            held.insert(user->getToken());
    return held;
}

class SecretRecordTest : public resttest::PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(RestServer::get().control("reset"));
        kelProperty::setProperty("default.user", "");
        setServer(RestServer::get().httpsUrl());
        Student::logoutUsers("all_users");
    }

    void TearDown() override
    {
        Student::logoutUsers("all_users");
        kelProperty::setProperty("default.user", "");
        setServer(RestServer::get().httpsUrl());
        RestServer::get().control("reset");
    }

    QString login(const QString& user, const QString& pass, bool addUser = false)
    {
        return ask("POST", "/login", {{"user", user}, {"pass", pass}, {"addUser", addUser}})
            .value("state")
            .toString();
    }

    static kelString tokenOf(const char* name)
    {
        const Student* user = Student::findStudentByName(name);
        return user ? user->getToken() : kelString();
    }
};

TEST_F(SecretRecordTest, EveryTokenSetIsASecretAndNoDroppedOneIs)
{
    struct Step
    {
        const char* name;
        std::function<void()> act;
        // What the step must have done for the check after it to mean anything.
        std::function<void()> expect;
    };
    kelString before;
    const std::vector<Step> steps = {
        {"an online login", [&] { ASSERT_EQ(login("alice", "pw"), "resolved"); },
         [&] { EXPECT_FALSE(tokenOf("alice").isEmpty()); }},
        {"a second user's login", [&] { ASSERT_EQ(login("bob", "pw2", true), "resolved"); },
         [&] { EXPECT_EQ(heldTokens().size(), 2u); }},
        {"a renewal after the server refused the token",
         [&] {
             before = tokenOf("alice");
             ASSERT_TRUE(RestServer::get().control("expire"));
             ASSERT_EQ(ask("GET", "/restservices/work").value("state").toString(), "resolved");
         },
         [&] {
             EXPECT_FALSE(tokenOf("alice").isEmpty());
             EXPECT_NE(tokenOf("alice"), before);
         }},
        {"a logout of everyone but the primary user",
         [&] { ask("POST", "/logout", {{"keepPrimary", true}}); },
         [&] {
             EXPECT_EQ(Student::findStudentByName("bob"), nullptr);
             EXPECT_EQ(heldTokens().size(), 1u);
         }},
        {"a login with a password changed since the session began",
         [&] {
             Student::logoutUsers("all_users");
             ASSERT_TRUE(Student::addStudent(new Student("alice", "changed")));
             ASSERT_EQ(login("alice", "pw", true), "resolved");
         },
         [&] { EXPECT_FALSE(tokenOf("alice").isEmpty()); }},
        {"an offline login in place of an online session",
         [&] {
             before = tokenOf("alice");
             // The credentials file of another password than the session's.
             ASSERT_TRUE(Student("alice", "offline").saveLocalCredentials());
             setServer(closedServer());
             ASSERT_EQ(login("alice", "offline", true), "resolved");
         },
         [&] {
             EXPECT_FALSE(before.isEmpty());
             EXPECT_TRUE(Student::findStudentByName("alice")->isOffline());
         }},
        {"an online login after the offline session",
         [&] {
             setServer(RestServer::get().httpsUrl());
             ASSERT_EQ(login("carol", "pw3"), "resolved");
         },
         [&] { EXPECT_FALSE(tokenOf("carol").isEmpty()); }},
        {"a logout of everyone", [&] { ask("POST", "/logout"); },
         [&] { EXPECT_TRUE(Student::students().empty()); }},
        {"an offline login",
         [&] {
             setServer(closedServer());
             ASSERT_EQ(login("alice", "offline"), "resolved");
         },
         [&] { EXPECT_TRUE(Student::primaryStudent()->isOffline()); }},
        {"a refused renewal",
         [&] {
             setServer(RestServer::get().httpsUrl());
             ASSERT_EQ(login("bob", "pw2"), "resolved");
             before = tokenOf("bob");
             ASSERT_TRUE(RestServer::get().control("expire"));
             ASSERT_TRUE(RestServer::get().control("config", {{"refuse_auth", true}}));
             ASSERT_EQ(ask("GET", "/restservices/work").value("state").toString(), "rejected");
         },
         [&] {
             EXPECT_FALSE(before.isEmpty());
             EXPECT_TRUE(tokenOf("bob").isEmpty());
         }},
        {"the default user",
         [&] {
             ASSERT_TRUE(RestServer::get().control("config", {{"refuse_auth", false}}));
             kelProperty::setProperty("default.user", "true");
             ASSERT_EQ(login("anyone", ""), "resolved");
         },
         [&] { EXPECT_EQ(tokenOf("default"), Student::offlineMarker()); }},
    };

    using nuvelo::OutboundDoor::admitsRequest;
    std::set<kelString> seen;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        if (HasFatalFailure())
            return;
        step.expect();
        const std::set<kelString> held = heldTokens();
        seen.insert(held.begin(), held.end());
        // A token held only inside the step (the one a refused renewal drops).
        if (!before.isEmpty())
            seen.insert(before);
        const kelString server = kelProperty::getProperty("rest.server");
        for (const kelString& token : seen) {
            const bool isHeld = held.count(token) > 0;
            SCOPED_TRACE(isHeld ? "a token held now" : "a token nobody holds any more");
            EXPECT_EQ(admitsRequest("a probe", "https://127.0.0.1:1/x?t=" + token, "", ""), !isHeld);
            EXPECT_EQ(admitsRequest("a probe", "https://127.0.0.1:1/x", "Authorization=Bearer " + token, ""),
                      !isHeld);
            EXPECT_EQ(nuvelo::PageAccess::revealsSecret("{\"note\": \"" + token + "\"}"), isHeld);
            // Its holder's own credential, to the REST server it came from.
            if (isHeld) {
                EXPECT_TRUE(admitsRequest("a probe", server + "/restservices/x", "Authorization=Bearer " + token, ""));
            }
        }
        // An offline session's marker is no secret.
        EXPECT_TRUE(admitsRequest("a probe", "https://127.0.0.1:1/x?t=" + Student::offlineMarker(), "", ""));
    }
    // Every step that sets a token gave a new one.
    EXPECT_EQ(seen.size(), 6u);
}

} // namespace
