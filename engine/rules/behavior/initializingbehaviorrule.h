// InitializingBehaviorRule: a behaviour rule held by a trait definition, run
// once on an individual right after the individual got its initial value of
// the trait. Only the rule's own action runs (its doRule), not its subrules.
//
// The definition owns this holder, and the holder owns the rule tree: when
// the definition goes, the rule leaves its model's registry of parameter
// owners and is deleted.
#pragma once

#include "engine/population/traitinitializingrule.h"

#include <memory>

namespace Vantor {

class BehaviorRule;

class InitializingBehaviorRule : public TraitInitializingRule
{
public:
    // Takes the rule over; null makes a holder that does nothing.
    explicit InitializingBehaviorRule(BehaviorRule* rule);
    ~InitializingBehaviorRule() override;

    bool doRule(IndividualImp* individual, SimulationSite* site) override;
    // The rule's element under the tag "InitializingBehaviorRule".
    kelXMLElement* makeXMLRepresentation() override;
    BehaviorRule* getRule() const { return mRule.get(); }

private:
    std::unique_ptr<BehaviorRule> mRule;
};

} // namespace Vantor
