// kelSpeech: the one process-wide text-to-speech service.
//
// Views read their accessible text through it, access menus and navigation
// windows speak their entries, page views their page text, alerts their
// message, and the speak action drives it. On top of the engine it keeps
// three rules everyone relies on: speech happens only while the setting
// "accessible.enabled" or "speech.enabled" is on; a new text interrupts the
// old one at once; and one pause key pauses, resumes, or replays the last
// text once it has ended.
//
// States of (speaking, started): idle (false, false) -> say -> speaking
// (true, true) -> pause key -> paused (false, true) -> pause key -> speaking;
// the engine reporting Ready, stop, or a different text -> idle. From idle the
// pause key speaks the current text again.
//
// Ownership: the service owns its engine and releases it with deleteLater.
// `instance` makes the process-wide service on first use and never deletes
// it. Main (GUI) thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QObject>
#include <QTextToSpeech>

class kelSpeechEngine;

class kelSpeech : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of `engine`; without one, Qt's default speech engine.
    explicit kelSpeech(kelSpeechEngine* engine = nullptr);
    ~kelSpeech() override;

    static kelSpeech* instance();

    // Speaks the UTF-8 text from its beginning, interrupting whatever is
    // spoken; nothing happens while both speech settings are off.
    void say(const kelString& text);
    // Makes the text current without speaking it (the pause key speaks it
    // later); a different text stops the current speech.
    void setText(const kelString& text);
    void stop();
    // The pause key: pause, resume, or replay the current text.
    void pauseOrResume();

    // "Default" (in any case) and "" choose the first voice; any other name
    // the voice of exactly that name. False when no voice was chosen (the
    // voice then stays as it was).
    bool setVoice(const kelString& name);
    kelStringVector getVoiceNames() const;

    const kelString& currentText() const { return text_; }
    bool isSpeaking() const { return speaking_; }
    bool isStarted() const { return started_; }
    // How many texts were said so far: a speaker that remembers the count
    // after its own text can tell whether someone has spoken since.
    quint64 saidCount() const { return saidCount_; }

    // True while "accessible.enabled" or "speech.enabled" is on.
    static bool isSpeechAllowed();

public slots:
    void onStateChanged(QTextToSpeech::State state);

private:
    void makeCurrent(const kelString& text);

    kelSpeechEngine* engine_;
    kelString text_;
    bool speaking_ = false;
    bool started_ = false;
    bool answeringReady_ = false;
    quint64 saidCount_ = 0;
};
