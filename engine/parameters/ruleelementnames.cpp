/*
 * Reads a rule element's two names; a null element leaves both empty, and a "Nickname" child that
 * is present but blank stays blank.
 */
#include "engine/parameters/ruleelementnames.h"

#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

RuleElementNames RuleElementNames::of(const kelXMLElement* element)
{
    RuleElementNames names;
    if (!element)
        return names;
    names.ruleName = element->getChildText("RuleName");
    const kelXMLElement* nickElement = element->getChild("Nickname");
    names.nickname = nickElement ? nickElement->getText() : names.ruleName;
    return names;
}

} // namespace Vantor
