// The application actions on files, folders, processes, transformations and
// archives, performed through the real action manager inside temporary
// folders; paths that leave the folders actions may use change nothing.
#include "tests/app/actions/appactions_fixture.h"

#include "tests/support/test_paths.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>

using nuvelo::Action;

namespace {

using FileActions = AppActionsTest;

TEST_F(FileActions, FileExistsSetsBothHolders)
{
    ASSERT_TRUE(kelTextFile::writeTextFile(folders.download + "/a.txt", "x"));
    // Result 0 means the question was answered, even when nothing is there; 1 means the path was
    // refused. A refused path still sets both holders to "false", so the temporary folder reads as
    // absent although it exists, and so does the module folder when it is spelled with "..".
    struct Case {
        kelString path;
        int result;
        const char* exists;
        const char* isDir;
    } cases[] = {
        {folders.download + "/labs", 0, "false", "false"},
        {folders.temp, 1, "false", "false"},
        {folders.download + "/a.txt", 0, "true", "false"},
        {folders.download + "/missing", 0, "false", "false"},
        {folders.module + "/../lab1", 1, "false", "false"},
        {outside, 1, "false", "false"},
    };
    ASSERT_TRUE(kelFileUtils::makePath(folders.download + "/sub"));
    // Runs before the table so that both holders start at "true"; the first row then passes only
    // if the action writes "false" itself.
    EXPECT_EQ(perform("action=fileexists*resultdh=appvi_e*file=" + folders.download + "/sub"), 0);
    EXPECT_EQ(holder("appvi_e"), "true");
    EXPECT_EQ(holder("appvi_e-IsDir"), "true");
    for (const Case& c : cases) {
        EXPECT_EQ(perform("action=fileexists*resultdh=appvi_e*file=" + c.path), c.result) << c.path.constData();
        EXPECT_EQ(holder("appvi_e"), c.exists) << c.path.constData();
        EXPECT_EQ(holder("appvi_e-IsDir"), c.isDir) << c.path.constData();
    }
}

TEST_F(FileActions, CreateDirReplacesOnlyWhenAsked)
{
    // The parent "made" does not exist yet, so the action has to create both levels.
    const kelString dir = folders.download + "/made/deeper";
    EXPECT_EQ(perform("action=createdir*dir=" + dir), 0);
    EXPECT_TRUE(kelFileUtils::isFolder(dir));
    // This file shows whether the folder was kept or replaced, since the folder itself exists in
    // either case.
    ASSERT_TRUE(kelTextFile::writeTextFile(dir + "/keep.txt", "x"));
    // Asking first: without a user to say yes, the folder stays as it was.
    EXPECT_EQ(perform("action=createdir*deleteexisting=prompt*dir=" + dir), 0);
    EXPECT_TRUE(kelFileUtils::fileExists(dir + "/keep.txt"));
    // Here the old folder is removed with its contents and made again empty, so the folder is
    // present but keep.txt is gone.
    EXPECT_EQ(perform("action=createdir*deleteexisting=true*dir=" + dir), 0);
    EXPECT_TRUE(kelFileUtils::isFolder(dir));
    EXPECT_FALSE(kelFileUtils::fileExists(dir + "/keep.txt"));
}

TEST_F(FileActions, RefusedPathsChangeNothing)
{
    ASSERT_TRUE(kelTextFile::writeTextFile(outside + "/victim.txt", "keep me"));
    ASSERT_TRUE(kelTextFile::writeTextFile(folders.module + "/lab.xml", "<Lab/>"));
    const kelString everything = kelString::fromQString(root.path());
    // Taken over the whole temporary root, so a change in any of its folders shows up, including
    // the one outside the permitted folders.
    const QStringList before = listing(everything);
    // The rows cover climbing out with "..", paths that lie outside from the start, writing into
    // the module folder, the permitted folders themselves as targets, an empty path and the file
    // system root. The two zip rows try an outside archive once for packing and once for
    // unpacking, and deletemodule gets names that would climb out of the modules folder.
    const kelString actions[] = {
        "action=textfile*writetext=bad*path=" + folders.download + "/../x.txt",
        "action=textfile*appendtext=bad*path=" + outside + "/victim.txt",
        "action=textfile*writetext=bad*path=" + folders.module + "/lab.xml",
        "action=createdir*dir=" + folders.download + "/../../escaped",
        "action=createdir*deleteexisting=true*dir=" + folders.download,
        "action=deletefile*file=" + outside + "/victim.txt",
        "action=deletefile*file=" + folders.download,
        "action=deletefile*file=" + folders.temp + "/..",
        "action=deletefile*file=/",
        "action=deletefile*file=",
        "action=deletefile*file=" + folders.base,
        "action=zip*archive=" + outside + "/out.zip*target=" + folders.download,
        "action=zip*archive=" + outside + "/victim.txt*extractdir=" + folders.download + "/x",
        "action=deletemodule*module=..",
        "action=deletemodule*module=../download",
    };
    for (const kelString& text : actions)
        EXPECT_EQ(perform(text), 1) << text.constData();
    EXPECT_EQ(listing(everything), before);
    // The listing holds names only, so an append to this file would go unnoticed there; its text
    // is compared separately.
    EXPECT_EQ(readFile(outside + "/victim.txt"), "keep me");
}

// A refused path is named as the action gave it; a missing one is said to
// be missing, not shown as an empty path.
TEST_F(FileActions, ARefusalNamesWhatTheActionGave)
{
    struct Case
    {
        kelString action;
        std::string said;
    };
    const Case cases[] = {
        {"action=createdir", "createdir: no path given (its \"dir\" parameter is empty or missing).\n"},
        {"action=createdir*dir=", "createdir: no path given (its \"dir\" parameter is empty or missing).\n"},
        {"action=createdir*dir=/etc/never", "createdir: refused the path \"/etc/never\": it lies outside the folders "
                                            "actions may change.\n"},
        {"action=deletefile", "deletefile: no path given (its \"file\" parameter is empty or missing).\n"},
    };
    for (const Case& c : cases) {
        // Captured anew for each case, so one message cannot run into the next. The comparison is
        // with the entire output, which means that an additional line fails the case too.
        testing::internal::CaptureStderr();
        EXPECT_EQ(perform(c.action), 1) << c.action.constData();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.action.constData();
    }
}

TEST_F(FileActions, TextFileWritesAppendsAndReadsBack)
{
    const kelString path = folders.download + "/notes/n.txt";
    // The notes folder is not there beforehand, so the write has to create it. Writing comes
    // before reading within one action, which is why the holder already has the new text.
    EXPECT_EQ(perform("action=textfile*writetext=first*readdh=appvi_read*path=" + path), 0);
    EXPECT_EQ(holder("appvi_read"), "first");
    EXPECT_EQ(perform("action=textfile*appendtext=+more*readdataholder=appvi_read*path=" + path), 0);
    // The plus sign belongs to the appended text and is not a separator, so "first" and "+more"
    // join to "first+more".
    EXPECT_EQ(readFile(path), "first+more");
    // Reading a missing file is no failure: the result is 0 and the holder is set to empty text.
    // The ".." in the path is accepted here, whereas fileexists answers 1 for the same folder
    // spelled that way.
    EXPECT_EQ(perform("action=textfile*readdh=appvi_read2*path=" + folders.module + "/../lab1/missing.txt"), 0);
    EXPECT_EQ(holder("appvi_read2"), "");
}

TEST_F(FileActions, DeleteFileRemovesFilesAndFolders)
{
    const kelString file = folders.temp + "/gone.txt";
    const kelString folder = folders.download + "/tree";
    ASSERT_TRUE(kelTextFile::writeTextFile(file, "x"));
    ASSERT_TRUE(kelTextFile::writeTextFile(folder + "/inner/f.txt", "x"));
    // Asked first, without a user to say yes: nothing goes.
    EXPECT_EQ(perform("action=deletefile*prompt=true*file=" + file), 1);
    EXPECT_TRUE(kelFileUtils::fileExists(file));
    EXPECT_EQ(perform("action=deletefile*file=" + file), 0);
    // The same action removes a folder with everything in it, here a nested folder holding a file.
    EXPECT_EQ(perform("action=deletefile*file=" + folder), 0);
    EXPECT_FALSE(kelFileUtils::fileExists(file));
    EXPECT_FALSE(kelFileUtils::fileExists(folder));
}

TEST_F(FileActions, ZipRoundTripAndEscapingArchive)
{
    ASSERT_TRUE(kelTextFile::writeTextFile(folders.download + "/src/a.txt", "alpha"));
    ASSERT_TRUE(kelTextFile::writeTextFile(folders.download + "/src/sub/b.txt", "beta"));
    const kelString archive = folders.temp + "/pack.zip";
    // The parameter chooses the direction: target= packs a folder and extractdir= unpacks. Entries
    // are stored relative to the target, so src/sub/b.txt comes back as out/sub/b.txt without the
    // "src" level.
    EXPECT_EQ(perform("action=zip*archive=" + archive + "*target=" + folders.download + "/src"), 0);
    EXPECT_EQ(perform("action=zip*archive=" + archive + "*extractdir=" + folders.download + "/out"), 0);
    EXPECT_EQ(readFile(folders.download + "/out/a.txt"), "alpha");
    EXPECT_EQ(readFile(folders.download + "/out/sub/b.txt"), "beta");

    const kelString slip = folders.download + "/slip.zip";
    // Copied into the download folder so that the path of the archive is itself permitted and the
    // refusal has to come from what the archive contains.
    ASSERT_TRUE(QFile::copy(kelTest::dataPath("/app/appvi_slip.zip").toQString(), slip.toQString()));
    const kelString everything = kelString::fromQString(root.path());
    // Made before the listing is taken; otherwise the folder itself could appear as a change.
    kelFileUtils::makePath(folders.download + "/unpacked");
    const QStringList before = listing(everything);
    EXPECT_EQ(perform("action=zip*archive=" + slip + "*extractdir=" + folders.download + "/unpacked"), 1);
    // Nothing at all may have been unpacked, neither outside nor in the permitted target.
    EXPECT_EQ(listing(everything), before);
    // After a failure the holders tell the page or script which archive it was and that there is
    // an error text.
    EXPECT_EQ(holder("UnzipFile"), slip);
    EXPECT_FALSE(holder("UnzipError").isEmpty());
}

TEST_F(FileActions, RunProcessStartsTheProgramWithoutAShell)
{
    EXPECT_EQ(perform("action=runprocess*cmd=echo a b*outputdh=appvi_out"), 0);
    const kelString output = holder("appvi_out");
    // The holder receives a log and not just the program's output: a header with the command, then
    // what the program printed, then a closing line that tells how it ended.
    EXPECT_TRUE(output.startsWith("process call: \necho a b\n\n")) << output.constData();
    EXPECT_GE(output.indexOf("a b\n"), 0) << output.constData();
    EXPECT_TRUE(output.endsWith("\t...finished\n")) << output.constData();

    // Shell syntax is an argument like any other.
    const kelString marker = folders.download + "/made-by-shell";
    // Without a shell the semicolon has no meaning, so echo receives "x;", "touch" and the path as
    // plain arguments and prints them. The marker file would exist only if a shell had split the
    // line in two commands.
    EXPECT_EQ(perform("action=runprocess*cmd=echo x; touch " + marker + "*outputdh=appvi_out"), 0);
    EXPECT_FALSE(kelFileUtils::fileExists(marker));
    EXPECT_GE(holder("appvi_out").indexOf("x; touch"), 0);

    // A program that cannot be started gives 1, and the holder is still written, with the error as
    // its closing line.
    EXPECT_EQ(perform("action=runprocess*cmd=/nonexistent/appvi-program --flag*outputdh=appvi_out"), 1);
    EXPECT_TRUE(holder("appvi_out").endsWith("\t...ERROR: Unable to start process.\n "))
        << holder("appvi_out").constData();
}

TEST_F(FileActions, XsltBindsVariablesAsParameters)
{
    // The sheet joins both parameters and the text of the root element with dashes, so a=1, b=2
    // and <r>z</r> give "1-2-z".
    const kelString sheet =
        "<xsl:stylesheet version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:param name=\"a\"/><xsl:param name=\"b\"/>"
        "<xsl:template match=\"/\"><xsl:value-of select=\"concat($a, '-', $b, '-', /r)\"/></xsl:template>"
        "</xsl:stylesheet>";
    // The sheet reaches the action through this holder, which the action text names between $$_
    // and _$$.
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("appvi_sheet", sheet));
    EXPECT_EQ(perform("action=xslt*source=<r>z</r>*transform=$$_appvi_sheet_$$*outputdataholder=appvi_result"
                      "*bindvars=a=1#b=2"),
              0);
    EXPECT_EQ(holder("appvi_result").trimmed(), "1-2-z");
    // A value stays a value: it cannot add code to the sheet.
    EXPECT_EQ(perform("action=xslt*source=<r>z</r>*transform=$$_appvi_sheet_$$*outputdataholder=appvi_result"
                      "*bindvars=a=', /r, '#b=2"),
              0);
    EXPECT_EQ(holder("appvi_result").trimmed(), "', /r, '-2-z");
}

// Pages and downloaded modules cannot reach the dangerous names at all.
TEST_F(FileActions, OutsideOriginsAreRefusedBeforeAnyHandler)
{
    const kelString victim = folders.download + "/victim.txt";
    const kelString marker = folders.download + "/ran";
    ASSERT_TRUE(kelTextFile::writeTextFile(victim, "x"));
    // Remembered because the property belongs to the whole process and may already have a value;
    // the check is that it did not change.
    const kelString before = kelProperty::getProperty("rest.server");
    testing::internal::CaptureStderr();
    EXPECT_EQ(perform("action=runprocess*cmd=touch " + marker, Action::Origin::Page), 1);
    EXPECT_EQ(perform("action=deletefile*file=" + victim, Action::Origin::Page), 1);
    EXPECT_EQ(perform("action=setapplicationsetting*setting=rest.server*value=http://x.invalid",
                      Action::Origin::Page),
              1);
    // The capture is closed before the checks below, so that their own failure messages are not
    // swallowed by it.
    const kelString printed(testing::internal::GetCapturedStderr().c_str());
    EXPECT_FALSE(kelFileUtils::fileExists(marker));
    EXPECT_TRUE(kelFileUtils::fileExists(victim));
    EXPECT_EQ(kelProperty::getProperty("rest.server"), before);
    // One line for each refused action, in the order performed, and nothing else on the error
    // stream.
    EXPECT_EQ(printed, "Refused action \"runprocess\" from a page: it is not allowed for outside content.\n"
                       "Refused action \"deletefile\" from a page: it is not allowed for outside content.\n"
                       "Refused action \"setapplicationsetting\" from a page: it is not allowed for outside "
                       "content.\n");
    // Reading a file is not dangerous, where a page may read (its user's
    // files); writing one is.
    const kelString own = folders.user + "/own.txt";
    ASSERT_TRUE(kelFileUtils::makePath(folders.user));
    ASSERT_TRUE(kelTextFile::writeTextFile(own, "mine"));
    EXPECT_EQ(perform("action=textfile*readdh=appvi_r*path=" + own, Action::Origin::Page), 0);
    EXPECT_EQ(holder("appvi_r"), "mine");
    // The file lies in the download folder, which installed content may use, but a page is limited
    // to the folder of its own user. The refusal leaves the holder empty.
    EXPECT_EQ(perform("action=textfile*readdh=appvi_s*path=" + victim, Action::Origin::Page), 1);
    EXPECT_EQ(holder("appvi_s"), "");
    // A downloaded module counts as outside content as well, so its write is refused and the file
    // still reads "x".
    EXPECT_EQ(perform("action=textfile*writetext=y*path=" + victim, Action::Origin::DownloadedModule), 1);
    EXPECT_EQ(readFile(victim), "x");
}

} // namespace

namespace {

TEST_F(FileActions, ClipboardTextAndEditCommands)
{
    QLineEdit edit;
    EXPECT_EQ(perform("action=sendtoclipboard*data=clip text"), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "clip text");
    // No widget has the focus: nothing to paste into.
    EXPECT_EQ(perform("action=paste"), 1);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    // Showing and focusing take effect through events, so these must be handled before asking
    // which widget has the focus.
    QApplication::processEvents();
    if (QApplication::focusWidget() != &edit)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    // The action is not told about the line edit; it finds its target through the keyboard focus
    // alone.
    EXPECT_EQ(perform("action=paste"), 0);
    EXPECT_EQ(edit.text(), "clip text");
    // Cut takes only what is selected, so without this the text would stay in the edit.
    edit.selectAll();
    EXPECT_EQ(perform("action=cut"), 0);
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "clip text");
}

} // namespace

namespace {

// Only what exists nowhere is tested: anything else would start the
// desktop's handler.
TEST_F(FileActions, OpenFileOfNothingOpensNothing)
{
    // A path that leads to nothing is not an error: the result is 0 and nothing is opened.
    EXPECT_EQ(perform("action=openfile*path=appvi-nowhere.pdf"), 0);
    const kelString program = folders.download + "/tool.sh";
    ASSERT_TRUE(kelTextFile::writeTextFile(program, "#!/bin/sh\ntouch " + folders.download + "/started\n"));
    // The script gets the right to execute, so a missing permission cannot be the reason that it
    // does not start.
    ASSERT_TRUE(QFile::setPermissions(program.toQString(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // An existing program in a permitted folder is still turned down with 1. Had it been run, the
    // script would have left the "started" file behind.
    EXPECT_EQ(perform("action=openfile*path=" + program), 1);
    EXPECT_FALSE(kelFileUtils::fileExists(folders.download + "/started"));
}

} // namespace
