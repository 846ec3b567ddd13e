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

// The common reading of a rule family's element: the rule that make (rule
// name, nickname) gives, with the species set, the functions and getters its
// element defines, then its parameters and bindings against those; null
// after appending notRecognized + the rule name when make gives none.
// parametersLoaded (when given) tells whether the parameters read.
template <typename Rule, typename Make, typename SpeciesKind>
Rule* loadFamilyRule(kelXMLElement* element, Make make, const char* notRecognized,
                     SpeciesKind* species, LoadContext& context, bool* parametersLoaded = nullptr)
{
    const RuleElementNames names = RuleElementNames::of(element);
    Rule* rule = make(names.ruleName, names.nickname);
    if (!rule) {
        context.report(notRecognized + names.ruleName);
        return nullptr;
    }
    rule->setSpecies(species);
    rule->loadFunctionsAndGetters(element, context);
    const bool loaded = rule->loadParametersAndBindings(element, nullptr, nullptr, context);
    if (parametersLoaded)
        *parametersLoaded = loaded;
    return rule;
}

} // namespace Vantor
