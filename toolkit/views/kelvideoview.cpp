/*
 * Wraps a Qt media player that draws into a video widget filling this view. setVideo chooses the
 * file, and the playback methods then act on the player directly. Player errors arrive by signal
 * at reportError, which speaks once per setVideo.
 */
#include "toolkit/views/kelvideoview.h"

#include "toolkit/base/alert.h"
#include "toolkit/io/kelfileutils.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <algorithm>

kelVideoView::kelVideoView(kelViewable* parent, kelXMLElement* element) : kelViewableWidget(parent)
{
    addType("VideoView");
    addType("VlcView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    screen_ = new QVideoWidget(this);
    layout->addWidget(screen_);
    player_ = new QMediaPlayer(this, QMediaPlayer::VideoSurface);
    player_->setVideoOutput(screen_);
    // error names both a signal and a getter in QMediaPlayer, so QOverload picks the signal.
    connect(player_, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
            [this](QMediaPlayer::Error) { reportError(); });
    if (element)
        configureWithXML(element);
}

kelVideoView::~kelVideoView()
{
    // The player is a child and outlives this destructor body, so playback is ended here first.
    player_->stop();
}

// A refused path leaves the earlier video loaded. The flag is cleared before setMedia so that an
// error raised while loading is reported.
bool kelVideoView::setVideo(const kelString& path)
{
    if (path.isEmpty() || !kelFileUtils::fileExists(path)) {
        kelTools::alert("Video Error", "Video view '" + getViewId() + "': there is no video file '" + path + "'.");
        return false;
    }
    video_ = path;
    reported_ = false;
    player_->setMedia(QUrl::fromLocalFile(path.toQString()));
    return true;
}

void kelVideoView::play(bool fromStart)
{
    if (fromStart)
        player_->setPosition(0);
    player_->play();
}

void kelVideoView::stop()
{
    player_->stop();
}

void kelVideoView::pause()
{
    player_->pause();
}

void kelVideoView::toggle()
{
    if (player_->state() == QMediaPlayer::PlayingState)
        player_->pause();
    else
        player_->play();
}

void kelVideoView::rewind(bool thenPlay)
{
    player_->setPosition(0);
    if (thenPlay)
        player_->play();
    else
        player_->pause();
}

void kelVideoView::goToTime(int seconds)
{
    // Widening before multiplying keeps large times from overflowing an int: 90 gives 90000 ms,
    // and -5 gives 0.
    player_->setPosition(qint64(std::max(seconds, 0)) * 1000);
}

void kelVideoView::reportError()
{
    if (reported_)
        return;
    reported_ = true;
    kelTools::alert("Video Error", "Video view '" + getViewId() + "' cannot play '" + video_ +
                                       "': " + kelString::fromQString(player_->errorString()) + ".");
}
