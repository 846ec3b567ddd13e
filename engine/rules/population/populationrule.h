// PopulationRule: a rule that acts on a whole population of one species in a
// site. The rule kinds come with the population-rule subsystem; the site step
// only calls doRuleForSite, which checks the rule's own filters and timer.
#pragma once

#include "engine/parameters/rulebaseold.h"

namespace Vantor {

class ModelSite;

class PopulationRule : public RuleBaseOld
{
public:
    using RuleBaseOld::RuleBaseOld;

    // Nothing here.
    virtual void doRuleForSite(ModelSite*) {}
};

} // namespace Vantor
