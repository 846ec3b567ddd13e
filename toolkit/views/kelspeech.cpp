#include "toolkit/views/kelspeech.h"

#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelspeechengine.h"

#include <QCoreApplication>
#include <QPointer>

kelSpeech::kelSpeech(kelSpeechEngine* engine)
    : engine_(engine ? engine : new kelQtSpeechEngine())
{
    connect(engine_, &kelSpeechEngine::stateChanged, this, &kelSpeech::onStateChanged);
}

kelSpeech::~kelSpeech()
{
    engine_->disconnect(this);
    // While the application goes down no later deletion runs any more: the
    // engine, with the synthesizer thread it may own, goes now.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        delete engine_;
    else
        engine_->deleteLater();
}

kelSpeech* kelSpeech::instance()
{
    // Owned by the application object, so that the speech engine and its
    // synthesizer thread end with it instead of racing the process's exit.
    static QPointer<kelSpeech> sInstance;
    if (!sInstance) {
        sInstance = new kelSpeech();
        sInstance->setParent(QCoreApplication::instance());
    }
    return sInstance;
}

bool kelSpeech::isSpeechAllowed()
{
    return kelProperty::getBoolProperty("accessible.enabled")
        || kelProperty::getBoolProperty("speech.enabled");
}

void kelSpeech::makeCurrent(const kelString& text)
{
    if (text == text_)
        return;
    engine_->stop();
    speaking_ = false;
    started_ = false;
    text_ = text;
}

void kelSpeech::say(const kelString& text)
{
    if (!isSpeechAllowed())
        return;
    makeCurrent(text);
    // Also for the same text, so that a repeated request starts it again.
    engine_->stop();
    engine_->say(QString::fromUtf8(text));
    speaking_ = true;
    started_ = true;
    ++saidCount_;
}

void kelSpeech::setText(const kelString& text)
{
    makeCurrent(text);
}

void kelSpeech::stop()
{
    engine_->stop();
    speaking_ = false;
    started_ = false;
}

void kelSpeech::pauseOrResume()
{
    if (speaking_) {
        engine_->pause();
        speaking_ = false;
    } else if (started_) {
        engine_->resume();
        speaking_ = true;
    } else if (!text_.isEmpty()) {
        say(text_);
    }
}

void kelSpeech::onStateChanged(QTextToSpeech::State state)
{
    if (state != QTextToSpeech::Ready || answeringReady_)
        return;
    // An engine may report Ready again from the stop itself (flite does),
    // which must not start the same answer over and over.
    answeringReady_ = true;
    engine_->stop();
    answeringReady_ = false;
    speaking_ = false;
    started_ = false;
}

bool kelSpeech::setVoice(const kelString& name)
{
    const QStringList voices = engine_->voiceNames();
    if (name.isEmpty() || name.toLower() == "default")
        return !voices.isEmpty() && engine_->selectVoice(0);
    const int index = voices.indexOf(QString::fromUtf8(name));
    return index >= 0 && engine_->selectVoice(index);
}

kelStringVector kelSpeech::getVoiceNames() const
{
    kelStringVector names;
    for (const QString& voice : engine_->voiceNames())
        names.push_back(kelString::fromQString(voice));
    return names;
}
