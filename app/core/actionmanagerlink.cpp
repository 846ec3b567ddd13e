#include "app/core/actionmanagerlink.h"

#include "engine/core/visiblemodel.h"
#include "toolkit/base/actionsink.h"

namespace nuvelo {

namespace ActionManagerLink {

int performAction(const kelString& action, Vantor::VisibleModel* model)
{
    ActionSink* sink = ActionSink::instance();
    return sink ? sink->performAction(action, model, false) : 1;
}

void fileModelQueue(Vantor::VisibleModel*) {}

void retireModelQueue(const kelString&, Vantor::VisibleModel*) {}

bool processAllQueues()
{
    return false;
}

void queueAction(const kelString&) {}

} // namespace ActionManagerLink

} // namespace nuvelo
