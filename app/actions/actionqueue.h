// ActionQueue: actions that wait, in the order they will run.
//
// Each model has one (for actions with a time step, or that arrive while the
// model steps), the action manager has one (held during loading, marked
// "queue", or arriving while the queues are paused), and each running script
// or combo action has one. Actions are kept ordered by time step, actions
// without one first; a combo's actions keep their arrival order.
//
// Ownership: the queue owns every action it files, and deletes what is left
// in it when it is deleted. Inserting a composite files a copy of each
// sub-action for every round of its loop and deletes the composite when it is
// not filed itself, so every action is deleted exactly once. The queue does
// not own its model or key.
//
// While the manager works the queue off (running), insertions are held back
// and filed once the run ends. A queue whose model is deleted ("ModelDeleted"
// for its name) forgets the model and then runs its actions without waiting.
//
// Main thread only.
#pragma once

#include "toolkit/events/listener.h"
#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {
class VisibleModel;
}

namespace nuvelo {

class Action;
class ActionQueueKey;

class ActionQueue : public std::vector<Action*>, public Listener
{
public:
    ActionQueue(Vantor::VisibleModel* model, ActionQueueKey* key);
    ~ActionQueue() override;

    ActionQueue(const ActionQueue&) = delete;
    ActionQueue& operator=(const ActionQueue&) = delete;

    // Files the action (taking ownership); true when it, or a held copy, was
    // stored. An action without a name is not filed but its sub-actions are.
    bool insert(Action* action);
    // After a run: files the actions held meanwhile; true when there were any.
    bool releaseHeldActions();
    // Deletes every queued action (held ones stay).
    void clear();
    // Removes the action at index and hands it to the caller.
    Action* take(size_t index);

    void handleEvent(kelEvent event, Broadcaster* sender) override;

    Vantor::VisibleModel* getModel() const { return model_; }
    ActionQueueKey* getKey() const { return key_; }
    const std::vector<Action*>& getHeldActions() const { return held_; }

    bool alive = true;
    bool running = false;
    bool sequential = false;
    kelString killHolderName;

private:
    Vantor::VisibleModel* model_;
    ActionQueueKey* key_;
    std::vector<Action*> held_;
};

} // namespace nuvelo
