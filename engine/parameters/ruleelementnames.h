// RuleElementNames: the two names every rule element carries: the kind's
// display name ("RuleName", empty when missing) and the nickname users see
// ("Nickname", the rule name when missing). Read once here so the rule
// families' loaders agree on the defaults.
#pragma once

#include "toolkit/text/kelstring.h"

class kelXMLElement;

namespace Vantor {

struct RuleElementNames {
    kelString ruleName;
    kelString nickname;

    static RuleElementNames of(const kelXMLElement* element);
};

} // namespace Vantor
