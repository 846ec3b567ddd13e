// kelSpeechEngine: the line between the speech service's rules and the
// text-to-speech library that speaks.
//
// kelSpeech decides when to speak, pause, resume or replay; an engine only
// carries the requests out and reports its state. The product speaks through
// Qt TextToSpeech (kelQtSpeechEngine); a test may put a recording engine in
// front of it. Voices are known by name and chosen by their place in the
// engine's list, because a QVoice can only come from the engine itself.
//
// Main (GUI) thread only; stateChanged arrives on the main thread.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTextToSpeech>

class kelSpeechEngine : public QObject
{
    Q_OBJECT
public:
    explicit kelSpeechEngine(QObject* parent = nullptr);
    ~kelSpeechEngine() override;

    virtual void say(const QString& text) = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual QTextToSpeech::State state() const = 0;
    // The names of the available voices, in the engine's order.
    virtual QStringList voiceNames() const = 0;
    // Chooses the voice at `index` of voiceNames(); false when there is none.
    virtual bool selectVoice(int index) = 0;

signals:
    void stateChanged(QTextToSpeech::State state);
};

class kelQtSpeechEngine : public kelSpeechEngine
{
    Q_OBJECT
public:
    // The named Qt TextToSpeech engine ("flite", "speechd"); the default
    // engine for an empty name.
    explicit kelQtSpeechEngine(const QString& engineName = QString(), QObject* parent = nullptr);
    ~kelQtSpeechEngine() override;

    void say(const QString& text) override;
    void stop() override;
    void pause() override;
    void resume() override;
    QTextToSpeech::State state() const override;
    QStringList voiceNames() const override;
    bool selectVoice(int index) override;

private:
    QTextToSpeech* speech_;
};
