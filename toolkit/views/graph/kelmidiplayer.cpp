/*
 * Appends each MIDI message to one process-wide list, which is created on first use and handed out
 * by reference, so clearing empties what callers see.
 */
#include "toolkit/views/graph/kelmidiplayer.h"

namespace {
std::vector<kelMidiPlayer::Event>& record()
{
    static std::vector<kelMidiPlayer::Event> events;
    return events;
}
} // namespace

void kelMidiPlayer::sendEvent(int status, int data1, int data2, int channel)
{
    record().push_back({status, data1, data2, channel});
}

const std::vector<kelMidiPlayer::Event>& kelMidiPlayer::recordedEvents() { return record(); }

void kelMidiPlayer::clearRecordedEvents() { record().clear(); }
