/*
 * Holds what performers share: the default answers of the base class, the look-up of handler keys
 * and the search for an action's model. A performer that overrides none of the defaults names no
 * model, no key set and no capability.
 */
#include "app/actions/actionperformer.h"

#include "app/core/action.h"
#include "app/core/modelmanager.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/views/modeluser.h"

namespace nuvelo {

const char* const kUnknownActionFormat = "Action '%1' is not a known action.";

ActionPerformer::~ActionPerformer() = default;

Vantor::VisibleModel* ActionPerformer::modelFor(Action&, Vantor::VisibleModel*)
{
    return nullptr;
}

bool ActionPerformer::readsKeys(const Action&, kelStringVector&) const
{
    return false;
}

const Capability* ActionPerformer::capabilityOf(const kelString&) const
{
    return nullptr;
}

// On false the caller's keys stay as they were; on true they are replaced, not added to.
bool keysFromTable(const ActionKeyTable& table, const kelString& name, kelStringVector& keys)
{
    const auto found = table.find(name);
    if (found == table.end())
        return false;
    keys = found->second;
    return true;
}

int ActionPerformer::failNoModel(const Action& action, const char* parameter)
{
    const ModelManager* models = ModelManager::instance();
    if (models && models->anyModelFailedToLoad())
        return action.fail(parameter, "no such model is loaded (the lab's model failed to load)");
    return action.fail(parameter, "no such model is loaded");
}

Vantor::VisibleModel* ActionPerformer::findModel(const kelString& id)
{
    ModelDirectory* directory = ModelDirectory::instance();
    if (!directory)
        return nullptr;
    ActionQueueKey* key = id.isEmpty() ? nullptr : directory->findModel(id);
    // An id such as "Default_2" that names no model gets the default model, while an unknown "abc"
    // stays null. The exact search goes first, so a model whose own id begins with "default" is
    // still found.
    if (!key && (id.isEmpty() || id.left(7).toLower() == "default"))
        key = directory->findModel(kelString());
    return dynamic_cast<Vantor::VisibleModel*>(key);
}

} // namespace nuvelo
