// The MIDI note scheduler: the instrument names and the kept events.
#include "toolkit/views/kelmidiplayer.h"

#include <gtest/gtest.h>

namespace {

TEST(MidiPlayerTest, TheFirstEventFillsTheInstrumentNamesOnce)
{
    // The player is static state shared between tests, so one left by an earlier test is dropped
    // before existing() is checked.
    kelMidiPlayer::release();
    ASSERT_EQ(kelMidiPlayer::existing(), nullptr);
    // No player exists here, so sendEvent has to create one before it can return an event that
    // points to it.
    kelMidiEvent* first = kelMidiPlayer::sendEvent(192, 5, 0, 2);
    ASSERT_TRUE(kelMidiPlayer::existing());
    EXPECT_EQ(first->player(), kelMidiPlayer::existing());
    EXPECT_EQ(first->status(), 192);
    EXPECT_EQ(first->data1(), 5);
    EXPECT_EQ(first->data2(), 0);
    EXPECT_EQ(first->channel(), 2);
    const kelStringVector& names = kelMidiPlayer::instrumentNames();
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names.front(), "Acoustic Grand Piano");
    EXPECT_EQ(names[40], "Violin");
    EXPECT_EQ(names[73], "Flute");
    EXPECT_EQ(names.back(), "Gunshot");

    // A new player refills the list instead of adding to it.
    kelMidiPlayer::release();
    kelMidiPlayer::sendEvent(144, 64, 127, 0);
    EXPECT_EQ(kelMidiPlayer::instrumentNames().size(), 128u);
    // Calling setInstrumentNames on a list that is already filled must also leave 128 names, not
    // 256.
    EXPECT_EQ(kelMidiPlayer::setInstrumentNames().size(), 128u);
    kelMidiPlayer::release();
}

TEST(MidiPlayerTest, EveryMessageIsAnEventAndOnlyTheLatestAreKept)
{
    kelMidiPlayer::release();
    kelMidiEvent* a = kelMidiPlayer::sendEvent(144, 60, 127, 1);
    // Sent with the same four values as a, yet it must become an event of its own.
    kelMidiEvent* b = kelMidiPlayer::sendEvent(144, 60, 127, 1);
    EXPECT_NE(a, b);
    EXPECT_EQ(kelMidiPlayer::existing()->events().size(), 2u);

    // With a and b, 20,002 events are sent, so the 10,002 oldest must go, a and b among them.
    for (int i = 0; i < 20000; ++i)
        kelMidiPlayer::sendEvent(224, 0, i % 256, 3);
    const auto& events = kelMidiPlayer::existing()->events();
    ASSERT_EQ(events.size(), kelMidiPlayer::kMaxEvents);
    EXPECT_EQ(kelMidiPlayer::kMaxEvents, 10000u);
    // The oldest went first: the kept ones are the last 10,000 sent.
    EXPECT_EQ(events.front()->data2(), 10000 % 256);
    // 10000 % 256 is 16 and 19999 % 256 is 31, so a kept range that is one event off fails both
    // checks.
    EXPECT_EQ(events.back()->data2(), 19999 % 256);
    kelMidiPlayer::release();
    EXPECT_EQ(kelMidiPlayer::existing(), nullptr);
}

} // namespace
