/*
 * Makes environment rules from a display name or an XML element, and holds the evaluation step
 * they share. Loading takes the "Type" text, finds its maker in a table and then gives the element
 * to the new rule to read its inputs from. On evaluation the condition decides whether the derived
 * rule's doRule runs, and the outcome goes into the result value. The focal environment and site
 * must be set before that.
 */
#include "engine/functions/environmentrulemf.h"

#include "engine/functions/objectvalueenvrules.h"
#include "engine/functions/patchenvrules.h"
#include "engine/functions/placementenvrules.h"
#include "engine/parameters/loadcontext.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>

namespace Vantor {

namespace {

const char* const kFunctionLinkEnvironmentrulemf = "model function";

using MakerEnvironmentrulemf = EnvironmentRuleMF* (*)(const kelString& name, VisibleModel* model);

template <typename Kind>
EnvironmentRuleMF* make(const kelString& name, VisibleModel* model)
{
    return makeNamed<EnvironmentRuleMF, Kind>(name, model);
}

// Built on the first call, so it does not depend on the order in which static objects elsewhere
// are initialised. A rule class can be made by name here only once it has an entry.
const kelKindTable<MakerEnvironmentrulemf>& envRuleMFTable()
{
    static const kelKindTable<MakerEnvironmentrulemf> table(
        {
            {"Reset to Discrete Default Value", &make<ResetToDiscreteDefaultEnvRuleMF>},
            {"Clear Objects", &make<ClearObjectsEnvRuleMF>},
            {"Set Initial from Current", &make<SetInitialFromCurrentEnvRuleMF>},
            {"Create Round Patch", &make<CreateRoundPatchEnvRuleMF>},
            {"Create Multiple Round Patches", &make<CreateMultipleRoundPatchesEnvRuleMF>},
            {"Create Ring of Round Patches", &make<CreateRingOfRoundPatchesEnvRuleMF>},
            {"Create Rectangle Patch", &make<CreateRectanglePatchEnvRuleMF>},
            {"Set Object Value to Population Size", &makeNamed<EnvironmentRuleMF, SetObjValPopSizeEnvRuleMF>},
            {"Set Object Value", &makeNamed<EnvironmentRuleMF, SetObjValEnvRuleMF>},
            {"Create Random Non-overlapping Rectangles", &make<CreateRandNonOverlapRectsEnvRuleMF>},
            {"Create Random Non-overlapping Circles", &make<CreateRandNonOverlapCirclesEnvRuleMF>},
            {"Tides", &make<TidesEnvRuleMF>},
            {"Transects", &make<TransectsRuleMF>},
        },
        "Environment Rule '%1' is not a known rule.", kelKindMatch::IgnoreCase);
    return table;
}

} // namespace

// connectFocalValues looks up the two focal roles by these same names, so both places must change
// together.
EnvironmentRuleMF::EnvironmentRuleMF(const kelString& name, VisibleModel* model)
    : ModelFunction(name, model), mResult(new BoolResult(true))
{
    addLinkType("environment rule");
    setResult(mResult, {"bool"});
    addInput("focal environment", "environment", &mEnvironment.bound, true);
    addInput("focal site", "site", &mSite.bound, true);
    addBoolInput("condition", &mCondition.bound, true);
}

bool EnvironmentRuleMF::evaluate()
{
    // This must come before the condition is read: the condition may itself be an owned function,
    // and would otherwise answer with the value it found for an earlier site.
    mOwnedFunctions.markDirty(*this);
    mResult->set(mCondition.read() ? doRule() : true);
    return true;
}

bool EnvironmentRuleMF::doRule()
{
    return true;
}

void EnvironmentRuleMF::connectFocalValues()
{
    // The qualified call bypasses virtual dispatch, so an override of connectValues is not run for
    // the focal values.
    for (const char* role : {"focal environment", "focal site"})
        kelFunction::connectValues(kFunctionLinkEnvironmentrulemf, role, getValueForRole(role));
}

void EnvironmentRuleMF::connectValues(const kelString& linkType, const kelString& role,
                                      kelValue* value)
{
    ModelFunction::connectValues(linkType, role, value);
}

SimulationSiteImp* EnvironmentRuleMF::getSite()
{
    return mRuntime.of(mSite.read());
}

EnvironmentRuleMF* EnvironmentRuleMF::makeEnvironmentRule(const kelString& name,
                                                          VisibleModel* model)
{
    const auto* entry = envRuleMFTable().find(name);
    if (!entry || !entry->make) {
        kelTools::alert("MODEL ERROR", envRuleMFTable().refusal(name));
        return nullptr;
    }
    // The table's spelling is passed on, so asking for "clear objects" gives a rule named "Clear
    // Objects".
    return entry->make(entry->name, model);
}

EnvironmentRuleMF* EnvironmentRuleMF::loadEnvironmentRule(kelXMLElement* element,
                                                          LoadContext& context)
{
    kelXMLElement* type = element ? element->getChild("Type") : nullptr;
    if (!type)
        return nullptr;
    // Held by the smart pointer until loading is done, so an exception while reading the XML frees
    // the rule; release then hands ownership to the caller.
    std::unique_ptr<EnvironmentRuleMF> rule(makeEnvironmentRule(type->getText(false), context.model));
    if (!rule)
        return nullptr;
    rule->loadFunctionXML(element);
    rule->keepSourceElement(element);
    return rule.release();
}

} // namespace Vantor
