// The content file helpers: the folder copy with its lists and flags, the
// scene list and the merge of tag maps.
#include "tests/tools/authoringfolder.h"

#include "tools/authoring/copydir.h"
#include "tools/authoring/preparechapter.h"

#include "toolkit/io/keloutputstream.h"

#include <QRegularExpression>

namespace {

// The tests build paths as QString, while the tools' functions take kelString.
kelString k(const QString& text)
{
    return kelString::fromQString(text);
}

// One call of copyDir: the two pattern lists, the three flags and the state of the destination
// afterwards.
struct CopyCase
{
    const char* what;
    const char* include;
    const char* exclude;
    bool overwriteFolders;
    bool overwriteFiles;
    bool recurse;
    QStringList expected; // files of the destination afterwards
    QByteArray keptText;  // "d/old.txt" afterwards, empty when it is gone
};

TEST(CopyDir, ListsAndFlags)
{
    // The include list filters files, not folders: with "*.png" the folder cache.svn is still
    // entered and its inside.png copied. The exclude list applies to both, so "*.svn" drops
    // logo.svn as well as that folder. An empty include list lets every file through.
    const std::vector<CopyCase> cases = {
        {"svn excluded at every depth", "*.*", "*.svn", false, true, true,
         {"logo.png", "old.txt", "sub/icon.png"}, "copied\n"},
        {"overwritten folder loses its own files", "*.png", "", true, true, true,
         {"cache.svn/inside.png", "logo.png", "sub/icon.png"}, ""},
        {"kept files stay as they were", "*.txt", "", false, false, false, {"old.txt"}, "destination only\n"},
        {"no recursion makes no sub-folder", "", "", false, true, false, {"logo.png", "logo.svn", "old.txt"},
         "copied\n"},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        AuthoringFolder folder;
        const QString source = folder.copyFixture("modules/common/images/all", "s");
        folder.write("s/old.txt", "copied\n");
        // The same name with another text on each side tells the outcomes apart: "copied" means
        // overwritten, "destination only" means kept, and nothing means that the folder was
        // replaced without a new old.txt.
        folder.write("d/old.txt", "destination only\n");
        kelString log;
        kelStringOutputStream stream(&log);
        EXPECT_TRUE(nuvelo::copyDir(c.overwriteFolders, c.overwriteFiles, k(source), k(folder.file("d")),
                                    c.include, c.exclude, c.recurse, stream));
        EXPECT_EQ(folder.files("d"), c.expected);
        EXPECT_EQ(folder.read("d/old.txt"), c.keptText);
    }
}

TEST(CopyDir, MathJaxFolderOfTheLibraryIsLeftOut)
{
    AuthoringFolder folder;
    // Copied to a path ending in js/lib on purpose. The pattern "*js/lib/MathJax*" contains
    // slashes and is matched against the path, so under another folder name it would exclude
    // nothing. The comma separates the two patterns.
    const QString source = folder.copyFixture("modules/common/js/lib", "common/js/lib");
    kelString log;
    kelStringOutputStream stream(&log);
    EXPECT_TRUE(nuvelo::copyDir(false, true, k(source), k(folder.file("m/js/lib")), "*.*", "*.svn,*js/lib/MathJax*",
                                true, stream));
    EXPECT_EQ(folder.files("m"), QStringList({"js/lib/require.js"}));
}

// With -overwritedirs the destination loses the files it had, so a wrong destination could cost
// far more than a failed copy. Each case must stop with 1 before anything is removed.
TEST(CopyDir, RefusesToOverwriteFoldersThatHoldMore)
{
    AuthoringFolder folder;
    folder.write("home/notes.txt", "mine\n");
    folder.write("src/a.txt", "a\n");
    const QString home = folder.file("home");
    struct Case
    {
        const char* what;
        QString destination;
        const char* error;
    };
    const char* const refused = "ERROR: Refusing to overwrite directory: ";
    // The second case names the home folder by a path that differs as text, so comparing the
    // strings is not enough. The source itself gets the message about copying into the source, not
    // the one about overwriting.
    const Case cases[] = {
        {"the home folder", home, refused},
        {"the home folder written another way", home + "/../home/", refused},
        {"the source itself", folder.file("src"), "ERROR: Destination directory is the source directory or lies inside it: "},
        {"a folder above the source", folder.path(), refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Started as a program of its own so that HOME can point into the test's folder. The real
        // home folder is not involved.
        const ToolOutcome run = folder.run(
            {"copy_dir", "-src", folder.file("src"), "-dest", c.destination, "-overwritedirs", "-include", "*"},
            {"HOME=" + home});
        EXPECT_EQ(run.exitCode, 1);
        // The message repeats the destination as it was given, including the "/../" and the final
        // slash.
        EXPECT_TRUE(run.out.contains(c.error + c.destination + "\n"))
            << run.out.toStdString();
        EXPECT_EQ(folder.files(), QStringList({"home/notes.txt", "src/a.txt"}));
    }
}

TEST(CopyDir, ToolCopiesAndReportsEachFile)
{
    AuthoringFolder folder;
    const QString source = folder.copyFixture("modules/common/images/all", "s");
    // Neither -include nor -overwritedirs is given, so this also covers a run with no include list
    // and the "overwrite dirs: NO" line in the report.
    const ToolOutcome run = folder.run(
        {"copy_dir", "-src", source, "-dest", folder.file("d"), "-exclude", "*.svn", "-recurse", "-overwritefiles"});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(folder.files("d"), QStringList({"logo.png", "sub/icon.png"}));
    EXPECT_TRUE(run.out.startsWith("Copying files/directories:\n\tsource path: " + source + "\n"));
    EXPECT_TRUE(run.out.contains("\toverwrite dirs: NO\n\toverwrite files: YES\n\trecurse: YES\n\n"));
    EXPECT_TRUE(run.out.contains("*** *.svn " + source + "/logo.png\n\tlogo.png\n"));
}

TEST(CopyDir, DestinationThatCannotBeMadeFails)
{
    AuthoringFolder folder;
    folder.write("src/a.txt", "a\n");
    // A plain file cannot have a folder below it, so creating blocked/d must fail whatever rights
    // the test runs with.
    folder.write("blocked", "a file where the folder should go\n");
    kelString log;
    kelStringOutputStream stream(&log);
    EXPECT_FALSE(nuvelo::copyDir(false, true, k(folder.file("src")), k(folder.file("blocked/d")), "", "", false,
                                 stream));
    EXPECT_TRUE(QByteArray(log).contains(k("ERROR: Unable to create destination directory: " + folder.file("blocked/d") + "\n")));
}

// What a copy could not write is reported on a line of its own and counted,
// at any depth; the copy goes on, and copyDir's own answer stays true.
TEST(CopyDir, WhatCannotBeWrittenIsReportedAndCounted)
{
    // Shadows nothing outside this test; the two cases block a file and a sub-folder in turn, each
    // with something of the wrong kind in its place.
    struct Case
    {
        const char* what;
        const char* blocker;  // made in the destination before the copy
        const char* message;  // %1 the source, %2 the destination
        QStringList copied;   // files of the destination afterwards
    };
    // In the first case logo.png is a folder in the destination, so the file of that name cannot
    // be written, while sub/icon.png still arrives. In the second, sub is a file, so nothing below
    // it is copied.
    const Case cases[] = {
        {"a folder where a file goes", "d/logo.png/old.txt",
         "\tERROR: Unable to copy file %1/logo.png to %2/logo.png (",
         {"logo.png/old.txt", "old.txt", "sub/icon.png"}},
        {"a file where a sub-folder goes", "d/sub",
         "ERROR: Unable to create destination directory: %2/sub\n", {"logo.png", "old.txt", "sub"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AuthoringFolder folder;
        const QString source = folder.copyFixture("modules/common/images/all", "s");
        folder.write("s/old.txt", "copied\n");
        folder.write(c.blocker, "in the way\n");
        kelString log;
        kelStringOutputStream stream(&log);
        const nuvelo::FolderCopy copy = nuvelo::copyFolder(false, true, k(source), k(folder.file("d")), "*.*",
                                                           "*.svn", true, stream);
        EXPECT_TRUE(copy.ran);
        // A sub-folder that cannot be made counts once. The icon.png inside it is not counted as a
        // second failure.
        EXPECT_EQ(copy.failed, 1);
        EXPECT_FALSE(copy.complete());
        // The first message stops at the opening bracket, because the reason after it comes from
        // the system.
        EXPECT_TRUE(QString::fromUtf8(log).contains(QString(c.message).replace("%1", source).replace("%2", folder.file("d"))))
            << log.constData();
        EXPECT_EQ(folder.files("d"), c.copied);
        EXPECT_EQ(folder.read("d/old.txt"), "copied\n");
    }
}

TEST(CopyDir, ToolErrorsEndTheirLines)
{
    AuthoringFolder folder;
    const QString source = folder.copyFixture("modules/common/images/all", "s");
    folder.write("d/logo.png/old.txt", "in the way\n");
    // The tool's exit code is copyDir's answer: a file that was not copied
    // is reported, not failed on.
    const ToolOutcome blocked = folder.run({"copy_dir", "-src", source, "-dest", folder.file("d"), "-include", "*.png",
                                          "-overwritefiles"});
    EXPECT_EQ(blocked.exitCode, 0) << blocked.out.toStdString();
    // The paths are escaped, since their dots and the brackets mean something else in a pattern.
    // The reason may be any text within one line; the pattern then requires its closing bracket
    // and an empty line.
    EXPECT_TRUE(blocked.out.contains(QRegularExpression(
        QRegularExpression::escape("\tERROR: Unable to copy file " + source + "/logo.png to " + folder.file("d") +
                                   "/logo.png (") +
        "[^\n]+\\)\n\n")))
        << blocked.out.toStdString();

    // In contrast to the blocked file, a missing source is an error of the call itself: exit code
    // 1, with the usage text starting on a new line after the message.
    const ToolOutcome missing = folder.run({"copy_dir", "-src", folder.file("none"), "-dest", folder.file("d")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.contains("ERROR: Source directory does not exist: " + folder.file("none") +
                                     "\nUsage: path_to_Quorridge copy_dir "))
        << missing.out.toStdString();
}

// Section_0 may be missing, but from the first section found the numbers must run on without a
// gap.
TEST(BuildSceneList, SectionsFromOneOnOrFromZeroUpToTheFirstGap)
{
    struct Case
    {
        const char* what;
        QStringList sections;
        QStringList experiments;
    };
    // With 0 and 2, the search finds 0, misses 1 and stops, so Section_2 is left out although its
    // file exists. With 1 and 2, the missing 0 does not count as a gap.
    const Case cases[] = {
        {"1 and 2 without 0", {"Section_1", "Section_2"}, {"Section_1", "Section_2"}},
        {"0 and 2 without 1", {"Section_0", "Section_2"}, {"Section_0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AuthoringFolder folder;
        // The root element is called Any here and Scenes elsewhere: the scenes are found whatever
        // the root's name is.
        for (const QString& section : c.sections)
            folder.write("m/" + section + "/scenes.xml", "<Any><Scene><Id>" + section.toUtf8() + "</Id></Scene></Any>\n");
        EXPECT_TRUE(nuvelo::PrepareChapter::buildSceneList(k(folder.file("m"))));
        QByteArray expected = "<SceneList>\n";
        for (const QString& section : c.experiments)
            expected += "\t<Scene>\n\t\t<Id>" + section.toUtf8() + "</Id>\n\t\t<Experiment>" + section.toUtf8() +
                        "</Experiment>\n\t</Scene>\n";
        expected += "</SceneList>\n";
        EXPECT_EQ(folder.read("m/scene_list.xml"), expected);
    }
    AuthoringFolder empty;
    // Without any section the result is false and no empty list is left behind. The path ends in a
    // slash here, unlike the one above.
    EXPECT_FALSE(nuvelo::PrepareChapter::buildSceneList(k(empty.path() + "/")));
    EXPECT_EQ(empty.files(), QStringList());
}

// A section's scenes declared ISO-8859-1: the list, written without a
// declaration (so UTF-8), holds the letter, not the Latin-1 byte.
TEST(BuildSceneList, ScenesInAnotherEncodingAreListedInUtf8)
{
    AuthoringFolder folder;
    // The byte e4 is the letter ä in ISO-8859-1. Copied unchanged into the list it would be
    // invalid UTF-8; the expected c3 a4 is the same letter converted.
    folder.write("m/Section_1/scenes.xml",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Scenes><Scene><Id>W\xe4ld</Id></Scene></Scenes>\n");
    EXPECT_TRUE(nuvelo::PrepareChapter::buildSceneList(k(folder.file("m"))));
    EXPECT_EQ(folder.read("m/scene_list.xml"),
              "<SceneList>\n\t<Scene>\n\t\t<Id>W\xc3\xa4ld</Id>\n\t\t<Experiment>Section_1</Experiment>\n\t</Scene>\n"
              "</SceneList>\n");
}

TEST(MergeTagFilenameMaps, CopiesTheEntriesOfMapsOnly)
{
    AuthoringFolder folder;
    folder.write("a.xml", "<Tag-FilenameMap>\n\t<TagFile> <Tag>intro</Tag> <File>intro.html</File> </TagFile>\n</Tag-FilenameMap>\n");
    // Has entries of the right shape under another root element, so it is the root's name that
    // decides whether a file is taken.
    folder.write("b.xml", "<OtherRoot>\n\t<TagFile> <Tag>no</Tag> <File>no.html</File> </TagFile>\n</OtherRoot>\n");
    folder.write("c.xml", "<Tag-FilenameMap>\n\t<TagFile> <Tag>more</Tag> <File>more.html</File> </TagFile>\n</Tag-FilenameMap>\n");
    // The missing file in the middle does not make the merge fail, and c.xml after it is still
    // read.
    EXPECT_TRUE(nuvelo::PrepareChapter::mergeTagFilenameMaps(
        {k(folder.file("a.xml")), k(folder.file("b.xml")), k(folder.file("missing.xml")), k(folder.file("c.xml"))},
        k(folder.file("merged.xml"))));
    const QByteArray merged = folder.read("merged.xml");
    EXPECT_TRUE(merged.startsWith("<Tag-FilenameMap>")) << merged.toStdString();
    EXPECT_TRUE(merged.contains("intro.html"));
    EXPECT_TRUE(merged.contains("more.html"));
    EXPECT_FALSE(merged.contains("no.html"));
    // The entries keep the order in which the files were passed.
    EXPECT_LT(merged.indexOf("intro.html"), merged.indexOf("more.html"));
}

} // namespace
