// The optional timer of a rule element, read the one way the population and
// site rule families share: a "Timer" child whose "TimerName" picks the kind
// (the timer factory tells the user of a name it does not know) and whose
// "Nickname" defaults to that name; then the timer's "Parameter",
// "UseInfoGetter" and "UseFunction" children.
#pragma once

#include "engine/parameters/loadcontext.h"

#include <algorithm>
#include <vector>

class kelXMLElement;

namespace Vantor {

class ModelTimer;
class ParameterOwnerImp;

// The timer of ruleElement, owned by the caller, or null when the element
// has no "Timer", its "TimerName" names no kind, or "TimerName" is missing
// (reported with ruleName). A parameter that fails to load appends
// parameterError + the timer name; the timer is still answered.
ModelTimer* loadRuleTimer(kelXMLElement* ruleElement, const kelString& ruleName,
                          LoadContext& context, const char* parameterError);

// A rule's timer slot takes timer over: the timer it held leaves the child
// owners and is deleted, the new one (when not null) joins them.
void replaceRuleTimer(ModelTimer*& slot, ModelTimer* timer,
                      std::vector<ParameterOwnerImp*>& childOwners);

// The same for any owned part that is also a child owner (a timer, a number
// rule, a placer).
template <typename Part>
void replaceOwnedChild(Part*& slot, Part* part, std::vector<ParameterOwnerImp*>& childOwners)
{
    if (part == slot)
        return;
    if (slot) {
        childOwners.erase(std::remove(childOwners.begin(), childOwners.end(), slot),
                          childOwners.end());
        delete slot;
    }
    slot = part;
    if (part)
        childOwners.push_back(part);
}

} // namespace Vantor
