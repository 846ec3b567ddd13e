// kelMidiPlayer: where graph sonification sends its MIDI messages.
//
// No MIDI device is driven: every message is recorded, in order, so that the
// sonification is observable (and can later be handed to a scheduler that
// plays it). The record grows until cleared. Main thread only.
#pragma once

#include <vector>

class kelMidiPlayer
{
public:
    struct Event {
        int status;
        int data1;
        int data2;
        int channel;
        bool operator==(const Event& o) const
        {
            return status == o.status && data1 == o.data1 && data2 == o.data2 &&
                   channel == o.channel;
        }
    };

    static void sendEvent(int status, int data1, int data2, int channel);
    static const std::vector<Event>& recordedEvents();
    static void clearRecordedEvents();
};
