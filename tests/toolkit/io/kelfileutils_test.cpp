/*
 * Runs the file helpers on real files: removing, making, copying and renaming paths, listing and
 * finding files, and telling why a path is absent or whether it lies inside a folder. Each test
 * builds a small tree in a temporary folder of its own, calls a helper, and checks the result and
 * often what is left on disk. Paths are given relative to that folder and made absolute by the
 * fixture. Several tests use links, missing folders or a file size limit to force the less common
 * outcomes.
 */
#include "toolkit/io/kelfileutils.h"

#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Names = kelStringVector;

// The framework makes a new fixture for each test, so tests do not see each other's files. The
// QTemporaryDir member deletes the tree when the fixture is destroyed.
class KelFileUtilsTest : public ::testing::Test
{
protected:
    kelString at(const char* rel) const { return kelString::fromQString(dir.path()) + "/" + rel; }

    // The parent folders are made first, because opening a QFile creates the file but not the
    // folders above it. The file is closed when f goes out of scope, so its bytes are on disk once
    // this returns. A failing ASSERT leaves only this helper, and the calling test runs on.
    void put(const char* rel, const QByteArray& bytes = "x") const
    {
        const kelString p = at(rel);
        QDir().mkpath(QFileInfo(p.toQString()).path());
        QFile f(p.toQString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray bytesOf(const char* rel) const
    {
        QFile f(at(rel).toQString());
        // The marker text keeps a missing file from looking like an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QStringList entries(const char* rel = "") const
    {
        // Hidden entries are listed too, so a leftover dot file would make a comparison fail.
        // Sorting by name gives the lists a fixed order.
        return QDir(at(rel).toQString()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                   QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(KelFileUtilsTest, RemovePath)
{
    EXPECT_FALSE(kelFileUtils::removePath(at("missing")));
    put("f.txt");
    EXPECT_TRUE(kelFileUtils::removePath(at("f.txt")));
    EXPECT_FALSE(kelFileUtils::fileExists(at("f.txt")));
    put("tree/a/b.txt");
    put("tree/.hidden");
    EXPECT_TRUE(kelFileUtils::removePath(at("tree")));
    EXPECT_FALSE(kelFileUtils::fileExists(at("tree")));

    // A link to a folder goes; the folder it points to stays.
    put("kept/inside.txt");
    ASSERT_TRUE(QFile::link(at("kept").toQString(), at("link").toQString()));
    EXPECT_TRUE(kelFileUtils::removePath(at("link")));
    EXPECT_EQ(bytesOf("kept/inside.txt"), "x");
}

TEST_F(KelFileUtilsTest, MakePath)
{
    put("exists/keep.txt");
    EXPECT_TRUE(kelFileUtils::makePath(at("exists")));
    EXPECT_EQ(entries("exists"), QStringList{"keep.txt"});
    EXPECT_TRUE(kelFileUtils::makePath(at("a/b/c")));
    EXPECT_TRUE(kelFileUtils::isFolder(at("a/b/c")));
    // keep.txt is a file, so no folder can be made below it.
    EXPECT_FALSE(kelFileUtils::makePath(at("exists/keep.txt/sub")));
}

TEST_F(KelFileUtilsTest, CopyFolderToNewTarget)
{
    put("src/a.txt", "A");
    put("src/sub/b.txt", "B");
    put("src/.hidden", "H");
    EXPECT_FALSE(kelFileUtils::copyFolder(at("missing"), at("dst"), false));
    // The parent folder "new" does not exist yet; the copy has to make it.
    EXPECT_TRUE(kelFileUtils::copyFolder(at("src"), at("new/dst"), false));
    EXPECT_EQ(bytesOf("new/dst/a.txt"), "A");
    EXPECT_EQ(bytesOf("new/dst/sub/b.txt"), "B");
    // Copying skips hidden files, whereas removePath takes them away with the rest of the tree.
    EXPECT_FALSE(kelFileUtils::fileExists(at("new/dst/.hidden")));
}

TEST_F(KelFileUtilsTest, CopyFolderOntoExistingTarget)
{
    put("src/a.txt", "new A");
    put("dst/a.txt", "old A");
    put("dst/only-in-target.txt");
    // Without the overwrite flag an existing target is refused and left as it was.
    EXPECT_FALSE(kelFileUtils::copyFolder(at("src"), at("dst"), false));
    EXPECT_EQ(bytesOf("dst/a.txt"), "old A");

    // Overwriting replaces the folder as a whole and does not merge: a file found only in the old
    // target is gone afterwards.
    EXPECT_TRUE(kelFileUtils::copyFolder(at("src"), at("dst"), true));
    EXPECT_EQ(bytesOf("dst/a.txt"), "new A");
    EXPECT_FALSE(kelFileUtils::fileExists(at("dst/only-in-target.txt")));
    EXPECT_EQ(entries(), (QStringList{"dst", "src"}));  // no staging or backup folder left
}

TEST_F(KelFileUtilsTest, FailedOverwriteKeepsTheOldTarget)
{
    // At 5000 bytes this file is well over the limit of 64 set below, so its copy cannot be
    // completed. It has to be written before the limit is in force.
    put("src/big.bin", QByteArray(5000, 'b'));
    put("dst/a.txt", "old A");
    bool limited = false, copied = true;
    {
        // The limit object lives only in this block. The results are carried out in variables, so
        // the checks and the disk reads they need run after it is destroyed.
        FileSizeLimit limit(64);
        limited = limit.active();
        copied = kelFileUtils::copyFolder(at("src"), at("dst"), true);
    }
    ASSERT_TRUE(limited);
    EXPECT_FALSE(copied);
    EXPECT_EQ(entries("dst"), QStringList{"a.txt"});
    EXPECT_EQ(bytesOf("dst/a.txt"), "old A");
    // The failed copy must also clear away its own working folders next to the target.
    EXPECT_EQ(entries(), (QStringList{"dst", "src"}));
}

TEST_F(KelFileUtilsTest, CopyFolderRefusesATargetInsideTheSource)
{
    put("src/a.txt");
    EXPECT_FALSE(kelFileUtils::copyFolder(at("src"), at("src/copy"), false));
    // The folder x does not exist, but "src/./x/../copy" still comes down to src/copy, so the
    // refusal cannot rest on comparing the path as typed. The overwrite flag does not lift it.
    EXPECT_FALSE(kelFileUtils::copyFolder(at("src"), at("src/./x/../copy"), true));
    EXPECT_EQ(entries("src"), QStringList{"a.txt"});
}

TEST_F(KelFileUtilsTest, CopyFolderStopsAtLinkCycles)
{
    put("src/a.txt");
    // The link points back to its own parent, so following it would lead through src/loop/loop and
    // so on without end.
    ASSERT_TRUE(QFile::link(at("src").toQString(), at("src/loop").toQString()));
    EXPECT_FALSE(kelFileUtils::copyFolder(at("src"), at("dst"), false));
    // The call reports failure, yet a.txt has been copied: files copied into a new target stay
    // there when this copy fails.
    EXPECT_EQ(bytesOf("dst/a.txt"), "x");
}

TEST_F(KelFileUtilsTest, IsFolderWritableLeavesNothingBehind)
{
    // The check for writing must not touch a file that already has this name, so both the name and
    // the bytes are compared afterwards.
    put("w/testwrite.file", "the user's own file");
    EXPECT_TRUE(kelFileUtils::isFolderWritable(at("w")));
    EXPECT_EQ(entries("w"), QStringList{"testwrite.file"});
    EXPECT_EQ(bytesOf("w/testwrite.file"), "the user's own file");
    EXPECT_FALSE(kelFileUtils::isFolderWritable(at("missing")));
    EXPECT_FALSE(kelFileUtils::isFolderWritable(at("w/testwrite.file")));
}

TEST_F(KelFileUtilsTest, ListFiles)
{
    put("l/a.xml");
    put("l/b.XML");
    put("l/c.txt");
    put("l/dxml");
    put("l/.hidden.xml");
    put("l/sub/e.xml");
    // The filter is a comma-separated list of name endings and is case-sensitive, so b.XML is left
    // out. The hidden file and the one inside sub are not listed either.
    EXPECT_EQ(kelFileUtils::listFiles(at("l"), true, ".xml,.txt", false), (Names{"a.xml", "c.txt"}));
    // Without the dot the filter is still just an ending, so dxml matches as well.
    EXPECT_EQ(kelFileUtils::listFiles(at("l"), true, "xml", false), (Names{"a.xml", "dxml"}));
    EXPECT_EQ(kelFileUtils::listFiles(at("l"), true, "", false), (Names{"a.xml", "b.XML", "c.txt", "dxml"}));
    // The second argument asks for files and the last one for folders. Here only folders are
    // wanted, which leaves sub.
    EXPECT_EQ(kelFileUtils::listFiles(at("l"), false, "", true), (Names{"sub"}));
    EXPECT_EQ(kelFileUtils::listFiles(at("l"), true, "", true), (Names{"a.xml", "b.XML", "c.txt", "dxml", "sub"}));
    EXPECT_TRUE(kelFileUtils::listFiles(at("missing"), true, "", true).empty());

    EXPECT_TRUE(kelFileUtils::hasFiles(at("l"), false));
    put("onlysub/sub/x");
    // onlysub has no file directly in it, just the folder sub with x inside, so the answer depends
    // on the flag.
    EXPECT_FALSE(kelFileUtils::hasFiles(at("onlysub"), false));
    EXPECT_TRUE(kelFileUtils::hasFiles(at("onlysub"), true));
}

TEST_F(KelFileUtilsTest, FindFileTakesTheFirstExistingPath)
{
    put("b/name.xml");
    put("c/s2/name.xml");
    const kelString a = at("a"), b = at("b"), c = at("c");
    kelString found = "untouched";
    // Folder a was never made; the search passes over it and finds the file in b.
    EXPECT_TRUE(kelFileUtils::findFile("name.xml", a + "," + b, "", &found));
    EXPECT_EQ(found, b + "/name.xml");
    // The third argument lists subfolders to try below the search folders. Neither a nor c/s1
    // exists, so c/s2 gives the match.
    EXPECT_TRUE(kelFileUtils::findFile("name.xml", a + "," + c, "s1,s2", &found));
    EXPECT_EQ(found, c + "/s2/name.xml");
    found = "untouched";
    EXPECT_FALSE(kelFileUtils::findFile("other.xml", a + "," + b, "", &found));
    // A failed search must not change the caller's string.
    EXPECT_EQ(found, "untouched");
    EXPECT_TRUE(kelFileUtils::findFile("name.xml", b, ""));
}

TEST_F(KelFileUtilsTest, ExpandPathList)
{
    put("e/one.txt");
    put("e/two.txt");
    put("e/.hidden");
    put("e/sub/three.txt");
    const kelString folder = at("e");
    const kelString missing = at("missing.txt");
    // A folder is replaced by its visible files, without going into sub, while a path that does
    // not exist is passed on unchanged.
    EXPECT_EQ(kelFileUtils::expandPathList(folder + "," + missing),
              (kelStringVector{folder + "/one.txt", folder + "/two.txt", missing}));
}

TEST_F(KelFileUtilsTest, FolderContainsText)
{
    put("s/a.log", "x then y\n");
    put("s/b.txt", "y then x\n");
    // The order of the two texts counts. The .txt filter leaves only b.txt, where y comes before
    // x, so nothing matches; with no filter a.log has them in the right order.
    EXPECT_FALSE(kelFileUtils::folderContainsText(at("s"), ".txt", "x", "y"));
    EXPECT_TRUE(kelFileUtils::folderContainsText(at("s"), "", "x", "y"));
    EXPECT_FALSE(kelFileUtils::folderContainsText(at("missing"), "", "x", "y"));
}

TEST_F(KelFileUtilsTest, SmallQueries)
{
    put("r/old.txt", "R");
    EXPECT_TRUE(kelFileUtils::renameFile(at("r/old.txt"), at("r/new.txt")));
    EXPECT_EQ(bytesOf("r/new.txt"), "R");
    // old.txt has already been renamed, so the source is missing.
    EXPECT_FALSE(kelFileUtils::renameFile(at("r/old.txt"), at("r/other.txt")));
    EXPECT_TRUE(kelFileUtils::fileExists(at("r")));
    EXPECT_TRUE(kelFileUtils::isFolder(at("r")));
    EXPECT_FALSE(kelFileUtils::isFolder(at("r/new.txt")));
    EXPECT_TRUE(kelFileUtils::removeFolder(at("r")));
    EXPECT_FALSE(kelFileUtils::fileExists(at("r")));
    EXPECT_EQ(kelFileUtils::tempPath(), kelString::fromQString(QDir::tempPath()));
    EXPECT_EQ(kelFileUtils::homePath(), kelString::fromQString(QDir::homePath()));
}

// What is missing on the way to a path, said as the user would look for it:
// the first folder that is not there, a file where a folder should be, or
// the file itself.
TEST_F(KelFileUtilsTest, AbsenceReasonNamesTheFirstMissingFolder)
{
    put("lab/html/page.html");
    put("lab/notes");
    // isFolder says what the path should be, and it changes the wording: a missing file in an
    // existing folder gives "it does not exist", a missing folder is named in full. For
    // labs/x/y/page.html the reason stops at labs, the topmost gap. "lab/html/../htmll" is reduced
    // to lab/htmll before it is named. A path that exists and is of the right kind gives an empty
    // reason.
    struct Case {
        const char* rel;
        bool isFolder;
        kelString reason;
    } const cases[] = {
        {"lab/html/page.html", false, ""},
        {"lab/html", true, ""},
        {"lab/html/other.html", false, "it does not exist"},
        {"lab/htmll/page.html", false, "the folder " + at("lab/htmll") + " does not exist"},
        {"labs/x/y/page.html", false, "the folder " + at("labs") + " does not exist"},
        {"lab/Section_9", true, "the folder " + at("lab/Section_9") + " does not exist"},
        {"lab/notes/page.html", false, at("lab/notes") + " is a file, not a folder"},
        {"lab/notes", true, at("lab/notes") + " is a file, not a folder"},
        {"lab/html/../htmll/./page.html", false, "the folder " + at("lab/htmll") + " does not exist"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelFileUtils::absenceReason(at(c.rel), c.isFolder), c.reason) << c.rel;
    EXPECT_EQ(kelFileUtils::absenceReason(""), kelString());
    // The note beside a message that already says "does not exist".
    EXPECT_EQ(kelFileUtils::absenceNote(at("lab/html/other.html")), kelString());
    EXPECT_EQ(kelFileUtils::absenceNote(at("lab/html/page.html")), kelString());
    // The note adds something only when a folder on the way is missing; then it is the same reason
    // in brackets, with a leading space so it can follow a message.
    EXPECT_EQ(kelFileUtils::absenceNote(at("lab/htmll/page.html")),
              " (the folder " + at("lab/htmll") + " does not exist)");
}

TEST_F(KelFileUtilsTest, IsPathInFolder)
{
    put("base/data/file.txt");
    put("outside/secret.txt");
    ASSERT_TRUE(QFile::link(at("outside").toQString(), at("base/escape").toQString()));
    // "nowhere" is never made, so this link has no target. A path through it must count as
    // outside.
    ASSERT_TRUE(QFile::link(at("nowhere").toQString(), at("base/dangling").toQString()));
    const kelString base = at("base");
    struct Case { kelString path; bool inside; };
    // Links are followed before ".." is applied. For base/escape/../outside/secret.txt, tidying
    // the text first would give base/outside/secret.txt, which looks inside; following escape to
    // the outside folder and then going up gives outside/secret.txt, which is not. Parts that do
    // not exist yet are allowed, as long as the path stays below the base.
    const Case cases[] = {
        {at("base/data/file.txt"), true},
        {at("base"), true},
        {at("base/not/yet/made.txt"), true},
        {at("base/data/../data/file.txt"), true},
        {at("base/../outside/secret.txt"), false},
        {at("base/data/../../outside"), false},
        {at("base/escape/secret.txt"), false},       // a link out of the folder
        {at("base/escape/../outside/secret.txt"), false},  // ".." after a link goes up from its target
        {at("base/dangling/x"), false},
        {at("basement/x"), false},                   // a name that only starts like the folder
        {at("base/missing/../../outside"), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelFileUtils::isPathInFolder(c.path, base), c.inside) << c.path.constData();

    // Relative paths count from the working folder.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base.toQString()));
    EXPECT_TRUE(kelFileUtils::isPathInFolder("data/file.txt", base));
    EXPECT_FALSE(kelFileUtils::isPathInFolder("../outside", base));
    // The working folder belongs to the whole process, and the fixture is about to delete this
    // one. The two checks above are EXPECTs, which do not leave the function, so the old folder is
    // restored even when they fail.
    QDir::setCurrent(saved);
}

} // namespace
