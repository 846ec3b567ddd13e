// ActionManagerLink: the calls the floors below the actions make into the
// action manager (a model's queue filed and retired with the model, queued
// actions worked off by the step timer, an action performed or queued by
// name, the queues held), kept in one place.
//
// The manager sits above them: it installs itself (a Manager) while it lives,
// as it installs itself as the views' ActionSink. Every call does nothing when
// none is installed (early start-up, shut-down, tests of a lower floor alone).
//
// Main thread only.
#pragma once

#include "app/core/action.h"
#include "toolkit/text/kelstring.h"

namespace Vantor {
class VisibleModel;
}

namespace nuvelo {

class ActionQueueKey;

namespace ActionManagerLink {

// What the action manager answers; the manager installs one.
class Manager
{
public:
    virtual ~Manager();
    virtual int perform(const kelString& action, ActionQueueKey* model, Action::Origin origin) = 0;
    virtual void fileQueue(Vantor::VisibleModel* model) = 0;
    virtual void retireQueue(const kelString& id, Vantor::VisibleModel* model) = 0;
    virtual bool processQueues() = 0;
    virtual void queue(const kelString& action) = 0;
    virtual void holdQueues(bool hold) = 0;
};

// Installs `manager` (null removes it) and returns the one it replaces.
Manager* install(Manager* manager);
// Whether a manager is installed.
bool isInstalled();

// Performs the action at once for model (the default model for its
// performers); 1 when there is no action manager. The origin decides which
// actions the manager refuses.
int performAction(const kelString& action, ActionQueueKey* model = nullptr,
                  Action::Origin origin = Action::Origin::InstalledContent);
// Files a new queue for the model under its key.
void fileModelQueue(Vantor::VisibleModel* model);
// Ends the script running under id and marks the model's queue dead.
void retireModelQueue(const kelString& id, Vantor::VisibleModel* model);
// Works off every queue; true when an action ran.
bool processAllQueues();
// Places the action on the manager's own queue.
void queueAction(const kelString& action);
// Holds (or releases) every queue, as the access menus do while they speak.
void holdQueues(bool hold);

} // namespace ActionManagerLink

} // namespace nuvelo
