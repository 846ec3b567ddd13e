/*
 * Checks the bridge that turns Qt signals into toolkit events, and the timer that uses such a
 * bridge. A signal runs one of the bridge's slots, which keeps the arguments for the getLast
 * getters and sends an event with the chosen name to the bridge's own listeners. Signals emitted
 * by hand arrive before emit returns, so their results can be checked at once, while the timer
 * tests have to run the Qt event loop first.
 */
#include "toolkit/qtevents/kelqteventbroadcaster.h"
#include "toolkit/qtevents/keltimer.h"

#include "tests/toolkit/qtevents/signalemitter.h"
#include "toolkit/events/listener.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {

// Keeps events and senders in step: the same index in both vectors belongs to one call.
class RecordingListener : public Listener
{
public:
    void handleEvent(kelEvent event, Broadcaster* sender) override
    {
        events.push_back(event);
        senders.push_back(sender);
    }
    std::vector<kelEvent> events;
    std::vector<Broadcaster*> senders;
};

// onQtEvent is overloaded, so the cast picks the overload whose parameters equal those of the
// signal. A signal that no overload matches fails to compile.
template <typename... Args>
void connectSlot(SignalEmitter& emitter, void (SignalEmitter::*signal)(Args...), kelQtEventBroadcaster& bridge)
{
    QObject::connect(&emitter, signal, &bridge,
                     static_cast<void (kelQtEventBroadcaster::*)(Args...)>(&kelQtEventBroadcaster::onQtEvent));
}

TEST(KelQtEventBroadcaster, SignalsArriveAsEventsWithTheirArguments)
{
    SignalEmitter emitter;
    kelQtEventBroadcaster bridge;
    RecordingListener own;
    bridge.addListener(&own);
    bridge.setEventName("Moved");
    // The name is stored in lower case, and events carry it that way.
    EXPECT_EQ(bridge.getEventName(), "moved");

    connectSlot(emitter, &SignalEmitter::valueChanged, bridge);
    emit emitter.valueChanged(250);
    ASSERT_EQ(own.events.size(), 1u);
    EXPECT_EQ(own.events[0].getEventId(), "moved");
    EXPECT_EQ(own.events[0].getArgument("Int"), "250");
    EXPECT_EQ(own.senders[0], &bridge);
    EXPECT_EQ(bridge.getLastInt(), 250);

    connectSlot(emitter, &SignalEmitter::toggled, bridge);
    emit emitter.toggled(true);
    EXPECT_EQ(own.events.back().getArgument("Bool"), "true");
    EXPECT_TRUE(bridge.getLastBool());

    connectSlot(emitter, &SignalEmitter::happened, bridge);
    emit emitter.happened();
    EXPECT_EQ(own.events.back().getArguments().size(), 1u);  // "eventid" only

    connectSlot(emitter, &SignalEmitter::objectChosen, bridge);
    emit emitter.objectChosen(&emitter);
    EXPECT_EQ(bridge.getLastObject(), &emitter);

    connectSlot(emitter, &SignalEmitter::focusMoved, bridge);
    emit emitter.focusMoved(nullptr, nullptr);
    // One event from each of the five signals so far; null widgets do not suppress theirs.
    EXPECT_EQ(own.events.size(), 5u);
    EXPECT_EQ(bridge.getLastWidget1(), nullptr);

    QAction open("Open");
    connectSlot(emitter, &SignalEmitter::actionTriggered, bridge);
    emit emitter.actionTriggered(&open);
    EXPECT_EQ(own.events.back().getArgument("Action"), "Open");
    EXPECT_EQ(bridge.getLastAction(), &open);
    EXPECT_EQ(bridge.getLastActionText(), "Open");
}

TEST(KelQtEventBroadcaster, OnlyOwnListenersHearIt)
{
    SignalEmitter emitter;
    kelQtEventBroadcaster bridge;
    bridge.setEventName("pressed");
    RecordingListener registered;
    // Listens for the same event name but is not added to the bridge, so it must hear nothing.
    registered.listenTo("pressed", "ALL_MODELS");
    connectSlot(emitter, &SignalEmitter::happened, bridge);
    emit emitter.happened();
    EXPECT_TRUE(registered.events.empty());

    // An own listener hears it whatever its channel.
    RecordingListener elsewhere;
    elsewhere.listenTo("", "SomeModel");
    bridge.addListener(&elsewhere);
    emit emitter.happened();
    EXPECT_EQ(elsewhere.events.size(), 1u);
    EXPECT_TRUE(registered.events.empty());
}

// Replaces fire with a counter, which shows whether a tick was treated as a timeout or merely
// passed on to the target.
class CountingTimer : public kelTimer
{
public:
    using kelTimer::kelTimer;
    void fire() override { ++fired; }
    int fired = 0;
};

// Runs the event loop until one single-shot tick has been delivered.
void runOneTick(kelTimer& timer)
{
    // A single-shot timer turns inactive once it has fired, which ends the loop below; the
    // deadline of 5 s keeps a tick that never comes from hanging the test.
    timer.timer().setSingleShot(true);
    timer.timer().start(0);
    QDeadlineTimer deadline(5000);
    while (timer.timer().isActive() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass delivers whatever the tick queued before the caller counts.
    QCoreApplication::processEvents();
}

TEST(KelTimer, EachTickIsBroadcastOnce)
{
    RecordingListener target;
    CountingTimer timer(&target, "Timeout");
    runOneTick(timer);
    EXPECT_EQ(timer.fired, 1);
    ASSERT_EQ(target.events.size(), 1u);
    EXPECT_EQ(target.events[0].getEventId(), "timeout");

    // Setting the event again neither doubles the connection nor the listener.
    timer.setTimerEvent(&target, "timeout");
    // A second connection would raise fired to 3, and a target added twice would raise its events
    // to 3.
    runOneTick(timer);
    EXPECT_EQ(timer.fired, 2);
    EXPECT_EQ(target.events.size(), 2u);
}

TEST(KelTimer, OtherNamesOnlyInformTheTarget)
{
    RecordingListener target;
    CountingTimer timer(&target, "tick");
    runOneTick(timer);
    // fire is tied to the event name timeout; a tick named otherwise reaches the target alone.
    EXPECT_EQ(timer.fired, 0);
    ASSERT_EQ(target.events.size(), 1u);
    EXPECT_EQ(target.events[0].getEventId(), "tick");
    // The sender is the bridge inside the timer, not the timer.
    EXPECT_EQ(target.senders[0], &timer.bridge());
}

} // namespace
