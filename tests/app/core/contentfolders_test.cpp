// The one folder rule of paths from content: which paths a read or a write
// may reach, and that every other kind of path (empty, a root itself, a
// macro, a climb or a link out of the roots) is refused.
#include "app/core/contentfolders.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using nuvelo::ContentFolders::Use;
// The origin used by most tests here. The origin decides which roots apply, and the test of roots
// by origin below shows how much narrower they are for pages and downloaded modules.
constexpr nuvelo::Action::Origin kInstalled = nuvelo::Action::Origin::InstalledContent;

// Gives each test its own tree of folders on disk and makes them the roots in force. The user
// folder is not set here; the test that needs one sets it and calls setRoots again.
class ContentFolderRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        top = kelString::fromQString(root.path());
        roots.download = top + "/download";
        roots.temp = top + "/temp";
        roots.base = top + "/base";
        // The module lies inside the base folder's labs, so its neighbours, such as lab2, can be
        // reached for reading through the labs root.
        roots.module = top + "/base/labs/lab1";
        // The base folder comes into being as a parent of the module. The outside folder is a
        // sibling of the roots and belongs to none of them, which makes it the target for climbs
        // and links that must be refused.
        for (const kelString& folder : kelStringVector{roots.download, roots.temp, roots.module, top + "/outside"})
            ASSERT_TRUE(kelFileUtils::makePath(folder));
        nuvelo::ContentFolders::setRoots(&roots);
    }
    // Takes the explicit roots back before the struct and its temporary folder are destroyed, so
    // that no later test works with folders that are gone.
    void TearDown() override { nuvelo::ContentFolders::setRoots(nullptr); }

    // Declared first, so it is destroyed last; its destructor deletes the whole tree.
    QTemporaryDir root;
    kelString top;
    nuvelo::ContentFolders::Roots roots;
};

TEST_F(ContentFolderRules, ReadsReachMoreRootsThanWrites)
{
    struct Case {
        kelString path;
        kelString read;  // the confined path for a read ("" refused)
        kelString write; // the same for a write
    };
    const kelString d = roots.download;
    const std::vector<Case> cases = {
        {d + "/a.txt", d + "/a.txt", d + "/a.txt"},
        {"  " + d + "/sub/./b.txt ", d + "/sub/b.txt", d + "/sub/b.txt"},
        {"file://" + d + "/c.txt", d + "/c.txt", d + "/c.txt"},
        {roots.temp + "/t.txt", roots.temp + "/t.txt", roots.temp + "/t.txt"},
        {roots.module + "/m.txt", roots.module + "/m.txt", ""},
        {roots.base + "/labs/lab2/x.txt", roots.base + "/labs/lab2/x.txt", ""},
        {roots.module + "/../lab2/x.txt", roots.base + "/labs/lab2/x.txt", ""},
        {roots.base + "/settings.txt", "", ""},
        {d + "/../outside/x.txt", "", ""},
        {top + "/outside/x.txt", "", ""},
        {"", "", ""},
        {"   ", "", ""},
        {"/", "", ""},
        {d, "", ""},
        {d + "/", "", ""},
        {roots.temp, "", ""},
        {roots.module, "", ""},
        {roots.base, "", ""},
        {roots.base + "/labs", "", ""},
        {d + "/$$_::DownloadDir_$$", "", ""},
        {"$$_DownloadDir_$$/x.txt", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nuvelo::ContentFolders::confinedPath(c.path, Use::Read, kInstalled), c.read) << c.path.constData();
        EXPECT_EQ(nuvelo::ContentFolders::confinedPath(c.path, Use::Write, kInstalled), c.write) << c.path.constData();
    }
}

// The last argument is the folder that a relative path starts from. Being inside the roots is
// judged on the joined and cleaned path: a/../b.txt stays in the download folder, while
// ../outside/b.txt leaves it.
TEST_F(ContentFolderRules, RelativePathsAreTakenFromTheGivenFolder)
{
    const kelString d = roots.download;
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath("a/b.txt", Use::Write, kInstalled, d), d + "/a/b.txt");
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath("a/../b.txt", Use::Write, kInstalled, d), d + "/b.txt");
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath("../outside/b.txt", Use::Write, kInstalled, d), "");
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath(".", Use::Write, kInstalled, d), "") << "the root itself";
    // A narrower list of folders than a use's roots.
    const kelStringVector moduleOnly = {roots.module};
    // This overload takes the allowed folders themselves instead of a use and an origin. The
    // download file on the next line would pass as a write for installed content, but it is
    // refused here because the list holds only the module.
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath("data.txt", moduleOnly, roots.module), roots.module + "/data.txt");
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath(d + "/data.txt", moduleOnly, roots.module), "");
}

// Qt would read a name beginning with ":" as one of its resources; from
// content it is a file name like any other, answered as the absolute path
// inside the folder it is taken from.
TEST_F(ContentFolderRules, ANameBeginningWithAColonIsAFileInsideTheFolder)
{
    const kelString d = roots.download;
    struct Case
    {
        kelString path;
        kelString confined;
    };
    // The colon counts as a folder name of its own. In the third case the first ".." only takes
    // back that ":" folder and the second leaves the download folder, so the path ends in the
    // outside folder and is refused.
    const Case cases[] = {
        {":notes.txt", d + "/:notes.txt"},
        {":/etc/passwd", d + "/:/etc/passwd"},
        {":/../../outside/x.txt", ""},
        {":", d + "/:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.constData());
        EXPECT_EQ(nuvelo::ContentFolders::confinedPath(c.path, Use::Write, kInstalled, d), c.confined);
        EXPECT_EQ(nuvelo::ContentFolders::confinedPath(c.path, Use::Read, kInstalled, d), c.confined);
    }
}

TEST_F(ContentFolderRules, LinksAreFollowedBeforeTheTest)
{
    const kelString secret = top + "/outside/secret.txt";
    ASSERT_TRUE(kelTextFile::writeTextFile(secret, "secret"));
    const QString download = roots.download.toQString();
    // QFile::link takes the target first and the name of the link second. By its text link.txt
    // lies in the download folder; only following it shows that the file is outside.
    ASSERT_TRUE(QFile::link(secret.toQString(), download + "/link.txt"));
    // Here the link is a folder on the way to the file. The new.txt asked for below does not exist
    // yet, so the folders above it have to be resolved for the write to be refused.
    ASSERT_TRUE(QFile::link(top.toQString() + "/outside", download + "/away"));
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath(roots.download + "/link.txt", Use::Read, kInstalled), "");
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath(roots.download + "/away/new.txt", Use::Write, kInstalled), "");
    // A link that stays inside the roots is followed and allowed.
    ASSERT_TRUE(QFile::link(roots.temp.toQString(), download + "/scratch"));
    // Allowed because the target is the temporary folder, itself a write root. The answer keeps
    // the path as it was given, through the link, and not the resolved one under temp.
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath(roots.download + "/scratch/x.txt", Use::Write, kInstalled),
              roots.download + "/scratch/x.txt");
}

TEST_F(ContentFolderRules, RootsFollowTheExplicitFoldersAndTheOrigin)
{
    using Origin = nuvelo::Action::Origin;
    // The user's folder lies inside the download folder, so the checks below can tell a right to
    // the one from a right to the whole of the other. The roots are set again after the change.
    roots.user = roots.download + "/u1/files";
    nuvelo::ContentFolders::setRoots(&roots);
    const kelString shared = roots.download + "/labs/sharedassets";
    // The lists are compared as vectors, so the order of the folders counts as well as their
    // presence. Of the base folder's labs, outside text gets only sharedassets and common.
    const kelStringVector outsideReads = {roots.user, roots.module, shared, roots.base + "/labs/sharedassets",
                                          roots.base + "/labs/common"};
    struct Case {
        Origin origin;
        Use use;
        kelStringVector roots;
    };
    const std::vector<Case> cases = {
        {Origin::InstalledContent, Use::Write, {roots.download, roots.temp}},
        {Origin::InstalledContent, Use::Read, {roots.download, roots.temp, roots.module, roots.base + "/labs"}},
        {Origin::CommandLine, Use::Write, {roots.download, roots.temp}},
        {Origin::UserInput, Use::Read, {roots.download, roots.temp, roots.module, roots.base + "/labs"}},
        {Origin::Page, Use::Write, {roots.user}},
        {Origin::Page, Use::Read, outsideReads},
        {Origin::DownloadedModule, Use::Write, {roots.user}},
        {Origin::DownloadedModule, Use::Read, outsideReads},
        // A lab's own files, what it saves and what is saved for the user.
        {Origin::InstalledContent, Use::LabRead, {roots.module, roots.base + "/labs", roots.download}},
        // A lab file the command line or the user named is theirs to read.
        {Origin::CommandLine, Use::LabRead, {"/"}},
        {Origin::UserInput, Use::LabRead, {"/"}},
        {Origin::InstalledContent, Use::LabWrite, {roots.module, roots.download}},
        {Origin::InstalledContent, Use::Export, {roots.download}},
        {Origin::DownloadedModule, Use::LabRead, outsideReads},
        {Origin::DownloadedModule, Use::LabWrite, {roots.user}},
        {Origin::Page, Use::Export, {roots.user}},
    };
    // On a failure the numbers of the origin and the use are printed one straight after the other.
    for (const Case& c : cases)
        EXPECT_EQ(nuvelo::ContentFolders::rootsFor(c.use, c.origin), c.roots) << int(c.origin) << int(c.use);

    // For outside text a relative path is its user's file; the rest of the
    // download folder, the temporary folder and the labs are out of reach.
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath("notes/a.txt", Use::Write, Origin::Page),
              roots.user + "/notes/a.txt");
    // The last path starts in the user's folder but climbs two levels, from u1/files to the
    // download folder, and so names the same u1.cred as the third.
    for (const kelString& path : kelStringVector{roots.download + "/a.txt", roots.download + "/u2/files/a.txt",
                                  roots.download + "/u1.cred", roots.temp + "/a.txt", shared + "/a.txt",
                                  roots.module + "/interface.xml", roots.user + "/../../u1.cred"})
        EXPECT_EQ(nuvelo::ContentFolders::confinedPath(path, Use::Write, Origin::Page), "") << path.constData();
    // Reading is wider than writing for outside text but still leaves these out. The last three
    // lie under the base folder's labs, which installed content may read as a whole.
    for (const kelString& path : kelStringVector{roots.download + "/u2/files/a.txt", roots.download + "/u1.cred",
                                  roots.temp + "/a.txt", roots.base + "/labs/kelProps.xml",
                                  roots.base + "/labs/proxy_config.xml", roots.base + "/labs/lab2/x.txt"})
        EXPECT_EQ(nuvelo::ContentFolders::confinedPath(path, Use::Read, Origin::DownloadedModule), "")
            << path.constData();
    // The same shared folder that refused a write above gives its files to a page for reading.
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath(shared + "/style.css", Use::Read, Origin::Page),
              shared + "/style.css");

    // Without a user a page writes nowhere.
    roots.user = "";
    nuvelo::ContentFolders::setRoots(&roots);
    // An empty user must mean no root at all. Were the empty text taken as a folder, "a.txt"
    // joined to it would become "/a.txt", and every absolute path would seem to lie inside it.
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath("a.txt", Use::Write, Origin::Page), "");
    EXPECT_EQ(nuvelo::ContentFolders::confinedPath("/a.txt", Use::Write, Origin::Page), "");
}

TEST_F(ContentFolderRules, DownloadedContentLiesInTheDownloadedLabs)
{
    // The fetched lab is not on disk, so the answer comes from the path alone.
    EXPECT_TRUE(nuvelo::ContentFolders::isDownloadedContent(roots.download + "/labs/fetched/interface.xml"));
    EXPECT_FALSE(nuvelo::ContentFolders::isDownloadedContent(roots.download + "/notes.txt"));
    EXPECT_FALSE(nuvelo::ContentFolders::isDownloadedContent(roots.module + "/interface.xml"));
    // The climb is resolved first: labs/../x is a folder beside labs, so the file does not count
    // although its text begins with the labs folder.
    EXPECT_FALSE(nuvelo::ContentFolders::isDownloadedContent(roots.download + "/labs/../x/interface.xml"));
}

// The one trust rule of pages: a qrc: page, or an existing file inside the
// download or the base folder's labs once links are followed.
TEST(TrustedPages, OnlyFilesInsideTheLabsFoldersAreTrusted)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString top = root.path();
    // This test has no fixture and names its folders through the shared program values, so the old
    // ones are kept here and put back at the end for the tests that follow.
    const kelString previousDownload = kelDataHolder::getDataHolderValue("DownloadDir");
    const kelString previousBase = kelDataHolder::getDataHolderValue("BaseDir");
    kelDataHolder::setProgramValue("DownloadDir", kelString::fromQString(top + "/dl"));
    kelDataHolder::setProgramValue("BaseDir", kelString::fromQString(top + "/base"));
    // The folder labs-old begins with the same letters as labs, which catches a test that compares
    // text without regard to where a folder name ends. The outside pages really exist, so their
    // refusal is due to their place and not to a missing file.
    for (const char* page : {"/dl/labs/mod/page.html", "/base/labs/mod/page.html", "/dl/labs-old/page.html",
                             "/outside/page.html", "/outside/sub/page.html"})
        ASSERT_TRUE(kelTextFile::writeTextFile(kelString::fromQString(top + QLatin1String(page)), "<html></html>"));
    ASSERT_TRUE(QFile::link(top + "/outside/page.html", top + "/dl/labs/mod/out.html"));
    ASSERT_TRUE(QFile::link(top + "/outside/sub", top + "/dl/labs/mod/away"));
    // This link leads from the download labs to the base labs. Its target is in a trusted folder
    // too, so the page stays trusted.
    ASSERT_TRUE(QFile::link(top + "/base/labs/mod/page.html", top + "/dl/labs/mod/in.html"));
    // The target is never created. The link itself lies in the right folder, but no file is left
    // once it is followed.
    ASSERT_TRUE(QFile::link(top + "/gone.html", top + "/dl/labs/mod/dangling.html"));

    struct Case {
        QUrl address;
        bool trusted;
    };
    const auto file = [&](const QString& path) { return QUrl::fromLocalFile(top + path); };
    // A folder is refused even inside the labs, as only files count. The address with three ".."
    // steps climbs from mod up to the top folder and reaches the existing outside page. The http
    // address has a path like that of a lab page, but its scheme is neither file nor qrc.
    const std::vector<Case> cases = {
        {file("/dl/labs/mod/page.html"), true},
        {file("/base/labs/mod/page.html"), true},
        {file("/dl/labs/mod/in.html"), true},
        {QUrl("qrc:/html/about.html"), true},
        {file("/dl/labs-old/page.html"), false},
        {file("/outside/page.html"), false},
        {file("/dl/labs/mod/out.html"), false},
        {file("/dl/labs/mod/away/page.html"), false},
        {file("/dl/labs/mod/dangling.html"), false},
        {file("/dl/labs/mod/missing.html"), false},
        {file("/dl/labs/mod"), false},
        {QUrl("file://" + top + "/dl/labs/mod/../../../outside/page.html"), false},
        {QUrl("http://127.0.0.1/dl/labs/mod/page.html"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nuvelo::ContentFolders::isTrustedPage(c.address), c.trusted) << c.address.toString().toStdString();
    kelDataHolder::setProgramValue("DownloadDir", previousDownload);
    kelDataHolder::setProgramValue("BaseDir", previousBase);
}

} // namespace
