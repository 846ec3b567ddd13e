/*
 * Adapts a BehaviorRule to the trait-initializing interface by forwarding the run and the XML
 * request to the rule it owns; without a rule, doRule reports success and there is no XML.
 */
#include "engine/rules/behavior/initializingbehaviorrule.h"

#include "engine/core/modelaccess.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

InitializingBehaviorRule::InitializingBehaviorRule(BehaviorRule* rule) : mRule(rule) {}

InitializingBehaviorRule::~InitializingBehaviorRule()
{
    // This body runs before mRule is destroyed, so the rule still exists while it is withdrawn.
    if (mRule)
        withdrawFromModel(mRule.get());
}

bool InitializingBehaviorRule::doRule(IndividualImp* individual, SimulationSite* site)
{
    // The engine's run-time sites are all SimulationSiteImp.
    return !mRule || mRule->doRule(individual, static_cast<SimulationSiteImp*>(site));
}

kelXMLElement* InitializingBehaviorRule::makeXMLRepresentation()
{
    if (!mRule)
        return nullptr;
    kelXMLElement* element = mRule->makeXMLRepresentation();
    if (element)
        element->setName("InitializingBehaviorRule");
    return element;
}

} // namespace Vantor
