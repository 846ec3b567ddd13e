// BehaviorRuleMF and EnvironmentRuleMF: rules built from model functions.
// The function networks come with the model-function subsystem; the site step
// only binds the focal values by role ("focal individual", "focal site",
// "focal environment", looked up by the lower-cased role name) and evaluates.
#pragma once

#include "toolkit/text/kelstring.h"

class kelValue;

namespace Vantor {

class BehaviorRuleMF
{
public:
    virtual ~BehaviorRuleMF() = default;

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
