// The optional timer of a rule element, read the one way the population and
// site rule families share: a "Timer" child whose "TimerName" picks the kind
// (the timer factory tells the user of a name it does not know) and whose
// "Nickname" defaults to that name; then the timer's "Parameter",
// "UseInfoGetter" and "UseFunction" children.
#pragma once

#include "engine/parameters/loadcontext.h"

class kelXMLElement;

namespace Vantor {

class ModelTimer;

// The timer of ruleElement, owned by the caller, or null when the element
// has no "Timer", its "TimerName" names no kind, or "TimerName" is missing
// (reported with ruleName). A parameter that fails to load appends
// parameterError + the timer name; the timer is still answered.
ModelTimer* loadRuleTimer(kelXMLElement* ruleElement, const kelString& ruleName,
                          LoadContext& context, const char* parameterError);

} // namespace Vantor
