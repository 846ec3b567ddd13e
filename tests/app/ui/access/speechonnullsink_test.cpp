// The announcements of the navigation windows and the access menus heard for
// real: flite speaks into the null sink of tests/support/with-null-sink.sh,
// whose monitor is recorded, and each announcement must be heard, not only
// handed to the speech service.
#include "app/ui/access/audiograph.h"
#include "app/ui/access/navigationmenu.h"
#include "app/ui/access/navigationmenuwindow.h"
#include "tests/app/ui/access/accesstestsupport.h"
#include "tests/app/ui/hostedtest.h"
#include "tests/support/sink_recorder.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

using nuvelo::AccessMenuController;
using nuvelo::AccessMenuItem;
using nuvelo::AudioGraph;
using nuvelo::NavigationMenuWindow;

namespace {

// Waits while the event loop keeps being served, so timers and signals still arrive. Each pass
// handles events for about 20 ms at most before the clock is read again, so a wait can run
// slightly over.
void serveEventsFor(int millis)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < millis)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Serves events until the speech has gone quiet (at most 10 s) and the sink
// with it; gives the loudest sample heard since the position.
int heardSince(const SinkRecorder& recorder, qint64 from)
{
    QElapsedTimer clock;
    clock.start();
    // The speech gets time to start first, since a poll made too early would find it not speaking
    // and end the loop at once. With the closing wait, the longest run is about 0.4 + 10 + 0.4 s.
    serveEventsFor(400);
    while (clock.elapsed() < 10000 && kelSpeech::instance()->isSpeaking())
        serveEventsFor(50);
    serveEventsFor(400);
    return recorder.peakSince(from);
}

// The recorder's position once the last 0.3 s were silent (at most 5 s).
qint64 quietPosition(const SinkRecorder& recorder)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        const qint64 now = recorder.position();
        // A span of 9600 is 0.3 s, so positions advance by 32000 a second. The first condition
        // keeps the start of the span above zero, so nothing counts as quiet until more than 0.3 s
        // is recorded. The limit is a quarter of kHeard, which keeps quiet well apart from heard.
        if (now > 9600 && recorder.peakSince(now - 9600) < SinkRecorder::kHeard / 4)
            return now;
        serveEventsFor(50);
    }
    return recorder.position();
}

// sendEvent delivers the key directly and returns after it was handled, so the window needs no
// keyboard focus and the result can be checked at once.
void press(QWidget* window, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// One announcement: what brings it, and what is said.
struct Announcement {
    const char* name;
    // Run by expectHeard only after the sink has gone quiet, not when the list is built.
    std::function<void()> cause;
    const char* said;
};

// Needs the KEL_NULL_SINK variable and skips without it. The recorder is made last in SetUp, so a
// non-null recorder tells TearDown that the base fixture was set up.
class NavigationOnNullSink : public HostedUiTest
{
protected:
    void SetUp() override
    {
        // The skip returns before the base SetUp, so a skipped run has no frame to clean up.
        if (!std::getenv("KEL_NULL_SINK"))
            GTEST_SKIP() << "needs the null sink: run through tests/support/with-null-sink.sh";
        HostedUiTest::SetUp();
        kelProperty::setProperty("accessible.enabled", "true");
        kelDataHolder::setDataHolderValue("audible.enabled", "true");
        recorder = std::make_unique<SinkRecorder>(dir.path() + "/sink.raw");
        // If recording did not start, the recorder is still non-null and TearDown does its full
        // work.
        ASSERT_TRUE(recorder->isRecording());
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp as well, and then there is nothing to
        // undo.
        if (!recorder)
            return;
        windows.clear();
        graphs.clear();
        kelSpeech::instance()->stop();
        kelProperty::setProperty("accessible.enabled", "");
        kelDataHolder::setDataHolderValue("audible.enabled", "");
        recorder.reset();
        HostedUiTest::TearDown();
    }
    // Each announcement in turn: said, and heard on the sink.
    void expectHeard(const std::vector<Announcement>& announcements)
    {
        for (const Announcement& a : announcements) {
            SCOPED_TRACE(a.name);
            // The position is taken before the cause runs, so the tail of the previous
            // announcement is not counted as this one.
            const qint64 from = quietPosition(*recorder);
            a.cause();
            // The text is compared before heardSince serves events, while it is still what the
            // cause itself left.
            EXPECT_EQ(kelSpeech::instance()->currentText(), kelString(a.said));
            EXPECT_GT(heardSince(*recorder, from), SinkRecorder::kHeard) << "nothing was heard";
        }
    }

    // Declared before the recorder so that it is destroyed after it, as the recording lies in this
    // directory.
    QTemporaryDir dir;
    std::unique_ptr<SinkRecorder> recorder;
    std::vector<std::unique_ptr<NavigationMenuWindow>> windows;
    std::vector<std::unique_ptr<AudioGraph>> graphs;
};

TEST_F(NavigationOnNullSink, EveryKeyOfALabsWindowIsAnnounced)
{
    std::unique_ptr<kelXMLElement> lab(
        kelXMLElement::fromFile(kelTest::dataPath("/access/navigation.xml")));
    ASSERT_TRUE(lab);
    windows.emplace_back(new NavigationMenuWindow(&frame(), nuvelo::DrawTool::instance(), lab.get()));
    NavigationMenuWindow* window = windows.back().get();
    // The steps build on each other: Down moves from "Sound" to "Speed", Right enters its level at
    // "Slow", and Left returns to "Speed". Changing the order changes what is said.
    expectHeard({
        {"opening", [&] { window->show(); }, "Sound off"},
        {"a toggle switched on", [&] { press(window, Qt::Key_Return); }, "Sound on"},
        {"moving down", [&] { press(window, Qt::Key_Down); }, "Speed"},
        {"into a level", [&] { press(window, Qt::Key_Right); }, "Slow"},
        {"a radio chosen", [&] { press(window, Qt::Key_Return); }, "Slow selected"},
        {"back up", [&] { press(window, Qt::Key_Left); }, "Speed"},
    });
}

TEST_F(NavigationOnNullSink, ChoosingTheActiveGraphIsAnnounced)
{
    for (const char* id : {"Prey", "Predator"}) {
        graphs.emplace_back(
            build<AudioGraph>(kelString("<AudioGraph><ViewId>") + id + "</ViewId></AudioGraph>"));
        ASSERT_TRUE(graphs.back());
    }
    auto element = parseXml("<NavigationMenuWindow><ViewId>SelectActiveGraph</ViewId>"
                            "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>160</Width>"
                            "<Height>80</Height></ScreenRect></NavigationMenuWindow>");
    windows.emplace_back(new NavigationMenuWindow(&frame(), nuvelo::DrawTool::instance(), element.get()));
    NavigationMenuWindow* window = windows.back().get();
    // Opening goes through the menu's handler and not show(), as it is the handler that fills the
    // window with the graphs. Prey was built first, so it is the active entry and is said first.
    expectHeard({
        {"opening", [] { nuvelo::AudibleMenuHandler::instance()->onSelectActiveGraph(true); },
         "Prey"},
        {"moving down", [&] { press(window, Qt::Key_Down); }, "Predator"},
        {"a graph chosen", [&] { press(window, Qt::Key_Return); }, "Predator selected"},
    });
    // The choice must also switch the Predator entry on, not only be spoken.
    EXPECT_TRUE(window->currentMenu()->entryAt(1)->on);
}

// Gated on the null sink like the navigation fixture, but built on AccessTest for its menu
// controller.
class AccessMenuOnNullSink : public AccessTest
{
protected:
    void SetUp() override
    {
        if (!std::getenv("KEL_NULL_SINK"))
            GTEST_SKIP() << "needs the null sink: run through tests/support/with-null-sink.sh";
        AccessTest::SetUp();
        recorder = std::make_unique<SinkRecorder>(dir.path() + "/sink.raw");
        ASSERT_TRUE(recorder->isRecording());
    }
    void TearDown() override
    {
        // After a skip the base TearDown must not run: it would set the GUI mode from a value that
        // SetUp never saved.
        if (!recorder)
            return;
        recorder.reset();
        AccessTest::TearDown();
    }
    QTemporaryDir dir;
    std::unique_ptr<SinkRecorder> recorder;
};

// The menu's own speech ends with it; what the chosen entry says goes on
// after the menu has closed.
TEST_F(AccessMenuOnNullSink, WhatAChosenEntrySaysIsHeardAfterTheMenuCloses)
{
    // "##" parts the title and the entries, and "::" parts an entry's label from its action.
    // "Quiet" has no action, so only the menu itself speaks for it.
    AccessMenuItem menu(kelString("Meadow##Listen::action=speaktext++text=The rabbits are grazing "
                                  "near the hedge while the foxes sleep.##Quiet"),
                        nullptr);
    // The second argument names the entry the menu starts on, and its label is what is spoken.
    controller.showMenu(&menu, "Listen");
    EXPECT_EQ(spoken(), "Listen");
    // The recorder is new and nothing was said before, so the whole recording can be searched from
    // 0.
    EXPECT_GT(heardSince(*recorder, 0), SinkRecorder::kHeard) << "the entry was not heard";

    // Waiting for quiet keeps the spoken label "Listen" from passing for the chosen entry's text.
    const qint64 from = quietPosition(*recorder);
    ASSERT_TRUE(pressKey(controller, Qt::Key_Return));
    ASSERT_FALSE(controller.inSession());
    EXPECT_EQ(spoken(), "The rabbits are grazing near the hedge while the foxes sleep.");
    // The menu has already closed inside the key press, so closing must not have stopped the
    // speech its action began.
    EXPECT_TRUE(kelSpeech::instance()->isSpeaking());
    EXPECT_GT(heardSince(*recorder, from), SinkRecorder::kHeard) << "the spoken text was cut off";

    // Escape ends the menu's own announcement at once.
    controller.showMenu(&menu, "Quiet");
    EXPECT_TRUE(kelSpeech::instance()->isSpeaking());
    ASSERT_TRUE(pressKey(controller, Qt::Key_Escape));
    // No events are served after the key press, so the speech must have been stopped while Escape
    // was handled.
    EXPECT_FALSE(kelSpeech::instance()->isSpeaking());
}

} // namespace
