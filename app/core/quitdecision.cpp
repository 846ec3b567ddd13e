/*
 * Puts the quit question to listeners by broadcast, reads their objection back from a data holder
 * and keeps the negated result in one flag.
 */
#include "app/core/quitdecision.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/events/broadcaster.h"

namespace nuvelo {

namespace QuitDecision {

namespace {
bool sAccepted = true;
}

bool ask()
{
    // Cleared first, or a cancellation left from an earlier attempt would also refuse this one.
    kelDataHolder::setDataHolderValue("CancelQuitEvent", "false", kelString());
    Broadcaster broadcaster(3);
    broadcaster.broadcast("AboutToQuit", Broadcaster::kAllModels);
    sAccepted = !kelDataHolder::getDataHolderValue("CancelQuitEvent", kelString()).toBool();
    return sAccepted;
}

bool accepted()
{
    return sAccepted;
}

void setAccepted(bool accepted)
{
    sAccepted = accepted;
}

} // namespace QuitDecision

} // namespace nuvelo
