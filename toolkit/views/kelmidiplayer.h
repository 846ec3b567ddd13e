// kelMidiPlayer: the MIDI note scheduler that audible graphs send their
// channel messages to (program change 192, note on 144, note off 128, pitch
// bend 224). Each message becomes a kelMidiEvent object kept by the one
// process-wide player.
//
// No MIDI output is attached, so the events go nowhere; the player keeps
// only the most recent kMaxEvents of them, so that a long run with a sounding
// graph does not grow without bound. An event pointer that sendEvent returns
// stays valid until that many later events have been sent or the player is
// released.
//
// The General MIDI Level 1 instrument names are class-wide: each new player
// empties and refills them, so there are always exactly 128.
//
// Ownership: the player owns its events; the process-wide slot owns the
// player, made on the first message and deleted by `release` (at quit).
// Main (GUI) thread only.
#pragma once

#include "toolkit/events/listener.h"
#include "toolkit/text/kelstring.h"

#include <QObject>

#include <deque>
#include <memory>

class kelMidiPlayer;

class kelMidiEvent : public QObject, public Listener
{
    Q_OBJECT
public:
    kelMidiEvent(kelMidiPlayer* player, int status, int data1, int data2, int channel);
    ~kelMidiEvent() override;

    void handleEvent(kelEvent, Broadcaster*) override {}

    kelMidiPlayer* player() const { return player_; }
    int status() const { return status_; }
    int channel() const { return channel_; }
    int data1() const { return data1_; }
    int data2() const { return data2_; }

private:
    kelMidiPlayer* player_;
    int status_;
    int channel_;
    int data1_;
    int data2_;
};

class kelMidiPlayer
{
public:
    static constexpr size_t kMaxEvents = 10000;

    kelMidiPlayer();
    virtual ~kelMidiPlayer();

    kelMidiPlayer(const kelMidiPlayer&) = delete;
    kelMidiPlayer& operator=(const kelMidiPlayer&) = delete;

    // Makes the player on first use, then records one event and returns it.
    static kelMidiEvent* sendEvent(int status, int data1, int data2, int channel);
    // The player, or null before the first message.
    static kelMidiPlayer* existing();
    // Deletes the player and its events; the next message makes a new one.
    static void release();

    // Fills the class-wide list of the 128 instrument names and returns a copy.
    static kelStringVector setInstrumentNames();
    static const kelStringVector& instrumentNames();

    // The kept events, oldest first.
    const std::deque<std::unique_ptr<kelMidiEvent>>& events() const { return events_; }

private:
    kelMidiEvent* record(int status, int data1, int data2, int channel);

    std::deque<std::unique_ptr<kelMidiEvent>> events_;
};
