/*
 * Stores events with their model tucked in as an extra argument, then replays them through
 * deliver, which bypasses any collector.
 */
#include "toolkit/events/broadcastcollector.h"

BroadcastCollector::BroadcastCollector() : Broadcaster(3) {}

void BroadcastCollector::collectBroadcast(kelEvent event, const kelString& model)
{
    event.setArgument(kModelKey, model);
    mStoredEvents.push_back(event);
}

int BroadcastCollector::sendCollectedBroadcasts()
{
    const int stored = int(mStoredEvents.size());
    // A listener may destroy the collector (its model) during the replay.
    const std::weak_ptr<void> alive = lifeToken();
    for (size_t i = 0; i < mStoredEvents.size(); ++i) {
        // Copied, because a listener may store further events during the replay and make the
        // vector move its elements.
        kelEvent event = mStoredEvents[i];
        const kelString text = event.getEventId();
        const kelString model = event.getArgument(kModelKey);
        event.removeArgument(kModelKey);
        // Mode 0 falls back to the collector's own mode 3.
        deliver(text, model, 0, event.getArguments());
        if (alive.expired())
            return stored;
    }
    mStoredEvents.clear();
    return stored;
}
