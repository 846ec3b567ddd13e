// UIActionPerformer: the actions on the lab window (views, controls, tabs,
// drawers, windows, landscapes, sequence views, graphs, charts, tables,
// images, speech, sound and prompts).
//
// It exists only in the graphical application: the manager makes it and
// registers its names only then, and outside it every action answers 1. The
// handlers find their targets afresh on each call. A few names are routed to
// a model's queue (modelFor), so that they wait while that model steps.
// Owned by the action manager; main thread only.
#pragma once

#include "app/actions/actionperformer.h"

namespace nuvelo {

class UIActionPerformer : public ActionPerformer
{
public:
    int perform(Action& action) override;
    Vantor::VisibleModel* modelFor(Action& action, Vantor::VisibleModel* defaultModel) override;
    kelStringVector actionNames() const override;

    static const ActionTable<UIActionPerformer>& actionTable();

private:
    int doNothing(Action& action);
    // The landscape's actions (app/ui/population/landscapeactions.h).
    int landscapeAction(Action& action);
    int resetGraph(Action& action);
    int accessMenu(Action& action);
    int clearInteractiveGraph(Action& action);
};

} // namespace nuvelo
