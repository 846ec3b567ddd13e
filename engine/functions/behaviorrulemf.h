// BehaviorRuleMF and EnvironmentRuleMF: rules built from model functions.
// The function networks come with the model-function subsystem; the site step
// only binds the focal values by role ("focal individual", "focal site",
// "focal environment", looked up by the lower-cased role name) and evaluates.
#pragma once

#include "toolkit/text/kelstring.h"

class kelValue;
class kelXMLElement;

namespace Vantor {

class VisibleModel;

class BehaviorRuleMF
{
public:
    virtual ~BehaviorRuleMF() = default;

    // Reads a "BehaviorRuleMF" element. The function networks come with the
    // model-function subsystem, so nothing is made here yet: null.
    static BehaviorRuleMF* loadBehaviorRule(kelXMLElement* element, VisibleModel* model);
    // Called once on a newly loaded rule; nothing here.
    virtual void connectFocalValues() {}

    // The value bound to the role, or null.
    virtual kelValue* getValueForRole(const kelString&) { return nullptr; }
    virtual bool evaluate() { return true; }
    // Brings the function network back to its start when the model resets.
    virtual void resetFunction() {}
};

class EnvironmentRuleMF
{
public:
    virtual ~EnvironmentRuleMF() = default;

    virtual kelValue* getValueForRole(const kelString&) { return nullptr; }
    // The rule's value read as type "bool".
    virtual bool evaluate() { return true; }
};

} // namespace Vantor
