// ModelActionPerformer: the actions that change a model (rules, sites,
// species, environments, traits, parameters, populations and events, model
// and simulation-data files).
//
// Made and registered in every mode. Every action names its model ("model",
// the default model when empty) and belongs to that model's queue, so it
// waits while the model steps; a model still in a step answers 2 and nothing
// changes. Owned by the action manager; main thread only.
#pragma once

#include "app/actions/actionperformer.h"

namespace nuvelo {

class ModelActionPerformer : public ActionPerformer
{
public:
    // The answer while the action's model is in a step.
    static constexpr int kModelBusy = 2;

    int perform(Action& action) override;
    Vantor::VisibleModel* modelFor(Action& action, Vantor::VisibleModel* defaultModel) override;
    kelStringVector actionNames() const override;

    static const ActionTable<ModelActionPerformer>& actionTable();
};

} // namespace nuvelo
