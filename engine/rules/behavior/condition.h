// Condition: the branching node of a rule tree. It holds cases, each a
// Comparison paired with a rule (usually a subtree), and for an individual
// runs the rule of the first case whose comparison holds; the comparison at
// position i goes with the subrule at position i.
//
// Subrules given to a Condition directly (a "BehaviorRule" child of its own
// element rather than of a "Case") come first in the subrule list and so
// pair with the first comparisons; the loader warns about them. Model files
// may rely on that pairing, so it is kept.
//
// The Condition owns its comparisons; the case rules are its subrules.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"

namespace Vantor {

class Comparison;

class Condition : public BehaviorRule
{
public:
    Condition(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    ~Condition() override;

    // The "Case" children of the element (each a "Comparison" and a
    // "BehaviorRule"), read after the element's direct subrules; a case that
    // cannot be made whole is reported and left out.
    void loadCases(kelXMLElement* element, const std::vector<InfoGetter*>& visibleGetters,
                   const std::map<kelString, kelFunction*>& visibleFunctions,
                   SpeciesImp* species, LoadContext& context);
    // Appends a case: the comparison (owned from now on) and its rule.
    void addCase(Comparison* comparison, BehaviorRule* rule);

    // The paired rule of the first comparison that holds; true when none
    // does. The Condition's own doRule is not run.
    bool doRules(IndividualImp* individual, SimulationSiteImp* site) override;
    // Every comparison, then the Condition's getters and every subrule.
    void resetGetters() override;
    bool hasGettersToReset() const override;
    // "RuleName" "Condition", "Nickname", the own getters, then one "Case"
    // per comparison holding the comparison and its paired rule. Subrules
    // without a comparison, parameters and bindings are not written.
    void completeXMLRepresentation(kelXMLElement* element) override;

    const std::vector<Comparison*>& getComparisons() const { return mComparisons; }

private:
    std::vector<Comparison*> mComparisons;
};

} // namespace Vantor
