// Helpers of the sound and speech tests: a bounded wait on the event loop, the
// two speech settings set for one test, and a speech engine that records what
// the speech service asks of the real flite engine it stands in front of.
#pragma once

#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelspeechengine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <vector>

// Runs the event loop until the condition holds or 20 s have passed; the
// result is the condition's. Real audio ends on its own, this only bounds a
// broken run.
inline bool waitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Sets "speech.enabled" and "accessible.enabled" and clears both again.
class SpeechSettings
{
public:
    SpeechSettings(bool speech, bool accessible)
    {
        kelProperty::setProperty("speech.enabled", speech ? "true" : "false");
        kelProperty::setProperty("accessible.enabled", accessible ? "yes" : "no");
    }
    ~SpeechSettings()
    {
        kelProperty::setProperty("speech.enabled", "");
        kelProperty::setProperty("accessible.enabled", "");
    }
    SpeechSettings(const SpeechSettings&) = delete;
    SpeechSettings& operator=(const SpeechSettings&) = delete;
};

// Hands every request on to flite and records it ("say <text>", "pause",
// "resume", "voice <index>", and "stop" when there was speech to stop), with
// every change of state flite reports.
// With `withoutVoices` it reports no voices, as an engine without any would.
class RecordingFliteEngine : public kelSpeechEngine
{
public:
    explicit RecordingFliteEngine(bool withoutVoices = false)
        : flite_(QStringLiteral("flite")), withoutVoices_(withoutVoices)
    {
        connect(&flite_, &kelSpeechEngine::stateChanged, this, [this](QTextToSpeech::State s) {
            // flite reports Ready on every stop, even when it was ready.
            if (s != (states.empty() ? QTextToSpeech::Ready : states.back()))
                states.push_back(s);
            emit stateChanged(s);
        });
    }

    void say(const QString& text) override
    {
        calls.push_back("say " + text);
        flite_.say(text);
    }
    void stop() override
    {
        if (flite_.state() != QTextToSpeech::Ready)
            calls.push_back("stop");
        flite_.stop();
    }
    void pause() override
    {
        calls.push_back("pause");
        flite_.pause();
    }
    void resume() override
    {
        calls.push_back("resume");
        flite_.resume();
    }
    QTextToSpeech::State state() const override { return flite_.state(); }
    QStringList voiceNames() const override
    {
        return withoutVoices_ ? QStringList() : flite_.voiceNames();
    }
    bool selectVoice(int index) override
    {
        calls.push_back("voice " + QString::number(index));
        return flite_.selectVoice(index);
    }

    // The calls since the last look.
    std::vector<QString> takeCalls()
    {
        std::vector<QString> taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<QString> calls;
    std::vector<QTextToSpeech::State> states;

private:
    kelQtSpeechEngine flite_;
    bool withoutVoices_;
};
