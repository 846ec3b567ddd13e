/*
 * Turns paths into QSound playback: a clip holds its QSound as a member, so destroying the clip
 * ends that object too, while a one-shot play leaves the caller nothing to hold.
 */
#include "toolkit/views/kelsoundplayer.h"

#include <QSound>

kelSoundClip::~kelSoundClip() = default;
kelSoundPlayer::~kelSoundPlayer() = default;

namespace {

class QSoundClip : public kelSoundClip
{
public:
    explicit QSoundClip(const kelString& path) : sound_(path.toQString()) {}
    void play() override { sound_.play(); }
    bool isFinished() const override { return sound_.isFinished(); }

private:
    QSound sound_;
};

} // namespace

std::unique_ptr<kelSoundClip> kelQSoundPlayer::makeClip(const kelString& path)
{
    return std::make_unique<QSoundClip>(path);
}

void kelQSoundPlayer::playFile(const kelString& path)
{
    QSound::play(path.toQString());
}
