// The command-line tools, run as the user runs them: the built program as a
// child process, HOME and the working folder in a temporary folder.
#include "tests/app/core/toolrun.h"
#include "tests/support/test_paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the program through ToolFolder and judges each run by its exit code, its two output streams
// and the files it leaves behind. The usage constants are shared by several tests, which compare
// them as exact text. The compression tests chain runs in one folder, where a later run unpacks
// what an earlier one packed, so their order matters. The last tests take the display away or let
// it refuse the program; there exit code 3 marks a graphical start that could not open, while 1
// stands for a tool that failed.
const QString kCompressUsage =
    "Usage: path_to_Quorridge <compress_file | uncompress_file> -input <input_file> -o "
    "<output_file> [-readcipher <incipher>] [-writecipher <outcipher>]\n";
// Has no line break at its end, unlike kCompressUsage. The expectations add one to either, so the
// compress usage is followed by an empty line.
const QString kDecompressUsage =
    "Usage: path_to_Quorridge decompress_instrumentation_files -input <input_path> [-o "
    "<output_folder>]";

// One command line and the usage text it must bring up, without the line break that ends the
// output.
struct UsageCase
{
    QStringList arguments;
    QString usage;
};

// A required option missing (or standing last, where it has no value) gives
// the tool's usage text, exit code 1, and no file anywhere.
TEST(CommandLineTools, MissingOptionPrintsUsageAndWritesNothing)
{
    const QString splitter =
        "Usage: path_to_Quorridge splitter -module <module_path> -basename <input_base> -outdir "
        "<output_dir> [-scenebased] [-plinovavers <plinova_version>]";
    // The text says "rest_log" and "-logpath", while the rows that use it call "rest_logs" and the
    // option that is parsed is "-logspath".
    const QString restLogs =
        "Usage: path_to_Quorridge rest_log -logpath <path_to_logs_dir> -mode <decrypt|collect> "
        "[-days d] [-sessions s]";
    // Compared letter by letter, so the spelling here has to stay the same as in the program's
    // text.
    const QString copyDir =
        "Usage: path_to_Quorridge copy_dir -src <src_dir> -dest <dest_dir> -include "
        "<include_list> -exlude exclude_list [-overwritedirs] [-overwritefiles] [-recurse]";
    // Shared by prepare_content and prepare_chapter: the second also answers with the text that
    // names the first.
    const QString prepare =
        "Usage: path_to_Quorridge prepare_content -module <module_name> -xslt "
        "<path_to_xslt_dir> [-altcommon <path_to_alt_common>] [-useccombo]";
    const QString perform =
        "Usage: path_to_Quorridge perform_actions -actions <action1;action2;...> [-combos "
        "<combopath1;combopath2;...>] [-actiondelimiter <delim>]";
    const QString xslt =
        "Usage: path_to_Quorridge xslt_transformer -input <input_file_path> -xsl <xsl_path> -o "
        "<output_path> [-saxon <path_to_saxon_jar>]";
    // Besides missing options the rows cover an option without its value ("-outdir" at the end), a
    // shortened name ("-mod" does not count as "-module") and a value outside the allowed ones
    // ("upload" as a mode).
    const std::vector<UsageCase> cases = {
        {{"splitter", "-module", "m", "-basename", "b"}, splitter},
        {{"splitter", "-module", "m", "-basename", "b", "-outdir"}, splitter},
        {{"nav_injector"}, "Usage: path_to_Quorridge nav_injector -module <module_path>"},
        {{"html_link_stripper", "-mod", "m"},
         "Usage: path_to_Quorridge html_link_stripper -module <module_path>"},
        {{"rest_logs", "-mode", "decrypt"}, restLogs},
        // The usage text's own spelling is not the option that is parsed.
        {{"rest_logs", "-logpath", "logs", "-mode", "decrypt"}, restLogs},
        {{"rest_logs", "-logspath", "logs", "-mode", "upload"}, restLogs},
        {{"xslt_transformer", "-input", "a.xml", "-xsl", "b.xsl"}, xslt},
        {{"copy_dir", "-dest", "d"}, copyDir},
        {{"prepare_content", "-xslt", "x"}, prepare},
        {{"prepare_chapter", "-mod", "m"}, prepare},
        {{"perform_actions", "-combos", "c.xml"}, perform},
        {{"perform_actions", "-actions"}, perform},
        {{"printable_instrux", "-module", "m"},
         "Usage: path_to_Quorridge printable_instrux -module <path_to_module> -xslt "
         "<path_to_xslt_dir>"},
        {{"decompress_instrumentation_files"}, kDecompressUsage},
        {{"compress_file", "-input", "a.txt"}, kCompressUsage},
        {{"uncompress_file", "-o", "b.txt"}, kCompressUsage},
        {{"compress_file", "-input", "a.txt", "-o"}, kCompressUsage},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // A new folder for each row, so the empty file list below speaks for this run alone.
        ToolFolder folder;
        const ToolRun run = folder.run(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, c.usage + "\n");
        EXPECT_EQ(folder.files(), QStringList());
    }
}

// No tool name, or a first argument that names no tool, takes the graphical
// path: the program starts on the lab above it, whose start-up action quits.
TEST(CommandLineTools, AnyOtherFirstArgumentTakesTheGraphicalPath)
{
    // "Compress_file" comes with options that would satisfy the real tool, so only the capital
    // letter sends it down the graphical path: tool names are matched by case.
    const std::vector<QStringList> cases = {{}, {"gui"}, {"-input", "x"}, {"notes.txt"},
                                            {"Compress_file", "-input", "a", "-o", "b"}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        ToolFolder folder;
        // The start-up lab is given by its folder name under "labs", so the value "quits" has to
        // match the folder written below.
        folder.write("labs/kelProps.xml",
                     "<Properties><Property><Name>startup.lab</Name><Value>quits</Value></Property>"
                     "<Property><Name>default.user</Name><Value>true</Value></Property></Properties>");
        folder.write("labs/sharedassets/version.xml", "<Version>1.0.0</Version>");
        folder.write("labs/quits/version.xml", "<Version>1.0.0</Version>");
        // The quit action is what ends the process by itself; without it the window would stay
        // open and the run would not finish on its own.
        folder.write("labs/quits/Section_0/interface.xml",
                     "<Interface><FrameTitle>Quitting Lab</FrameTitle><MainPanel/><Action>action=quit</Action></Interface>");
        // Puts the program in a "bin" folder beside "labs", so that it finds this lab above it and
        // not one belonging to the build.
        const QString program = folder.linkProgram("bin/nuvelo");
        // The offscreen platform lets Qt open windows without a screen, and the web engine's
        // sandbox is turned off because it cannot start in some environments, such as under root.
        const ToolRun run = folder.runProgram(program, arguments, {"QT_QPA_PLATFORM=offscreen", "QTWEBENGINE_DISABLE_SANDBOX=1"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The title comes from the lab's interface file, so it shows that the lab was really
        // loaded, which exit code 0 alone would not.
        EXPECT_TRUE(run.out.contains("Quitting Lab\n")) << run.out.toStdString();
    }
}

TEST(CommandLineTools, CompressAndUncompressRoundTrip)
{
    ToolFolder folder;
    const QByteArray text = "<Notes>\n  <Note>twelve moths</Note>\n</Notes>\n";
    folder.write("notes.xml", text);

    // INPUT_FILE_BASE in the output name is replaced by the input's name without its extension:
    // notes.xml gives notes.cmp.
    const ToolRun packed = folder.run({"compress_file", "-input", "notes.xml", "-o", "INPUT_FILE_BASE.cmp"});
    EXPECT_EQ(packed.exitCode, 0);
    EXPECT_EQ(packed.out,
              "Operation: compress_file\n\tInput file: notes.xml\n\tOutput file: notes.cmp\n");
    EXPECT_TRUE(folder.read("notes.cmp").startsWith("<Compressed>"));

    // INPUT_FILE stands for the whole input name, extension included, so notes.cmp gives
    // notes.cmp.txt and does not overwrite notes.xml.
    const ToolRun unpacked = folder.run({"uncompress_file", "-input", "notes.cmp", "-o", "INPUT_FILE.txt"});
    EXPECT_EQ(unpacked.exitCode, 0);
    EXPECT_EQ(unpacked.out,
              "Operation: uncompress_file\n\tInput file: notes.cmp\n\tOutput file: notes.cmp.txt\n");
    EXPECT_EQ(folder.read("notes.cmp.txt"), text);
}

// A key is used but never printed; the command-line form warns, the
// environment form does not.
TEST(CommandLineTools, CiphersAreUsedAndNeverPrinted)
{
    ToolFolder folder;
    const QByteArray text = "answers: 3, 1, 4\n";
    folder.write("answers.txt", text);

    // The cipher is given ahead of the input and output here, so the options may come in a
    // different order than in the usage text.
    const ToolRun packed = folder.run(
        {"compress_file", "-writecipher", "Lichen42", "-input", "answers.txt", "-o", "answers.enc"});
    EXPECT_EQ(packed.exitCode, 0);
    EXPECT_EQ(packed.out, "Operation: compress_file\n\tInput file: answers.txt\n\tOutput file: "
                          "answers.enc\n\tWrite cipher in use\n");
    EXPECT_FALSE(packed.out.contains("Lichen42"));
    EXPECT_TRUE(packed.err.contains("-writecipher is visible"));
    // An enciphered file has a root element of its own, by which it can be told from one that is
    // merely compressed.
    EXPECT_TRUE(folder.read("answers.enc").startsWith("<CompressedEncrypted>"));

    const ToolRun unpacked = folder.run({"uncompress_file", "-input", "answers.enc", "-o", "back.txt"},
                                        {"NUVELO_READ_CIPHER=Lichen42"});
    EXPECT_EQ(unpacked.exitCode, 0);
    EXPECT_EQ(unpacked.out, "Operation: uncompress_file\n\tInput file: answers.enc\n\tOutput file: "
                            "back.txt\n\tRead cipher in use\n");
    EXPECT_EQ(unpacked.err, "");
    EXPECT_EQ(folder.read("back.txt"), text);

    // With a wrong key the tool must fail and leave no output, so that garbled text is not taken
    // for the real content.
    const ToolRun wrongKey = folder.run(
        {"uncompress_file", "-input", "answers.enc", "-o", "wrong.txt", "-readcipher", "Moss"});
    EXPECT_EQ(wrongKey.exitCode, 1);
    EXPECT_FALSE(QFile::exists(folder.file("wrong.txt")));
}

TEST(CommandLineTools, CompressReportsWhatFailed)
{
    ToolFolder folder;
    const ToolRun missing = folder.run({"compress_file", "-input", "absent.txt", "-o", "x.cmp"});
    EXPECT_EQ(missing.exitCode, 1);
    // The operation and both names are printed before the input is read, so they appear even when
    // reading fails; the error and the usage follow.
    EXPECT_EQ(missing.out, "Operation: compress_file\n\tInput file: absent.txt\n\tOutput file: "
                           "x.cmp\n\tError: Unable to read input file\n"
                           + kCompressUsage + "\n");

    folder.write("in.txt", "text\n");
    // A plain file in the place of the output's folder makes writing fail for any user, while a
    // folder without write permission would not stop root.
    folder.write("blocker", "a file where a folder should be\n");
    const ToolRun unwritable = folder.run({"compress_file", "-input", "in.txt", "-o", "blocker/x.cmp"});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.out.endsWith("\tError: Unable to write output file\n" + kCompressUsage + "\n"));
}

// An option given twice takes the value after its first occurrence.
TEST(CommandLineTools, RepeatedOptionTakesTheFirstValue)
{
    ToolFolder folder;
    folder.write("first.txt", "first\n");
    folder.write("second.txt", "second\n");
    const ToolRun run = folder.run(
        {"compress_file", "-input", "first.txt", "-input", "second.txt", "-o", "out.cmp", "-o", "other.cmp"});
    EXPECT_EQ(run.exitCode, 0);
    // Only out.cmp is new: other.cmp, the value of the second "-o", is not written. The list is
    // compared in sorted order.
    EXPECT_EQ(folder.files(), QStringList({"first.txt", "out.cmp", "second.txt"}));
    // Unpacking shows which input was used, since the packed file's name does not tell.
    const ToolRun back = folder.run({"uncompress_file", "-input", "out.cmp", "-o", "back.txt"});
    EXPECT_EQ(back.exitCode, 0);
    EXPECT_EQ(folder.read("back.txt"), "first\n");
}

// The "records" folder has to exist already, because QFile::copy makes no folders. A copy that
// fails is not reported here but shows up in the caller's file list.
void copyRecords(const ToolFolder& folder)
{
    const QDir source(QString(kelTest::dataPath()) + "/app/tools/records");
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), folder.file("records/" + name));
}

// Only ".xml" files that open are written: beside their input with
// ".decomp.xml", or under their own name in the output folder.
TEST(CommandLineTools, DecompressFolderWithAndWithoutOutputFolder)
{
    const QByteArray start = "<Records><Event name=\"start\"/></Records>\n";
    const QByteArray stop = "<Records><Event name=\"stop\"/></Records>\n";
    // Of these four inputs only the two sessions give output: notes.txt has the wrong extension,
    // and plain.xml has the right one but does not open.
    const QStringList inputs = {"records/notes.txt", "records/plain.xml", "records/session1.xml",
                                "records/session2.xml"};
    struct Case
    {
        // The arguments after the tool's name; the folder's absolute path
        // stands for "@".
        QStringList arguments;
        // The outputs expected from session1.xml and session2.xml, in that order.
        QString first, second;
    };
    // The second row gives a comma-separated list of a relative file and an absolute folder that
    // contains it. session2.xml is thus named twice but still leaves a single output.
    const Case cases[] = {
        {{"-input", "records"}, "records/session1.decomp.xml", "records/session2.decomp.xml"},
        {{"-o", "out/plain", "-input", "records/session2.xml,@/records"}, "out/plain/session1.xml",
         "out/plain/session2.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ToolFolder folder;
        QDir(folder.path()).mkdir("records");
        copyRecords(folder);
        QStringList arguments{"decompress_instrumentation_files"};
        for (const QString& argument : c.arguments)
            arguments << QString(argument).replace("@", folder.path());
        const ToolRun run = folder.run(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "");
        QStringList expected = inputs;
        expected << c.first << c.second;
        // The outputs were appended at the end, so the list is sorted again to match the order of
        // files().
        expected.sort();
        EXPECT_EQ(folder.files(), expected);
        EXPECT_EQ(folder.read(c.first), start);
        EXPECT_EQ(folder.read(c.second), stop);
    }
}

// The output folder is made before the input is looked up.
TEST(CommandLineTools, DecompressMakesTheOutputFolderEvenWithoutInput)
{
    ToolFolder folder;
    const ToolRun run = folder.run({"decompress_instrumentation_files", "-o", "made/here"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, kDecompressUsage + "\n");
    EXPECT_TRUE(QFileInfo(folder.file("made/here")).isDir());
    // The list holds files and not folders, so it is empty although made/here now exists.
    EXPECT_EQ(folder.files(), QStringList());
}

} // namespace

namespace {

// One command line run without a display, with the exit code it must give: 3 when a window was
// needed, otherwise the tool's own code.
struct NoDisplayCase
{
    QStringList arguments;
    int exitCode;
    QString said; // a text its output or error holds
};

// Without a display (DISPLAY names no running X server, no platform chosen):
// the tools that need no window run as usual, and a graphical start, also
// from a mistyped tool name, says in one line why it cannot open; never
// Qt's own abort.
TEST(CommandLineTools, WithoutADisplayEachAnswersInItsOwnWords)
{
    const QString noWindow = "Nuvelo needs a display to open its window";
    // An empty text is contained in any output, so those rows check just the exit code and that Qt
    // stayed silent. The mistyped "perfrom_actions" must get the list of tools, not the general
    // message.
    const std::vector<NoDisplayCase> cases = {
        {{}, 3, noWindow},
        {{"perfrom_actions", "-actions", "action=debugprint"}, 3,
         "'perfrom_actions' is not a command-line tool; the tools are: splitter, "},
        {{"perform_actions", "-actions", "action=debugprint"}, 0, ""},
        {{"compress_file", "-input", "in.txt", "-o", "out.cmp"}, 0, "Operation: compress_file"},
        {{"decompress_instrumentation_files", "-input", "in.txt"}, 0, ""},
        {{"nav_injector"}, 1, "Usage: path_to_Quorridge nav_injector"},
        {{"rest_logs", "-logspath", "logs", "-mode", "decrypt"}, 1, "logs"},
    };
    for (const NoDisplayCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ToolFolder folder;
        folder.write("in.txt", "text\n");
        // Emptying the platform and Wayland variables undoes what the surrounding session may have
        // set; an inherited "offscreen", for example, would let the window open after all.
        const ToolRun run = folder.run(c.arguments, {"DISPLAY=:97", "QT_QPA_PLATFORM=", "WAYLAND_DISPLAY="});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        // Both streams are joined because a row does not say which of them carries its text.
        EXPECT_TRUE((run.out + run.err).contains(c.said)) << run.out.toStdString() << run.err.toStdString();
        // "qt.qpa" is the logging category of Qt's platform plugins, so its absence shows that
        // Qt's own complaint was not printed.
        EXPECT_FALSE(run.err.contains("qt.qpa")) << run.err.toStdString();
        if (c.exitCode == 3) {
            EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        }
    }
}

// A display that is there but does not let the user in (no X authority for
// it) is answered as a missing one is: one line of the program's own and the
// no-display code, not Qt's abort.
TEST(CommandLineTools, ADisplayThatRefusesTheProgramGetsTheOneLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString auth = dir.path() + "/auth";
    // The server will demand this cookie from its clients. The program is later pointed to a file
    // that does not exist, so it has no cookie to show.
    ASSERT_EQ(QProcess::execute("xauth", {"-q", "-f", auth, "add", ":65535", "MIT-MAGIC-COOKIE-1",
                                          "0123456789abcdef0123456789abcdef"}),
              0);
    QProcess server;
    // With -displayfd the server picks a free display number itself and writes it to the given
    // descriptor, here its standard output, so the test cannot collide with a running server.
    server.start("Xvfb", {"-displayfd", "1", "-auth", auth, "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForStarted(10000));
    QString number;
    QElapsedTimer waited;
    waited.start();
    // The number may arrive in pieces, so reading goes on until its line break: "1" alone could be
    // the start of "12". The loop also ends after 20 seconds or when the server stops.
    while (waited.elapsed() < 20000 && !number.endsWith('\n') && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        number += QString::fromLatin1(server.readAllStandardOutput());
    }
    ASSERT_TRUE(number.endsWith('\n')) << "the server gave no display number";

    ToolFolder folder;
    const ToolRun run = folder.run({}, {"DISPLAY=:" + number.trimmed(), "XAUTHORITY=" + dir.path() + "/none",
                                        "QT_QPA_PLATFORM=", "WAYLAND_DISPLAY="});
    // The server is stopped as soon as the run is over, since the checks below need only the
    // recorded output.
    server.terminate();
    server.waitForFinished(5000);
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    // The message must name the display and occur exactly once; the number is trimmed because it
    // still carries the server's line break.
    EXPECT_EQ(run.err.count("Nuvelo needs a display to open its window, and the display \":" + number.trimmed() +
                            "\" refused it"),
              1)
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("qt.qpa")) << run.err.toStdString();
}

// Without its key an enciphered file is refused, not written out as cipher
// text under a plain name.
TEST(CommandLineTools, UncompressWithoutTheKeyIsRefused)
{
    ToolFolder folder;
    folder.write("answers.txt", "answers: 3, 1, 4\n");
    const ToolRun packed = folder.run(
        {"compress_file", "-input", "answers.txt", "-o", "answers.enc"}, {"NUVELO_WRITE_CIPHER=Lichen42"});
    // Fatal, because the refusal below means nothing unless the file was packed and is really
    // enciphered.
    ASSERT_EQ(packed.exitCode, 0);
    ASSERT_TRUE(folder.read("answers.enc").startsWith("<CompressedEncrypted>"));

    // The same file as above, but with the key given neither on the command line nor in the
    // environment.
    const ToolRun unpacked = folder.run({"uncompress_file", "-input", "answers.enc", "-o", "back.txt"});
    EXPECT_EQ(unpacked.exitCode, 1);
    EXPECT_TRUE(unpacked.out.contains("\tError: The input file is enciphered; its key is needed"))
        << unpacked.out.toStdString();
    EXPECT_FALSE(QFile::exists(folder.file("back.txt")));
}

} // namespace
