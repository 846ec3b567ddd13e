/*
 * Builds one error text from the family and the rule's name; a null element is accepted and
 * treated as nameless.
 */
#include "engine/parameters/unknownrule.h"

#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

void reportUnknownRule(const char* family, kelXMLElement* element, const char* nameTag,
                       kelStringVector& errors)
{
    const kelString name = element ? element->getChildText(nameTag) : kelString();
    errors.push_back(kelString(family) + " '" + name + "' is not a known rule.");
}

} // namespace Vantor
