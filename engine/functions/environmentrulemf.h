// EnvironmentRuleMF: an environment rule built from model functions. An
// environment carries such rules per site (initialisation and simulation
// rules) beside its old-style rules, and an environment event may run one.
// Each rule is a model function with a bool outcome and no subrules: it
// changes the environment's layer in one site (draws patches, places
// objects, clears or resets the layer, writes values into objects).
//
// Its focal values are the environment and the site being worked on; the
// site step sets both before each evaluation. The rule is connected once
// after loading, so that the functions bound to its roles share the rule's
// own focal values. A rule whose "condition" does not hold succeeds without
// acting. A rule is not re-entrant.
#pragma once

#include "engine/functions/functionhelpers.h"
#include "engine/functions/functionresults.h"
#include "engine/functions/modelfunction.h"

class kelXMLElement;

namespace Vantor {

struct LoadContext;
class SimulationSiteImp;

class EnvironmentRuleMF : public ModelFunction
{
public:
    EnvironmentRuleMF(const kelString& name, VisibleModel* model);

    // Runs the rule once for the current focal values; the outcome is left
    // in the result value. Always true.
    bool evaluate() override;
    void connectFocalValues() override;
    void connectValues(const kelString& linkType, const kelString& role, kelValue* value) override;

    // The outcome of the last evaluation.
    bool getOutcome() const { return mResult->typedValue(); }

    // The rule for a display name (any letter case), or null after the alert
    // "Environment Rule '...' is not a known rule.".
    static EnvironmentRuleMF* makeEnvironmentRule(const kelString& name, VisibleModel* model);
    // The rule of an "InitializationRuleMF", "SimulationRuleMF" or
    // "EventEnvironmentRuleMF" element; null without "Type" or when it names
    // no rule.
    static EnvironmentRuleMF* loadEnvironmentRule(kelXMLElement* element, LoadContext& context);

protected:
    // The rule's action and outcome.
    virtual bool doRule();

    // The run-time site of the focal site, or null.
    SimulationSiteImp* getSite();
    ModelSite* getFocalSite() { return mSite.read(); }
    Environment* getEnvironment() { return mEnvironment.read(); }

private:
    BoolResult* mResult;
    EnvironmentInput mEnvironment;
    SiteInput mSite;
    BoolInput mCondition;
    RuntimeSite mRuntime;
    CleanableOwnedFunctions mOwnedFunctions;
};

} // namespace Vantor
