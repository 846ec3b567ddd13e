// kelTimer: a QTimer whose ticks arrive as broadcast events.
//
// Each tick is broadcast once, under one event name, to the timer itself and
// to its target (both are own listeners of the bridge). The name is the
// target's; when it is "timeout" the timer's own fire() runs on each tick,
// otherwise only the target hears the ticks. The owner starts, stops and sets
// the interval on timer() directly. Owns its QTimer and bridge; main thread.
#pragma once

#include "toolkit/qtevents/kelqteventbroadcaster.h"
#include "toolkit/events/listener.h"

#include <QTimer>

class kelTimer : public Listener
{
public:
    kelTimer(Listener* target, const kelString& eventName);
    ~kelTimer() override;

    // Connects the ticks to the bridge (once, however often this is called),
    // adds the listener to the bridge and makes the name the bridge's event.
    void setTimerEvent(Listener* listener, const kelString& eventName);

    void handleEvent(kelEvent event, Broadcaster* sender) override;
    // Runs on each tick when the event name is "timeout"; nothing here.
    virtual void fire();

    QTimer& timer() { return mTimer; }
    kelQtEventBroadcaster& bridge() { return mBridge; }

private:
    QTimer mTimer;
    kelQtEventBroadcaster mBridge;
};
