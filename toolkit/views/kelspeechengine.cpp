/*
 * Carries speech requests to a QTextToSpeech object and passes its state changes on as the
 * engine's own signal, so a listener such as kelSpeech needs to know only the base class.
 */
#include "toolkit/views/kelspeechengine.h"

#include <QVoice>

kelSpeechEngine::kelSpeechEngine(QObject* parent) : QObject(parent) {}

kelSpeechEngine::~kelSpeechEngine() = default;

kelQtSpeechEngine::kelQtSpeechEngine(const QString& engineName, QObject* parent)
    : kelSpeechEngine(parent),
      speech_(engineName.isEmpty() ? new QTextToSpeech(this) : new QTextToSpeech(engineName, this))
{
    connect(speech_, &QTextToSpeech::stateChanged, this, &kelSpeechEngine::stateChanged);
}

// speech_ was made with this object as its parent, so QObject deletes it.
kelQtSpeechEngine::~kelQtSpeechEngine() = default;

void kelQtSpeechEngine::say(const QString& text)
{
    speech_->say(text);
}

void kelQtSpeechEngine::stop()
{
    speech_->stop();
}

void kelQtSpeechEngine::pause()
{
    speech_->pause();
}

void kelQtSpeechEngine::resume()
{
    speech_->resume();
}

QTextToSpeech::State kelQtSpeechEngine::state() const
{
    return speech_->state();
}

QStringList kelQtSpeechEngine::voiceNames() const
{
    QStringList names;
    for (const QVoice& voice : speech_->availableVoices())
        names.append(voice.name());
    return names;
}

bool kelQtSpeechEngine::selectVoice(int index)
{
    // The list is fetched anew and the index checked against it: with three voices, 0 to 2 are
    // accepted and 3 is refused.
    const QVector<QVoice> voices = speech_->availableVoices();
    if (index < 0 || index >= voices.size())
        return false;
    speech_->setVoice(voices.at(index));
    return true;
}
