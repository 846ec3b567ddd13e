// ActionManagerLink: the few calls the application core makes into the
// action manager (a model's queue filed and retired with the model, queued
// actions worked off by the step timer, a refresh queued by name), kept in
// one place.
//
// Every call does nothing when there is no action manager (early start-up,
// shut-down, tests of the core alone).
#pragma once

#include "toolkit/text/kelstring.h"

namespace Vantor {
class VisibleModel;
}

namespace nuvelo {

namespace ActionManagerLink {

// Performs the action at once for model (the default model for its
// performers); 1 when there is no action manager.
int performAction(const kelString& action, Vantor::VisibleModel* model);
// Files a new queue for the model under its key.
void fileModelQueue(Vantor::VisibleModel* model);
// Ends the script running under id and marks the model's queue dead.
void retireModelQueue(const kelString& id, Vantor::VisibleModel* model);
// Works off every queue; true when an action ran.
bool processAllQueues();
// Places the action on the manager's own queue.
void queueAction(const kelString& action);

} // namespace ActionManagerLink

} // namespace nuvelo
