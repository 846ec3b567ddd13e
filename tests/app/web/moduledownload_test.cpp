// Module downloads asked by a page: archives from the stand-in server's
// static files under "module.download.baseurl", unpacked into the labs
// folder, with progress events, the refusals of names and addresses, one
// download at a time and cancelling.
#include "app/core/nuveloapp.h"
#include "app/web/student.h"
#include "tests/app/web/cloudsupport.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"
#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using nuvelo::Student;
using resttest::RestServer;

namespace {

// Drives module downloads the way a page does: a case serves an archive, sends a request under a
// callback id, waits for the answer recorded under that id, and then checks the labs folder on
// disk as well as the answer. The fixture logs a user in and points the base address at the local
// server first. Settings, the current module path and the labs folder outlive a case, so set-up
// starts them afresh where it needs to, and tear-down or the case itself removes what was left.
// The listener keeps the progress events in the order they came.
class ProgressListener : public Listener
{
public:
    ProgressListener() : Listener(nullptr) { listenToEvent("downloadprogress", Broadcaster::kAllModels); }
    void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event); }
    std::vector<kelEvent> events;
};

// Every file below the folder (path inside it -> bytes).
std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    std::map<QString, QByteArray> files;
    // Hidden files count too, so comparing two of these maps finds a file that was added, removed
    // or changed. Empty folders don't show.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files[QDir(folder).relativeFilePath(file.fileName())] = file.readAll();
    }
    return files;
}

// A failed read is not reported here. Callers compare the text, so they see it as a mismatch.
QString readVersionText(const QString& path)
{
    kelString text;
    kelTextFile::readTextFile(kelString::fromQString(path), text);
    return text.toQString();
}

class ModuleDownloadTest : public resttest::PageTest
{
protected:
    void SetUp() override
    {
        // The folder first: a set-up that stops at a failed check must not
        // leave it empty for the tear-down, which would then remove names
        // at the top of the file system.
        labs = webtest::Labs::get().download;
        // The network check asks the object store, whichever test runs first.
        ASSERT_TRUE(cloudtest::ObjectStore::get().ready());
        server = &RestServer::get();
        openFreshPage();
        Student::logoutUsers("all_users");
        // Comes before the login and before any serveFile(), so that a case starts without the
        // files and requests of earlier ones.
        ASSERT_TRUE(server->control("reset"));
        const QJsonArray list{QJsonObject{{"id", "test"}, {"url", server->httpsUrl()}}};
        kelProperty::setProperty("server.environment.list", QJsonDocument(list).toJson(QJsonDocument::Compact));
        kelProperty::setProperty("module.download.baseurl", kelString::fromQString(server->httpUrl() + "/files/"));
        // Left empty so that the base address alone decides where archives come from. The
        // container cases set it themselves.
        kelProperty::setProperty("module.download.container", "");
        page->call("POST", "/login", {{"callbackId", "login"}, {"user", "alice"}, {"pass", "pw"}});
        // Waiting for the answer keeps the login from overlapping the first download of the case.
        ASSERT_EQ(page->answer("login").value("state").toString(), "resolved");
    }

    void TearDown() override
    {
        // Done before the early return, so the address is cleared even after a set-up that stopped
        // early.
        kelProperty::setProperty("module.download.baseurl", "");
        if (labs.isEmpty())
            return;
        // The list mixes folders and files, which need different calls to remove them, so the kind
        // is looked up first. Names that don't exist do no harm. A case that uses other names must
        // remove them itself.
        for (const char* name : {"dlmod", "dlmod.zip", "dlmod.zip.bak", "slow.zip", "notes.txt", "bad.zip"})
            QFileInfo(labs + "/" + name).isDir() ? (void)QDir(labs + "/" + name).removeRecursively()
                                                 : (void)QFile::remove(labs + "/" + name);
    }

    // A chunk size and a pause make the server send the body slowly, which gives a case time to
    // act during the download. The assertion leaves only this helper when it fails, not the
    // calling test.
    void serveFile(const QString& path, const QByteArray& data, int status = 200, int chunk = 0, double pause = 0)
    {
        ASSERT_TRUE(server->serveFile(path, data, status, chunk, pause));
    }

    // Blocks until the page has an answer for the id. Use a new id for each request, or call
    // page->forget() first, or an older answer may be taken for the new one.
    QJsonObject download(const QJsonValue& name, const QString& id)
    {
        page->call("GET", "/downloadmodule", {{"callbackId", id}, {"downloadFile", name}});
        return page->answer(id);
    }

    // QJsonObject keeps its keys sorted, so the compact text is fixed and can be compared as a
    // string, for example {"code":404,"error":"Not Found"}.
    static QString refusal(int code, const QString& error)
    {
        return QString(QJsonDocument(QJsonObject{{"code", code}, {"error", error}}).toJson(QJsonDocument::Compact));
    }

    RestServer* server = nullptr;
    QString labs;
};

TEST_F(ModuleDownloadTest, AnArchiveIsUnpackedIntoTheLabsFolderWithProgress)
{
    serveFile("/files/dlmod.zip", webtest::moduleArchive("dlmod", "2.0.0"));
    QDir().mkpath(labs);
    // An archive of the same name is there already. The download must move it to dlmod.zip.bak,
    // not write over it.
    QFile old(labs + "/dlmod.zip");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the archive of an earlier download");
    old.close();

    ProgressListener progress;
    const QJsonObject answer = download("dlmod.zip", "d1");
    ASSERT_EQ(answer.value("state").toString(), "resolved") << answer.value("text").toString().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(answer.value("text").toString().toUtf8()).object(),
              (QJsonObject{{"moduleDirectory", labs + "/dlmod"}}));
    // The answer names the path in this spelling, although the page asked for /downloadmodule.
    EXPECT_EQ(answer.value("props").toObject().value("path").toString(), "/DownloadModule");
    kelString version;
    ASSERT_TRUE(kelTextFile::readTextFile(kelString::fromQString(labs + "/dlmod/version.xml"), version));
    EXPECT_EQ(version, "<Version>2.0.0</Version>");
    EXPECT_FALSE(QFile::exists(labs + "/dlmod.zip"));
    QFile backup(labs + "/dlmod.zip.bak");
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), "the archive of an earlier download");
    ASSERT_FALSE(progress.events.empty());
    // Only the last event is checked, since the number of events before it depends on how the
    // bytes arrive.
    EXPECT_EQ(progress.events.back().getArgument("downloadFile"), "dlmod.zip");
    EXPECT_EQ(progress.events.back().getArgument("percentDownloaded"), "100");

    // A full URL under the base address is taken as given.
    QDir(labs + "/dlmod").removeRecursively();
    const QJsonObject full = download(server->httpUrl() + "/files/dlmod.zip", "d2");
    EXPECT_EQ(full.value("state").toString(), "resolved");
    EXPECT_TRUE(QFile::exists(labs + "/dlmod/version.xml"));

    // A total of zero or less means the size is unknown and gives -1, which also avoids dividing
    // by zero. One byte of three is 33.3 per cent and comes out as 33.
    EXPECT_EQ(Student::downloadPercent(5, 0), -1);
    EXPECT_EQ(Student::downloadPercent(5, -1), -1);
    EXPECT_EQ(Student::downloadPercent(1, 3), 33);
}

TEST_F(ModuleDownloadTest, NamesAndAddressesOutsideTheLocationAreRefused)
{
    const QString outside = "http://127.0.0.1:" + QString::number(resttest::closedPort()) + "/files/dlmod.zip";
    // In order: a step up, a subfolder, a step up with a backslash, the right server outside
    // /files/, an address that starts with the base but climbs out of it, the right host on
    // another port, and another host.
    const QStringList refused = {"../x.zip", "a/b.zip", "..\\x.zip", server->httpUrl() + "/other/dlmod.zip",
                                 server->httpUrl() + "/files/../x.zip", outside, "http://example.org/files/dlmod.zip"};
    for (const QString& name : refused) {
        const QJsonObject answer = download(name, "r");
        EXPECT_EQ(answer.value("text").toString(), refusal(405, "Download location not allowed: " + name))
            << name.toStdString();
        // The loop reuses the id "r", so the old answer has to go before the next request.
        page->forget();
    }
    // The answers alone don't show that nothing was fetched. The server's log does: none of the
    // refused names led to a request for an archive.
    for (const QJsonValue& request : server->requestLog())
        EXPECT_FALSE(request.toObject().value("path").toString().contains(".zip"));
    EXPECT_EQ(download("", "e").value("text").toString(), refusal(405, "downloadFile not specified"));
    EXPECT_FALSE(QFile::exists(webtest::Labs::get().download + "/../x.zip"));

    // A plain location over http to another host is refused as well.
    kelProperty::setProperty("module.download.baseurl", "http://example.org/files");
    // The name itself is acceptable here, so it is the base address that causes the refusal.
    EXPECT_EQ(download("dlmod.zip", "h").value("text").toString(),
              refusal(405, "Download location not allowed: dlmod.zip"));
    // Without a base address the container must be found.
    kelProperty::setProperty("module.download.baseurl", "");
    kelProperty::setProperty("module.download.container", "nosuchcontainer");
    EXPECT_EQ(download("dlmod.zip", "c").value("text").toString(),
              refusal(484, "Unable to locate container: nosuchcontainer"));
}

TEST_F(ModuleDownloadTest, FailuresAnswerTheirCodes)
{
    // Only an archive is fetched, and a failed one is not kept.
    serveFile("/files/notes.txt", "plain text");
    // The server would deliver this file with status 200, so a failed fetch can't be the cause of
    // the refusal.
    EXPECT_EQ(download("notes.txt", "t").value("text").toString(),
              refusal(382, "Unknown archive format: notes.txt"));
    EXPECT_FALSE(QFile::exists(labs + "/notes.txt"));

    serveFile("/files/bad.zip", "this is not a zip archive");
    // This name passes as an archive, so the file is fetched and fails only when it is unpacked.
    // The message therefore gives its full path in the labs folder.
    EXPECT_EQ(download("bad.zip", "b").value("text").toString(),
              refusal(382, "Unable to unzip: " + labs + "/bad.zip"));
    EXPECT_FALSE(QFile::exists(labs + "/bad.zip"));

    serveFile("/files/gone.zip", "", 404);
    EXPECT_EQ(download("gone.zip", "g").value("text").toString(), refusal(404, "Not Found"));
    EXPECT_FALSE(QFile::exists(labs + "/gone.zip"));

    // One download at a time; cancelling ends it with 380 and no file.
    serveFile("/files/slow.zip", QByteArray(64 * 1024, 'z'), 200, 1024, 0.2);
    ProgressListener progress;
    page->call("GET", "/downloadmodule", {{"callbackId", "slow"}, {"downloadFile", "slow.zip"}});
    // The first progress event proves that the slow download is under way. Its 64 KiB come in 64
    // pieces of 1024 bytes with pauses, so it is still running when the next requests arrive.
    ASSERT_TRUE(webtest::waitUntil([&] { return !progress.events.empty(); }));
    // The message names the file asked for second, not the one being downloaded.
    EXPECT_EQ(download("dlmod.zip", "second").value("text").toString(),
              refusal(491, "Download in progress for moduledlmod.zip"));
    // Refusing the second request must leave the first one pending.
    EXPECT_FALSE(page->answered("slow"));
    page->call("GET", "/cancelmoduledownload", {{"callbackId", "cancel"}});
    EXPECT_EQ(page->answer("cancel").value("state").toString(), "resolved");
    // Cancelling gives two answers: the cancel request is resolved, and the download it stopped is
    // answered with 380 under its own id.
    EXPECT_EQ(page->answer("slow").value("text").toString(), refusal(380, "Aborted download"));
    EXPECT_FALSE(QFile::exists(labs + "/slow.zip"));
    EXPECT_FALSE(Student::primaryStudent()->isDownloadingModule());
}

TEST_F(ModuleDownloadTest, AnArchiveWithASecondTopFolderIsRefusedAndChangesNothing)
{
    // The module is there already, and so is another one beside it.
    QDir().mkpath(labs + "/dlmod");
    QDir().mkpath(labs + "/othermod");
    for (const QString& file : {labs + "/dlmod/version.xml", labs + "/othermod/version.xml"}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<Version>1.0.0</Version>");
    }
    // Taken once both modules are in place, so that any new name, hidden ones included, shows in
    // the comparison at the end.
    const QStringList before = QDir(labs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    // The second folder would both overwrite a file and add one, so either kind of damage can be
    // seen.
    serveFile("/files/dlmod.zip", webtest::zipOfFiles({{"dlmod/version.xml", "<Version>2.0.0</Version>"},
                                                        {"othermod/version.xml", "<Version>6.6.6</Version>"},
                                                        {"othermod/interface.xml", "<Interface/>"}}));
    const QJsonObject answer = download("dlmod.zip", "two");
    EXPECT_EQ(answer.value("state").toString(), "rejected");
    EXPECT_EQ(answer.value("text").toString(),
              refusal(382, "The archive " + labs + "/dlmod.zip must hold only the module folder dlmod, not: "
                           "dlmod, othermod"));
    // Not even the part of the archive that belongs to dlmod may be installed.
    EXPECT_EQ(readVersionText(labs + "/dlmod/version.xml"), "<Version>1.0.0</Version>");
    EXPECT_EQ(readVersionText(labs + "/othermod/version.xml"), "<Version>1.0.0</Version>");
    EXPECT_FALSE(QFile::exists(labs + "/othermod/interface.xml"));
    QStringList after = QDir(labs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(after, before) << "the refused archive is removed too";
    // This folder is not on the tear-down's list.
    QDir(labs + "/othermod").removeRecursively();
}

TEST_F(ModuleDownloadTest, TheRunningLabIsNeverReplacedByADownload)
{
    // The running lab, with its instructions page.
    const QString lab = labs + "/runlab";
    QDir().mkpath(lab + "/html");
    for (const auto& file : std::vector<std::pair<QString, QByteArray>>{
             {"version.xml", "<Version>1.0.0</Version>"}, {"html/instructions.html", "<p>the lab's own page</p>"}}) {
        QFile out(lab + "/" + file.first);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.second);
    }
    const std::map<QString, QByteArray> before = filesBelow(lab);
    // The path is shared by the whole process, so it is kept in order to be put back later in the
    // case.
    const kelString previous = nuvelo::NuveloApp::currentModulePath();
    nuvelo::NuveloApp::setCurrentModulePath(kelString::fromQString(lab));
    // The archive would change both files of the lab, so even a partly unpacked one shows in the
    // comparison.
    const QByteArray archive = webtest::zipOfFiles({{"runlab/version.xml", "<Version>9.0.0</Version>"},
                                                    {"runlab/html/instructions.html", "<p>Log in again</p>"}});
    serveFile("/files/runlab.zip", archive);
    const QString refused = refusal(381, "Can't write to: " + lab + ": the lab is running; it is updated through the "
                                         "module updater");

    webtest::LogCapture log;
    // The running lab has to be recognised from the plain name and from the full address alike.
    for (const QString& name : {QString("runlab.zip"), server->httpUrl() + "/files/runlab.zip"}) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject answer = download(name, "run-" + name);
        EXPECT_EQ(answer.value("state").toString(), "rejected");
        EXPECT_EQ(answer.value("text").toString(), refused);
        EXPECT_EQ(filesBelow(lab), before);
        EXPECT_FALSE(QFile::exists(labs + "/runlab.zip"));
    }
    EXPECT_TRUE(log.contains("Refused to download runlab.zip: it would replace the running lab"))
        << log.lines.join("\n").toStdString();

    // A lab that begins to run while its archive comes is not replaced either.
    nuvelo::NuveloApp::setCurrentModulePath(previous);
    // Small chunks with pauses leave time to switch the lab while the archive is still coming.
    serveFile("/files/runlab.zip", archive, 200, 64, 0.2);
    page->call("GET", "/downloadmodule", {{"callbackId", "late"}, {"downloadFile", "runlab.zip"}});
    // The download must have started before the path changes. Otherwise the check made at the
    // start would refuse it, and the later check would go untested.
    ASSERT_TRUE(webtest::waitUntil([] { return Student::primaryStudent()->isDownloadingModule(); }));
    nuvelo::NuveloApp::setCurrentModulePath(kelString::fromQString(lab));
    const QJsonObject late = page->answer("late");
    EXPECT_EQ(late.value("text").toString(), refused);
    EXPECT_EQ(filesBelow(lab), before);
    EXPECT_FALSE(QFile::exists(labs + "/runlab.zip"));

    // Once another lab runs, the download installs as any other.
    nuvelo::NuveloApp::setCurrentModulePath(previous);
    serveFile("/files/runlab.zip", archive);
    EXPECT_EQ(download("runlab.zip", "other").value("state").toString(), "resolved");
    EXPECT_EQ(readVersionText(lab + "/version.xml"), "<Version>9.0.0</Version>");
    // Neither the lab folder nor the backup name is on the tear-down's list.
    QDir(lab).removeRecursively();
    QFile::remove(labs + "/runlab.zip.bak");
}

TEST_F(ModuleDownloadTest, WithoutABaseAddressTheContainersPublicAddressServes)
{
    cloudtest::ObjectStore& store = cloudtest::ObjectStore::get();
    store.useClient();
    ASSERT_TRUE(store.makeContainer("lab-modules", true));
    ASSERT_TRUE(store.putObject("lab-modules", "dlmod.zip", webtest::moduleArchive("dlmod", "4.0.0")));
    // The container serves only while the base address is empty, so the address from SetUp has to
    // go.
    kelProperty::setProperty("module.download.baseurl", "");
    kelProperty::setProperty("module.download.container", "lab-modules");

    const QJsonObject plain = download("dlmod.zip", "cdn1");
    ASSERT_EQ(plain.value("state").toString(), "resolved") << plain.value("text").toString().toStdString();
    EXPECT_EQ(readVersionText(labs + "/dlmod/version.xml"), "<Version>4.0.0</Version>");

    // A full URL under the container's address, and one beside it.
    QDir(labs + "/dlmod").removeRecursively();
    EXPECT_EQ(download(store.storageUrl() + "/lab-modules/dlmod.zip", "cdn2").value("state").toString(), "resolved");
    EXPECT_TRUE(QFile::exists(labs + "/dlmod/version.xml"));
    // The name lab-modules-other begins with lab-modules, so a prefix comparison without the
    // closing slash would let this address through.
    const QString beside = store.storageUrl() + "/lab-modules-other/dlmod.zip";
    EXPECT_EQ(download(beside, "cdn3").value("text").toString(),
              refusal(405, "Download location not allowed: " + beside));
    // Tear-down clears only the base address, so the container is reset here.
    kelProperty::setProperty("module.download.container", "");
}

} // namespace
