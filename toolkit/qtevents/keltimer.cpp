/*
 * Wires a QTimer through a broadcaster to its listeners; a tick travels from the bridge to
 * handleEvent, which calls fire() on a matching name.
 */
#include "toolkit/qtevents/keltimer.h"

#include "toolkit/events/kelevent.h"

kelTimer::kelTimer(Listener* target, const kelString& eventName) : Listener(nullptr)
{
    setTimerEvent(this, "timeout");
    // Must run second: the bridge holds one name, so this call replaces "timeout" with the
    // target's.
    setTimerEvent(target, eventName);
}

kelTimer::~kelTimer() = default;

void kelTimer::setTimerEvent(Listener* listener, const kelString& eventName)
{
    // A second connection would broadcast every tick twice.
    QObject::connect(&mTimer, &QTimer::timeout, &mBridge,
                     static_cast<void (kelQtEventBroadcaster::*)()>(&kelQtEventBroadcaster::onQtEvent),
                     Qt::UniqueConnection);
    mBridge.addListener(listener);
    mBridge.setEventName(eventName);
}

void kelTimer::handleEvent(kelEvent event, Broadcaster* /*sender*/)
{
    if (event.isEvent("timeout"))
        fire();
}

void kelTimer::fire() {}
