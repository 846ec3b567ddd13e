// BehaviorRuleMF and EnvironmentRuleMF: rules built from model functions.
// The function networks come with the model-function subsystem; the engine
// core binds the focal values by role ("focal individual", "focal site",
// "focal environment", looked up by the lower-cased role name), evaluates,
// and makes the rules of function-based events from their elements.
//
// Until that subsystem provides rule kinds, the two loaders know no rule and
// answer null; the model's event readers report the unknown rule.
#pragma once

#include "engine/functions/modelfunction.h"

class kelXMLElement;

namespace Vantor {

struct LoadContext;
class VisibleModel;

class BehaviorRuleMF : public ModelFunction
{
public:
    // Binds the rule's focal inputs; called once after loading.
    virtual void connectFocalValues() {}

    // A new rule from its element, or null.
    static BehaviorRuleMF* loadBehaviorRule(kelXMLElement* element, LoadContext& context);
    // Brings the function network back to its start when the model resets.
    virtual void resetFunction() {}
};

class EnvironmentRuleMF : public ModelFunction
{
public:
    // A new rule from its element, or null.
    static EnvironmentRuleMF* loadEnvironmentRule(kelXMLElement* element, LoadContext& context);
};

} // namespace Vantor
