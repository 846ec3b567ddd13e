/*
 * Forwards calls to the one installed Manager, held as a bare pointer that is not owned. A manager
 * must therefore be taken out with install(nullptr), or replaced, before it is destroyed.
 */
#include "app/core/actionmanagerlink.h"

namespace nuvelo {

namespace ActionManagerLink {

namespace {

Manager*& installed()
{
    static Manager* manager = nullptr;
    return manager;
}

} // namespace

Manager::~Manager() = default;

Manager* install(Manager* manager)
{
    // The previous manager is handed back so that a caller can put it back later.
    Manager* previous = installed();
    installed() = manager;
    return previous;
}

bool isInstalled()
{
    return installed() != nullptr;
}

int performAction(const kelString& action, ActionQueueKey* model, Action::Origin origin)
{
    Manager* manager = installed();
    // Without a manager the answer is 1, the same value as Action::kFailed.
    return manager ? manager->perform(action, model, origin) : 1;
}

void fileModelQueue(Vantor::VisibleModel* model)
{
    // A null model is dropped here, so fileQueue always gets a real one.
    if (Manager* manager = installed(); manager && model)
        manager->fileQueue(model);
}

void retireModelQueue(const kelString& id, Vantor::VisibleModel* model)
{
    if (Manager* manager = installed(); manager && model)
        manager->retireQueue(id, model);
}

bool processAllQueues()
{
    Manager* manager = installed();
    return manager && manager->processQueues();
}

void queueAction(const kelString& action)
{
    if (Manager* manager = installed())
        manager->queue(action);
}

void holdQueues(bool hold)
{
    if (Manager* manager = installed())
        manager->holdQueues(hold);
}

} // namespace ActionManagerLink

} // namespace nuvelo
