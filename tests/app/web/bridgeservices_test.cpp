// The value, file and module services of the page bridge, asked from a real
// page with a user logged in at the stand-in REST server: what they answer,
// what pages may not read or write, and that every request with a callback
// id settles.
#include "app/ui/scenes.h"
#include "app/web/student.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "tests/support/test_paths.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using nuvelo::Student;
using resttest::RestServer;

namespace {

// Every test here starts on a fresh page with a user logged in. The expected answers tie that user
// to the storage group 12__global__WEB_STORAGE and the folder dl/12. Data holders and settings are
// reached through static calls and so outlive a test, which is why the tests delete what they set.
class BridgeServicesTest : public resttest::PageTest
{
protected:
    // The login is itself a request made by the page, so the page must be open first. A failed
    // login is a fatal failure here, and the test body is then not run.
    void SetUp() override
    {
        openFreshPage();
        ASSERT_TRUE(resttest::logInFromPage(*page, "alice", "pw"));
    }

    // The page's request and its settled answer: {"state", "text", "props"}.
    QJsonObject ask(const QString& method, const QString& path, QJsonObject args, const QString& body = QString())
    {
        // Each request gets its own id, so an answer to an earlier request can't be taken for this
        // one. The ids are plain numbers from 1 in each test; the login sent by hand further down
        // uses "dl" and can't clash with them.
        const QString id = QString::number(++counter);
        args.insert("callbackId", id);
        page->call(method, path, args, body);
        return page->answer(id);
    }

    // Text that isn't a JSON object parses to an empty object, so comparing it with a filled one
    // fails instead of crashing.
    static QJsonObject object(const QJsonObject& answer)
    {
        return QJsonDocument::fromJson(answer.value("text").toString().toUtf8()).object();
    }

    static QString text(const QJsonObject& answer) { return answer.value("text").toString(); }
    static QString state(const QJsonObject& answer) { return answer.value("state").toString(); }
    // Refusals are compared as text. QJsonObject keeps its keys sorted, so code 400 with error "No
    // user" gives {"code":400,"error":"No user"}.
    static QString refusal(int code, const QString& error)
    {
        return QString(QJsonDocument(QJsonObject{{"code", code}, {"error", error}}).toJson(QJsonDocument::Compact));
    }

    int counter = 0;
};

TEST_F(BridgeServicesTest, DataHolderListsPairNamesWithValues)
{
    // Two names meet one value here. The request is refused as a whole: even "one", which has a
    // value at its position, must not be created.
    const QJsonObject uneven =
        ask("POST", "/dataholdervalues", {{"dataholders", "one,two"}, {"values", "1"}, {"group", "g"}});
    EXPECT_EQ(text(uneven), refusal(400, "keys and values arrays sizes not equal"));
    EXPECT_EQ(kelDataHolder::getDataHolder("one", "g"), nullptr);

    // Quotes keep a comma inside a name, and a backslash before a comma keeps it inside a value.
    // The names are therefore one and t,w,o, and the values 1,5 and 2.
    EXPECT_EQ(state(ask("PUT", "/dataholdervalues",
                        {{"dataholders", "one,\"t,w,o\""}, {"values", "\"1\\,5\",2"}, {"group", "g"}})),
              "resolved");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("one", "g"), "1,5");
    const QJsonObject read = ask("GET", "/dataholdervalues", {{"dataholders", "one,\"t,w,o\""}, {"group", "g"}});
    EXPECT_EQ(object(read), (QJsonObject{{"dataholders", QJsonObject{{"one", "1,5"}, {"t,w,o", "2"}}}}));
    EXPECT_EQ(text(ask("DELETE", "/dataholdervalues", {{"dataholders", "one"}})),
              refusal(400, "Unsupported method: delete"));

    // One holder: any method beginning with p sets it.
    EXPECT_EQ(state(ask("PATCH", "/dataholdervalue", {{"dataholder", "x"}, {"group", "g"}, {"value", "7"}})),
              "resolved");
    EXPECT_EQ(text(ask("GET", "/dataholdervalue", {{"dataholder", "x"}, {"group", "g"}})), "7");
    // The refusal names the method in lower case although the page sent DELETE.
    EXPECT_EQ(text(ask("DELETE", "/dataholdervalue", {{"dataholder", "x"}})), refusal(400, "Unsupported method: delete"));

    // Whole groups merge into one object, the last group winning.
    kelDataHolder::setDataHolderValue("x", "8", "h");
    // x is 7 in g and 8 in h, so asking for g,h must give 8, next to the two holders that exist in
    // g alone.
    const QJsonObject groups = ask("GET", "/dataholdergroupvalues", {{"dataholdergroups", "g,h"}});
    EXPECT_EQ(object(groups).value("dataholders").toObject(),
              (QJsonObject{{"one", "1,5"}, {"t,w,o", "2"}, {"x", "8"}}));
    kelDataHolder::deleteGroup("g");
    kelDataHolder::deleteGroup("h");

    // Context macros.
    EXPECT_EQ(state(ask("GET", "/setcontextmacro", {{"name", "{course}"}, {"value", "bio1"}})), "resolved");
    // The macro is stored under its name with the braces, in a group of its own that clearing then
    // empties.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("{course}", "ContextMacroGroup"), "bio1");
    EXPECT_EQ(text(ask("GET", "/clearcontextmacros", {{"x", 1}})), "");
    EXPECT_TRUE(kelDataHolder::getDataHolderNames("ContextMacroGroup").empty());
}

TEST_F(BridgeServicesTest, PagesNeitherReadSecretsNorWriteProtectedSettings)
{
    kelProperty::setProperty("proxy.password", "s3cret-pw");
    // The number that opens the group name separates the users. 12 is also how 123 begins, so a
    // check that compared just the leading characters would let the second group through.
    kelDataHolder::setDataHolderValue("Note", "mine", "12__global__WEB_STORAGE");
    kelDataHolder::setDataHolderValue("Note", "theirs", "123__global__WEB_STORAGE");
    const kelString server = kelProperty::getProperty("rest.server");

    // lab.colour may be written and comes first in the list, yet it must stay unset: one protected
    // key refuses the request before anything is stored.
    const QJsonObject refused =
        ask("POST", "/applicationsettings", {{"keys", "lab.colour,rest.server"}, {"values", "red,http://evil"}});
    EXPECT_EQ(text(refused), refusal(400, "Setting not writable from pages: rest.server"));
    EXPECT_EQ(kelProperty::getProperty("rest.server"), server);
    EXPECT_EQ(kelProperty::getProperty("lab.colour"), "");
    // DEV.MODE is in upper case to show that the case of a key doesn't get it past the check. The
    // refusal repeats the key as it was sent.
    for (const char* key : {"runtime.update.url", "DEV.MODE", "default.user", "proxy.host", "module.download.baseurl",
                            "instrumentation.container", "cloud.user", "cache.container"}) {
        const QJsonObject answer = ask("PUT", "/applicationsettings", {{"keys", key}, {"values", "x"}});
        EXPECT_EQ(text(answer), refusal(400, QString("Setting not writable from pages: ") + key)) << key;
    }

    ASSERT_EQ(state(ask("POST", "/applicationsettings", {{"keys", "lab.colour"}, {"values", "\"red\\,blue\""}})),
              "resolved");
    EXPECT_EQ(kelProperty::getProperty("lab.colour"), "red,blue");
    // Reading a protected setting isn't refused. Its key is listed with an empty value, while
    // lab.colour beside it is answered in full.
    EXPECT_EQ(object(ask("GET", "/applicationsettings", {{"keys", "proxy.password,lab.colour"}})),
              (QJsonObject{{"appsettings", QJsonObject{{"proxy.password", ""}, {"lab.colour", "red,blue"}}}}));
    // The password is asked for without a group and then through the group appsettings, as a
    // setting can also be requested as a data holder. The user's own Note is read last, to show
    // that the storage rule depends on the user and doesn't block such groups altogether.
    EXPECT_EQ(text(ask("GET", "/dataholdervalue", {{"dataholder", "proxy.password"}})), "");
    EXPECT_EQ(text(ask("GET", "/dataholdervalue", {{"dataholder", "proxy.password"}, {"group", "appsettings"}})), "");
    EXPECT_EQ(text(ask("GET", "/dataholdervalue", {{"dataholder", "Note"}, {"group", "123__global__WEB_STORAGE"}})), "");
    EXPECT_EQ(text(ask("GET", "/dataholdervalue", {{"dataholder", "Note"}, {"group", "12__global__WEB_STORAGE"}})),
              "mine");
    EXPECT_EQ(text(ask("POST", "/dataholdervalue",
                       {{"dataholder", "Note"}, {"group", "123__global__WEB_STORAGE"}, {"value", "x"}})),
              refusal(400, "Group not writable from pages: 123__global__WEB_STORAGE"));

    // Every group at once leaves out the secret and the other user's storage.
    const QJsonObject all = object(ask("GET", "/dataholdergroupvalues", {{"dataholdergroups", ""}}));
    // The whole answer is searched as text, so a leak shows under whatever key or depth it sits.
    // Finding "mine" proves that the dump isn't simply empty.
    const QString dump = QString(QJsonDocument(all).toJson());
    EXPECT_FALSE(dump.contains("s3cret-pw"));
    EXPECT_FALSE(dump.contains("theirs"));
    EXPECT_TRUE(dump.contains("mine"));

    // An expression cannot reach the secret either.
    const QJsonObject macro = ask("GET", "/expressionevaluator", {{"exp", "pw=$$_proxy.password_$$"}});
    EXPECT_EQ(state(macro), "rejected");
    EXPECT_EQ(object(macro), (QJsonObject{{"service", "ExpressionEvaluator"},
                                          {"expression", "pw=$$_proxy.password_$$"},
                                          {"error", "Unable to evaluate expression"}}));

    // Clearing the settings keeps the ones pages may not write.
    kelProperty::setApplicationSetting("proxy.host", "proxy.example");
    EXPECT_EQ(text(ask("DELETE", "/applicationsettings", {{"keys", ""}})), "");
    EXPECT_EQ(kelProperty::getProperty("lab.colour"), "");
    EXPECT_EQ(kelProperty::getProperty("proxy.host"), "proxy.example");
    // The test cleans up through the toolkit, because clearing from the page has just left
    // proxy.host in place.
    kelProperty::clearApplicationSettings();
    kelProperty::setProperty("proxy.password", "");
    kelDataHolder::deleteGroup("12__global__WEB_STORAGE");
    kelDataHolder::deleteGroup("123__global__WEB_STORAGE");
}

TEST_F(BridgeServicesTest, ExpressionsScenesAndSettling)
{
    kelDataHolder::setDataHolderValue("n", "5", "g");
    // This path has no leading slash and another name than /expressionevaluator in the test above,
    // but the same service answers. The macro g::n means holder n of group g, so n=$$_g::n_$$
    // becomes n=5.
    const QJsonObject sum = ask("GET", "evaluateexpression", {{"exp", "n=$$_g::n_$$"}});
    kelDataHolder::deleteGroup("g");
    EXPECT_EQ(state(sum), "resolved");
    EXPECT_EQ(text(sum).toStdString(), R"({"expression":"n=$$_g::n_$$","result":"n=5","service":"ExpressionEvaluator"})");

    ASSERT_TRUE(nuvelo::loadSceneList(kelTest::dataPath("/app/web3b_scenes.xml")));
    kelDataHolder::setDataHolderValue("Seen", "yes", "scene");
    // The indexes are strings in the answer. QJsonObject compares types too, so a number 0 in
    // place of "0" would fail.
    const QJsonObject scenes{
        {"Exp1", QJsonObject{{"intro", QJsonObject{{"masterIndex", "0"}, {"sectionIndex", "0"}, {"pageIndex", "0"}}},
                             {"setup", QJsonObject{{"masterIndex", "1"}, {"sectionIndex", "0"}, {"pageIndex", "1"}}}}},
        {"Exp2", QJsonObject{{"run", QJsonObject{{"masterIndex", "2"}, {"sectionIndex", "1"}, {"pageIndex", "0"}}}}}};
    // JSON true counts like the text "true".
    for (const QJsonValue& flag : {QJsonValue(true), QJsonValue("true"), QJsonValue("Yes")}) {
        const QJsonObject answer = object(ask("GET", "/scenedata", {{"includeDataholders", flag}}));
        EXPECT_EQ(answer, (QJsonObject{{"scenes", scenes}, {"dataholders", QJsonObject{{"Seen", "yes"}}}}));
    }
    // Without the flag the key dataholders is missing altogether, not present with an empty
    // object.
    EXPECT_EQ(object(ask("GET", "/scenedata", {{"includeDataholders", false}})), (QJsonObject{{"scenes", scenes}}));
    // The path is spelt with a capital D and still reaches the service, as the name in the refusal
    // shows.
    EXPECT_EQ(text(ask("POST", "/sceneData", {{"x", 1}})),
              refusal(400, "Unsupported method: post for service: SceneData"));
    nuvelo::loadSceneList("");
    kelDataHolder::deleteGroup("scene");

    // Rows that give no answer of their own resolve empty; wrong methods and
    // a missing user are refused.
    for (const char* path : {"/weblayerevent", "/clearconditionalrestcalls", "/cancelmoduledownload"}) {
        const QJsonObject answer = ask("GET", path, {{"event", "InstructionsPageRendered"}});
        EXPECT_EQ(state(answer), "resolved") << path;
        EXPECT_EQ(text(answer), "") << path;
    }
    // A user is still logged in for these three, so the method alone is what gets them refused.
    EXPECT_EQ(text(ask("POST", "/failedrestrequests", {{"x", 1}})), refusal(405, "Unsupported method: post"));
    EXPECT_EQ(text(ask("GET", "/resubmitrestrequest", {{"restId", "1"}})), refusal(405, "Unsupported method: get"));
    EXPECT_EQ(text(ask("GET", "/textfile", {{"filepath", "a.txt"}})), refusal(405, "Unsupported method: get"));
    // With nobody logged in, POST to /failedrestrequests answers 400 and no longer the 405 seen
    // above: the check for a user comes before the check of the method.
    Student::logoutUsers("all_users");
    for (const char* path : {"/failedrestrequests", "/downloadmodule", "/cancelmoduledownload", "/textfile"}) {
        EXPECT_EQ(text(ask("POST", path, {{"downloadFile", "a.zip"}})), refusal(400, "No user")) << path;
    }
}

TEST_F(BridgeServicesTest, TextFilesStayInTheUsersFilesFolder)
{
    const QString files = webtest::Labs::get().root + "/dl/12/files";
    // The test makes no notes folder itself, so the service has to create it on the way to the
    // file.
    EXPECT_EQ(state(ask("POST", "/textfile", {{"filepath", "notes/a.txt"}, {"text", "line 1\nline 2"}})), "resolved");
    kelString written;
    ASSERT_TRUE(kelTextFile::readTextFile(kelString::fromQString(files + "/notes/a.txt"), written));
    EXPECT_EQ(written, "line 1\nline 2");
    // An empty text takes the body; a number is a text too.
    EXPECT_EQ(state(ask("POST", "/textfile", {{"filepath", 42}}, "from the body")), "resolved");
    ASSERT_TRUE(kelTextFile::readTextFile(kelString::fromQString(files + "/42"), written));
    EXPECT_EQ(written, "from the body");

    const QString outside = webtest::Labs::get().root + "/outside.txt";
    // From dl/12/files both relative names come to dl/x, the second after a detour through notes.
    // The others try an absolute path, a macro that could expand to a folder, and no name at all.
    // Each refusal repeats the name as sent, with the macro unexpanded.
    for (const QString& name : {QString("../../x"), QString("notes/../../../x"), outside, QString("$$_DownloadDir_$$/y"),
                                QString("")}) {
        const QJsonObject answer = ask("POST", "/textfile", {{"filepath", name}, {"text", "no"}});
        EXPECT_EQ(text(answer), refusal(381, "Can't write to file: " + name)) << name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_FALSE(QFile::exists(webtest::Labs::get().root + "/dl/x"));
    // This is where ../../x would land if names were resolved from dl/12 and not from its files
    // folder.
    EXPECT_FALSE(QFile::exists(webtest::Labs::get().root + "/x"));
    QDir(files).removeRecursively();
}

TEST_F(BridgeServicesTest, LocalModulesAndTheDefaultUsersQuestionFiles)
{
    const webtest::Labs& labs = webtest::Labs::get();
    // For an ordinary user the list is taken from the download folder, and each name in it must be
    // a folder there.
    const QJsonArray downloaded = QJsonDocument::fromJson(text(ask("GET", "/localmodules", {{"x", 1}})).toUtf8()).array();
    EXPECT_TRUE(downloaded.contains("mod"));
    for (const QJsonValue& name : downloaded)
        EXPECT_TRUE(QFileInfo(labs.download + "/" + name.toString()).isDir());

    EXPECT_EQ(text(ask("GET", "/modulequestions", {{"module", "qmod"}})), refusal(401, "No default user"));

    // The default user's questions come from the base labs folder.
    QDir().mkpath(labs.base + "/qmod/json");
    ASSERT_TRUE(kelTextFile::writeTextFile(kelString::fromQString(labs.base + "/qmod/version.xml"), "<V>1.0.0</V>"));
    const QString questions = labs.base + "/qmod/json/modules-qmod-questions.json";
    ASSERT_TRUE(kelTextFile::writeTextFile(kelString::fromQString(questions), "[{\"q\":1},\n{\"q\":2}]"));
    // The setting is turned on before the login as "default", and the ordinary user is logged out
    // first so that the default user is the one the services find.
    kelProperty::setProperty("default.user", "true");
    Student::logoutUsers("all_users");
    page->call("POST", "/login", {{"callbackId", "dl"}, {"user", "default"}, {"pass", ""}});
    ASSERT_EQ(state(page->answer("dl")), "resolved");

    // The same request now lists the base labs folder, so the answer depends on who is logged in.
    const QJsonArray base = QJsonDocument::fromJson(text(ask("GET", "/localmodules", {{"x", 1}})).toUtf8()).array();
    EXPECT_TRUE(base.contains("qmod"));
    for (const QJsonValue& name : base)
        EXPECT_TRUE(QFileInfo(labs.base + "/" + name.toString()).isDir());

    // The line break between the two entries must survive: the file is answered as it stands, not
    // parsed and written anew.
    EXPECT_EQ(text(ask("GET", "/modulequestions", {{"module", "qmod"}})), "[{\"q\":1},\n{\"q\":2}]");
    // The body replaces the whole file, and the file of before must be left beside it as .bak.
    EXPECT_EQ(state(ask("PUT", "/modulequestions", {{"module", "qmod"}}, "[3]")), "resolved");
    kelString stored;
    ASSERT_TRUE(kelTextFile::readTextFile(kelString::fromQString(questions), stored));
    EXPECT_EQ(stored, "[3]");
    EXPECT_TRUE(QFile::exists(questions + ".bak"));
    // qmod/../qmod would lead to a module that exists, yet it gets the same answer as an unknown
    // one. A module is found by its plain name, not by resolving a path.
    for (const char* module : {"../qmod", "qmod/../qmod", "nosuch"}) {
        EXPECT_EQ(text(ask("GET", "/modulequestions", {{"module", module}})),
                  refusal(404, QString("Module unavailable locally: ") + module));
    }
    EXPECT_EQ(text(ask("DELETE", "/modulequestions", {{"module", "qmod"}})), refusal(405, "Unsupported method: delete"));

    // A missing labs folder answers the empty list as its response.
    kelDataHolder::setProgramValue("BaseDir", kelString::fromQString(labs.root + "/nowhere"));
    const QJsonObject missing = ask("GET", "/localmodules", {{"x", 1}});
    // BaseDir is put back as soon as the answer is in, as it is a program-wide value that later
    // requests depend on.
    kelDataHolder::setProgramValue("BaseDir", kelString::fromQString(labs.root + "/base"));
    // The promise is rejected, but its text is the bare list [] and not the usual object with code
    // and error.
    EXPECT_EQ(state(missing), "rejected");
    EXPECT_EQ(text(missing), "[]");
    kelProperty::setProperty("default.user", "");
    Student::logoutUsers("all_users");
    QDir(labs.base + "/qmod").removeRecursively();
}

} // namespace
