// TraitInitializingRule: what a trait definition needs of the behaviour rule
// that runs once on an individual right after the individual got its
// initial value of the trait.
//
// The behaviour rules live in a higher layer; they implement this face, so
// that the definitions own and run them without knowing their classes. The
// definition owns its rule and deletes it through this face.
#pragma once

class kelXMLElement;

namespace Vantor {

class IndividualImp;
class SimulationSite;

class TraitInitializingRule
{
public:
    virtual ~TraitInitializingRule() = default;
    // The rule's own action on one individual, without its subrules.
    virtual bool doRule(IndividualImp* individual, SimulationSite* site) = 0;
    // The "InitializingBehaviorRule" element the rule was read from, as it
    // stands now (owned by the caller); null when there is nothing to write.
    virtual kelXMLElement* makeXMLRepresentation() { return nullptr; }
};

} // namespace Vantor
