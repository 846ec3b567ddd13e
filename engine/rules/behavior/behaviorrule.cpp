/*
 * Builds, runs and writes trees of rules. loadBehaviorRule turns an element into a node through
 * makeBehaviorRule, then calls itself for the child elements, handing the visible getters and
 * functions down as copies so that siblings do not see each other's. A run enters at the root's
 * doRules and goes depth first, and a false answer travels back up through the callers' loops.
 * mSubrules holds the running order and mChildOwners holds the same pointers for the base class,
 * so both lists have to change together.
 */
#include "engine/rules/behavior/behaviorrule.h"

#include "engine/parameters/ruleelementnames.h"
#include "engine/population/infogetter.h"
#include "engine/rules/behavior/behaviorrulefactory.h"
#include "engine/rules/behavior/condition.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <optional>

namespace Vantor {

BehaviorRule::BehaviorRule(kelString name, kelString nickname, VisibleModel* model,
                           SpeciesImp* species)
    : RuleBaseOld(std::move(name), std::move(nickname), model), mSpecies(species)
{
}

BehaviorRule::~BehaviorRule()
{
    for (BehaviorRule* rule : mSubrules) {
        // Taken out before the delete, so that the base destructor, which runs after this body,
        // finds no pointer to a freed subrule. std::remove only moves the kept entries forward;
        // erase then cuts off the tail.
        mChildOwners.erase(std::remove(mChildOwners.begin(), mChildOwners.end(), rule),
                           mChildOwners.end());
        delete rule;
    }
    mSubrules.clear();
    deleteOwnParameters();
}

bool BehaviorRule::doRules(IndividualImp* individual, SimulationSiteImp* site)
{
    // Most rules of a tree have no subrules: those hand over to their own
    // action at once, which the compiler makes a jump, so that running a leaf
    // costs no frame of its own.
    if (mSubrules.empty())
        return doRule(individual, site);
    return doRuleThenSubrules(individual, site);
}

bool BehaviorRule::doRuleThenSubrules(IndividualImp* individual, SimulationSiteImp* site)
{
    // With subrules A, B and C, a false from B leaves C unrun and becomes the answer here, which
    // also ends the parent's loop. The size is read again on each turn, so a subrule appended
    // during the run is still reached in this pass.
    bool result = doRule(individual, site);
    // Indexed, so that a subrule may add to this list while it runs.
    for (size_t i = 0; result && i < mSubrules.size(); ++i)
        result = mSubrules[i]->doRules(individual, site);
    return result;
}

bool BehaviorRule::doRule(IndividualImp*, SimulationSiteImp*)
{
    return true;
}

void BehaviorRule::resetGetters()
{
    RuleBaseOld::resetGetters();
    for (BehaviorRule* rule : mSubrules)
        rule->resetGetters();
}

bool BehaviorRule::hasGettersToReset() const
{
    if (!getInfoGetters().empty())
        return true;
    // Stops at the first subrule whose branch holds a getter; an empty list answers false.
    return std::any_of(mSubrules.begin(), mSubrules.end(),
                       [](const BehaviorRule* rule) { return rule->hasGettersToReset(); });
}

void BehaviorRule::completeXMLRepresentation(kelXMLElement* element)
{
    addBaseXMLElements(element, "RuleName");
    for (BehaviorRule* rule : mSubrules)
        element->addChild(rule->makeXMLRepresentation());
}

kelXMLElement* BehaviorRule::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("BehaviorRule");
    // A virtual call: a subclass that overrides it fills this same element.
    completeXMLRepresentation(element);
    return element;
}

void BehaviorRule::setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector&)
{
    // One binding is kept per use name. Binding a name again swaps the getter in place and keeps
    // its position, while a new name goes to the end.
    for (GetterBinding& binding : mBindings) {
        if (binding.first == useName) {
            binding.second = getter;
            return;
        }
    }
    mBindings.emplace_back(std::move(useName), getter);
}

std::vector<RuleBaseOld::GetterBinding> BehaviorRule::getInfoGetterUseNames()
{
    return mBindings;
}

void BehaviorRule::addSubrule(BehaviorRule* rule)
{
    // loadBehaviorRule answers null for a child with an unknown rule name and passes that straight
    // in here, so a bad child is skipped and its siblings still load.
    if (!rule)
        return;
    // The same rule must not be added twice, since the destructor deletes each entry of this list.
    mSubrules.push_back(rule);
    mChildOwners.push_back(rule);
}

BehaviorRule* BehaviorRule::getSubrule(const kelString& name) const
{
    // Looks at direct subrules only, not further down the tree.
    for (BehaviorRule* rule : mSubrules) {
        if (rule->getRuleName() == name)
            return rule;
    }
    return nullptr;
}

BehaviorRule* BehaviorRule::getSubrule(int index) const
{
    // Tested as int before the cast, because -1 as size_t would be a huge index. With three
    // subrules, 0 to 2 pass.
    if (index < 0 || index >= getSubRuleCount())
        return nullptr;
    return mSubrules[size_t(index)];
}

// ---- The factory chain ----

BehaviorRule* BehaviorRule::makeBehaviorRule(const kelString& name, const kelString& nickname,
                                             VisibleModel* model, SpeciesImp* species,
                                             kelStringVector& errors)
{
    static SubFactory* const kFamilies[] = {
        &makeBehaviorMovementRule,     &makeBehaviorDeathRule,  &makeBehaviorReproductionRule,
        &makeBehaviorConsumptionRule,  &makeBehaviorMuseumRule, &makeBehaviorSalmonRule,
        &makeBehaviorOtherRule,        &makeBehaviorSaldrinRule,
    };
    // The first family that makes a rule wins, so a name present in two tables is answered by the
    // earlier one. An error is added only once the whole chain has failed.
    for (SubFactory* family : kFamilies) {
        if (BehaviorRule* rule = family(name, nickname, model, species, errors))
            return rule;
    }
    if (BehaviorRule* rule = makeFromTable(conditionRuleTable(), name, nickname, model, species))
        return rule;
    errors.push_back(behaviorRuleChain().refusal(name));
    return nullptr;
}

// Each family's sub-factory answers from its own table and reports nothing.
#define BEHAVIOR_RULE_FAMILY(member, table)                                                     \
    BehaviorRule* BehaviorRule::member(const kelString& name, const kelString& nickname,       \
                                       VisibleModel* model, SpeciesImp* species,               \
                                       kelStringVector&)                                       \
    {                                                                                          \
        return makeFromTable(table(), name, nickname, model, species);                         \
    }

// A further family needs a line here, a declaration in the class and an entry in kFamilies;
// without that entry its names are never asked for.
BEHAVIOR_RULE_FAMILY(makeBehaviorMovementRule, movementRuleTable)
BEHAVIOR_RULE_FAMILY(makeBehaviorDeathRule, deathRuleTable)
BEHAVIOR_RULE_FAMILY(makeBehaviorReproductionRule, reproductionRuleTable)
BEHAVIOR_RULE_FAMILY(makeBehaviorConsumptionRule, consumptionRuleTable)
BEHAVIOR_RULE_FAMILY(makeBehaviorMuseumRule, collectiveMotionRuleTable)
BEHAVIOR_RULE_FAMILY(makeBehaviorSalmonRule, salmonRuleTable)
BEHAVIOR_RULE_FAMILY(makeBehaviorOtherRule, otherRuleTable)
BEHAVIOR_RULE_FAMILY(makeBehaviorSaldrinRule, cellMechanicsRuleTable)

#undef BEHAVIOR_RULE_FAMILY

// ---- The tree loader ----

BehaviorRule* BehaviorRule::loadBehaviorRule(kelXMLElement* element,
                                             std::vector<InfoGetter*> inheritedGetters,
                                             std::map<kelString, kelFunction*> inheritedFunctions,
                                             SpeciesImp* species, LoadContext& context)
{
    if (!element)
        return nullptr;
    const RuleElementNames names = RuleElementNames::of(element);
    BehaviorRule* rule = nullptr;
    // The presence of the child element decides, not its text: an element without "RuleName"
    // becomes a plain container, while an empty name still goes through the chain and can be
    // refused.
    if (element->getChild("RuleName")) {
        rule = makeBehaviorRule(names.ruleName, names.nickname, context.model, species,
                                context.errors);
        // Leaves before the children are read, so the whole branch below an unknown rule is
        // dropped. makeBehaviorRule has already added the message.
        if (!rule)
            return nullptr;
    } else {
        rule = new BehaviorRule(kelString(), names.nickname, context.model, species);
    }

    // Has to come before the visible lists are put together, as they take in the getters and
    // functions this rule defines.
    rule->loadFunctionsAndGetters(element, context);
    std::vector<InfoGetter*> visibleGetters = std::move(inheritedGetters);
    const std::vector<InfoGetter*>& own = rule->getInfoGetters();
    visibleGetters.insert(visibleGetters.end(), own.begin(), own.end());
    // An inherited function shadows an own one of the same id.
    FunctionTable visibleFunctions = rule->getFunctionTable();
    for (const auto& entry : inheritedFunctions)
        visibleFunctions[entry.first] = entry.second;

    kelXMLElementVector children;
    element->getChildren(children, {kelString("BehaviorRule")});
    for (kelXMLElement* child : children) {
        rule->addSubrule(
            loadBehaviorRule(child, visibleGetters, visibleFunctions, species, context));
    }
    // Cases are read with the same visible lists as the subrules, so they too can use what this
    // rule defines.
    if (names.ruleName == "Condition") {
        if (auto* condition = dynamic_cast<Condition*>(rule))
            condition->loadCases(element, visibleGetters, visibleFunctions, species, context);
    }
    // A rule with a parameter error is still kept; the message says why,
    // and in which rule.
    {
        // Made only for a named rule, and gone at the closing brace. The subrules were loaded
        // before it, so their messages do not fall under this place.
        std::optional<LoadPlace> place;
        if (!names.ruleName.isEmpty())
            place.emplace(context, "rule", names.ruleName);
        rule->loadParametersAndBindings(element, &visibleGetters, &visibleFunctions, context);
    }
    return rule;
}

} // namespace Vantor
