// The tools that run actions, started as the user starts them.
#include "tests/app/core/toolrun.h"

#include "app/web/restlogger.h"


namespace {

struct PerformCase
{
    QStringList arguments;
    int exitCode;
    QString failures; // the printed lines naming each failing action
};

// Every item is performed in order; each one that does not give 0 is named,
// and any such item makes the exit code 1. Blank items are passed over.
TEST(PerformActionsTool, NamesEveryFailingAction)
{
    const std::vector<PerformCase> cases = {
        {{"-actions", "action=debugprint;action=test"}, 1,
         "Action failed with result 1: action=test (Action \"test\": a probe that is never carried out: it always answers 1)\n"},
        {{"-action", "action=debugprint; ;action=debugprint;"}, 0, ""},
        {{"-actions", "action=test*label=a;action=test*label=b"}, 1,
         "Action failed with result 1: action=test*label=a (Action \"test\": a probe that is never carried out: it always answers 1)\n"
         "Action failed with result 1: action=test*label=b (Action \"test\": a probe that is never carried out: it always answers 1)\n"},
        {{"-actions", "action=debugprint|action=test", "-actiondelimiter", "|"}, 1,
         "Action failed with result 1: action=test (Action \"test\": a probe that is never carried out: it always answers 1)\n"},
        // without the delimiter option the bar is part of one action's name
        {{"-actions", "action=debugprint|action=test"}, 1,
         "Action failed with result 8: action=debugprint|action=test"
         " (Action \"debugprint|action=test\": unknown action name)\n"},
        {{"-actions", "no action here"}, 1,
         "Action failed with result 256: no action here (no \"action=\" in the text, so it names no action)\n"},
    };
    for (const PerformCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ToolFolder folder;
        const ToolRun run = folder.run(QStringList("perform_actions") + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out.right(c.failures.size()), c.failures) << run.out.toStdString();
        EXPECT_EQ(run.out.count("Action failed"), c.failures.count("Action failed"));
        EXPECT_EQ(folder.files(), QStringList());
    }
}

// A script's mistakes typed on the command line: each failing action's
// line gives its code and, beside it, why it failed.
TEST(PerformActionsTool, EachFailureSaysWhyBesideItsCode)
{
    const struct
    {
        const char* action;
        const char* line;
    } cases[] = {
        {"action=runsimulaton*mode=run",
         "Action failed with result 8: action=runsimulaton*mode=run (Action \"runsimulaton\": unknown action name)"},
        {"action=runsimulation*mode=rn",
         "Action failed with result 1: action=runsimulation*mode=rn"
         " (Action \"runsimulation\": mode \"rn\": unknown mode (run, stop, step or reset))"},
        {"action=runsimulation*mode=step",
         "Action failed with result 1: action=runsimulation*mode=step"
         " (Action \"runsimulation\": no lab is loaded, so there is no simulation to run)"},
        {"action=showview*view=graph*visible=true",
         "Action failed with result 8: action=showview*view=graph*visible=true"
         " (Action \"showview\": an interface action, performed only in the graphical application)"},
        {"action=comboaction*id=resetAndStpe",
         "Action failed with result 1: action=comboaction*id=resetAndStpe"
         " (Action \"comboaction\": id \"resetAndStpe\": no combo action or script has this id)"},
        {"action=restlogs*logspath=logs*mode=decrpyt",
         "Action failed with result 1: action=restlogs*logspath=logs*mode=decrpyt"
         " (Action \"restlogs\": mode \"decrpyt\": unknown mode (collect, decrypt or clear))"},
        {"action=copydir*src=nothing*dest=copy",
         "Action failed with result 1: action=copydir*src=nothing*dest=copy"
         " (Action \"copydir\": Source directory does not exist: nothing)"},
        // The codes that came without a word.
        {"action=debugprint*queue=true",
         "Action failed with result 128: action=debugprint*queue=true (queued by \"queue=true\", not performed:"
         " perform_actions ends before any queue is worked off)"},
        {"action=test", "Action failed with result 1: action=test"
                        " (Action \"test\": a probe that is never carried out: it always answers 1)"},
        {"action=loadexperiment*lab=nosuchlab*experiment=x",
         "Action failed with result 1: action=loadexperiment*lab=nosuchlab*experiment=x"
         " (Action \"loadexperiment\": labs are opened by the program's window only; this run has none)"},
        {"action=loop*loopaction=setdh*dh=x*value=LOOP_VAL*loopmin=0*loopmax=3*loopincr=-1",
         "Action failed with result 1: action=loop*loopaction=setdh*dh=x*value=LOOP_VAL*loopmin=0*loopmax=3*loopincr=-1"
         " (Action \"loop\": loopincr \"-1\": not above 0, so the values would never reach loopmax)"},
        {"action=gotoscene*scene=nosuchscene", "Action failed with result 1: action=gotoscene*scene=nosuchscene"
                                               " (Action \"gotoscene\": scene \"nosuchscene\": the lab has no scenes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        ToolFolder folder;
        const ToolRun run = folder.run({"perform_actions", "-actions", c.action});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, QString(c.line) + "\n");
    }
}

// A program that cannot be started is named with the system's reason,
// after the command the action prints as it starts.
TEST(PerformActionsTool, AProgramThatDoesNotStartIsNamed)
{
    ToolFolder folder;
    const ToolRun run = folder.run({"perform_actions", "-actions", "action=runprocess*cmd=nosuchprogram_xyz -v"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.endsWith("Action failed with result 1: action=runprocess*cmd=nosuchprogram_xyz -v"
                                 " (Action \"runprocess\": cmd \"nosuchprogram_xyz -v\": the program"
                                 " \"nosuchprogram_xyz\" could not be started (execvp: No such file or directory))\n"))
        << run.out.toStdString();
}

// copyfile copies a file into a folder, keeping its name: into one that
// exists, or one named with a closing "/", which is made. A dest that would
// have to become a folder (most likely meant as the copy's name) or is a
// file is refused, as is a copy over a file without "overwrite", each with
// the file and the reason; nothing is traced line by line.
TEST(PerformActionsTool, CopyFileCopiesIntoAFolderOnlyAndSaysWhyNot)
{
    const struct
    {
        const char* parameters;
        const char* reason; // "" for a copy that succeeds
        const char* made;   // the file the copy wrote, if any
    } cases[] = {
        // "@" stands for the folder the tool runs in: sources named by their
        // whole path, from the working folder, and lying in it.
        {"src=@/src/page.html*dest=into", "", "into/page.html"},
        {"src=src/page.html*dest=into", "", "into/page.html"},
        {"src=top.html*dest=into", "", "into/top.html"},
        {"src=@/src/page.html*dest=made/", "", "made/page.html"},
        {"src=@/src/page.html*dest=full*overwrite=yes", "", "full/page.html"},
        {"src=@/src/page.html*dest=out/copy.html",
         "dest \"out/copy.html\": no such folder: copyfile copies into a folder and keeps the file's name"
         " (end dest with \"/\" to have the folder made)",
         ""},
        {"src=@/src/page.html*dest=file.txt",
         "dest \"file.txt\": a file, not a folder: copyfile copies into a folder and keeps the file's name", ""},
        {"src=@/src/page.html*dest=full",
         "dest \"full\": it holds full/page.html already, and overwrite is not set", ""},
        {"src=missing.html*dest=into", "src \"missing.html\": no such file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        ToolFolder folder;
        folder.write("src/page.html", "new page");
        folder.write("top.html", "new page");
        folder.write("file.txt", "a file");
        folder.write("full/page.html", "old page");
        folder.write("into/keep.txt", "kept");
        const QString action = QString("action=copyfile*") + QString(c.parameters).replace("@", folder.path());
        const ToolRun run = folder.run({"perform_actions", "-actions", action});
        QStringList files = {"file.txt", "full/page.html", "into/keep.txt", "src/page.html", "top.html"};
        if (*c.made && !files.contains(c.made))
            files << c.made;
        files.sort();
        EXPECT_EQ(folder.files(), files);
        EXPECT_FALSE(QFileInfo::exists(folder.file("out"))) << "no folder is made of a dest named like a file";
        EXPECT_EQ(folder.read("file.txt"), "a file");
        EXPECT_EQ(folder.read("full/page.html"), QString(c.made) == "full/page.html" ? "new page" : "old page");
        if (*c.made)
            EXPECT_EQ(folder.read(c.made), "new page");
        EXPECT_FALSE(run.out.contains("***")) << run.out.toStdString();
        if (*c.reason) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "Action failed with result 1: " + action + " (Action \"copyfile\": " + c.reason + ")\n");
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
            EXPECT_EQ(run.out, "");
        }
    }
}

// The folder copy of a script prints nothing line by line either (its log
// goes to "outputdh").
TEST(PerformActionsTool, CopyDirTracesNothing)
{
    ToolFolder folder;
    folder.write("src/a.html", "a");
    const ToolRun run = folder.run({"perform_actions", "-actions", "action=copydir*src=src*dest=copy*outputdh=log"});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder.files(), QStringList({"copy/a.html", "src/a.html"}));
}

// Without a window nobody could answer a file dialog: every action that asks
// for a file, given none, gets no file at once and fails.
TEST(PerformActionsTool, FilePromptsAnswerAtOnceWithoutAWindow)
{
    const char* const actions[] = {
        "action=textfile*writetext=x",
        "action=textfile*appendtext=x*path=default:notes.txt",
        "action=decompressinstrumentationdata",
        "action=decompressinstrumentationdata*file=choosedir",
        "action=restlogs*logfile=prompt",
        "action=loadsimfile",
        "action=savesimfile",
        "action=loadmodelxml",
        "action=savemodelxml",
    };
    for (const char* action : actions) {
        SCOPED_TRACE(action);
        ToolFolder folder;
        // A prompt that waited for an answer would hang until the run is
        // killed (after a minute), which ends it with no exit code of its own.
        const ToolRun run = folder.run({"perform_actions", "-actions", action});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out.count("Action failed with result 1: "), 1) << run.out.toStdString();
        EXPECT_EQ(folder.files(), QStringList());
    }
}

// A combo whose action names a lab: a bad name is alerted on the console,
// which shows what the combo received as its argument.
const char* const kLabCombo =
    "<Lab><ComboAction><Id>%1</Id><Argument>%2</Argument>"
    "<Action>action=loadexperiment*lab=#%2#</Action></ComboAction></Lab>";

QByteArray labCombo(const char* id, const char* argument)
{
    return QString(kLabCombo).arg(id, argument).toUtf8();
}

// The combo files are registered before the actions run.
TEST(PerformActionsTool, CombosFromFiles)
{
    ToolFolder folder;
    folder.write("a.xml", labCombo("c", "v"));
    folder.write("b.xml", "<Lab><ComboAction><Id>d</Id><Action>action=debugprint</Action></ComboAction></Lab>");

    ToolRun run = folder.run({"perform_actions", "-actions", "action=comboaction*id=c*v=bad/x;action=comboaction*id=d",
                              "-combos", "a.xml;b.xml"});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.out, "Lab Not Found: Cannot locate lab: bad/x\n");

    run = folder.run({"perform_actions", "-actions", "action=comboaction*id=c"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Action failed with result 1: action=comboaction*id=c"
                       " (Action \"comboaction\": id \"c\": no combo action or script has this id)\n");

    run = folder.run({"perform_actions", "-actions", "action=comboaction*id=d", "-combos", "b.xml;missing.xml"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Unable to load combo file: missing.xml (it does not exist)\n");

    // A file that does not parse is named with the reader's reason and where.
    folder.write("bad.xml", "<Lab><ComboAction><Id>x</Id>");
    run = folder.run({"perform_actions", "-actions", "action=debugprint", "-combos", "bad.xml"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Unable to load combo file: bad.xml (Malformed XML structure at the end of the file (line 1))\n");
}

// Content that would run without end: a combo that plays itself, and a loop
// over a billion values. Each is cut with one line on standard error and the
// tool ends normally.
TEST(PerformActionsTool, ASelfStartingComboAndAHugeLoopEnd)
{
    ToolFolder folder;
    folder.write("self.xml", "<Lab><ComboAction><Id>self</Id><Action>action=comboaction*id=self</Action>"
                             "</ComboAction></Lab>");
    ToolRun run = folder.run({"perform_actions", "-actions", "action=comboaction*id=self", "-combos", "self.xml"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.count("Combo action \"self\" is already running - combo action aborted\n"), 1)
        << run.err.toStdString();

    run = folder.run({"perform_actions", "-actions", "action=loop*loopaction=debugprint*loopmin=1*loopmax=1e9"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err.count("Loop cut after 1000 rounds, the most a loop performs with the loops it starts\n"), 1)
        << run.err.toStdString();
}

// A composite action's rounds, from "Loops" or a "LoopsDataholder" a page
// set, draw on the loop count before any copy of them is made: two billion
// rounds, nested or not, end at once with one line for each
// composite cut.
TEST(PerformActionsTool, CompositeLoopsPastTheLoopCountAreCut)
{
    const struct
    {
        const char* combos;
        const char* actions;
        int cuts;
    } cases[] = {
        {"<Lab><ComboAction><Id>c</Id><Action><Loops>2000000000</Loops>"
         "<Action>action=dataholdermath*dataholder=n*add=1*sigfigs=0</Action></Action></ComboAction></Lab>",
         "action=setdh*dh=n*value=0;action=comboaction*id=c", 1},
        {"<Lab><ComboAction><Id>c</Id><Action><Loops>2000000000</Loops><Action><Loops>2000000000</Loops>"
         "<Action>action=dataholdermath*dataholder=n*add=1*sigfigs=0</Action></Action></Action></ComboAction></Lab>",
         "action=setdh*dh=n*value=0;action=comboaction*id=c", 2},
        {"<Lab><ComboAction><Id>c</Id><Action><LoopsDataholder>rounds</LoopsDataholder>"
         "<Action>action=dataholdermath*dataholder=n*add=1*sigfigs=0</Action></Action></ComboAction></Lab>",
         "action=setdh*dh=n*value=0;action=setdh*dh=rounds*value=1e300;action=comboaction*id=c",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combos);
        ToolFolder folder;
        folder.write("c.xml", c.combos);
        // A loop that was not cut would run until the run is killed (after a
        // minute), which ends it with no exit code of its own.
        const ToolRun run = folder.run({"perform_actions", "-combos", "c.xml", "-actions", c.actions});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err.count("Loops of a composite action cut after 1000 rounds, the most a loop performs "
                                "with the loops it starts\n"),
                  c.cuts)
            << run.err.toStdString();
    }
}

// prepare_content -usecombo plays the combo "pcc" of the shared lab files
// with the module, style-sheet folder and alternative common folder.
TEST(PrepareContentTool, UsesTheChapterCombo)
{
    ToolFolder folder;
    folder.write("base/labs/kelProps.xml", "<Properties/>");
    const QString program = folder.linkProgram("base/bin/nuvelo");
    const QStringList arguments = {"prepare_content", "-mod", "../m", "-xslt", "x", "-usecombo", "yes"};

    ToolRun run = folder.runProgram(program, arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out,
              "Unable to load combo file: " + folder.file("base/labs/common/PccCombo.xml") + " (the folder " +
                  folder.file("base/labs/common") + " does not exist)\n");

    folder.write("base/labs/common/PccCombo.xml", labCombo("pcc", "module"));
    run = folder.runProgram(program, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.out, "Lab Not Found: Cannot locate lab: ../m\n");

    folder.write("base/labs/common/PccCombo.xml", labCombo("other", "module"));
    run = folder.runProgram(program, {"prepare_chapter", "-module", "m", "-xslt", "x", "-usecombo", "True"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Action failed: action=comboaction*id=pcc*module=m*xslt=x*altcommon=\n");

    // Without a base folder above the program there is nothing to play.
    ToolFolder lone;
    run = lone.runProgram(lone.linkProgram("bin/nuvelo"), arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.startsWith("No lab content found: none of these folders holds labs/kelProps.xml:\n"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("/bin\n")) << run.out.toStdString();
}

// The logs action goes to the content performer; its failure is the tool's
// (exit 1), its success prints where the logs went (exit 0).
TEST(RestLogsTool, DecryptNeedsCollectedLogs)
{
    ToolFolder folder;
    const ToolRun run = folder.run({"rest_logs", "-logspath", "logs", "-mode", "Decrypt"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Unable to decrypt the logs in: logs\n");
    EXPECT_EQ(folder.files(), QStringList());
}

TEST(RestLogsTool, CollectThenDecryptWritesAnOwnerOnlyDocument)
{
    ToolFolder folder;
    {
        nuvelo::Logger logger(kelString::fromQString(folder.file("logs")), "_REST_LOG");
        ASSERT_TRUE(logger.log("<Call>first answer</Call>"));
        ASSERT_TRUE(logger.log("<Call>second answer</Call>"));
    }
    ToolRun run = folder.run({"rest_logs", "-logspath", "logs", "-mode", "collect", "-days", "3"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Logs collected to: logs/_REST_LOG\n");
    ASSERT_TRUE(QFile::exists(folder.file("logs/_REST_LOG")));

    run = folder.run({"rest_logs", "-logspath", "logs", "-mode", "decrypt"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Decrypted log written to: logs/_REST_LOG.xml\n");
    EXPECT_EQ(folder.read("logs/_REST_LOG.xml"),
              "<LogEntries>\n<Call>first answer</Call>\n<Call>second answer</Call>\n</LogEntries>\n");
    EXPECT_EQ(QFile::permissions(folder.file("logs/_REST_LOG.xml")),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// The logs folder goes into the action as one value: a folder named with the
// characters the action texts reserve is the folder collected, and its name
// adds no parameter of its own.
TEST(RestLogsTool, AnyLogsFolderNameIsCollectedAsItself)
{
    for (const char* name : {"logs*mode=decrypt", "logs*days=0", "a&b?c", "ends in a tab\t"}) {
        SCOPED_TRACE(name);
        ToolFolder folder;
        {
            nuvelo::Logger logger(kelString::fromQString(folder.file(name)), "_REST_LOG");
            ASSERT_TRUE(logger.log("<Call>an answer</Call>"));
        }
        const ToolRun run =
            folder.run({"rest_logs", "-logspath", name, "-mode", "collect", "-days", "3"});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        EXPECT_EQ(run.out, "Logs collected to: " + QString(name) + "/_REST_LOG\n");
        EXPECT_TRUE(QFile::exists(folder.file(QString(name) + "/_REST_LOG")));
    }
}

} // namespace

namespace {

// A model action needs a model, and this tool starts no lab: the line says
// which model the action looked for and that none is loaded.
TEST(PerformActionsTool, AModelActionSaysWhichModelItLookedFor)
{
    ToolFolder folder;
    const ToolRun run = folder.run(
        {"perform_actions", "-actions",
         "action=setparameter*parameterid=RabbitBirthChance*value=0.3*model=Meadow;"
         "action=savesimfile*savepath=run.sim;action=debugprint"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains(
        "Action failed with result 1: action=setparameter*parameterid=RabbitBirthChance*value=0.3*model=Meadow"
        " (it works on the model 'Meadow', and no model is loaded"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Action failed with result 1: action=savesimfile*savepath=run.sim"
                                 " (it works on the default model, and no model is loaded"))
        << run.out.toStdString();
    EXPECT_EQ(run.out.count("Action failed"), 2) << run.out.toStdString();
}

} // namespace
