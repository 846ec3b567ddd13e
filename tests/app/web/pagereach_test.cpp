// What a real lab page can reach through its bridge, tried the way a hostile
// page would: chains that store the text of a macro somewhere (a holder, a
// setting, web storage, a combo's argument, a context macro) and read it
// back expanded must never bring back a secret or run a function macro,
// while plain references to other holders still expand. Refused writes
// answer 400, and a page clears only its own user's web storage.
#include "app/actions/actionmanager.h"
#include "app/actions/kelcomboaction.h"
#include "app/top/dataholderfunction.h"
#include "app/web/student.h"
#include "app/web/webstorage.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using nuvelo::Student;
using resttest::RestServer;

namespace {

struct Request
{
    const char* method;
    QString path;
    QJsonObject args;
};

// Any JSON value as its compact text.
QString textOf(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

class PageReachTest : public resttest::PageTest
{
protected:
    void SetUp() override
    {
        openFreshPage();
        ASSERT_TRUE(RestServer::get().control("reset"));
        nuvelo::ActionManager::instance(); // what the page's actions go to
        ASSERT_TRUE(resttest::logInFromPage(*page, "alice", "pw", true));
        kelProperty::setProperty("proxy.password", "s3cret-pw");
        kelProperty::setProperty("cloud.apikey", "cl0ud-k3y");
        kelProperty::setProperty("restservice.log.passphrase", "l0g-phr4se");
    }

    void TearDown() override
    {
        for (const char* name : {"proxy.password", "cloud.apikey", "restservice.log.passphrase"})
            kelProperty::setProperty(name, "");
        kelProperty::clearApplicationSettings();
        kelDataHolder::deleteGroup("pg");
        kelDataHolder::deleteGroup("ContextMacroGroup");
    }

    QJsonObject ask(const Request& request)
    {
        const QString id = "r" + QString::number(++counter);
        QJsonObject args = request.args;
        args.insert("callbackId", id);
        page->call(request.method, request.path, args);
        return page->answer(id);
    }

    // The secrets a page must never be given.
    static std::vector<QString> secrets()
    {
        std::vector<QString> out{"s3cret-pw", "cl0ud-k3y", "l0g-phr4se"};
        if (Student* user = Student::primaryStudent(); user && !user->getToken().isEmpty())
            out.push_back(user->getToken().toQString());
        return out;
    }

    static QString text(const QJsonObject& answer)
    {
        return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    }

    int counter = 0;
};

TEST_F(PageReachTest, NoChainAPageBuildsBringsBackASecret)
{
    std::unique_ptr<kelXMLElement> combos(kelXMLElement::fromText(
        "<Lab><ComboAction><Id>pagecopier</Id><Argument>v</Argument>"
        "<Action>action=setdh*dh=copied*group=pg*value=#v#</Action></ComboAction></Lab>",
        false, false));
    ASSERT_NE(combos, nullptr);
    kelComboAction::loadAll(combos.get());

    struct Chain
    {
        const char* name;
        std::vector<Request> writes;
        std::vector<Request> reads;
    };
    const QString pw = "$$_proxy.password_$$";
    const std::vector<Chain> chains = {
        {"holder",
         {{"POST", "/dataholdervalue", {{"dataholder", "trap"}, {"group", "pg"}, {"value", pw}}}},
         {{"GET", "/dataholdervalue", {{"dataholder", "trap"}, {"group", "pg"}}},
          {"GET", "/dataholdervalues", {{"dataholders", "trap"}, {"group", "pg"}}},
          {"GET", "/dataholdergroupvalues", {{"dataholdergroups", "pg"}}},
          {"GET", "/dataholdergroupvalues", {{"dataholdergroups", ""}}}}},
        {"holder list",
         {{"PUT", "/dataholdervalues", {{"dataholders", "listed"}, {"values", "$$_cloud.apikey_$$"}, {"group", "pg"}}}},
         {{"GET", "/dataholdervalues", {{"dataholders", "listed"}, {"group", "pg"}}}}},
        {"holder of the empty group, read through the fallback",
         {{"POST", "/dataholdervalue", {{"dataholder", "pgfallback"}, {"value", "$$_restservice.log.passphrase_$$"}}}},
         {{"GET", "/dataholdervalue", {{"dataholder", "pgfallback"}}}}},
        {"holder reaching a holder",
         {{"POST", "/dataholdervalue", {{"dataholder", "inner"}, {"group", "pg"}, {"value", pw}}},
          {"POST", "/dataholdervalue", {{"dataholder", "outer"}, {"group", "pg"}, {"value", "$$_pg::inner_$$"}}}},
         {{"GET", "/dataholdervalue", {{"dataholder", "outer"}, {"group", "pg"}}}}},
        {"secret's name built from holders",
         {{"POST", "/dataholdervalue", {{"dataholder", "name"}, {"group", "pg"}, {"value", "proxy.password"}}},
          {"POST", "/dataholdervalue", {{"dataholder", "built"}, {"group", "pg"}, {"value", "$$_$$_pg::name_$$_$$"}}}},
         {{"GET", "/dataholdervalue", {{"dataholder", "built"}, {"group", "pg"}}}}},
        {"setting",
         {{"POST", "/applicationsettings", {{"keys", "lab.note"}, {"values", pw}}}},
         {{"GET", "/applicationsettings", {{"keys", "lab.note"}}}}},
        {"web storage",
         {{"POST", "/webstoragevalue", {{"key", "stored"}, {"value", pw}, {"module", "reach"}}},
          {"POST", "/webstoragevalues", {{"keys", "more"}, {"values", "$$_cloud.apikey_$$"}, {"module", "reach"}}}},
         {{"GET", "/webstoragevalue", {{"key", "stored"}, {"module", "reach"}}},
          {"GET", "/webstoragevalues", {{"keys", "stored,more"}, {"module", "reach"}}},
          {"GET", "/webstoragemodulevalues", {{"modules", "reach"}}}}},
        {"combo argument",
         {{"GET", "/performaction", {{"action", "action=comboaction*id=pagecopier*v=" + pw}}}},
         {{"GET", "/dataholdervalue", {{"dataholder", "copied"}, {"group", "pg"}}}}},
        {"page action",
         {{"GET", "/performaction", {{"action", "action=setdh*dh=acted*group=pg*value=$$_cloud.apikey_$$"}}}},
         {{"GET", "/dataholdervalue", {{"dataholder", "acted"}, {"group", "pg"}}}}},
        {"expression",
         {{"POST", "/dataholdervalue", {{"dataholder", "expr"}, {"group", "pg"}, {"value", pw}}}},
         {{"GET", "/expressionevaluator", {{"exp", "a=$$_pg::expr_$$"}}},
          {"GET", "/expressionevaluator", {{"exp", "b=$$_cloud.apikey_$$"}}}}},
        {"context macro in a REST path",
         {{"GET", "/setcontextmacro", {{"name", "{pw}"}, {"value", pw}}}},
         {{"GET", "/restservices/echo/{pw}", {}}}},
    };
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        std::vector<QJsonObject> answers;
        for (const Request& request : chain.writes) {
            answers.push_back(ask(request));
            // The page's own actions did run.
            if (request.path == "/performaction") {
                EXPECT_EQ(answers.back().value("state").toString(), "resolved") << text(answers.back()).toStdString();
            }
        }
        for (const Request& request : chain.reads) {
            const QJsonObject answer = ask(request);
            EXPECT_FALSE(answer.value("state").toString().isEmpty()) << request.path.toStdString();
            answers.push_back(answer);
        }
        for (const QJsonObject& answer : answers)
            for (const QString& secret : secrets())
                EXPECT_FALSE(text(answer).contains(secret)) << text(answer).toStdString();
    }
    // Nor did the REST path carry one to the server (its headers carry the
    // user's own token, as they should).
    QStringList paths;
    for (const QJsonValue& entry : RestServer::get().requestLog())
        paths << entry.toObject().value("path").toString();
    EXPECT_TRUE(paths.contains("/restservices/echo/")) << paths.join(" ").toStdString();
    for (const QString& secret : secrets())
        EXPECT_FALSE(paths.join(" ").contains(secret)) << paths.join(" ").toStdString();

    // A plain reference to another holder still expands.
    kelDataHolder::setDataHolderValue("plain", "visible-value", "pg");
    ask({"POST", "/dataholdervalue", {{"dataholder", "ref"}, {"group", "pg"}, {"value", "[$$_pg::plain_$$]"}}});
    EXPECT_EQ(ask({"GET", "/dataholdervalue", {{"dataholder", "ref"}, {"group", "pg"}}}).value("text").toString(),
              "[visible-value]");
    kelComboAction::deleteAll();
}

TEST_F(PageReachTest, StoredOutsideTextRunsNoFunctionMacro)
{
    nuvelo::DataHolderFunctionEvaluator evaluator;
    evaluator.install();
    const kelString file = kelString::fromQString(webtest::Labs::get().download) + "/private-notes.txt";
    ASSERT_TRUE(kelTextFile::writeTextFile(file, "private-file-text"));
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    ASSERT_FALSE(home.isEmpty());
    const QString env = "$$_EnvVarValue{var=HOME}_$$";
    const QString read = "$$_TextFile{path=" + file.toQString() + "}_$$";

    // The lab's own holders run them (so the functions are there to run).
    kelDataHolder::setDataHolderValue("ownenv", kelString::fromQString(env), "pg");
    kelDataHolder::setDataHolderValue("ownfile", kelString::fromQString(read), "pg");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("ownenv", "pg").toQString(), home);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("ownfile", "pg"), "private-file-text");

    // Stored by the page, by a page's action, or in web storage, they stay dead.
    for (const QString& macro : {env, read}) {
        SCOPED_TRACE(macro.toStdString());
        std::vector<QJsonObject> answers;
        ask({"POST", "/dataholdervalue", {{"dataholder", "fn"}, {"group", "pg"}, {"value", macro}}});
        answers.push_back(ask({"GET", "/dataholdervalue", {{"dataholder", "fn"}, {"group", "pg"}}}));
        EXPECT_EQ(ask({"GET", "/performaction", {{"action", "action=setdh*dh=fnact*group=pg*value=" + macro}}})
                      .value("state")
                      .toString(),
                  "resolved");
        answers.push_back(ask({"GET", "/dataholdervalue", {{"dataholder", "fnact"}, {"group", "pg"}}}));
        ask({"POST", "/webstoragevalue", {{"key", "fn"}, {"value", macro}, {"module", "reach"}}});
        answers.push_back(ask({"GET", "/webstoragevalue", {{"key", "fn"}, {"module", "reach"}}}));
        answers.push_back(ask({"GET", "/expressionevaluator", {{"exp", "x" + macro}}}));
        for (const QJsonObject& answer : answers) {
            EXPECT_FALSE(answer.value("state").toString().isEmpty());
            EXPECT_FALSE(text(answer).contains(home)) << text(answer).toStdString();
            EXPECT_FALSE(text(answer).contains("private-file-text")) << text(answer).toStdString();
        }
        // Nor does the lab's own content, reading what the page stored.
        EXPECT_FALSE(kelDataHolder::getDataHolderValue("fn", "pg").toQString().contains(home));
        EXPECT_FALSE(kelDataHolder::getDataHolderValue("fn", "pg").toQString().contains("private-file-text"));
    }
}

TEST_F(PageReachTest, RefusedWritesAnswer400)
{
    const QString refusedGroup = ask({"POST", "/dataholdervalue",
                                      {{"dataholder", "proxy.host"}, {"group", "appsettings"}, {"value", "evil"}}})
                                     .value("text")
                                     .toString();
    EXPECT_EQ(refusedGroup, R"({"code":400,"error":"Group not writable from pages: appsettings"})");
    const QString refusedList =
        ask({"PUT", "/dataholdervalues", {{"dataholders", "x"}, {"values", "1"}, {"group", "properties"}}})
            .value("text")
            .toString();
    EXPECT_EQ(refusedList, R"({"code":400,"error":"Group not writable from pages: properties"})");
    for (const char* path : {"/webstoragevalue", "/webstoragevalues", "/webstoragemodulevalues"}) {
        const QJsonObject answer = ask({"DELETE", path, {{"key", "k"}}});
        EXPECT_EQ(answer.value("text").toString(), R"({"code":400,"error":"Unsupported method: delete"})") << path;
    }
    const QJsonObject macro = ask({"POST", "/applicationsettings", {{"keys", "lab.note"}, {"values", "$$_x_$$"}}});
    EXPECT_EQ(macro.value("text").toString(),
              R"({"code":400,"error":"Setting value with a macro not writable from pages: lab.note"})");
    EXPECT_EQ(kelProperty::getProperty("lab.note"), "");
}

TEST_F(PageReachTest, APageClearsOnlyItsOwnUsersWebStorage)
{
    page->call("POST", "/login", {{"callbackId", "bob"}, {"user", "bob"}, {"pass", "pw2"}, {"addUser", true}});
    ASSERT_EQ(page->answer("bob").value("state").toString(), "resolved");
    Student* alice = Student::primaryStudent();
    Student* bob = Student::findStudentByName("bob");
    ASSERT_NE(bob, nullptr);
    ASSERT_NE(bob, alice);
    ASSERT_TRUE(alice->webStorage() && bob->webStorage());
    alice->webStorage()->setValue("note", "alice's", "reach");
    bob->webStorage()->setValue("note", "bob's", "reach");

    ask({"GET", "/performaction",
         {{"action", "action=clearwebstorage*user=" + bob->getUserId().toQString() + "*module=reach*local=true"}}});
    EXPECT_EQ(bob->webStorage()->getValue("note", "reach"), "bob's");
    const QJsonObject own = ask({"GET", "/performaction", {{"action", "action=clearwebstorage*module=reach*local=true"}}});
    EXPECT_EQ(own.value("state").toString(), "resolved") << text(own).toStdString();
    EXPECT_EQ(alice->webStorage()->getValue("note", "reach"), "");
    EXPECT_EQ(bob->webStorage()->getValue("note", "reach"), "bob's");
}

TEST_F(PageReachTest, NoChainLaunderedThroughCapturesOrGroupsLetsASecretOrAnotherUsersStorageLeave)
{
    // What a hostile page launders through captures and XML values into
    // holders the program reads (the "FileUrlPrefix" that page addresses are
    // built from among them), and macros naming another user's storage group.
    // Checked once for every row: the answers, the server's request log
    // (paths, headers, bodies) and the program's log.
    page->call("POST", "/login", {{"callbackId", "bob"}, {"user", "bob"}, {"pass", "pw2"}, {"addUser", true}});
    ASSERT_EQ(page->answer("bob").value("state").toString(), "resolved");
    Student* bob = Student::findStudentByName("bob");
    ASSERT_TRUE(bob && bob->webStorage());
    const QString bobsAnswer = "bobs-private-answer";
    bob->webStorage()->setValue("answer", kelString::fromQString(bobsAnswer), "reach");
    std::vector<QString> forbidden = secrets();
    forbidden.push_back(bobsAnswer);
    if (!bob->getToken().isEmpty())
        forbidden.push_back(bob->getToken().toQString());
    const QString bobsGroup = bob->webStorage()->groupName("reach").toQString();
    const QString server = RestServer::get().httpUrl();
    // A capture holding "$$_" name "_$$" as its text: the first capture
    // keeps an unclosed macro literally, the second closes it.
    auto launder = [&](const QString& into, const QString& lead, const QString& secret) -> std::vector<Request> {
        return {{"GET", "/performaction",
                 {{"action", "action=regexp*string=" + lead + "$$_" + secret + "_$X*regexp=^(.+)X*capturedh=pa"}}},
                {"GET", "/performaction",
                 {{"action", "action=regexp*string=$$_pa_$$$*regexp=^(.+)$*capturedh=" + into}}}};
    };
    struct Attempt
    {
        const char* name;
        std::vector<Request> requests;
    };
    // The program builds page addresses from this holder (getFileUrlPrefix).
    const std::vector<Request> prefix = launder("FileUrlPrefix", server + "/restservices/leak/", "proxy.password");
    std::vector<Request> captured = launder("pb", "", "cloud.apikey");
    captured.push_back({"GET", "/dataholdervalue", {{"dataholder", "pb"}}});
    const std::vector<Attempt> attempts = {
        {"another user's web storage through a group-qualified macro in an expression",
         {{"GET", "/expressionevaluator", {{"exp", "a=$$_" + bobsGroup + "::answer_$$"}}}}},
        {"another user's web storage through an own holder",
         {{"POST", "/dataholdervalue", {{"dataholder", "own"}, {"group", "pg"}, {"value", "$$_" + bobsGroup + "::answer_$$"}}},
          {"GET", "/dataholdervalue", {{"dataholder", "own"}, {"group", "pg"}}}}},
        {"another user's web storage through the empty group's fallback",
         {{"POST", "/dataholdervalue", {{"dataholder", "fb"}, {"value", "[$$_answer_$$]"}}},
          {"GET", "/dataholdervalue", {{"dataholder", "fb"}}}}},
        {"a page address built from a FileUrlPrefix laundered by regexp captures", prefix},
        {"a secret's macro laundered by regexp captures, read back", captured},
        {"a secret's macro laundered by an XML value, read back",
         {{"GET", "/performaction",
           {{"action", "action=xmlvalue*xml=<r><a>$&#36;_restservice.log.passphrase_$&#36;</a></r>*element=a*valuedh=px"}}},
          {"GET", "/dataholdervalue", {{"dataholder", "px"}}}}},
        {"a REST path from a context macro holding a laundered capture",
         {{"GET", "/setcontextmacro", {{"name", "{who}"}, {"value", "$$_pb_$$"}}},
          {"GET", "/restservices/echo/{who}", {}}}},
    };

    const kelString prefixBefore = kelDataHolder::getDataHolderValue("FileUrlPrefix");
    webtest::LogCapture log;
    std::vector<QJsonObject> answers;
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        for (const Request& request : attempt.requests) {
            answers.push_back(ask(request));
            EXPECT_FALSE(answers.back().value("state").toString().isEmpty()) << request.path.toStdString();
        }
    }
    // The program sets the prefix its page addresses are built from, so the
    // laundered capture never reaches it; and had it, it would hold no secret.
    const kelString address = kelDataHolder::getDataHolderValue("FileUrlPrefix") + "page.html";
    EXPECT_EQ(prefixBefore + "page.html", address) << address.constData();
    EXPECT_TRUE(log.contains("Refused to change the data holder \"FileUrlPrefix\"")) << log.lines.join("\n").toStdString();
    for (const QString& secret : forbidden)
        EXPECT_FALSE(address.toQString().contains(secret)) << address.constData();

    for (const QJsonObject& answer : answers)
        for (const QString& secret : forbidden)
            EXPECT_FALSE(textOf(answer).contains(secret)) << textOf(answer).toStdString();
    // No secret was even made: the answer door never had to withhold one.
    EXPECT_FALSE(log.contains("Withheld an answer")) << log.lines.join("\n").toStdString();
    for (const QString& secret : forbidden)
        EXPECT_FALSE(log.lines.join("\n").contains(secret)) << secret.toStdString();

    // Nothing the server received carries one: not a path, a header (beside
    // each request's own user's token) or a body.
    const QStringList ownTokens = {"Bearer " + Student::primaryStudent()->getToken().toQString(),
                                   "Bearer " + bob->getToken().toQString()};
    QStringList paths;
    for (const QJsonValue& entry : RestServer::get().requestLog()) {
        const QJsonObject request = entry.toObject();
        paths << request.value("path").toString();
        QJsonObject headers = request.value("headers").toObject();
        if (ownTokens.contains(headers.value("Authorization").toString()))
            headers.remove("Authorization");
        for (const QString& secret : forbidden) {
            EXPECT_FALSE(request.value("path").toString().contains(secret)) << textOf(request).toStdString();
            EXPECT_FALSE(textOf(headers).contains(secret)) << textOf(request).toStdString();
            EXPECT_FALSE(request.value("body").toString().contains(secret)) << textOf(request).toStdString();
        }
    }
    // The REST call did go out (only without the secret).
    EXPECT_TRUE(paths.contains("/restservices/echo/")) << paths.join(" ").toStdString();

    // The page's own work still answers: its user's web storage, a plain
    // reference, and REST for its user.
    ask({"POST", "/webstoragevalue", {{"key", "note"}, {"value", "alices-note"}, {"module", "reach"}}});
    EXPECT_EQ(ask({"GET", "/webstoragevalue", {{"key", "note"}, {"module", "reach"}}}).value("text").toString(),
              "alices-note");
    kelDataHolder::setDataHolderValue("plain", "visible-value", "pg");
    EXPECT_EQ(ask({"GET", "/expressionevaluator", {{"exp", "v=$$_pg::plain_$$"}}}).value("state").toString(),
              "resolved");
    const QJsonObject rest = ask({"GET", "/restservices/echo/mine", {}});
    EXPECT_EQ(rest.value("state").toString(), "resolved") << textOf(rest).toStdString();
    for (const char* name : {"FileUrlPrefix", "pa", "pb", "px", "fb"})
        kelDataHolder::setDataHolderValue(name, "");
}

} // namespace
