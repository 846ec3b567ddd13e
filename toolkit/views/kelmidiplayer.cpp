/*
 * Stores MIDI channel messages in one lazily made player and serves the list of instrument names.
 * A message enters through sendEvent, which fills the player slot if it is empty and passes the
 * values on to record; record appends the event and drops the oldest at the limit. The slot and
 * the name list are separate statics: releasing the player empties the slot but leaves the names
 * filled, and the next message builds a player that refills them.
 */
#include "toolkit/views/kelmidiplayer.h"

#include <iterator>

namespace {

// General MIDI Level 1 sound set, by program number.
const char* const kInstrumentNames[] = {
    "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano",
    "Electric Piano 1", "Electric Piano 2", "Harpsichord", "Clavi",
    "Celesta", "Glockenspiel", "Music Box", "Vibraphone",
    "Marimba", "Xylophone", "Tubular Bells", "Dulcimer",
    "Drawbar Organ", "Percussive Organ", "Rock Organ", "Church Organ",
    "Reed Organ", "Accordion", "Harmonica", "Tango Accordion",
    "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)", "Electric Guitar (jazz)",
    "Electric Guitar (clean)", "Electric Guitar (muted)", "Overdriven Guitar",
    "Distortion Guitar", "Guitar harmonics",
    "Acoustic Bass", "Electric Bass (finger)", "Electric Bass (pick)", "Fretless Bass",
    "Slap Bass 1", "Slap Bass 2", "Synth Bass 1", "Synth Bass 2",
    "Violin", "Viola", "Cello", "Contrabass",
    "Tremolo Strings", "Pizzicato Strings", "Orchestral Harp", "Timpani",
    "String Ensemble 1", "String Ensemble 2", "SynthStrings 1", "SynthStrings 2",
    "Choir Aahs", "Voice Oohs", "Synth Voice", "Orchestra Hit",
    "Trumpet", "Trombone", "Tuba", "Muted Trumpet",
    "French Horn", "Brass Section", "SynthBrass 1", "SynthBrass 2",
    "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax",
    "Oboe", "English Horn", "Bassoon", "Clarinet",
    "Piccolo", "Flute", "Recorder", "Pan Flute",
    "Blown Bottle", "Shakuhachi", "Whistle", "Ocarina",
    "Lead 1 (square)", "Lead 2 (sawtooth)", "Lead 3 (calliope)", "Lead 4 (chiff)",
    "Lead 5 (charang)", "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)",
    "Pad 1 (new age)", "Pad 2 (warm)", "Pad 3 (polysynth)", "Pad 4 (choir)",
    "Pad 5 (bowed)", "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)",
    "FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)", "FX 4 (atmosphere)",
    "FX 5 (brightness)", "FX 6 (goblins)", "FX 7 (echoes)", "FX 8 (sci-fi)",
    "Sitar", "Banjo", "Shamisen", "Koto",
    "Kalimba", "Bag pipe", "Fiddle", "Shanai",
    "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock",
    "Taiko Drum", "Melodic Tom", "Synth Drum", "Reverse Cymbal",
    "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet",
    "Telephone Ring", "Helicopter", "Applause", "Gunshot",
};
// The array takes its size from its initialisers, so a lost comma would join two neighbouring
// strings, leave 127 entries and shift the later programs by one; this stops the build instead.
static_assert(std::size(kInstrumentNames) == 128, "General MIDI names 128 programs");

std::unique_ptr<kelMidiPlayer>& playerSlot()
{
    static std::unique_ptr<kelMidiPlayer> player;
    return player;
}

kelStringVector& names()
{
    // Stays empty until the first player is constructed or setInstrumentNames is called directly.
    static kelStringVector list;
    return list;
}

} // namespace

kelMidiEvent::kelMidiEvent(kelMidiPlayer* player, int status, int data1, int data2, int channel)
    : player_(player), status_(status), channel_(channel), data1_(data1), data2_(data2)
{
}

kelMidiEvent::~kelMidiEvent() = default;

kelMidiPlayer::kelMidiPlayer()
{
    setInstrumentNames();
}

kelMidiPlayer::~kelMidiPlayer() = default;

kelMidiEvent* kelMidiPlayer::sendEvent(int status, int data1, int data2, int channel)
{
    // Also true again after release, so a late message starts a fresh player with no events.
    if (!playerSlot())
        playerSlot().reset(new kelMidiPlayer());
    return playerSlot()->record(status, data1, data2, channel);
}

kelMidiPlayer* kelMidiPlayer::existing()
{
    return playerSlot().get();
}

void kelMidiPlayer::release()
{
    // The recorded events go with the player, so the raw back pointer that each of them holds does
    // not outlast its target.
    playerSlot().reset();
}

kelStringVector kelMidiPlayer::setInstrumentNames()
{
    names().assign(std::begin(kInstrumentNames), std::end(kInstrumentNames));
    return names();
}

const kelStringVector& kelMidiPlayer::instrumentNames()
{
    return names();
}

kelMidiEvent* kelMidiPlayer::record(int status, int data1, int data2, int channel)
{
    // Dropping first keeps the count within the limit: with 10000 events held, the oldest is
    // deleted, 9999 remain and the new one makes 10000 again.
    if (events_.size() >= kMaxEvents)
        events_.pop_front();
    events_.emplace_back(new kelMidiEvent(this, status, data1, data2, channel));
    return events_.back().get();
}
