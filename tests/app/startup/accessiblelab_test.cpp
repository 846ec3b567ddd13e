// The demo lab in accessible mode, as a student who cannot see the screen
// meets it: every question and alert comes as an access menu that speaks,
// and is answered with real keys (xdotool on this test's X display); the
// speech is heard on the null sink's monitor, recorded while the test runs.
//
// The application runs in this process, so that its answers and the model's
// state can be read directly. A prompt waits in its own event loop on the
// main thread, so the student's side (keys, listening, reading state) runs
// on a thread of its own and reads the application through the main thread.
#include "demoprogram.h"
#include "startup_fixture.h"

#include "tests/support/sink_recorder.h"

#include "app/actions/actionmanager.h"
#include "app/ui/access/accessmenucontroller.h"
#include "app/ui/actionslider.h"
#include "app/web/accessmenuhtmlpanel.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/views/kelalertbox.h"
#include "toolkit/views/kelspeech.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

using nuvelo::AccessMenuController;
using nuvelo::AccessMenuHtmlPanel;
using nuvelo::ActionManager;
using nuvelo::NuveloApp;

// The test files of this folder are compiled together: the helpers keep to
// a namespace of their own.
namespace {
namespace accessiblelab {

constexpr int kHeard = SinkRecorder::kHeard;

// The demo's content with accessible mode on (and the given settings).
class AccessibleDemo : public BaseFolder
{
public:
    explicit AccessibleDemo(const QString& properties)
    {
        EXPECT_TRUE(kelFileUtils::copyFolder(kelTest::demoPath("/labs"),
                                             kelString::fromQString(root() + "/labs"), true));
        QFile props(root() + "/labs/kelProps.xml");
        EXPECT_TRUE(props.open(QIODevice::ReadOnly));
        QByteArray text = props.readAll();
        props.close();
        text.replace("</Properties>", (property("accessible.enabled", "true") + properties).toUtf8() +
                                          "</Properties>");
        write("labs/kelProps.xml", text);
    }
};

// The launcher's graphical alert, for the application made in this process.
class GuiAlerts
{
public:
    GuiAlerts() : previous_(kelTools::setAlertHandler(kelTools::guiAlert)) {}
    ~GuiAlerts() { kelTools::setAlertHandler(std::move(previous_)); }

private:
    kelTools::AlertHandler previous_;
};

// Runs the function on the main thread and gives its result; the main
// thread serves it also while a prompt waits.
template <typename Function>
auto onMain(Function function) -> decltype(function())
{
    decltype(function()) result{};
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { result = function(); }, Qt::BlockingQueuedConnection);
    return result;
}

// Polls the condition on the calling thread, up to 20 s.
bool eventually(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Polls the condition on the main thread, up to 20 s.
bool waitFor(const std::function<bool()>& condition)
{
    return eventually([&] { return onMain(condition); });
}

// Real key presses, one after the other, as xdotool names them.
bool press(const QStringList& keys)
{
    QStringList arguments{"key", "--delay", "250"};
    arguments << keys;
    return QProcess::execute("xdotool", arguments) == 0;
}

bool type(const QString& text)
{
    return QProcess::execute("xdotool", {"type", "--delay", "200", text}) == 0;
}

bool inMenu()
{
    AccessMenuController* panel = AccessMenuController::panel();
    return panel->inSession() && panel->shownMenu();
}

kelString spoken()
{
    return kelSpeech::instance()->currentText();
}

kelString labHolder(const char* name)
{
    return kelDataHolder::getDataHolderValue(name);
}

// Performs the action on the main thread, without waiting for it: a prompt
// returns only once it is answered.
void startAction(const kelString& action)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [action] { ActionManager::performActionStatic(action); },
        Qt::QueuedConnection);
}

// Listens from the position until the speech has gone quiet (at most 10 s)
// and gives the loudest sample heard.
int listen(const SinkRecorder& recorder, qint64 from)
{
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(500);
    while (clock.elapsed() < 10000 && onMain([] { return kelSpeech::instance()->isSpeaking(); }))
        QThread::msleep(100);
    QThread::msleep(300);
    return recorder.peakSince(from);
}

// Gives the lab's window the keyboard focus, as a click on it would.
bool focusLabWindow()
{
    QString window;
    const bool found = eventually([&] {
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--name", "Meadow"});
        search.waitForFinished(10000);
        window = QString::fromUtf8(search.readAllStandardOutput()).trimmed().split('\n').first();
        return !window.isEmpty();
    });
    return found && demo::focusWindow(window);
}

// The screen's pixels near the colour.
int screenPixelsNear(const QString& file, QRgb colour)
{
    if (QProcess::execute("import", {"-window", "root", file}) != 0)
        return -1;
    const QImage shot = QImage(file).convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            count += std::abs(qRed(p) - qRed(colour)) < 16 && std::abs(qGreen(p) - qGreen(colour)) < 16 &&
                     std::abs(qBlue(p) - qBlue(colour)) < 16;
        }
    }
    return count;
}

// Runs the student's side on a thread of its own while the main thread
// serves the application, and waits for it to finish.
void asStudent(const std::function<void()>& student)
{
    std::atomic<bool> done{false};
    std::thread thread([&] {
        student();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    thread.join();
}

// The text with "%1" standing for the base folder.
kelString withRoot(const char* text, const QString& root)
{
    return kelString::fromQString(QString(text).replace("%1", root));
}

bool withNullSink()
{
    return std::getenv("KEL_NULL_SINK") != nullptr;
}

struct Question {
    const char* name;
    const char* action;       // what the lab performs; "%1" is the base folder
    const char* heard;        // what the speech says last when the menu opens
    QStringList keysBefore;   // pressed before typing
    const char* typed;        // typed into the text field (empty: nothing)
    QStringList keysAfter;    // pressed to answer
    const char* answer;       // "PROMPT_USER_RESPONSE" afterwards; "%1" is the base folder
};

TEST(AccessibleLabOnNullSink, AlertAndEveryPromptAreSpokenAndAnsweredWithKeys)
{
    if (!withNullSink())
        GTEST_SKIP() << "needs the null sink: run through tests/support/with-null-sink.sh";
    AccessibleDemo base("");
    QDir(base.root()).mkpath("home/notes");
    base.write("home/notes/meadow-notes.txt", "Rabbits first.\n");
    GuiAlerts alerts;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    app->updateStartupModules(true);
    ASSERT_NE(app->getModel("Meadow"), nullptr);
    SinkRecorder recorder(base.root() + "/sink.raw");
    ASSERT_TRUE(recorder.isRecording());

    const QString root = base.root();
    const std::vector<Question> questions = {
        {"alert", "action=promptuser*mode=alert*text=The foxes have eaten every rabbit.",
         "The foxes have eaten every rabbit.", {}, "", {"Return"}, "OK"},
        {"yes or no", "action=promptuser*mode=yesno*title=Notes*text=Keep your notes?*default=no",
         "Keep your notes?", {}, "", {"Up", "Return"}, "yes"},
        {"choice",
         "action=promptuser*text=Which animal grows fastest?*options=Rabbit,Fox,Grass*default=Rabbit",
         "Which animal grows fastest?", {}, "", {"Down", "Down", "Return"}, "Grass"},
        {"text", "action=promptuser*mode=string*text=Name your meadow", "Name your meadow",
         {"Down"}, "Clover", {"Return"}, "Clover"},
        {"file", "action=promptuser*mode=openpath*text=Choose a file*startdir=%1/home/notes",
         "choose file.  current directory is %1/home/notes", {}, "", {"Down", "Return"},
         "%1/home/notes/meadow-notes.txt"},
    };

    asStudent([&] {
        ASSERT_TRUE(focusLabWindow()) << "no window titled \"Meadow\"";
        // Before anything is said the sink is silent.
        QThread::msleep(1500);
        const qint64 start = recorder.position();
        QThread::msleep(700);
        ASSERT_GT(recorder.position(), start) << "nothing was recorded";
        EXPECT_LT(recorder.peakSince(start), kHeard) << "the sink was not silent";

        for (const Question& q : questions) {
            SCOPED_TRACE(q.name);
            const qint64 from = recorder.position();
            startAction(withRoot(q.action, root));
            ASSERT_TRUE(waitFor(inMenu)) << "no access menu came up";
            const kelString heard = withRoot(q.heard, root);
            EXPECT_EQ(onMain(spoken), heard);
            EXPECT_GT(listen(recorder, from), kHeard) << "nothing was heard";
            if (!q.keysBefore.isEmpty()) {
                ASSERT_TRUE(press(q.keysBefore));
            }
            if (*q.typed) {
                // The field takes the typed keys through the panel's page.
                ASSERT_TRUE(type(q.typed));
                EXPECT_TRUE(waitFor([&] {
                    AccessMenuController* panel = AccessMenuController::panel();
                    return panel->selectedEntry() && panel->selectedEntry()->path == q.typed;
                })) << "the text field did not get the typed text";
            }
            if (QString(q.name) == "choice") {
                // The panel shows the menu with the offered entry marked.
                EXPECT_TRUE(eventually([&] {
                    return screenPixelsNear(root + "/choice.png", qRgb(192, 0, 0)) > 500;
                })) << "the menu's selected entry is not drawn";
            }
            ASSERT_TRUE(press(q.keysAfter));
            ASSERT_TRUE(waitFor([] { return !AccessMenuController::panel()->inSession(); }))
                << "the menu did not close";
            EXPECT_EQ(onMain([] { return labHolder("PROMPT_USER_RESPONSE"); }),
                      withRoot(q.answer, root));
        }
    });
    kelSpeech::instance()->stop();
}

// The demo with the keyboard alone: F2 opens the lab's access menu, which
// speaks; the arrow keys and Enter run, stop, step and reset the meadow and
// set the rabbits' birth chance, each seen in the model. The reset asks for
// confirmation, which comes as a spoken yes/no menu too.
TEST(AccessibleDemoOnNullSink, AStudentRunsTheLabWithTheKeyboardAlone)
{
    if (!withNullSink())
        GTEST_SKIP() << "needs the null sink: run through tests/support/with-null-sink.sh";
    AccessibleDemo base("");
    GuiAlerts alerts;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    app->updateStartupModules(true);
    // The student asks to confirm a reset (the lab's own reset on entering
    // its scene would ask too).
    kelProperty::setProperty("confirm.reset", "true");
    Vantor::VisibleModel* model = app->getModel("Meadow");
    ASSERT_NE(model, nullptr);
    auto* slider = kelViewable::findViewableAs<nuvelo::ActionSlider>("birthChance");
    ASSERT_NE(slider, nullptr);
    kelValue* chance = model->getValueForId("RabbitBirthChance");
    ASSERT_NE(chance, nullptr);
    SinkRecorder recorder(base.root() + "/sink.raw");
    ASSERT_TRUE(recorder.isRecording());

    auto step = [model] { return int(model->getVisibleSimulationData()->getGlobalTimestep()); };
    auto running = [&] { return app->getRunState(model)->running != 0; };
    auto birthChance = [chance] {
        float value = -1.f;
        chance->getValue(&value, "float", 0);
        return value;
    };

    asStudent([&] {
        ASSERT_TRUE(focusLabWindow()) << "no window titled \"Meadow\"";

        // Opens the menu, hears it, and chooses the entry the keys lead to.
        auto choose = [&](const char* name, const QStringList& keys) {
            SCOPED_TRACE(name);
            const qint64 from = recorder.position();
            ASSERT_TRUE(press({"F2"}));
            ASSERT_TRUE(waitFor(inMenu)) << "the access menu did not open";
            EXPECT_EQ(onMain(spoken), kelString("Meadow"));
            EXPECT_GT(listen(recorder, from), kHeard) << "the menu was not heard";
            ASSERT_TRUE(press(keys));
        };
        auto closed = [] { return !AccessMenuController::panel()->inSession(); };

        choose("run", {"Down", "Return"});
        ASSERT_TRUE(waitFor(closed));
        EXPECT_TRUE(waitFor([&] { return running() && step() >= 3; })) << "the meadow did not run";

        choose("stop", {"Down", "Down", "Return"});
        ASSERT_TRUE(waitFor([&] { return !running(); })) << "the meadow did not stop";
        const int stopped = onMain(step);
        QThread::msleep(800);
        EXPECT_EQ(onMain(step), stopped) << "the meadow ran on after Stop";

        choose("step", {"Down", "Down", "Down", "Return"});
        EXPECT_TRUE(waitFor([&] { return step() == stopped + 1 && !running(); }))
            << "one step did not run";

        choose("reset", {"Down", "Down", "Down", "Down", "Return"});
        {
            // The confirmation offers Yes and says the question.
            SCOPED_TRACE("reset confirmation");
            const qint64 from = recorder.position();
            ASSERT_TRUE(waitFor([] {
                AccessMenuController* panel = AccessMenuController::panel();
                return panel->shownMenu() && panel->shownMenu()->text == "Are you sure you want to reset?";
            })) << "no confirmation menu";
            EXPECT_EQ(onMain(spoken), kelString("Are you sure you want to reset?"));
            EXPECT_GT(listen(recorder, from), kHeard) << "the question was not heard";
            EXPECT_EQ(onMain([] { return AccessMenuController::panel()->selectedEntry()->text; }),
                      kelString("Yes"));
            ASSERT_TRUE(press({"Return"}));
        }
        ASSERT_TRUE(waitFor(closed));
        EXPECT_TRUE(waitFor([&] { return step() == 0; })) << "the meadow was not reset";

        // The sub-menu opens on its first value; two down is 0.2.
        choose("birth chance", {"Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down",
                                "Return"});
        ASSERT_TRUE(waitFor(closed));
        EXPECT_TRUE(waitFor([&] { return std::abs(birthChance() - 0.2f) < 1e-6f; }))
            << "the model's birth chance is " << onMain(birthChance);
        EXPECT_FLOAT_EQ(onMain([slider] { return slider->valueAtPosition(slider->value()); }), 0.2f);
    });
    kelSpeech::instance()->stop();
}

// The program started by a relative path from its base folder, as
// "./run.sh" starts it, in accessible mode, on a lab whose window icon is
// missing and whose interface misspells a view kind (and holds a note with
// an id, which is no misspelling): both alerts come while the main window is
// hidden, each is seen in a window of its own, spoken and answered by
// Return; then the lab opens, its first access menu is drawn from the page
// and spoken, and a typed answer reaches a text prompt.
TEST(AccessibleRelativeStartOnNullSink, AlertsWhileTheWindowIsHiddenAndTheMenusWork)
{
    if (!withNullSink())
        GTEST_SKIP() << "needs the null sink: run through tests/support/with-null-sink.sh";
    AccessibleDemo base("");
    base.replaceIn("labs/meadow/Meadow/interface.xml", "Graph>", "Grap>");
    base.replaceIn("labs/meadow/Meadow/interface.xml", "<MainPanel>",
                   "<MainPanel><Note><Id>labNote</Id><Text>Rabbits first.</Text><ScreenRect><MinX>0</MinX>"
                   "<MinY>0</MinY><Width>80</Width><Height>40</Height></ScreenRect></Note>");
    ASSERT_TRUE(QFile::remove(base.programFolder() + "/windowtitlebar_icon32.png"));
    const QString root = base.root();
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));

    SinkRecorder recorder(root + "/sink.raw");
    ASSERT_TRUE(recorder.isRecording());
    // Alerts go to the program's own handler; the student hears of the
    // first one here, the application then being made. Once the student
    // has gone (a failed check), alerts are only printed, so that nothing
    // waits for an answer no one gives.
    std::atomic<bool> raised{false};
    std::atomic<bool> studentGone{false};
    const kelTools::AlertHandler previous =
        kelTools::setAlertHandler([&](const kelString& title, const kelString& message) {
            raised = true;
            if (studentGone)
                kelTools::printAlert(title, message);
            else
                kelTools::guiAlert(title, message);
        });

    const kelString iconAlert =
        kelString::fromQString("Unable to locate icon file: " + base.programFolder() + "/windowtitlebar_icon32.png");
    // Named with its file and the nearest kind.
    const kelString kindAlert = kelString::fromQString(root) +
                                "/labs/meadow/Meadow/interface.xml: Interface element 'Grap' (ViewId 'populations') "
                                "is not a view kind (the nearest is 'Graph'): nothing is built for it.";
    const auto shownText = [] {
        AccessMenuController* panel = AccessMenuController::installed();
        return panel && panel->inSession() && panel->shownMenu() ? panel->shownMenu()->text : kelString();
    };
    const auto onScreen = [] {
        AccessMenuController* panel = AccessMenuController::installed();
        QWidget* widget = panel ? panel->getWidget() : nullptr;
        return widget && widget->isVisible() && widget->window()->isVisible();
    };
    // The selected entry drawn in red by the menu page: none on an error page.
    const auto menuDrawn = [&](const char* shot) {
        return eventually([&] { return screenPixelsNear(root + "/" + shot, qRgb(192, 0, 0)) > 500; });
    };

    std::thread student([&] {
        struct Leave {
            std::atomic<bool>& gone;
            ~Leave()
            {
                gone = true;
                // A menu left open would keep the application waiting.
                onMain([] {
                    if (AccessMenuController* panel = AccessMenuController::installed())
                        panel->closeMenu();
                    return 0;
                });
            }
        };
        ASSERT_TRUE(eventually([&] { return raised.load(); })) << "no alert was raised";
        Leave leave{studentGone};
        for (const kelString& alert : {iconAlert, kindAlert}) {
            SCOPED_TRACE(alert.constData());
            const qint64 from = recorder.position();
            ASSERT_TRUE(waitFor([&] { return shownText() == alert; })) << "the alert's menu did not come up";
            EXPECT_TRUE(onMain(onScreen)) << "the alert's menu is not on the screen";
            EXPECT_EQ(onMain(spoken), alert);
            EXPECT_GT(listen(recorder, from), kHeard) << "the alert was not heard";
            EXPECT_TRUE(menuDrawn(alert == iconAlert ? "icon-alert.png" : "kind-alert.png"))
                << "the alert's menu page is not drawn";
            ASSERT_TRUE(press({"Return"}));
            ASSERT_TRUE(waitFor([&] { return shownText() != alert; })) << "Return did not answer the alert";
        }

        // The lab opens, and no other alert came.
        ASSERT_TRUE(focusLabWindow()) << "no window titled \"Meadow\"";
        EXPECT_TRUE(onMain(shownText).isEmpty());
        EXPECT_EQ(onMain([] { return kelString::fromQString(AccessMenuHtmlPanel::existing()->url().toString()); }),
                  kelString::fromQString(QUrl::fromLocalFile(root + "/labs/sharedassets/html/AccessMenu.html")
                                             .toString(QUrl::FullyEncoded)));
        {
            SCOPED_TRACE("the lab's access menu");
            const qint64 from = recorder.position();
            ASSERT_TRUE(press({"F2"}));
            ASSERT_TRUE(waitFor(inMenu)) << "the access menu did not open";
            EXPECT_EQ(onMain(spoken), kelString("Meadow"));
            EXPECT_GT(listen(recorder, from), kHeard) << "the menu was not heard";
            EXPECT_TRUE(menuDrawn("lab-menu.png")) << "the menu page is not drawn";
            ASSERT_TRUE(press({"Escape"}));
            ASSERT_TRUE(waitFor([] { return !AccessMenuController::panel()->inSession(); }));
        }
        {
            SCOPED_TRACE("a text prompt");
            startAction("action=promptuser*mode=string*text=Name your meadow");
            ASSERT_TRUE(waitFor(inMenu)) << "no access menu came up";
            ASSERT_TRUE(press({"Down"}));
            ASSERT_TRUE(type("Clover"));
            EXPECT_TRUE(waitFor([] {
                AccessMenuController* panel = AccessMenuController::panel();
                return panel->selectedEntry() && panel->selectedEntry()->path == "Clover";
            })) << "the text field did not get the typed text";
            ASSERT_TRUE(press({"Return"}));
            ASSERT_TRUE(waitFor([] { return !AccessMenuController::panel()->inSession(); }));
            EXPECT_EQ(onMain([] { return labHolder("PROMPT_USER_RESPONSE"); }), kelString("Clover"));
        }
    });

    {
        StartedApp app(base, "bin/tools/app");
        if (NuveloApp::initSucceeded()) {
            EXPECT_EQ(app->getBaseDir(), kelString::fromQString(root));
            app->updateStartupModules(true);
            EXPECT_NE(app->getModel("Meadow"), nullptr);
        } else {
            ADD_FAILURE() << "the program did not start from its base folder by a relative path";
            studentGone = true;
        }
        // The student goes on while the application serves it.
        std::atomic<bool> done{false};
        std::thread waiter([&] {
            student.join();
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        waiter.join();
        kelSpeech::instance()->stop();
    }
    kelTools::setAlertHandler(previous);
    QDir::setCurrent(previousFolder);
}

} // namespace accessiblelab
} // namespace
