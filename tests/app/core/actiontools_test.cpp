// The tools that run actions, started as the user starts them.
#include "tests/app/core/toolrun.h"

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
         "Action failed with result 1: action=test\n"},
        {{"-action", "action=debugprint; ;action=debugprint;"}, 0, ""},
        {{"-actions", "action=test*label=a;action=test*label=b"}, 1,
         "Action failed with result 1: action=test*label=a\n"
         "Action failed with result 1: action=test*label=b\n"},
        {{"-actions", "action=debugprint|action=test", "-actiondelimiter", "|"}, 1,
         "Action failed with result 1: action=test\n"},
        // without the delimiter option the bar is part of one action's name
        {{"-actions", "action=debugprint|action=test"}, 1,
         "Action failed with result 8: action=debugprint|action=test\n"},
        {{"-actions", "no action here"}, 1, "Action failed with result 256: no action here\n"},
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

// Options that need combo actions say that they are not there yet, before
// anything is performed.
TEST(PerformActionsTool, CombosAreNotBuiltYet)
{
    const std::vector<QStringList> cases = {
        {"perform_actions", "-actions", "action=test", "-combos", "a.xml;b.xml"},
        {"prepare_content", "-mod", "m", "-xslt", "x", "-usecombo", "yes"},
        {"prepare_chapter", "-module", "m", "-xslt", "x", "-usecombo", "True"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        ToolFolder folder;
        const ToolRun run = folder.run(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "Not built yet: combo actions\n");
    }
}

// The logs action goes to the content performer; its failure is the tool's.
TEST(RestLogsTool, PerformerFailureExitsOne)
{
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"-logspath", "logs", "-mode", "Decrypt"}, "Unable to decrypt the logs in: logs\n"},
        {{"-logspath", "logs", "-mode", "collect", "-days", "3"}, "Unable to collect the logs in: logs\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.join(' ').toStdString());
        ToolFolder folder;
        const ToolRun run = folder.run(QStringList("rest_logs") + c.first);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, c.second);
        EXPECT_EQ(folder.files(), QStringList());
    }
}

} // namespace
