// ApplicationActionPerformer: the application-level actions (running and
// resetting models, loading labs and scenes, data holders and settings, data
// packets and output logs, scripts, combo actions and loops, files,
// processes, transformations, archives, the clipboard, the cloud store and
// the network).
//
// Made and registered in every mode, command-line tools included. It keeps
// no state: every handler reads its parameters and finds its objects afresh.
// Its Broadcaster (mode 3) sends the events that actions broadcast. Owned by
// the action manager; main thread only.
#pragma once

#include "app/actions/actionperformer.h"
#include "toolkit/events/broadcaster.h"

namespace nuvelo {

class ApplicationActionPerformer : public ActionPerformer, public Broadcaster
{
public:
    ApplicationActionPerformer();

    int perform(Action& action) override;
    Vantor::VisibleModel* modelFor(Action& action, Vantor::VisibleModel* defaultModel) override;
    kelStringVector actionNames() const override;

    static const ActionTable<ApplicationActionPerformer>& actionTable();

private:
    int doNothing(Action& action);
    int answerNotDone(Action& action);
};

} // namespace nuvelo
