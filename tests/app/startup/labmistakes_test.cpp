// A lab author's mistyped actions, as the author meets them: the real
// program on the demo lab, one button whose actions hold every kind of slip,
// clicked once. Each slip is named once, in an alert of its own title and of
// the icon of its kind, with its console copy and its line in the action
// log; the actions the program extends itself (a listener's, a loop's
// rounds) run without a word. And every alert, a notice's too, carries a
// title of its kind.
#include "demoprogram.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

struct Slip
{
    const char* pushAction; // the button's action as the author wrote it
    const char* title;      // the alert's title
    const char* message;    // the alert's text, as its console copy prints it
    const char* logged;     // the line in the action log
};

// The pixels of each icon's colour in an alert: the critical icon's red, the
// warning icon's yellow, the information icon's blue.
struct IconPixels
{
    int red = 0, yellow = 0, blue = 0;
};

IconPixels iconPixels(const QImage& shot)
{
    IconPixels seen;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            seen.red += qRed(p) > 180 && qGreen(p) < 100 && qBlue(p) < 100;
            seen.yellow += qRed(p) > 200 && qGreen(p) > 180 && qBlue(p) < 100;
            seen.blue += qRed(p) < 100 && qGreen(p) < 120 && qBlue(p) > 180;
        }
    return seen;
}

// Puts the action in place of the demo's own action of the button ("run",
// "stop", "step" or "reset").
bool putOnButton(DemoProgram& demo, const char* button, const QString& pushAction)
{
    return demo.replaceIn("labs/meadow/Meadow/interface.xml",
                          QString("<PushAction>action=runsimulation*mode=%1</PushAction>").arg(button),
                          QString("<PushAction>%1</PushAction>").arg(pushAction));
}

QString actionLog(DemoProgram& demo)
{
    QFile log(demo.root() + "/actions.log");
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(log.readAll());
}

TEST(DemoWindow, EveryMistypedActionIsNamedOnceInTheWindow)
{
    const Slip slips[] = {
        {"action=populateregion*site=Meadow*species=Rabit*count=5", "Action Error",
         "Action \"populateregion\": species \"Rabit\": the model has no species of this name", nullptr},
        {"action=removespecies*speciesname=Rabit", "Action Error",
         "Action \"removespecies\": speciesname \"Rabit\": the model has no species of this name", nullptr},
        {"action=removebehaviorrule*speciesname=Rabit", "Action Error",
         "Action \"removebehaviorrule\": speciesname \"Rabit\": the model has no species of this name", nullptr},
        {"action=setslidervalue*slider=birthChanse*value=0.2", "Action Error",
         "Action \"setslidervalue\": slider \"birthChanse\": no view has this id", nullptr},
        {"action=setslidervalue*slider=runButton*value=0.2", "Action Error",
         "Action \"setslidervalue\": slider \"runButton\": the view with this id is a View, not an ActionSlider",
         nullptr},
        {"action=gotoscene*scene=nosuchscene", "Action Error",
         "Action \"gotoscene\": scene \"nosuchscene\": no scene has this id", nullptr},
        {"acton=setdh*dh=x*value=1", "Action Error",
         "Action text \"acton=setdh*dh=x*value=1\": no \"action=\" in the text, so it names no action", nullptr},
        {"action=loop*loopaction=setdh*dh=x*value=LOOP_VAL*loopmin=0*loopmax=3*loopincr=0", "Action Error",
         "Action \"loop\": loopincr \"0\": not above 0, so the values would never reach loopmax", nullptr},
        {"action=loop*loopaction=setdh*dh=x*value=LOOP_VAL*loopmin=0*loopmax=3*loopincr=-1", "Action Error",
         "Action \"loop\": loopincr \"-1\": not above 0, so the values would never reach loopmax", nullptr},
        // A structure edit given another action's key: the edit's own alert.
        {"action=addspecies*speciesname=Hare", "Error", "Error adding species ",
         "Action \"addspecies\": newspeciesname: no name given"},
    };

    DemoProgram demo;
    // The run button's actions: first two that the program extends with keys
    // of its own (a listener's event, a loop's settings), then the slips.
    QString actions = "<PushAction>action=broadcastmessage*eventid=Ping</PushAction>"
                      "<PushAction>action=loop*loopaction=setdh*dh=lap*value=LOOP_VAL*loopvals=a;b"
                      "*loopdelim=;*loopsigfigs=2*loopvalmacro=LOOP_VAL</PushAction>";
    for (const Slip& slip : slips)
        actions += QString("<PushAction>%1</PushAction>").arg(slip.pushAction);
    actions += "<Listener><ListenerEvent><EventName>Ping</EventName>"
               "<Action>action=setdh*dh=heard*value=yes</Action></ListenerEvent></Listener>";
    ASSERT_TRUE(demo.replaceIn("labs/meadow/Meadow/interface.xml",
                               "<PushAction>action=runsimulation*mode=run</PushAction>", actions));
    ASSERT_TRUE(demo.replaceIn("labs/kelProps.xml", "</Properties>",
                               " <Property><Name>dev.mode</Name><Value>true</Value></Property>\n</Properties>"));
    LabWindow lab;
    ASSERT_TRUE(openLab(demo, lab));
    ASSERT_TRUE(demo.click(lab.id, lab.buttons[0]));

    for (const Slip& slip : slips) {
        SCOPED_TRACE(slip.pushAction);
        const QString alert = demo.findAlert(20000);
        ASSERT_FALSE(alert.isEmpty()) << "no alert for the slip";
        EXPECT_EQ(run("xdotool", {"getwindowname", alert}), slip.title);
        // An error shows the critical icon, not the information one.
        const QImage shot = demo.screenshotOnce(alert, "alert.png", 10000,
                                                [](const QImage& s) { return iconPixels(s).red > 40; });
        EXPECT_GT(iconPixels(shot).red, 40) << "the alert shows the critical icon";
        const QString printed = QString("%1: %2\n").arg(slip.title, slip.message);
        EXPECT_EQ(demo.output().count(printed), 1) << demo.output().toStdString();
        ASSERT_TRUE(demo.close(alert));
    }
    // Nothing more is said: the last slip is followed by no alert.
    EXPECT_TRUE(demo.findAlert(1500).isEmpty());

    const QString log = actionLog(demo);
    for (const Slip& slip : slips) {
        SCOPED_TRACE(slip.pushAction);
        const QString line = QString("] %1\n").arg(slip.logged ? slip.logged : slip.message);
        EXPECT_EQ(log.count(line), 1) << log.toStdString();
    }
    // The listener's action and both rounds of the loop ran, and no key the
    // program added was called unknown.
    EXPECT_EQ(log.count("] action=setdh*dh=heard*listenerevent=ping*value=yes\n"), 1) << log.toStdString();
    EXPECT_EQ(log.count("] action=setdh*dh=lap*"), 2) << log.toStdString();
    EXPECT_EQ(log.count("unknown parameter"), 0) << log.toStdString();
}

// A load that names a folder the lab does not have (a mistyped experiment,
// page folder or model folder) says which folder is missing, not only that
// a file was not found; the lab that runs stays.
TEST(DemoWindow, ALoadFromAMissingFolderNamesTheFolder)
{
    DemoProgram demo;
    const QString lab = demo.root() + "/labs/meadow";
    // One load on each of the first three buttons, so that each alert is the
    // only one open when it is read.
    struct Load {
        const char* button; // the button's action in the demo
        const char* pushAction;
        const char* title;
        QString words; // said once, in the alert and its console copy
    } const loads[] = {
        {"run", "action=loadexperiment*lab=meadow*experiment=Meadw", "Alert",
         "The experiment Meadw: the folder " + lab + "/Meadw does not exist."},
        {"stop", "action=loadhtmlpage*viewid=instructions*page=meadow.html*folder=instructons", "Error",
         "The page " + lab + "/instructons/meadow.html for the view 'instructions' does not exist (the folder " +
             lab + "/instructons does not exist)."},
        {"step", "action=loadmodelxml*path=Meadw/model.xml", "Error",
         "Could not find or open model xml file: the folder " + lab + "/Meadw does not exist"},
    };
    for (const Load& load : loads)
        ASSERT_TRUE(putOnButton(demo, load.button, load.pushAction));
    LabWindow window;
    ASSERT_TRUE(openLab(demo, window));
    for (size_t i = 0; i < std::size(loads); ++i) {
        const Load& load = loads[i];
        SCOPED_TRACE(load.pushAction);
        ASSERT_TRUE(demo.click(window.id, window.buttons[i]));
        const QString alert = demo.findAlert(20000);
        ASSERT_FALSE(alert.isEmpty()) << "no alert for the load\n" << demo.output().toStdString();
        EXPECT_EQ(run("xdotool", {"getwindowname", alert}), load.title);
        EXPECT_EQ(demo.output().count(load.words), 1) << demo.output().toStdString();
        ASSERT_TRUE(demo.close(alert));
    }
    EXPECT_TRUE(demo.findAlert(1500).isEmpty());
    // The meadow stays: its window is the one that was opened.
    EXPECT_EQ(demo.findWindow("Meadow"), window.id);
}

// Alerts the program raised with no title (a file the lab asked to delete
// with feedback that was not there, an author's own message, a scenes file's
// actor without an id) now carry a title of their kind: in the box's title
// bar, as the box's icon, and in the console copy "Title: message".
TEST(DemoWindow, EveryAlertHasATitleOfItsKind)
{
    enum class Kind { Information, Warning, Critical };
    DemoProgram demo;
    // The user's download folder, where the lab may delete files.
    const QString gone = demo.root() + "/home/Nuvelo/default/oldnotes.txt";
    struct Told {
        const char* button; // the button's action in the demo
        QString pushAction;
        const char* title;
        QString message;
        Kind kind;
    } const told[] = {
        {"run", "action=deletefile*feedback=true*file=" + gone, "Delete Warning", gone + " does not exist.",
         Kind::Warning},
        {"stop", "action=showmessage*message=The meadow is ready.", "Alert", "The meadow is ready.",
         Kind::Information},
        // The lab read again once its scenes file gained an actor without an id.
        {"step", "action=loadexperiment*lab=meadow*experiment=Meadow", "Error",
         "undefined actor ID for scene: meadow.  Actor config not loaded.", Kind::Critical},
    };
    for (const Told& t : told)
        ASSERT_TRUE(putOnButton(demo, t.button, t.pushAction));
    LabWindow window;
    ASSERT_TRUE(openLab(demo, window));
    ASSERT_TRUE(demo.replaceIn("labs/meadow/scenes.xml", "<Actor><Id>instructions</Id>",
                               "<Actor><Page>meadow.html</Page></Actor><Actor><Id>instructions</Id>"));
    for (size_t i = 0; i < std::size(told); ++i) {
        const Told& t = told[i];
        SCOPED_TRACE(t.pushAction.toStdString());
        ASSERT_TRUE(demo.click(window.id, window.buttons[i]));
        const QString alert = demo.findAlert(20000);
        ASSERT_FALSE(alert.isEmpty()) << "no alert\n" << demo.output().toStdString();
        EXPECT_EQ(run("xdotool", {"getwindowname", alert}), t.title);
        // The box once its icon is drawn: the icon is the one of its kind.
        const auto drawn = [](const QImage& s) {
            const IconPixels seen = iconPixels(s);
            return seen.red > 40 || seen.yellow > 40 || seen.blue > 40;
        };
        const IconPixels seen = iconPixels(demo.screenshotOnce(alert, "alert.png", 10000, drawn));
        EXPECT_EQ(seen.red > 40, t.kind == Kind::Critical) << "red pixels: " << seen.red;
        EXPECT_EQ(seen.yellow > 40, t.kind == Kind::Warning) << "yellow pixels: " << seen.yellow;
        EXPECT_EQ(seen.blue > 40, t.kind == Kind::Information) << "blue pixels: " << seen.blue;
        const QString printed = QString("%1: %2\n").arg(t.title, t.message);
        EXPECT_EQ(demo.output().count(printed), 1) << demo.output().toStdString();
        ASSERT_TRUE(demo.close(alert));
    }
    EXPECT_TRUE(demo.findAlert(1500).isEmpty());
}

} // namespace
} // namespace demo
