// ActionQueueKey: the key under which the action system files a queue of
// actions. Every model is one (so is the action manager), which is why the
// key lives below the engine rather than with the action system.
//
// Each construction takes the next id of a process-wide counter starting at 1;
// a copy keeps the id of its source.
#pragma once

namespace nuvelo {

class ActionQueueKey
{
public:
    ActionQueueKey();
    ActionQueueKey(const ActionQueueKey& other) = default;
    ActionQueueKey& operator=(const ActionQueueKey& other) = default;
    virtual ~ActionQueueKey();

    int id;
};

} // namespace nuvelo
