// Combo actions, scripts, loops and broadcasts through the action manager,
// without an application object.
#include "app/actions/actionmanager.h"
#include "app/actions/kelcomboaction.h"
#include "app/actions/script.h"
#include "tests/support/alert_capture.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataformatter.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/listener.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using nuvelo::ActionManager;

namespace {

struct Manager
{
    Manager() { ActionManager::instance(); }
    ~Manager()
    {
        ActionManager::release();
        kelComboAction::deleteAll();
    }
};

int perform(const kelString& text)
{
    return ActionManager::performActionStatic(text);
}

void loadCombos(const char* xml)
{
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(xml, false, false));
    ASSERT_NE(root, nullptr);
    kelComboAction::loadAll(root.get());
    nuvelo::Script::loadAll(root.get());
}

kelString holder(const char* name)
{
    return kelDataHolder::getDataHolderValue(name, "");
}

// Collects the events of one name with their arguments.
class ComboEventLog : public Listener
{
public:
    explicit ComboEventLog(const char* name) { listenTo(name, Broadcaster::kAllModels); }
    void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event); }
    kelStringVector values(const char* key) const
    {
        kelStringVector out;
        for (const kelEvent& event : events)
            out.push_back(event.getArgument(key));
        return out;
    }
    std::vector<kelEvent> events;
};

TEST(ComboActions, ArgumentsAreSubstitutedAndAMissingOneIsEmpty)
{
    Manager manager;
    loadCombos("<Lab><ComboAction><Id>pair</Id><Argument>a</Argument><Argument>b</Argument>"
               "<Action>action=setdh*dh=#a#Out*value=[#a#|#b#]</Action></ComboAction></Lab>");
    ComboEventLog started("comboactionstarted");
    ComboEventLog finished("comboactionfinished");
    EXPECT_EQ(perform("action=comboaction*id=pair*a=x*b=STAR_CHAR"), 0);
    EXPECT_EQ(holder("xOut"), kelString("[x|*]"));
    EXPECT_EQ(perform("action=comboaction*id=pair*a=y"), 0);
    EXPECT_EQ(holder("yOut"), kelString("[y|]"));
    EXPECT_EQ(started.values("ComboId"), kelStringVector({"pair", "pair"}));
    EXPECT_EQ(finished.values("ComboId"), kelStringVector({"pair", "pair"}));
    EXPECT_FALSE(ActionManager::isComboRunning());
    EXPECT_EQ(perform("action=comboaction*id=nosuch"), 1);
}

// The action name itself may come from an argument: the combo fills it in
// before the manager looks for the performer.
TEST(ComboActions, AnArgumentNamesTheActionItRuns)
{
    Manager manager;
    loadCombos("<Lab><ComboAction><Id>named</Id><Argument>what</Argument><Argument>v</Argument>"
               "<Action>action=#what#*dh=namedOut*value=#v#</Action></ComboAction>"
               "<ComboAction><Id>half</Id><Argument>verb</Argument>"
               "<Action>action=set#verb#*dh=halfOut*value=done</Action></ComboAction></Lab>");
    struct Case {
        const char* text;
        const char* holderName;
        const char* value;
    };
    const Case cases[] = {
        {"action=comboaction*id=named*what=setdh*v=one", "namedOut", "one"},
        {"action=comboaction*id=named*what=setdh*v=two", "namedOut", "two"},
        {"action=comboaction*id=half*verb=dh", "halfOut", "done"},
        // A name that names nothing runs nothing.
        {"action=comboaction*id=named*what=nosuchaction*v=three", "namedOut", "two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(perform(c.text), 0);
        EXPECT_EQ(holder(c.holderName), kelString(c.value));
    }
}

TEST(ComboActions, TheLaterOfTwoWithOneIdIsPlayed)
{
    Manager manager;
    loadCombos("<Lab><ComboAction><Id>c</Id><Action>action=setdh*dh=which*value=first</Action></ComboAction>"
               "<ComboAction><Id>c</Id><Action>action=setdh*dh=which*value=second</Action></ComboAction></Lab>");
    kelComboAction* combo = kelComboAction::find("c");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(kelComboAction::count(), 2);
    EXPECT_EQ(perform("action=comboaction*id=c"), 0);
    EXPECT_EQ(holder("which"), kelString("second"));
    EXPECT_EQ(perform("action=deletecomboaction*id=c"), 0);
    EXPECT_EQ(kelComboAction::find("c"), nullptr);
    EXPECT_EQ(kelComboAction::count(), 1);
}

// A script that starts another script: the second is refused with an alert,
// the first runs to its end and ends itself.
TEST(Scripts, ASecondScriptIsRefusedAndTheFirstRunsOn)
{
    Manager manager;
    AlertCapture alerts;
    loadCombos("<Lab><Script><Id>outer</Id>"
               "<Action>action=setdh*dh=steps*value=1</Action>"
               "<Action>action=comboaction*id=inner</Action>"
               "<Action>action=setdh*dh=steps*value=$$_steps_$$2</Action></Script>"
               "<Script><Id>inner</Id><Action>action=setdh*dh=inner*value=ran</Action></Script></Lab>");
    ComboEventLog finished("scriptfinished");
    EXPECT_EQ(perform("action=comboaction*id=outer"), 0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, kelString("Script in Progress"));
    EXPECT_EQ(alerts.alerts[0].second, kelString("Script already running - script aborted"));
    EXPECT_EQ(holder("inner"), kelString());
    EXPECT_EQ(holder("steps"), kelString("12"));
    EXPECT_EQ(holder("LastActiveScript"), kelString("outer"));
    EXPECT_EQ(finished.events.size(), 1u);
    EXPECT_EQ(ActionManager::existing()->activeScriptQueue, nullptr);
    // Once it ended, another script may start.
    EXPECT_EQ(perform("action=comboaction*id=inner"), 0);
    EXPECT_EQ(holder("inner"), kelString("ran"));
}

// Notes whether the output log "runlog" exists when a script starts.
class RunLogWatch : public Listener
{
public:
    RunLogWatch() { listenTo("comboactionstarted", Broadcaster::kAllModels); }
    void handleEvent(kelEvent, Broadcaster*) override
    {
        seen = kelDataFormatter::findFormatter("runlog") != nullptr;
    }
    bool seen = false;
};

TEST(Scripts, OutputLogsLiveForTheLengthOfARun)
{
    Manager manager;
    loadCombos("<Lab><Script><Id>logged</Id>"
               "<OutputLog><Id>runlog</Id><DataSources><DataHolder><Id>runvalue</Id></DataHolder>"
               "</DataSources></OutputLog>"
               "<Action>action=setdh*dh=runvalue*value=3</Action></Script></Lab>");
    RunLogWatch watch;
    EXPECT_FALSE(kelDataFormatter::findFormatter("runlog"));
    EXPECT_EQ(perform("action=comboaction*id=logged"), 0);
    EXPECT_TRUE(watch.seen);
    EXPECT_FALSE(kelDataFormatter::findFormatter("runlog"));
    // The data holder it sampled stays the registry's.
    EXPECT_EQ(holder("runvalue"), kelString("3"));
}

TEST(Scripts, AScriptFileOutsideTheLabsIsRefused)
{
    Manager manager;
    AlertCapture alerts;
    QTemporaryDir dir;
    const kelString file = kelString::fromQString(dir.filePath("s.xml"));
    EXPECT_EQ(perform("action=runscriptfromfile*file=" + file), 1);
    // The refusal says which script and where scripts may come from.
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, kelString("Script Not Run"));
    EXPECT_TRUE(alerts.alerts[0].second.startsWith("The script " + file +
                                                   " was not run: scripts run only from the running lab's folder"))
        << alerts.alerts[0].second.constData();
    EXPECT_EQ(perform("action=runscriptfromfile"), 1) << "no file and no one to ask";
    EXPECT_EQ(alerts.alerts.size(), 1u);
}

// Run Script from File asks for the file once: a user who cancels the
// dialog has answered, and no second dialog follows.
TEST(Scripts, CancellingTheFileDialogAsksNoMore)
{
    Manager manager;
    kelTools::setGuiMode(true);
    int dialogs = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&dialogs] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++dialogs;
            dialog->reject();
        }
    });
    answer.start(20);
    EXPECT_EQ(perform("action=runscriptfromfile"), 1);
    answer.stop();
    kelTools::setGuiMode(false);
    EXPECT_EQ(dialogs, 1);
}

TEST(Loop, RangesListsAndRefusals)
{
    Manager manager;
    struct Case
    {
        const char* loop;
        int result;
        kelStringVector values;
    };
    const Case cases[] = {
        {"loopmin=0*loopmax=1*loopincr=0.25*loopsigfigs=2", 0, {"0.0", "0.25", "0.50", "0.75", "1.0"}},
        {"loopmin=0*loopmax=1*loopincr=0.25", 0, {"0", "0", "1", "1", "1"}},
        {"loopmin=1*loopmax=3", 0, {"1", "2", "3"}},
        {"loopvals=a;b;c*loopdelim=;", 0, {"a", "b", "c"}},
        {"loopvals=a,b", 0, {"a", "b"}},
        {"loopmin=0*loopmax=1*loopincr=0", 1, {}},
        {"loopmin=0*loopmax=1*loopincr=-1", 1, {}},
        {"loopmin=x*loopmax=3", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        ComboEventLog ticks("tick");
        EXPECT_EQ(perform(kelString("action=loop*loopaction=broadcastmessage*eventid=tick*v=LOOP_VAL*") + c.loop),
                  c.result);
        EXPECT_EQ(ticks.values("v"), c.values);
    }

    // The control keys of the range stay out of the performed text; the
    // figures, the delimiter and the macro name go along.
    ComboEventLog ticks("tick");
    perform("action=loop*loopaction=broadcastmessage*eventid=tick*v=N*loopvalmacro=N*"
            "loopvals=7*loopdelim=,*loopsigfigs=1*loopincr=2");
    ASSERT_EQ(ticks.events.size(), 1u);
    const kelEvent::ArgumentMap& arguments = ticks.events[0].getArguments();
    EXPECT_EQ(ticks.events[0].getArgument("v"), kelString("7"));
    for (const char* key : {"loopvalmacro", "loopdelim", "loopsigfigs"})
        EXPECT_EQ(arguments.count(key), 1u) << key;
    for (const char* key : {"loopvals", "loopincr", "loopaction"})
        EXPECT_EQ(arguments.count(key), 0u) << key;
}

// A combo being played is not started again by its own actions or those of
// the combos it starts, and no combo starts inside 16 others: each refusal is
// one line, and the combos that were playing run to their end.
TEST(ComboActions, ACombosOwnStartIsRefusedAndNestingIsBounded)
{
    kelString chain = "<Lab>";
    for (int i = 1; i <= 20; ++i) {
        chain += "<ComboAction><Id>c" + kelString::fromInt(i) + "</Id>"
                 "<Action>action=setdh*dh=depth*value=" + kelString::fromInt(i) + "</Action>"
                 "<Action>action=comboaction*id=c" + kelString::fromInt(i + 1) + "</Action></ComboAction>";
    }
    chain += "</Lab>";
    struct Case
    {
        const char* what;
        kelString combos;
        const char* start;
        const char* refusal;
        kelString depth; // the holder "depth" afterwards
        size_t ends;     // the combos that started and ended
    };
    const Case cases[] = {
        {"itself", "<Lab><ComboAction><Id>self</Id><Argument>n</Argument>"
                   "<Action>action=comboaction*id=self*n=inner</Action>"
                   "<Action>action=setdh*dh=depth*value=$$_depth_$$#n#</Action></ComboAction></Lab>",
         "action=comboaction*id=self*n=outer",
         "Combo action \"self\" is already running - combo action aborted\n", "outer", 1},
        {"through another", "<Lab><ComboAction><Id>ping</Id><Action>action=comboaction*id=pong</Action>"
                            "<Action>action=setdh*dh=depth*value=$$_depth_$$ping</Action></ComboAction>"
                            "<ComboAction><Id>pong</Id><Action>action=comboaction*id=ping</Action>"
                            "<Action>action=setdh*dh=depth*value=$$_depth_$$pong</Action></ComboAction></Lab>",
         "action=comboaction*id=ping",
         "Combo action \"ping\" is already running - combo action aborted\n", "pongping", 2},
        {"twenty deep", chain, "action=comboaction*id=c1",
         "Combo action \"c17\" aborted: combo actions started inside 16 others\n", "16", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manager manager;
        loadCombos(c.combos.constData());
        kelDataHolder::setDataHolderValue("depth", "", "");
        ComboEventLog finished("comboactionfinished");
        testing::internal::CaptureStderr();
        EXPECT_EQ(perform(c.start), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.refusal));
        EXPECT_EQ(holder("depth"), c.depth);
        EXPECT_FALSE(ActionManager::isComboRunning());
        // Every combo that started came to its end, and may be played again.
        EXPECT_EQ(finished.events.size(), c.ends);
        testing::internal::CaptureStderr();
        EXPECT_EQ(perform(c.start), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.refusal));
        EXPECT_EQ(finished.events.size(), 2 * c.ends);
    }
}

// A script that starts itself gets the script refusal, and the running one
// keeps the arguments it was started with.
TEST(Scripts, AScriptThatStartsItselfIsRefusedAndKeepsItsArguments)
{
    Manager manager;
    AlertCapture alerts;
    loadCombos("<Lab><Script><Id>again</Id><Argument>who</Argument>"
               "<Action>action=comboaction*id=again*who=second</Action>"
               "<Action>action=setdh*dh=who*value=#who#</Action></Script></Lab>");
    EXPECT_EQ(perform("action=comboaction*id=again*who=first"), 0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, kelString("Script already running - script aborted"));
    EXPECT_EQ(holder("who"), kelString("first"));
    EXPECT_EQ(ActionManager::existing()->activeScriptQueue, nullptr);
}

// A range is made as its rounds use it, and one loop, with the loops its
// rounds start, performs at most 1,000 rounds; a cut says so once per loop
// it stops.
TEST(Loop, RoundsAreBounded)
{
    Manager manager;
    kelDataHolder::setDataHolderValue("rounds", "0", "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(perform("action=loop*loopaction=setdh*dh=last*value=LOOP_VAL*loopmin=1*loopmax=1e9"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Loop cut after 1000 rounds, the most a loop performs with the loops it starts\n"));
    EXPECT_EQ(holder("last"), kelString("1000"));

    // 150 rounds of a combo that loops 100 times: 9 of them run whole (101
    // rounds each), the 10th is cut inside the combo after 90, and the outer
    // loop stops before the 11th.
    loadCombos("<Lab><ComboAction><Id>inner</Id><Action>action=loop*loopmin=1*loopmax=100*"
               "loopaction=dataholdermath*dataholder=rounds*add=1*sigfigs=0</Action></ComboAction></Lab>");
    kelString items = "v";
    for (int i = 1; i < 150; ++i)
        items += ",v";
    testing::internal::CaptureStderr();
    EXPECT_EQ(perform("action=loop*loopaction=comboaction*id=inner*loopvals=" + items), 0);
    const std::string cut = "Loop cut after 1000 rounds, the most a loop performs with the loops it starts\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), cut + cut);
    EXPECT_EQ(holder("rounds"), kelString("990"));

    // The next loop has its own count.
    EXPECT_EQ(perform("action=loop*loopaction=setdh*dh=last*value=LOOP_VAL*loopmin=1*loopmax=3"), 0);
    EXPECT_EQ(holder("last"), kelString("3"));
}

TEST(BroadcastMessage, SendsTheEventWithEveryOtherParameter)
{
    Manager manager;
    ComboEventLog pings("ping");
    EXPECT_EQ(perform("action=broadcastmessage*eventid=Ping*score=5"), 0);
    ASSERT_EQ(pings.events.size(), 1u);
    EXPECT_EQ(pings.events[0].getEventId(), kelString("ping"));
    EXPECT_EQ(pings.events[0].getArgument("score"), kelString("5"));
    EXPECT_EQ(pings.events[0].getArgument("action"), kelString("broadcastmessage"));
}

} // namespace
