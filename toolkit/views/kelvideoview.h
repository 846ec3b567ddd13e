// kelVideoView: a view that shows one video file, driven by actions: play
// (optionally from the start), stop, pause, toggle, rewind (optionally
// playing on), go to a time and set the video. A lab describes it with an
// element "VideoView" holding the ordinary viewable keys (ViewId, ScreenRect
// and so on); the video itself is set by action, from a path the caller has
// already checked.
//
// Its type names are "VideoView" and "VlcView" (the name older labs used
// for a video view played by an outside player); like other plain widgets
// it saves nothing of its own.
//
// Playback is Qt Multimedia's (GStreamer on Linux). A file that cannot be
// played is reported once through the alert, naming the view and the file.
//
// Ownership: the player and its video widget are children of this widget.
// Main thread only.
#pragma once

#include "toolkit/views/kelviewablewidget.h"

#include <QMediaPlayer>

class QVideoWidget;
class kelXMLElement;

class kelVideoView : public kelViewableWidget
{
    Q_OBJECT
public:
    kelVideoView(kelViewable* parent, kelXMLElement* element);
    ~kelVideoView() override;

    // Loads the file without playing it; false (and an alert) when there is
    // no such file.
    bool setVideo(const kelString& path);
    const kelString& getVideo() const { return video_; }

    void play(bool fromStart);
    void stop();
    void pause();
    // Pauses a playing video, plays any other.
    void toggle();
    // Back to the start, then playing when asked, else paused there.
    void rewind(bool thenPlay);
    // To the time in whole seconds from the start (below 0 counts as 0).
    void goToTime(int seconds);

    QMediaPlayer::State getState() const { return player_->state(); }
    // Milliseconds from the start.
    qint64 getPosition() const { return player_->position(); }
    QMediaPlayer* getPlayer() const { return player_; }

private:
    void reportError();

    QMediaPlayer* player_ = nullptr;
    QVideoWidget* screen_ = nullptr;
    kelString video_;
    bool reported_ = false;
};
