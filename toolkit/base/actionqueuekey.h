// ActionQueueKey: the key under which the action system files a queue of
// actions. Every model is one (so is the action manager), which is why the
// key lives below the engine rather than with the action system.
//
// Each construction takes the next id of a process-wide counter starting at 1;
// a copy keeps the id of its source.
//
// Each key object also has a life of its own: a serial no other key object
// ever gets, its copies included. A holder that keeps the key's address with
// its serial (Handle) can ask whether that very key still lives, so a model
// deleted under a view reads as gone there, even when a new model is made
// at the same address. Any thread.
#pragma once

#include <cstdint>

namespace nuvelo {

class ActionQueueKey
{
public:
    ActionQueueKey();
    ActionQueueKey(const ActionQueueKey& other);
    // Takes the other's id; keeps its own life.
    ActionQueueKey& operator=(const ActionQueueKey& other);
    virtual ~ActionQueueKey();

    int id;

    // The address of a key and the life it had when taken: get() gives the
    // key while that life lasts, null once it has ended.
    class Handle
    {
    public:
        Handle() = default;
        explicit Handle(ActionQueueKey* key) : key_(key), life_(key ? key->life_ : 0) {}
        ActionQueueKey* get() const;

    private:
        ActionQueueKey* key_ = nullptr;
        uint64_t life_ = 0;
    };

private:
    uint64_t life_;
};

} // namespace nuvelo
