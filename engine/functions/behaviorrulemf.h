// BehaviorRuleMF: a behaviour rule built from model functions. A species may
// carry one such rule (a tree): the engine runs it for every live individual
// of the species in every step of every site, and a behaviour event runs it
// on demand. Each node is a model function with a bool outcome, a
// "condition", the two focal values (the individual and the site being
// worked on) and an ordered list of subrules, which it owns.
//
// The plain container runs its subrules in order while each succeeds; in
// case-statement mode it also stops, with true, after the first subrule
// whose own condition held. The concrete rules replace that walk with their
// own action. A rule whose condition does not hold succeeds without acting.
//
// The focal values are connected once after loading: a rule with subrules
// hands them to its subrules only (so its own "condition" does not see the
// focal individual), a rule without subrules to the functions of its roles;
// every function of a subtree that still takes a focal value then shares the
// one focal value object of the root. A tree is not re-entrant.
#pragma once

#include "engine/functions/functionhelpers.h"
#include "engine/functions/functionresults.h"
#include "engine/functions/modelfunction.h"

#include <vector>

class kelXMLElement;

namespace Vantor {

struct LoadContext;
class SimulationSiteImp;

class BehaviorRuleMF : public ModelFunction
{
public:
    BehaviorRuleMF(const kelString& name, VisibleModel* model);
    ~BehaviorRuleMF() override;

    // Runs the rule once for the current focal values; the outcome is left
    // in the result value. Always true.
    bool evaluate() override;
    void connectFocalValues() override;
    void connectValues(const kelString& linkType, const kelString& role, kelValue* value) override;
    void resetFunction() override;

    // The outcome of the last evaluation.
    bool getOutcome() const { return mResult->typedValue(); }
    const std::vector<BehaviorRuleMF*>& getSubrules() const { return mSubrules; }

    // The rule for a display name (any letter case), or null after the alert
    // "Behavior Rule '...' is not a known rule.".
    static BehaviorRuleMF* makeBehaviorRule(const kelString& name, VisibleModel* model);
    // The rule of a "BehaviorRuleMF" or "EventBehaviorRuleMF" element with
    // its subrules, or null when its "Type" names no rule.
    static BehaviorRuleMF* loadBehaviorRule(kelXMLElement* element, LoadContext& context);

protected:
    // The rule's own action; true lets a parent go on.
    virtual bool doBehavior();
    void addSubrule(BehaviorRuleMF* rule);

    // The run-time site of the focal site, or null.
    SimulationSiteImp* getSite();
    Individual* getIndiv() { return mIndividual.read(); }
    bool evaluateCondition() { return mCondition.read(); }
    // Kills the individual in the focal site; false, as a killing rule
    // returns, or true when there is no site to kill it in.
    bool kill(Individual* individual);

private:
    BoolResult* mResult;
    std::vector<BehaviorRuleMF*> mSubrules;
    IndividualInput mIndividual;
    SiteInput mSite;
    BoolInput mCondition;
    BoolInput mCaseStatement;
    RuntimeSite mRuntime;
    CleanableOwnedFunctions mOwnedFunctions;
};

} // namespace Vantor
