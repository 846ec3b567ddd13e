// reportUnknownRule: the one message a rule family's loader gives while it
// knows no kind for the element's "RuleName" (or "FunctionName").
#pragma once

#include "toolkit/text/kelstring.h"

class kelXMLElement;

namespace Vantor {

// Appends family + " '" + name + "' is not a known rule." to errors; the
// name is the element's nameTag text, empty when missing.
void reportUnknownRule(const char* family, kelXMLElement* element, const char* nameTag,
                       kelStringVector& errors);

} // namespace Vantor
