// Sound and speech played for real, into the PulseAudio null sink that
// tests/support/with-null-sink.sh starts: flite speaks at its real pace, so
// the text lasts long enough to pause, and QSound runs a file to its end.
#include "tests/support/test_paths.h"
#include "toolkit/views/kelsoundmanager.h"
#include "toolkit/views/kelsoundplayer.h"
#include "toolkit/views/kelspeech.h"

#include "tests/toolkit/views/audiotestsupport.h"

#include <QCoreApplication>
#include <QSound>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using Calls = std::vector<QString>;
using State = QTextToSpeech::State;

const kelString kBase = kelTest::dataPath("/views/sounds/base");
const kelString kCommon = kBase + "/labs/common/sounds";

const char* const kLongText =
    "The population grows while food lasts, then the weakest starve and the strong go on.";

class NullSinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("KEL_NULL_SINK"))
            GTEST_SKIP() << "needs the null sink: run through tests/support/with-null-sink.sh";
    }
};

class SpeechOnNullSink : public NullSinkTest
{
protected:
    SpeechSettings settings_{true, false};
    RecordingFliteEngine* engine_ = new RecordingFliteEngine();
    kelSpeech speech_{engine_};
};

TEST_F(SpeechOnNullSink, PauseKeyPausesResumesAndAfterTheEndReplays)
{
    speech_.say(kLongText);
    ASSERT_EQ(engine_->state(), State::Speaking);
    engine_->takeCalls();

    speech_.pauseOrResume();
    EXPECT_EQ(engine_->takeCalls(), (Calls{"pause"}));
    EXPECT_EQ(engine_->state(), State::Paused);
    EXPECT_FALSE(speech_.isSpeaking());
    EXPECT_TRUE(speech_.isStarted());

    speech_.pauseOrResume();
    EXPECT_EQ(engine_->takeCalls(), (Calls{"resume"}));
    EXPECT_EQ(engine_->state(), State::Speaking);
    EXPECT_TRUE(speech_.isSpeaking());

    // Spoken to its end: idle, with the text kept for the pause key.
    ASSERT_TRUE(waitUntil([&] { return engine_->state() == State::Ready; }));
    EXPECT_FALSE(speech_.isSpeaking());
    EXPECT_FALSE(speech_.isStarted());
    EXPECT_EQ(engine_->states,
              (std::vector<State>{State::Speaking, State::Paused, State::Speaking, State::Ready}));
    engine_->takeCalls();

    speech_.pauseOrResume();
    EXPECT_EQ(engine_->takeCalls(), (Calls{QString("say ") + kLongText}));
    EXPECT_EQ(engine_->state(), State::Speaking);
    EXPECT_TRUE(speech_.isSpeaking());

    speech_.stop();
    EXPECT_EQ(engine_->state(), State::Ready);
    EXPECT_FALSE(speech_.isStarted());
}

TEST_F(SpeechOnNullSink, TheSameTextRestartsAndANewTextCutsTheOldOneOff)
{
    const QString sayLong = QString("say ") + kLongText;
    speech_.say(kLongText);
    EXPECT_EQ(engine_->takeCalls(), (Calls{sayLong}));
    speech_.say(kLongText);
    EXPECT_EQ(engine_->takeCalls(), (Calls{"stop", sayLong}));
    EXPECT_EQ(engine_->states, (std::vector<State>{State::Speaking, State::Ready, State::Speaking}));
    EXPECT_TRUE(speech_.isSpeaking());

    // The current text again does not interrupt; another one is made current
    // silently and stops the speech.
    speech_.setText(kLongText);
    EXPECT_TRUE(engine_->takeCalls().empty());
    EXPECT_TRUE(speech_.isSpeaking());

    speech_.say("A new text.");
    EXPECT_EQ(engine_->takeCalls(), (Calls{"stop", "say A new text."}));
    EXPECT_EQ(speech_.currentText(), "A new text.");
    EXPECT_TRUE(speech_.isSpeaking());
    EXPECT_EQ(engine_->state(), State::Speaking);

    speech_.setText("Something else");
    EXPECT_EQ(engine_->takeCalls(), (Calls{"stop"}));
    EXPECT_EQ(engine_->state(), State::Ready);
    EXPECT_FALSE(speech_.isStarted());
    EXPECT_EQ(speech_.currentText(), "Something else");

    // The pause key now speaks the text that was made current.
    speech_.pauseOrResume();
    EXPECT_EQ(engine_->takeCalls(), (Calls{"say Something else"}));
    ASSERT_TRUE(waitUntil([&] { return !speech_.isStarted(); }));
    EXPECT_EQ(engine_->state(), State::Ready);
}

// Keeps a look at the last clip it made (which the manager owns).
class WatchingPlayer : public kelQSoundPlayer
{
public:
    std::unique_ptr<kelSoundClip> makeClip(const kelString& path) override
    {
        auto clip = kelQSoundPlayer::makeClip(path);
        lastClip = clip.get();
        return clip;
    }
    kelSoundClip* lastClip = nullptr;
};

class SoundOnNullSink : public NullSinkTest
{
};

TEST_F(SoundOnNullSink, ADeclaredSoundPlaysToItsEndAndPlaysAgain)
{
    auto player = std::make_unique<WatchingPlayer>();
    WatchingPlayer* watch = player.get();
    kelSoundManager manager(kBase, std::move(player));
    manager.addDirectory(kCommon);
    ASSERT_TRUE(manager.addSound("Ding", "ding.wav", false));
    ASSERT_NE(watch->lastClip, nullptr);
    EXPECT_TRUE(watch->lastClip->isFinished());

    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(manager.play("Ding"));
        EXPECT_FALSE(watch->lastClip->isFinished());
        // Without a sound server a clip never gets past loading.
        EXPECT_TRUE(waitUntil([&] { return watch->lastClip->isFinished(); })) << round;
    }
}

TEST_F(SoundOnNullSink, AnUndeclaredFilePlaysOnceAndCleansUpAfterItself)
{
    kelSoundManager manager(kBase);
    manager.addDirectory(kCommon);
    const auto playing = [] { return qApp->findChildren<QSound*>().size(); };
    ASSERT_EQ(playing(), 0);
    ASSERT_TRUE(manager.play("shared.wav"));
    EXPECT_EQ(playing(), 1);
    EXPECT_TRUE(waitUntil([&] { return playing() == 0; }));
    EXPECT_FALSE(manager.play("../x.wav"));
    EXPECT_EQ(playing(), 0);
}

} // namespace
