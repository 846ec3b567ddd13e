// BehaviorRule: the base of every rule that acts on one individual at a time,
// and at the same time a plain node of a rule tree. Each species owns an
// initialisation tree and a simulation tree; model events and a trait's
// initialising rule own further trees.
//
// A tree is run for one individual in one site with doRules: the rule's own
// action (doRule), then its subrules in list order for as long as every
// result is true. A rule that answers false therefore stops the rest of its
// branch; a death rule that kills the individual answers false so that
// nothing later runs for the dead individual. A BehaviorRule of no subclass
// does nothing itself and only runs its subrules (a plain container).
//
// Rules are made by name through one chain of family tables
// (behaviorrulefactory.h) and trees are read with loadBehaviorRule. A family
// adds its rules by filling its table; nothing here changes.
//
// Ownership: a rule owns its subrules, the info getters and functions defined
// inside its element (RuleBaseOld) and every parameter it declares: the
// destructor here deletes them, so a concrete rule keeps the pointers its
// add helpers return and deletes none of them itself. The species is only
// referred to.
//
// The traversals (doRules, resetGetters, writing) keep their position in the
// subrule list on the stack, so a tree may be entered again from inside
// itself. Runs on the thread that steps its model; nothing is locked, and a
// tree must not run on two threads at once (getters cache their answers).
#pragma once

#include "engine/parameters/loadcontext.h"
#include "engine/parameters/rulebaseold.h"
#include "engine/parameters/templinkedparamvalue.h"

#include <map>
#include <vector>

class kelFunction;
class kelXMLElement;

namespace Vantor {

class IndividualImp;
class SimulationSiteImp;
class SpeciesImp;

class BehaviorRule : public RuleBaseOld
{
public:
    BehaviorRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    // Deletes the subrules (each through its own destructor), then the
    // declared parameters; RuleBaseOld deletes the getters and functions.
    ~BehaviorRule() override;

    BehaviorRule(const BehaviorRule&) = delete;
    BehaviorRule& operator=(const BehaviorRule&) = delete;

    // doRule, then the subrules in order while the result stays true; answers
    // the last result (the doRule result when there are no subrules).
    virtual bool doRules(IndividualImp* individual, SimulationSiteImp* site);
    // The rule's own action; a plain container does nothing and answers true.
    virtual bool doRule(IndividualImp* individual, SimulationSiteImp* site);
    // The rule's own getters in definition order, then every subrule's.
    void resetGetters() override;
    // Whether resetGetters would reset anything in this tree: a rule with a
    // getter (a Condition's comparisons count). A step asks once per species
    // and skips the walk for every individual of a tree without any.
    virtual bool hasGettersToReset() const;
    // The common content ("RuleName", "Nickname", getters, functions,
    // parameters, bindings), then each subrule's element in order.
    virtual void completeXMLRepresentation(kelXMLElement* element);
    // A "BehaviorRule" element filled by completeXMLRepresentation.
    kelXMLElement* makeXMLRepresentation() override;

    // A plain rule keeps what the model file binds, so that writing the tree
    // gives every binding back; a kind that uses getters replaces both.
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;

    // Appends the rule (owned from now on) to the subrules and the child
    // parameter owners; null is ignored.
    void addSubrule(BehaviorRule* rule);
    // The first subrule whose rule name (not nickname) equals name exactly.
    BehaviorRule* getSubrule(const kelString& name) const;
    // The subrule at a zero-based index; null out of range.
    BehaviorRule* getSubrule(int index) const;
    int getSubRuleCount() const { return int(mSubrules.size()); }
    const std::vector<BehaviorRule*>& getSubrules() const { return mSubrules; }

    SpeciesImp* getSpecies() const { return mSpecies; }

    // A new rule (owned by the caller) made by the chain of family tables,
    // then "Condition"; null after appending "Behavior Rule '" + name + "' is
    // not a known rule." to errors. Names match exactly.
    static BehaviorRule* makeBehaviorRule(const kelString& name, const kelString& nickname,
                                          VisibleModel* model, SpeciesImp* species,
                                          kelStringVector& errors);
    // A rule tree read from a "BehaviorRule" element (owned by the caller):
    // the rule, the getters and functions defined in it, its subrules, a
    // Condition's cases, then its parameters and bindings, resolved among the
    // inherited getters and functions and its own. Null when the element's
    // "RuleName" names no rule; every other problem is reported and the rest
    // still loads. A getter or function is visible to the rule that defines
    // it and to every rule below it, never to rules beside or above it.
    static BehaviorRule* loadBehaviorRule(kelXMLElement* element,
                                          std::vector<InfoGetter*> inheritedGetters,
                                          std::map<kelString, kelFunction*> inheritedFunctions,
                                          SpeciesImp* species, LoadContext& context);

protected:
    // The family sub-factories, asked in this order by makeBehaviorRule: a
    // new rule when the name is one of the family's keys, otherwise null with
    // errors untouched. Each answers from its family's table.
    using SubFactory = BehaviorRule*(const kelString& name, const kelString& nickname,
                                     VisibleModel* model, SpeciesImp* species,
                                     kelStringVector& errors);
    static SubFactory makeBehaviorMovementRule, makeBehaviorDeathRule,
        makeBehaviorReproductionRule, makeBehaviorConsumptionRule, makeBehaviorMuseumRule,
        makeBehaviorSalmonRule, makeBehaviorOtherRule, makeBehaviorSaldrinRule;

private:
    bool doRuleThenSubrules(IndividualImp* individual, SimulationSiteImp* site);

    SpeciesImp* mSpecies;
    std::vector<BehaviorRule*> mSubrules;
    std::vector<GetterBinding> mBindings;
};

} // namespace Vantor
