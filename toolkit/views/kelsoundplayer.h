// kelSoundPlayer: the line between the sound manager's rules and the audio
// library that plays the files.
//
// The manager decides which file a name means (folders, declared names,
// protection); a player only turns a path into sound. The product plays
// through Qt Multimedia's QSound (kelQSoundPlayer); tests may record instead.
// A clip is one loaded file that can be started again and again; playFile
// plays a file once and cleans up after itself.
//
// Ownership: the caller owns each clip; a clip owns its QSound. Main (GUI)
// thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <memory>

class QSound;

class kelSoundClip
{
public:
    virtual ~kelSoundClip();
    // Starts the sound from its beginning (cutting off a play in progress).
    virtual void play() = 0;
    // True while the sound is not playing.
    virtual bool isFinished() const = 0;
};

class kelSoundPlayer
{
public:
    virtual ~kelSoundPlayer();
    // A clip for the file at `path` (which the caller has checked exists);
    // null when the file cannot be taken.
    virtual std::unique_ptr<kelSoundClip> makeClip(const kelString& path) = 0;
    // Plays the file once, without keeping it.
    virtual void playFile(const kelString& path) = 0;
};

class kelQSoundPlayer : public kelSoundPlayer
{
public:
    std::unique_ptr<kelSoundClip> makeClip(const kelString& path) override;
    // QSound's own one-shot play: the sound object belongs to the application
    // object and deletes itself once it has played.
    void playFile(const kelString& path) override;
};
