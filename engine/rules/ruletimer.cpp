/*
 * Builds a rule's optional timer from its XML element: the factory makes the kind, then the timer
 * loads its own parameters from that element. The caller gets null both for a rule without a timer
 * and for one that could not be made.
 */
#include "engine/rules/ruletimer.h"

#include "engine/core/modeltimer.h"
#include "toolkit/xml/kelxmlelement.h"


namespace Vantor {

ModelTimer* loadRuleTimer(kelXMLElement* ruleElement, const kelString& ruleName,
                          LoadContext& context, const char* parameterError)
{
    kelXMLElement* timerElement = ruleElement ? ruleElement->getChild("Timer") : nullptr;
    // Having no timer is a normal case, so nothing is reported here.
    if (!timerElement)
        return nullptr;
    kelXMLElement* nameElement = timerElement->getChild("TimerName");
    if (!nameElement) {
        context.report("A rule timer of '" + ruleName + "' has no TimerName");
        return nullptr;
    }
    const kelString name = nameElement->getText();
    kelXMLElement* nickElement = timerElement->getChild("Nickname");
    ModelTimer* timer =
        ModelTimer::makeTimer(name, nickElement ? nickElement->getText() : name, context.model);
    if (!timer)
        return nullptr;
    if (!timer->loadParametersAndBindings(timerElement, nullptr, nullptr, context))
        context.report(parameterError + name);
    return timer;
}

} // namespace Vantor
