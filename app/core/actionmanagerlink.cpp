#include "app/core/actionmanagerlink.h"

#include "app/actions/actionmanager.h"
#include "app/actions/actionqueue.h"
#include "engine/core/visiblemodel.h"

namespace nuvelo {

namespace ActionManagerLink {

int performAction(const kelString& action, Vantor::VisibleModel* model)
{
    ActionManager* manager = ActionManager::existing();
    return manager ? manager->performAction(action, model, false) : 1;
}

void fileModelQueue(Vantor::VisibleModel* model)
{
    ActionManager* manager = ActionManager::existing();
    if (manager && model)
        manager->fileQueue(new ActionQueue(model, model));
}

void retireModelQueue(const kelString& id, Vantor::VisibleModel* model)
{
    ActionManager* manager = ActionManager::existing();
    if (!manager || !model)
        return;
    manager->killActiveScript(id);
    manager->releaseQueue(manager->queueFor(model));
}

bool processAllQueues()
{
    ActionManager* manager = ActionManager::existing();
    return manager && manager->processAllQueues();
}

void queueAction(const kelString& action)
{
    ActionManager* manager = ActionManager::existing();
    if (manager)
        manager->queueAction(action, manager->ownQueue(), false);
}

} // namespace ActionManagerLink

} // namespace nuvelo
