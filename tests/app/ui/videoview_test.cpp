// The video view as a lab drives it: built from its interface element, given
// a clip by action and played, paused, sought, toggled, rewound and stopped
// through "videoplayback", checked by the player's state and position. The
// clip is made here with GStreamer's test source (four seconds, no sound).
#include "app/actions/actionmanager.h"
#include "app/core/contentfolders.h"
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "tests/app/ui/uitestsupport.h"
#include "toolkit/views/kelvideoview.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>

namespace {

// Drives a real player with action strings: run hands them to the action manager, they reach the
// view by its ViewId "film", and the tests read state and position back from the view. SetUp makes
// the clip with an outside program and points the content folders at a temporary directory. The
// state is read straight after an action, but the position moves only as the event loop turns, so
// it is polled through waitFor. A clip has to be set before the playback modes have something to
// play.
class VideoViewTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        kelTools::setGuiMode(true);
        ASSERT_TRUE(dir.isValid());
        root = kelString::fromQString(dir.path());
        module = root + "/labs/pond";
        ASSERT_TRUE(QDir().mkpath(module.toQString()));
        const QString clip = QString::fromUtf8(module + "/clip.ogv");
        // Blocks until the program ends and returns its exit code, or a negative number if it
        // could not start or crashed, so the one check below covers all of these. 100 frames at 25
        // a second give the four seconds.
        const int made = QProcess::execute(
            "gst-launch-1.0", {"-q", "videotestsrc", "num-buffers=100", "!",
                               "video/x-raw,width=160,height=120,framerate=25/1", "!", "theoraenc", "!",
                               "oggmux", "!", "filesink", "location=" + clip});
        ASSERT_EQ(made, 0) << "gst-launch-1.0 (gstreamer1.0-tools) makes the clip";
        // The lab's folders, all inside the test's own: the module within
        // the base folder's labs, nothing else readable.
        roots = {root + "/downloads", root + "/temp", root, module, kelString()};
        // Only a pointer is handed over. The folders are a member and not a local variable, so it
        // stays good until TearDown passes null.
        nuvelo::ContentFolders::setRoots(&roots);
        host.reset(new kelView(nullptr, nuvelo::DrawTool::instance(), true));
        host->resize(200, 160);
    }
    void TearDown() override
    {
        // The view and its player go first, while the clip's directory and the folder settings are
        // still in place.
        host.reset();
        // The tests reach the action manager through its shared instance, so it is released here
        // and not carried into the next test.
        nuvelo::ActionManager::release();
        nuvelo::ContentFolders::setRoots(nullptr);
        UiTest::TearDown();
    }
    kelVideoView* make()
    {
        auto element = parseXml("<VideoView><ViewId>film</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                                "<Width>160</Width><Height>120</Height></ScreenRect></VideoView>");
        auto* view = dynamic_cast<kelVideoView*>(
            nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance()).createView(element.get()));
        // The host is shown only if there is a video view in it; a null result is passed on for
        // the test's own assertion to report.
        if (view)
            host->show();
        return view;
    }
    // Gives back the action's result as a number: the tests expect 0 when it was taken and 1 when
    // it was refused.
    static int run(const kelString& action)
    {
        return nuvelo::ActionManager::instance()->performAction(action, nullptr, false);
    }
    // Turns the event loop until the condition holds (at most 10 s).
    static bool waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        // Events are handled in slices of at most 20 ms, so the player can make progress and the
        // condition is looked at often.
        while (!done() && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asked once more, so a condition that came true in the very last slice still counts.
        return done();
    }

    QTemporaryDir dir;
    kelString root, module;
    nuvelo::ContentFolders::Roots roots;
    std::unique_ptr<kelView> host;
};

TEST_F(VideoViewTest, PlaysPausesSeeksAndStopsByAction)
{
    kelVideoView* view = make();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isType("VideoView"));
    EXPECT_TRUE(view->isType("VlcView"));
    ASSERT_EQ(run("action=videoplayback*view=film*mode=setvideo*video=clip.ogv"), 0);
    // The relative name has been resolved against the module folder. Setting a video does not
    // start it.
    EXPECT_EQ(view->getVideo(), module + "/clip.ogv");
    EXPECT_EQ(view->getState(), QMediaPlayer::StoppedState);

    ASSERT_EQ(run("action=videoplayback*view=film*mode=play"), 0);
    // Past 400 ms the clip is surely running, and more than three of its four seconds are left for
    // the steps that follow.
    ASSERT_TRUE(waitFor([&] { return view->getPosition() > 400; })) << view->getPosition();
    EXPECT_EQ(view->getState(), QMediaPlayer::PlayingState);

    ASSERT_EQ(run("action=videoplayback*view=film*mode=pause"), 0);
    EXPECT_EQ(view->getState(), QMediaPlayer::PausedState);
    QTest::qWait(200); // the pipeline settles on the frame it paused at
    const qint64 paused = view->getPosition();
    QTest::qWait(400);
    // A player still running would have moved by some 400 ms during the wait, far more than the 60
    // allowed.
    EXPECT_NEAR(double(view->getPosition()), double(paused), 60.0) << "a paused video stays";

    // 2.7 goes to 2 whole seconds.
    ASSERT_EQ(run("action=videoplayback*view=film*mode=gototime*time=2.7"), 0);
    // A margin of 50 ms around 2000 rules out 2700, where the uncut time would have led. The seek
    // must also leave the video paused.
    EXPECT_TRUE(waitFor([&] { return std::llabs(view->getPosition() - 2000) <= 50; })) << view->getPosition();
    EXPECT_EQ(view->getState(), QMediaPlayer::PausedState);

    ASSERT_EQ(run("action=videoplayback*view=film*mode=toggle"), 0);
    EXPECT_EQ(view->getState(), QMediaPlayer::PlayingState);
    // The seek ended near 2000, so passing 2200 shows that the toggle really set the clip going
    // from there.
    EXPECT_TRUE(waitFor([&] { return view->getPosition() > 2200; })) << view->getPosition();
    ASSERT_EQ(run("action=videoplayback*view=film*mode=toggle"), 0);
    EXPECT_EQ(view->getState(), QMediaPlayer::PausedState);

    ASSERT_EQ(run("action=videoplayback*view=film*mode=rewind"), 0);
    // Rewinding moves only the position; the paused state from the toggle before it has to stay,
    // unlike with rewindandplay below.
    EXPECT_TRUE(waitFor([&] { return view->getPosition() <= 50; })) << view->getPosition();
    EXPECT_EQ(view->getState(), QMediaPlayer::PausedState);

    ASSERT_EQ(run("action=videoplayback*view=film*mode=rewindandplay"), 0);
    EXPECT_EQ(view->getState(), QMediaPlayer::PlayingState);
    EXPECT_TRUE(waitFor([&] { return view->getPosition() > 300; })) << view->getPosition();

    ASSERT_EQ(run("action=videoplayback*view=film*mode=stop"), 0);
    EXPECT_EQ(view->getState(), QMediaPlayer::StoppedState);

    // From the start again when asked.
    ASSERT_EQ(run("action=videoplayback*view=film*mode=gototime*time=3"), 0);
    // The seek to three seconds gives the restart something to undo. Had playing gone on from
    // there, the position would be about 3000 or more and fail the limit of 2500 below.
    ASSERT_EQ(run("action=videoplayback*view=film*mode=play*restart=true"), 0);
    EXPECT_TRUE(waitFor([&] { return view->getPosition() > 100; }));
    EXPECT_LT(view->getPosition(), 2500);
    // The message is put together only when the check fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(alerts.alerts.empty()) << alerts.alerts.front().second.constData();
}

TEST_F(VideoViewTest, AVideoOutsideTheLabOrMissingIsNamedAndRefused)
{
    kelVideoView* view = make();
    ASSERT_TRUE(view);
    // The copy is a real, playable file, so its refusal below must come from where it lies and not
    // from its being missing.
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(module + "/clip.ogv"), QString::fromUtf8(root + "/outside.ogv")));
    struct Case
    {
        kelString video, message;
    };
    // The outside file is tried by a path that climbs out of the module and by its full path; both
    // messages repeat the name as given. The third name stays inside but has no file, and its
    // message gives the resolved path.
    const Case cases[] = {
        {"../../outside.ogv", "Video view 'film': the video '../../outside.ogv' is not inside the lab's folders."},
        {root + "/outside.ogv",
         "Video view 'film': the video '" + root + "/outside.ogv' is not inside the lab's folders."},
        {"nosuch.ogv", "Video view 'film': there is no video file '" + module + "/nosuch.ogv'."},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the exact count of one message below belongs to this case
        // alone.
        alerts.alerts.clear();
        EXPECT_EQ(run("action=videoplayback*view=film*mode=setvideo*video=" + c.video), 1) << c.video.constData();
        ASSERT_EQ(alerts.alerts.size(), 1u) << c.video.constData();
        EXPECT_EQ(alerts.alerts[0].second, c.message);
        // No video was set before, so a refused one must leave the view with none.
        EXPECT_TRUE(view->getVideo().isEmpty());
    }
    // Other views are no video views; an unknown mode does nothing.
    EXPECT_EQ(run("action=videoplayback*view=nosuchview*mode=play"), 1);
    // The view exists, so a mode it does not know still returns 0, in contrast to the 1 for a view
    // that is not found.
    EXPECT_EQ(run("action=videoplayback*view=film*mode=dance"), 0);
    EXPECT_EQ(view->getState(), QMediaPlayer::StoppedState);
}

} // namespace
