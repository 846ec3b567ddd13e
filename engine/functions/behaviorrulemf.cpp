/*
 * Builds, connects and runs trees of behaviour rules. loadBehaviorRule turns an XML element into a
 * rule, through the kind table when the element has a Type and as a plain container otherwise, and
 * loads the child rules recursively. connectFocalValues hands the focal values down the finished
 * tree, so it has to run after the subrules are added. evaluate then checks the condition and
 * calls doBehavior, which concrete rules override; the outcome is left in mResult, where a
 * parent's walk picks it up to decide whether to go on.
 */
#include "engine/functions/behaviorrulemf.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/functions/deathtraitrules.h"
#include "engine/functions/foragingrules.h"
#include "engine/functions/movementrules.h"
#include "engine/functions/reproductionrules.h"
#include "engine/parameters/loadcontext.h"
#include "engine/population/individualimp.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>

namespace Vantor {

namespace {

const char* const kRuleLink = "behavior rule";
const char* const kFunctionLink = "model function";

using MakerBehaviorrulemf = BehaviorRuleMF* (*)(const kelString& name, VisibleModel* model);

// Maps display names to the functions that construct the rules. The table is a local static, so it
// is built once, on first use; a new kind of rule needs a row here before a Type element can name
// it.
const kelKindTable<MakerBehaviorrulemf>& behaviorMFTable()
{
    static const kelKindTable<MakerBehaviorrulemf> table(
        {
            {"Probabilistic Death", &makeNamed<BehaviorRuleMF, ProbabilisticDeathRuleMF>},
            {"Trait Threshold Death", &makeNamed<BehaviorRuleMF, TraitThresholdDeathRuleMF>},
            {"Random Movement", &makeNamed<BehaviorRuleMF, RandomMoveRuleMF>},
            {"Target Movement", &makeNamed<BehaviorRuleMF, TargetMoveRuleMF>},
            {"Target Position Movement", &makeNamed<BehaviorRuleMF, TargetPositionMoveRuleMF>},
            {"Path Movement", &makeNamed<BehaviorRuleMF, PathMoveRuleMF>},
            {"Clone", &makeNamed<BehaviorRuleMF, CloneRuleMF>},
            {"Reproduce Sexually", &makeNamed<BehaviorRuleMF, SexRuleMF>},
            {"Eat Food", &makeNamed<BehaviorRuleMF, EatFoodRuleMF>},
            {"Eat Food and Store Fat", &makeNamed<BehaviorRuleMF, EatFoodStoreFatRuleMF>},
            {"Set Quantitative Trait To", &makeNamed<BehaviorRuleMF, SetQuantTraitRuleMF>},
            {"Set Discrete Trait To", &makeNamed<BehaviorRuleMF, SetDiscreteTraitRuleMF>},
            {"Set Neighbor Trait", &makeNamed<BehaviorRuleMF, SetNeighborTraitRuleMF>},
            {"Cost of Living", &makeNamed<BehaviorRuleMF, CostOfLivingRuleMF>},
            {"Average Net Harvest Per Trip", &makeNamed<BehaviorRuleMF, AverageNetHarvestPerTripRuleMF>},
            {"Average Distance Per Trip", &makeNamed<BehaviorRuleMF, AverageDistancePerTripRuleMF>},
            {"Choose Object By Distance", &makeNamed<BehaviorRuleMF, ChooseObjectByDistanceRuleMF>},
            {"Choose Hiding Place", &makeNamed<BehaviorRuleMF, ChooseHidingPlaceRuleMF>},
        },
        "Behavior Rule '%1' is not a known rule.", kelKindMatch::IgnoreCase);
    return table;
}

} // namespace

// An unbound condition counts as true and an unbound case-statement flag as false, so a rule with
// neither set acts and walks its subrules in plain order.
BehaviorRuleMF::BehaviorRuleMF(const kelString& name, VisibleModel* model)
    : ModelFunction(name, model), mResult(new BoolResult(true))
{
    addLinkType(kRuleLink);
    setResult(mResult, {"bool"});
    addInput("focal individual", "individual", &mIndividual.bound, true);
    addInput("focal site", "site", &mSite.bound, true);
    addBoolInput("condition", &mCondition.bound, true);
    addBoolInput("execute subrules as case statement?", &mCaseStatement.bound, false);
}

BehaviorRuleMF::~BehaviorRuleMF()
{
    // The subrules are owned values; the function part deletes them.
    mSubrules.clear();
}

bool BehaviorRuleMF::evaluate()
{
    mOwnedFunctions.markDirty(*this);
    mResult->set(evaluateCondition() ? doBehavior() : true);
    return true;
}

// Returns the outcome of the last subrule run, true for an empty container and false without a
// focal individual. Example for case mode: A's condition is false, B's is true and B succeeds, C
// follows. A reports true without acting, so the walk goes on; B acts and ends it with true; C is
// not run.
bool BehaviorRuleMF::doBehavior()
{
    if (!getIndiv())
        return false;
    const bool caseStatement = mCaseStatement.read();
    bool outcome = true;
    for (BehaviorRuleMF* subrule : mSubrules) {
        // getOutcome only reads the stored result, so the subrule must be refreshed first.
        refreshFunction(subrule);
        outcome = subrule->getOutcome();
        // A failed subrule, such as one that has just killed the individual, keeps the later ones
        // from acting on it.
        if (!outcome)
            break;
        // A true outcome does not tell whether the subrule acted, since a false condition gives
        // true as well; hence the condition itself is asked.
        if (caseStatement && subrule->evaluateCondition())
            return true;
    }
    return outcome;
}

// The order of calls is the order of execution. The rule is appended before its role is named, so
// the numbers start at 1: the first role is "subrule1".
void BehaviorRuleMF::addSubrule(BehaviorRuleMF* rule)
{
    if (!rule)
        return;
    mSubrules.push_back(rule);
    addRole("subrule" + kelString::fromInt(int(mSubrules.size())), kRuleLink, rule, nullptr, true);
}

void BehaviorRuleMF::connectFocalValues()
{
    for (const char* role : {"focal individual", "focal site"}) {
        kelValue* value = getValueForRole(role);
        if (mSubrules.empty()) {
            // The qualified call bypasses this class's override and connects only the functions of
            // this rule's own roles.
            kelFunction::connectValues(kFunctionLink, role, value);
            continue;
        }
        for (BehaviorRuleMF* subrule : mSubrules)
            subrule->connectValues(kFunctionLink, role, value);
    }
}

// Connects this node first and then recurses, so one call on a subrule reaches its whole subtree.
void BehaviorRuleMF::connectValues(const kelString& linkType, const kelString& role, kelValue* value)
{
    ModelFunction::connectValues(linkType, role, value);
    for (BehaviorRuleMF* subrule : mSubrules)
        subrule->connectValues(linkType, role, value);
}

// Only passes the reset down the tree; on a rule without subrules it does nothing.
void BehaviorRuleMF::resetFunction()
{
    for (BehaviorRuleMF* subrule : mSubrules)
        subrule->resetFunction();
}

SimulationSiteImp* BehaviorRuleMF::getSite()
{
    return mRuntime.of(mSite.read());
}

bool BehaviorRuleMF::kill(Individual* individual)
{
    SimulationSiteImp* site = getSite();
    if (!site || !individual)
        return true;
    // The individuals of a run-time site are all of the engine's own kind.
    site->killIndividual(static_cast<IndividualImp*>(individual));
    return false;
}

BehaviorRuleMF* BehaviorRuleMF::makeBehaviorRule(const kelString& name, VisibleModel* model)
{
    const auto* entry = behaviorMFTable().find(name);
    if (!entry || !entry->make) {
        kelTools::alert("MODEL ERROR", behaviorMFTable().refusal(name));
        return nullptr;
    }
    // Passes the table's spelling on, not the caller's: a rule asked for as "clone" is named
    // "Clone".
    return entry->make(entry->name, model);
}

// The caller takes over the returned rule. An unknown Type on this element gives null before its
// children are looked at; an unknown Type on a child drops just that child with its subtree, after
// the alert, and its siblings still load.
BehaviorRuleMF* BehaviorRuleMF::loadBehaviorRule(kelXMLElement* element, LoadContext& context)
{
    if (!element)
        return nullptr;
    std::unique_ptr<BehaviorRuleMF> rule;
    if (kelXMLElement* type = element->getChild("Type")) {
        rule.reset(makeBehaviorRule(type->getText(false), context.model));
        if (!rule)
            return nullptr;
    } else {
        rule.reset(new BehaviorRuleMF("Behavior Rule", context.model));
    }
    rule->loadFunctionXML(element);
    std::vector<kelXMLElement*> children;
    element->getChildren(children, {kelString("BehaviorRuleMF")}, false, false);
    for (kelXMLElement* child : children) {
        if (BehaviorRuleMF* subrule = loadBehaviorRule(child, context))
            rule->addSubrule(subrule);
    }
    rule->keepSourceElement(element);
    return rule.release();
}

} // namespace Vantor
