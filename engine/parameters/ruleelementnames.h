// RuleElementNames: the two names every rule element carries: the kind's
// display name ("RuleName", empty when missing) and the nickname users see
// ("Nickname", the rule name when missing). Read once here so the rule
// families' loaders agree on the defaults.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "toolkit/text/kelstring.h"

#include <vector>

class kelXMLElement;

namespace Vantor {

struct RuleElementNames {
    kelString ruleName;
    kelString nickname;

    static RuleElementNames of(const kelXMLElement* element);
};

// The common start of a rule family's loader: the rule that make (rule name,
// nickname) gives, with the functions and getters its element defines read
// into it; null after appending notRecognized + the rule name when make
// gives none.
template <typename Rule, typename Make>
Rule* makeRuleFromElement(kelXMLElement* element, Make make, const char* notRecognized,
                          VisibleModel* model, std::vector<TempLinkedParamValue>& links,
                          kelStringVector& errors)
{
    const RuleElementNames names = RuleElementNames::of(element);
    Rule* rule = make(names.ruleName, names.nickname);
    if (!rule) {
        errors.push_back(notRecognized + names.ruleName);
        return nullptr;
    }
    rule->loadFunctionsAndGetters(element, model, links, errors);
    return rule;
}

} // namespace Vantor
