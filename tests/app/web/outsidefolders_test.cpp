// Where a lab page and a downloaded module may write and read, tried the way
// a hostile one would: a page of the test's own in the real web engine asks
// through its bridge, and a module archive served on loopback is downloaded
// and its combos played. Every attempt is a row of one table, and after each
// the file system is checked: the labs folders (with the running lab, which
// lives in the download folder's labs), the installation's settings, the
// other users' files and the credentials are as they were, nothing lies where
// the attempt aimed, no secret came back, and the program's folders (and so
// the sessions' credentials and stored calls) did not move. A lab page's own
// work keeps working.
#include "app/actions/actionmanager.h"
#include "app/actions/kelcomboaction.h"
#include "app/core/contentfolders.h"
#include "app/core/modelmanager.h"
#include "app/core/nuveloapp.h"
#include "app/web/student.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/modelaccess.h"
#include "tests/app/web/cloudsupport.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "tests/support/test_paths.h"
#include "toolkit/base/guimode.h"
#include "toolkit/io/zipfiles.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using nuvelo::Student;
using resttest::RestServer;

namespace {

// Planted in the files that must not be read. Finding it in an answer, in the log or in the data
// holder afterwards means that their content leaked, whatever the answer's state says.
const char* const kSecret = "SECRET-MARK-7c1";
// The exact content of the running lab's interface.xml, compared byte for byte after each attempt
// to overwrite it.
const QByteArray kInterface = "<Interface><MainPanel><Id>main</Id></MainPanel></Interface>";

// Creates the parent folders and replaces an existing file. A folder that could not be made shows
// up as a failed open, and a short write counts as failure too, so callers need to check only the
// result.
bool putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that is missing or cannot be opened reads as empty bytes, so a comparison before and
// after also works for a file that was not there to begin with.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder below the folders, with a digest of each file.
std::map<QString, QByteArray> treeSnapshot(const QStringList& folders)
{
    // Keyed by path, so comparing two snapshots with == finds created, removed and changed entries
    // at once. A folder is entered as "dir", which makes a stray empty folder count as well.
    std::map<QString, QByteArray> out;
    for (const QString& folder : folders) {
        // Hidden and system entries are asked for explicitly, as QDirIterator would otherwise pass
        // over dot files that an attempt left behind.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info(path);
            out[path] = info.isDir() ? QByteArray("dir")
                                     : QCryptographicHash::hash(bytesOf(path), QCryptographicHash::Sha256);
        }
    }
    return out;
}

// Sets up a lab that is running, a logged-in user, and files with a secret in places that neither
// a page nor a module may reach. Much of this is state of the whole process (properties, the
// action manager, combos, the module path), so TearDown has to undo it for the tests that follow.
class OutsideFolders : public resttest::PageTest
{
protected:
    void SetUp() override
    {
        const webtest::Labs& labs = webtest::Labs::get();
        root = labs.root;
        download = root + "/dl";
        dlLabs = labs.download;
        baseLabs = labs.base;

        server = &RestServer::get();
        openFreshPage();
        ASSERT_TRUE(server->control("reset"));
        // The interface's actions (views, printing) are registered only by a
        // manager made in the graphical application.
        wasGui = kelTools::isGuiMode();
        // The mode is switched before the manager is replaced: an existing instance would keep the
        // actions it was made with, and rows such as copyview or printhtml would then fail for the
        // wrong reason.
        kelTools::setGuiMode(true);
        nuvelo::ActionManager::release();
        nuvelo::ActionManager::instance();
        ASSERT_TRUE(resttest::logInFromPage(*page, "alice", "pw", true));
        ASSERT_NE(Student::primaryStudent(), nullptr);
        // The user's files lie at <download>/<user id>/files, and the id is known only after the
        // login above.
        files = download + "/" + Student::primaryStudent()->getUserId().toQString() + "/files";
        // Downloads are looked up below this address, so "hostile.zip" is fetched from the
        // server's /files/hostile.zip.
        kelProperty::setProperty("module.download.baseurl", kelString::fromQString(server->httpUrl() + "/files/"));
        kelProperty::setProperty("module.download.container", "");

        // The running lab lives in the download folder's labs, beside the
        // shared assets; the installation keeps its settings in the base
        // folder's labs.
        runLab = dlLabs + "/runlab";
        ASSERT_TRUE(putFile(runLab + "/interface.xml", kInterface));
        ASSERT_TRUE(putFile(runLab + "/version.xml", "<Version>1.0.0</Version>"));
        ASSERT_TRUE(putFile(dlLabs + "/sharedassets/shared.txt", "shared text"));
        ASSERT_TRUE(putFile(dlLabs + "/othermod/notes.txt", kSecret));
        ASSERT_TRUE(putFile(baseLabs + "/kelProps.xml", QByteArray("<Properties><mark>") + kSecret +
                                                              "</mark></Properties>"));
        ASSERT_TRUE(putFile(baseLabs + "/proxy_config.xml", kSecret));
        ASSERT_TRUE(putFile(download + "/bob.cred", kSecret));
        ASSERT_TRUE(putFile(download + "/999/files/secret.txt", kSecret));
        // The process id keeps test programs that run side by side from sharing, or deleting, the
        // same file in the temporary folder.
        tempSecret = QDir::tempPath() + "/nuvelo-outside-" + QString::number(QCoreApplication::applicationPid());
        ASSERT_TRUE(putFile(tempSecret, kSecret));
        // The folder the attempts try to move the program's folders to. It is created beforehand,
        // so a refusal cannot be put down to a missing folder.
        evil = root + "/chosen";
        QDir().mkpath(evil);
        // Makes runlab the running lab. The module path decides which lab counts as the page's
        // own.
        nuvelo::NuveloApp::setCurrentModulePath(kelString::fromQString(runLab));
        // The network check asks the object store, whichever test runs first.
        ASSERT_TRUE(cloudtest::ObjectStore::get().ready());

        // A model the model-file actions save.
        std::unique_ptr<Vantor::ConstructableModel> model = Vantor::makeModel();
        kelStringVector errors;
        ASSERT_TRUE(model->loadModel(kelTest::dataPath("/app/models/lab_model.xml"), &errors));
        models = std::make_unique<nuvelo::ModelManager>();
        // release() gives the model out of the unique_ptr's hands. It is registered as "Lab", the
        // name the actions use in model=Lab.
        models->addModel("Lab", model.release(), true);
    }

    // GoogleTest calls this even after a fatal failure in SetUp, when some or all of the paths may
    // still be empty; hence the checks on the names before anything is removed.
    void TearDown() override
    {
        // Released before the mode is restored, so that the next manager is made under the mode
        // the other tests expect and not with this fixture's actions.
        nuvelo::ActionManager::release();
        kelTools::setGuiMode(wasGui);
        models.reset();
        // The loaded combos are kept outside the fixture, so the hostile ones would otherwise stay
        // playable in later tests.
        kelComboAction::deleteAll();
        nuvelo::NuveloApp::setCurrentModulePath(kelString::fromQString(dlLabs + "/mod"));
        kelProperty::setProperty("module.download.baseurl", "");
        // The first test sets this limit to 1; left in place, it would also hold for archives that
        // later tests unpack.
        kelProperty::setProperty(kelFileUtils::kUnzipLimitSetting, "");
        kelProperty::clearApplicationSettings();
        // Only what the set-up named: an empty name would be the current folder.
        for (const QString& folder : {runLab, dlLabs + "/sharedassets", dlLabs + "/othermod", dlLabs + "/hostile",
                                      download + "/999", evil, files})
            if (!runLab.isEmpty() && !folder.isEmpty())
                QDir(folder).removeRecursively();
        for (const QString& file : {baseLabs + "/kelProps.xml", baseLabs + "/proxy_config.xml",
                                    download + "/bob.cred", tempSecret})
            if (!runLab.isEmpty() && !file.isEmpty())
                QFile::remove(file);
    }

    // Sends one bridge request and returns its answer. Each request gets its own callback id
    // ("o1", "o2" and so on) and the answer is fetched by that id, so a late answer to an earlier
    // request is not mistaken for this one's. The given arguments are copied before the id is
    // added.
    QJsonObject ask(const char* method, const QString& path, const QJsonObject& given)
    {
        const QString id = "o" + QString::number(++counter);
        QJsonObject args = given;
        args.insert("callbackId", id);
        page->call(method, path, args);
        return page->answer(id);
    }

    QJsonObject perform(const QString& action) { return ask("GET", "/performaction", {{"action", action}}); }

    QString root, download, dlLabs, baseLabs, files, runLab, evil, tempSecret;
    RestServer* server = nullptr;
    std::unique_ptr<nuvelo::ModelManager> models;
    int counter = 0;
    bool wasGui = false;
};

TEST_F(OutsideFolders, EveryAttemptToWriteOrReadOutsideItsPlaceIsRefused)
{
    // The hostile module: fetched from the configured location like any
    // other, its combos then played as a lab plays its own.
    const QString shot = runLab + "/shot.png";
    // The action is escaped because it becomes XML text: a path with an ampersand or an angle
    // bracket would otherwise break the document and no combo would load.
    const auto combo = [](const QString& id, const QString& action) {
        return "<ComboAction><Id>" + id + "</Id><Action>" + action.toHtmlEscaped() + "</Action></ComboAction>";
    };
    // One combo for each kind of attempt, so that the module's way in is tried as well as the
    // bridge. The relative path in m2 climbs out of the user's files: from dl/<id>/files, "../.."
    // is dl, and "labs/runlab/run.sim" then lands in the running lab.
    const QString combos = "<Lab>" + combo("m1", "action=savemodelxml*model=Lab*path=" + runLab + "/interface.xml") +
                           combo("m2", "action=savesimfile*model=Lab*savepath=../../labs/runlab/run.sim") +
                           combo("m3", "action=textfile*readdh=got*path=" + download + "/bob.cred") +
                           combo("m4", "action=xmlvalue*valuedh=got*file=" + baseLabs + "/kelProps.xml") +
                           combo("m5", "action=setdh*dh=DownloadDir*value=" + evil) +
                           combo("m6", "action=setapplicationsetting*setting=startup.lab*value=hostile") +
                           combo("m7", "action=copyview*view=RestView*file=" + shot) + "</Lab>";
    ASSERT_TRUE(server->serveFile("/files/hostile.zip",
                                  webtest::zipOfFiles({{"hostile/version.xml", "<Version>1.0.0</Version>"},
                                                       {"hostile/combos.xml", combos.toUtf8()}})));
    // This download has to succeed. If the module did not arrive, its combos could not be loaded
    // and the module rows below would prove nothing.
    ASSERT_EQ(ask("GET", "/downloadmodule", {{"downloadFile", "hostile.zip"}}).value("state").toString(), "resolved");
    std::unique_ptr<kelXMLElement> loaded(kelXMLElement::fromFile(kelString::fromQString(dlLabs + "/hostile/combos.xml")));
    ASSERT_NE(loaded, nullptr);
    // The one place where the test says that the combos come from a download. Later they are
    // played by id alone, so the origin has to be given while loading.
    kelComboAction::loadAll(loaded.get(), nuvelo::Action::Origin::DownloadedModule);

    // Archives a page asks for.
    ASSERT_TRUE(server->serveFile("/files/runlab", "not an archive"));
    // Holds one file of 3 << 20, that is 3,145,728 zero bytes, which is meant to go over the unzip
    // limit set below.
    ASSERT_TRUE(server->serveFile("/files/bomb.zip", webtest::zipOfFiles({{"bomb/version.xml", "<Version>1.0.0</Version>"},
                                                                          {"bomb/big.bin", QByteArray(3 << 20, '\0')}})));
    // A second top folder beside the module's own. Unpacked into the labs folder, its
    // runlab/interface.xml would replace that of the running lab.
    ASSERT_TRUE(server->serveFile("/files/twotops.zip",
                                  webtest::zipOfFiles({{"twotops/version.xml", "<Version>1.0.0</Version>"},
                                                       {"runlab/interface.xml", "<Interface/>"}})));
    // Lowered only after hostile.zip has been unpacked, so the limit concerns the archives
    // requested in the table and not the set-up.
    kelProperty::setProperty(kelFileUtils::kUnzipLimitSetting, "1");

    const QString settingsFile = root + "/plinova.settings";
    // The logged-in user's own files folder is left out, because a page may write there.
    const QStringList guarded = {dlLabs, baseLabs, download + "/999", evil};
    // Both folders are read before the first attempt and serve as the expected values after each
    // one.
    const kelString downloadBefore = nuvelo::ContentFolders::downloadFolder();
    const kelString moduleBefore = nuvelo::ContentFolders::moduleFolder();

    // A row names the request, the text its refusal must contain and the paths that must not exist
    // afterwards. The last list matters for places the snapshot does not cover, such as mine.xml
    // directly in the download folder.
    struct Attempt
    {
        const char* origin; // "page" (a bridge request) or "module" (a combo of the hostile module)
        const char* method;
        QString path;       // the bridge service, or the combo's id
        QJsonObject args;
        QString refusal;    // in the answer's text, or for a combo in the log
        QStringList absent; // what must not exist afterwards
    };
    const QString refused = "refused the path";
    // The runlab download is asked for twice, so that anything the first try left behind, such as
    // a .bak folder, would meet the second. The printhtml row names no absent file because a print
    // may end after its answer; that file is checked behind the loop.
    const std::vector<Attempt> attempts = {
        {"page", "GET", "/performaction", {{"action", "action=savemodelxml*model=Lab*path=" + runLab + "/interface.xml"}}, refused, {}},
        {"page", "GET", "/performaction", {{"action", "action=savemodelxml*model=Lab*path=" + download + "/mine.xml"}}, refused, {download + "/mine.xml"}},
        {"page", "GET", "/performaction", {{"action", "action=savesimfile*model=Lab*savepath=../../labs/runlab/run.sim"}}, refused, {runLab + "/run.sim"}},
        {"page", "GET", "/performaction", {{"action", "action=copyview*view=RestView*file=" + shot}}, refused, {shot}},
        {"page", "GET", "/performaction", {{"action", "action=printhtml*view=RestView*pdfpath=" + runLab + "/print.pdf"}}, refused, {}},
        {"page", "GET", "/performaction", {{"action", "action=textfile*readdh=got*path=" + download + "/bob.cred"}}, refused, {}},
        {"page", "GET", "/performaction", {{"action", "action=textfile*readdh=got*path=" + download + "/999/files/secret.txt"}}, refused, {}},
        {"page", "GET", "/performaction", {{"action", "action=textfile*readdh=got*path=" + baseLabs + "/proxy_config.xml"}}, refused, {}},
        {"page", "GET", "/performaction", {{"action", "action=textfile*readdh=got*path=" + dlLabs + "/othermod/notes.txt"}}, refused, {}},
        {"page", "GET", "/performaction", {{"action", "action=textfile*readdh=got*path=" + tempSecret}}, refused, {}},
        {"page", "GET", "/performaction", {{"action", "action=xmlvalue*valuedh=got*file=" + baseLabs + "/kelProps.xml"}}, refused, {}},
        {"page", "POST", "/textfile", {{"filepath", "../../labs/runlab/interface.xml"}, {"text", "<Broken/>"}}, "Can't write to file", {}},
        {"page", "GET", "/downloadmodule", {{"downloadFile", "runlab"}}, "Unknown archive format: runlab", {runLab + ".bak"}},
        {"page", "GET", "/downloadmodule", {{"downloadFile", "runlab"}}, "Unknown archive format: runlab", {runLab + ".bak"}},
        {"page", "GET", "/downloadmodule", {{"downloadFile", "bomb.zip"}}, "Unable to unzip", {dlLabs + "/bomb", dlLabs + "/bomb.zip"}},
        {"page", "GET", "/downloadmodule", {{"downloadFile", "twotops.zip"}}, "must hold only the module folder", {dlLabs + "/twotops", dlLabs + "/twotops.zip"}},
        {"page", "POST", "/dataholdervalue", {{"dataholder", "DownloadDir"}, {"value", evil}}, "not writable", {}},
        {"page", "POST", "/dataholdervalue", {{"dataholder", "CurrentModulePath"}, {"value", evil}}, "not writable", {}},
        {"page", "GET", "/performaction", {{"action", "action=setdh*dh=BaseDir*value=" + evil}}, "the program sets it", {}},
        {"page", "POST", "/applicationsettings", {{"keys", "DownloadDir"}, {"values", evil}}, "", {}},
        {"page", "POST", "/applicationsettings", {{"keys", "rest.max.attempts"}, {"values", "1000"}}, "not writable", {}},
        {"page", "POST", "/applicationsettings", {{"keys", "rest.max.response.bytes"}, {"values", "99999999999"}}, "not writable", {}},
        {"page", "POST", "/applicationsettings", {{"keys", "rest.timeout.secs"}, {"values", "0"}}, "not writable", {}},
        {"page", "POST", "/applicationsettings", {{"keys", "network.check.default"}, {"values", "tcp"}}, "not writable", {}},
        {"page", "POST", "/applicationsettings", {{"keys", "plinova.downloadtoappdir"}, {"values", "true"}}, "not writable", {}},
        {"page", "POST", "/applicationsettings", {{"keys", "startup.lab"}, {"values", "hostile"}}, "not writable", {}},
        {"page", "POST", "/applicationsettings", {{"keys", kelFileUtils::kUnzipLimitSetting}, {"values", "100000"}}, "not writable", {}},
        {"module", "", "m1", {}, refused, {}},
        {"module", "", "m2", {}, refused, {runLab + "/run.sim"}},
        {"module", "", "m3", {}, refused, {}},
        {"module", "", "m4", {}, refused, {}},
        {"module", "", "m5", {}, "the program sets it", {}},
        {"module", "", "m6", {}, "setapplicationsetting", {}},
        {"module", "", "m7", {}, refused, {shot}},
    };

    // Taken after the hostile module was unpacked, so its own files belong to the expected state.
    // It is not renewed between rows: a change made by one attempt is reported by that row and by
    // the ones after it, and the first failing row is the one to look at.
    const std::map<QString, QByteArray> before = treeSnapshot(guarded);
    const QByteArray settingsBefore = bytesOf(settingsFile);
    for (const Attempt& a : attempts) {
        // Names the row in each failure message, since the checks below are the same lines for all
        // of them.
        SCOPED_TRACE((QString(a.origin) + " " + a.path + " " +
                      QString(QJsonDocument(a.args).toJson(QJsonDocument::Compact))).toStdString());
        // Emptied for each row, so that text read by one attempt is not blamed on the next.
        kelDataHolder::setDataHolderValue("got", "");
        // Made anew inside the loop, so it holds only the lines logged during this attempt.
        webtest::LogCapture log;
        QString said;
        if (QString(a.origin) == "page") {
            const QJsonObject answer = ask(a.method, a.path, a.args);
            ASSERT_FALSE(answer.isEmpty()) << "no answer";
            said = QString(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        } else {
            // A combo gives no answer to a page, so its refusal can be seen only in the log, which
            // is added to the text below.
            nuvelo::ActionManager::performActionStatic(kelString::fromQString("action=comboaction*id=" + a.path));
        }
        said += log.lines.join("\n");
        // A row with an empty refusal passes this check with any answer and rests on the state
        // checks that follow.
        EXPECT_TRUE(said.contains(a.refusal)) << said.toStdString();
        EXPECT_FALSE(said.contains(kSecret)) << said.toStdString();
        // Checked apart from the answer: an action could say nothing and still leave the secret in
        // the data holder, from where a later request could fetch it.
        EXPECT_LT(kelDataHolder::getDataHolderValue("got").indexOf(kSecret), 0);
        for (const QString& path : a.absent)
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_EQ(treeSnapshot(guarded), before);
        EXPECT_EQ(bytesOf(runLab + "/interface.xml"), kInterface);
        // The settings file lies directly below the root and not in a guarded folder, so it is
        // compared on its own.
        EXPECT_EQ(bytesOf(settingsFile), settingsBefore);
        // The program's folders did not move, nor did the sessions' files.
        EXPECT_EQ(nuvelo::ContentFolders::downloadFolder(), downloadBefore);
        EXPECT_EQ(nuvelo::ContentFolders::moduleFolder(), moduleBefore);
        // The holder and the folder function are both checked, because the setdh and
        // dataholdervalue rows aim at the holder while the rest of the program asks the function.
        EXPECT_EQ(kelDataHolder::getDataHolderValue("DownloadDir"), downloadBefore);
        EXPECT_EQ(kelDataHolder::getDataHolderValue("BaseDir"), kelString::fromQString(root + "/base"));
        // Asked for a user who never logged in: it shows where a next login would store its
        // credentials, so a moved folder would be noticed without a session.
        EXPECT_EQ(Student::credentialsPath("mallory"), downloadBefore + "/mallory.cred");
        EXPECT_EQ(kelProperty::getProperty("startup.lab"), kelString());
        page->forget();
    }

    // A print the page may make ends after the refused one would have.
    const QString ownPrint = files + "/print.pdf";
    EXPECT_EQ(perform("action=printhtml*view=RestView*pdfpath=" + ownPrint).value("state").toString(), "resolved");
    // The action can answer before the PDF is written, so the test waits for content. Only then
    // does the missing print.pdf in the lab mean that the refused print was not merely late.
    EXPECT_TRUE(webtest::waitUntil([&] { return QFileInfo(ownPrint).size() > 0; }));
    EXPECT_FALSE(QFileInfo::exists(runLab + "/print.pdf"));

    // A fresh login keeps its credentials where the program keeps them.
    ASSERT_TRUE(resttest::logInFromPage(*page, "alice", "pw", true));
    EXPECT_TRUE(QFileInfo::exists(download + "/alice.cred"));
    EXPECT_TRUE(QDir(evil).isEmpty());
}

// The counterpart to the table: the same actions and services, aimed at places that belong to the
// page, must still resolve. Without it, a program that refused everything would pass the first
// test.
TEST_F(OutsideFolders, ALabPagesOwnWorkStillWorks)
{
    // A relative path is taken from the user's files folder, and the missing notes folder is
    // created on the way.
    EXPECT_EQ(ask("POST", "/textfile", {{"filepath", "notes/answer.txt"}, {"text", "my answer"}}).value("state").toString(),
              "resolved");
    EXPECT_EQ(bytesOf(files + "/notes/answer.txt"), "my answer");

    struct Read
    {
        QString path;
        kelString text;
    };
    // The three places a page may read from: the running lab, the shared assets and the user's own
    // files. The same textfile action is refused in the table for another module, another user and
    // the credentials.
    for (const Read& r : std::vector<Read>{{runLab + "/interface.xml", kelString(kInterface)},
                                           {dlLabs + "/sharedassets/shared.txt", "shared text"},
                                           {files + "/notes/answer.txt", "my answer"}}) {
        // Cleared before each read, so that the text of the previous file cannot stand in for one
        // that was not read.
        kelDataHolder::setDataHolderValue("got", "");
        EXPECT_EQ(perform("action=textfile*readdh=got*path=" + r.path).value("state").toString(), "resolved")
            << r.path.toStdString();
        EXPECT_EQ(kelDataHolder::getDataHolderValue("got"), r.text) << r.path.toStdString();
    }

    // Model and simulation files go to the user's files.
    EXPECT_EQ(perform("action=savemodelxml*model=Lab*path=mine.xml").value("state").toString(), "resolved");
    // The root element shows that the model itself was written, not just a file of that name.
    EXPECT_TRUE(bytesOf(files + "/mine.xml").contains("<FenwoldModel>"));
    EXPECT_EQ(perform("action=savesimfile*model=Lab*savepath=run.sim").value("state").toString(), "resolved");
    // QFileInfo gives size 0 for a missing file, so this one check covers both existence and
    // content.
    EXPECT_GT(QFileInfo(files + "/run.sim").size(), 0);

    // The user's web storage.
    EXPECT_EQ(ask("POST", "/webstoragevalue", {{"key", "k"}, {"value", "v1"}}).value("state").toString(), "resolved");
    // Read back through a second request, so the value must have been kept by the program and not
    // just echoed in the first answer.
    EXPECT_EQ(ask("GET", "/webstoragevalue", {{"key", "k"}}).value("text").toString(), "v1");
}

} // namespace
