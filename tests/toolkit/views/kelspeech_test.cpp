/*
 * Drives the speech service against an engine that records each call as a string, and checks what
 * reaches that engine. The tests act on the service, then take the recorded calls and compare them
 * with the expected list, so leftovers must be dropped before each check. Speech depends on two
 * settings, held by a local object while a case runs. Other tests cover the choice of a voice, an
 * engine that has none, and the single shared instance.
 */
#include "toolkit/views/kelspeech.h"

#include "tests/toolkit/views/audiotestsupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using CallsKelspeech = std::vector<QString>;

class SpeechTest : public ::testing::Test
{
protected:
    // Declared before speech_, because members are built in declaration order and speech_ is
    // constructed from this pointer. The fixture itself never deletes it.
    RecordingFliteEngine* engine_ = new RecordingFliteEngine();
    kelSpeech speech_{engine_};
};

TEST_F(SpeechTest, SpeaksOnlyWhileOneOfTheTwoSettingsIsOn)
{
    struct Case
    {
        bool speech;
        bool accessible;
        bool spoken;
    };
    const std::vector<Case> cases = {
        {true, false, true}, {false, true, true}, {true, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speech " << c.speech << " accessible " << c.accessible);
        // Stopping and emptying come first, and takeCalls() then drops whatever those two
        // recorded. Otherwise the silent last case would still find "Hello there" as the current
        // text.
        speech_.stop();
        speech_.setText("");
        engine_->takeCalls();
        const SpeechSettings settings(c.speech, c.accessible);

        speech_.say("Hello there");
        if (c.spoken) {
            EXPECT_EQ(engine_->takeCalls(), (CallsKelspeech{"say Hello there"}));
            EXPECT_EQ(speech_.currentText(), "Hello there");
            EXPECT_TRUE(speech_.isSpeaking());
            EXPECT_TRUE(speech_.isStarted());
            // flite reports the end of the text; the service is idle again.
            ASSERT_TRUE(waitUntil([&] { return !speech_.isStarted(); }));
            EXPECT_FALSE(speech_.isSpeaking());
            EXPECT_EQ(engine_->state(), QTextToSpeech::Ready);
            continue;
        }
        EXPECT_TRUE(engine_->takeCalls().empty());
        EXPECT_EQ(speech_.currentText(), "");
        EXPECT_FALSE(speech_.isStarted());
        // A text made current while speech is off stays silent on the pause key.
        speech_.setText("Later");
        speech_.pauseOrResume();
        EXPECT_TRUE(engine_->takeCalls().empty());
        EXPECT_EQ(speech_.currentText(), "Later");
        EXPECT_FALSE(speech_.isSpeaking());
        EXPECT_EQ(engine_->state(), QTextToSpeech::Ready);
    }
}

TEST_F(SpeechTest, VoicesAreChosenByExactNameOrAsTheDefault)
{
    const kelStringVector voices = speech_.getVoiceNames();
    ASSERT_FALSE(voices.empty()) << "flite lists no voice";
    const kelString first = voices.front();

    struct Case
    {
        kelString name;
        bool chosen;
    };
    // "Default" matches in any case but is not trimmed, while a real name must match exactly. The
    // upper-case entry relies on the first voice's name holding a lower-case letter.
    const std::vector<Case> cases = {
        {"Default", true},  {"DEFAULT", true},       {"default", true}, {"", true},
        {first, true},      {first.toUpper(), false}, {"nobody", false}, {" Default", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speech_.setVoice(c.name), c.chosen) << c.name.constData();
        EXPECT_EQ(engine_->takeCalls(), c.chosen ? CallsKelspeech{"voice 0"} : CallsKelspeech{}) << c.name.constData();
    }
}

TEST(SpeechWithoutVoices, SetVoiceChoosesNothing)
{
    // The argument true makes an engine that lists no voices, so even "Default" and the empty
    // name, which otherwise pick voice 0, are refused.
    auto* engine = new RecordingFliteEngine(true);
    kelSpeech speech(engine);
    for (const kelString& name : kelStringVector{"Default", "", "kal16"}) {
        EXPECT_FALSE(speech.setVoice(name)) << name.constData();
    }
    EXPECT_TRUE(engine->calls.empty());
    EXPECT_TRUE(speech.getVoiceNames().empty());
}

TEST(SpeechInstance, IsOneObjectForTheWholeProcess)
{
    kelSpeech* speech = kelSpeech::instance();
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(kelSpeech::instance(), speech);
    // With speech off it stays silent and keeps no text.
    speech->say("Nobody hears this");
    EXPECT_EQ(speech->currentText(), "");
}

} // namespace
