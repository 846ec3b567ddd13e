// BroadcastCollector: holds back the broadcasts raised while a model step runs
// on a worker thread, and replays them on the main thread afterwards.
//
// Every model is one. Code running the step sets the model as the collector
// of the broadcasters it uses; their broadcasts land in collectBroadcast. The
// store is appended to only while the step runs and replayed only after it
// has finished, never both at once, so it needs no lock.
//
// Each stored event keeps the model its broadcast named (under
// "_broadcast_model_") and is replayed on that model's channel, so listeners
// of other models do not hear it.
#pragma once

#include "toolkit/events/broadcaster.h"

#include <vector>

class BroadcastCollector : public Broadcaster
{
public:
    BroadcastCollector();

    // Stores the event with model under "_broadcast_model_".
    void collectBroadcast(kelEvent event, const kelString& model);
    // Broadcasts every stored event (also those stored during the replay) from
    // this collector in mode 3, empties the store and returns the number of
    // events stored when it began.
    int sendCollectedBroadcasts();

    static constexpr const char* kModelKey = "_broadcast_model_";

private:
    std::vector<kelEvent> mStoredEvents;
};
