/*
 * Makes model rules by name, reads them from XML, writes them back and releases what they own. On
 * loading, the name read from the element selects a maker in the factory table, the new rule then
 * reads its functions and parameters, and a timer is attached if the element has one. Writing
 * gives the same element form, so the two directions have to change together. Running a rule and
 * storing its state are left to the kinds, and the base versions raise an exception.
 */
#include "engine/core/modelrule.h"

#include "engine/core/combinetraitvaluemodelrule.h"
#include "engine/core/modeltimer.h"
#include "engine/core/moveindivsbetweensitesmodelrule.h"
#include "engine/core/setfloatparameterwithfunctionmodelrule.h"
#include "engine/core/settlerandomsitemodelrule.h"
#include "engine/core/transmissionrules.h"
#include "engine/core/transplantmodelrule.h"
#include "engine/core/treebuilderrule.h"
#include "engine/core/vantorexception.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

ModelRule::ModelRule(kelString ruleName, kelString nickname, VisibleModel* model)
    : RuleBaseOld(std::move(ruleName), std::move(nickname), model)
{
}

// Releases the timer through setTimer and then the parameters. The parameter list is inherited, so
// base destructors still run after this body, and clearing the list leaves them no deleted
// pointers.
ModelRule::~ModelRule()
{
    setTimer(nullptr);
    for (kelValue* parameter : mParameters)
        delete parameter;
    mParameters.clear();
}

void ModelRule::doRule(SimulationData*)
{
    VantorException::throwIllegalBaseClassCall();
}

bool ModelRule::storeState(kelStreamable*)
{
    // The call throws, which is why no return value follows it.
    VantorException::throwIllegalBaseClassCall();
}

bool ModelRule::loadState(kelStreamable*)
{
    VantorException::throwIllegalBaseClassCall();
}

void ModelRule::setTimer(ModelTimer* timer)
{
    replaceChildOwner(mTimer, timer);
}

kelXMLElement* ModelRule::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("ModelRule");
    addBaseXMLElements(element, "RuleName");
    // A rule without a timer writes no "Timer" element, and loadModelRule then leaves the timer
    // unset.
    if (mTimer)
        element->addChild(mTimer->makeXMLRepresentation());
    return element;
}

namespace {

// Gives every kind the same signature, so that one table can hold them all. A kind must derive
// from ModelRule and have a constructor taking these three arguments.
template <typename Kind>
ModelRule::Maker maker()
{
    return [](kelString ruleName, kelString nickname, VisibleModel* model) -> ModelRule* {
        return new Kind(std::move(ruleName), std::move(nickname), model);
    };
}

} // namespace

// The static table is built on the first call and shared afterwards. A kind missing from it cannot
// be made by name, so a new kind needs a row here.
const kelKindTable<ModelRule::Maker>& ModelRule::factoryTable()
{
    static const kelKindTable<Maker> table({
        {TreeBuilderRule::kRuleName, maker<TreeBuilderRule>()},
        {SettleRandomSiteModelRule::kRuleName, maker<SettleRandomSiteModelRule>()},
        {HIVTransmission1Rule::kRuleName, maker<HIVTransmission1Rule>()},
        {HIVTransmission2Rule::kRuleName, maker<HIVTransmission2Rule>()},
        {CombineTraitValueModelRule::kRuleName, maker<CombineTraitValueModelRule>()},
        {MoveIndivsBetweenSitesModelRule::kRuleName, maker<MoveIndivsBetweenSitesModelRule>()},
        {SetFloatParameterWithFunctionModelRule::kRuleName,
         maker<SetFloatParameterWithFunctionModelRule>()},
        {TransplantModelRule::kRuleName, maker<TransplantModelRule>()},
    }, "ModelRule '%1' is not a known rule.");
    return table;
}

ModelRule* ModelRule::makeModelRule(kelString ruleName, kelString nickname, VisibleModel* model,
                                    kelStringVector* errors)
{
    const Maker* make = factoryTable().makerFor(ruleName);
    if (!make) {
        // The list is optional, and a caller that passes null learns of the refusal only from the
        // null result.
        if (errors)
            errors->push_back(factoryTable().refusal(ruleName));
        return nullptr;
    }
    try {
        return (*make)(ruleName, nickname, model);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Reads the rule first and its timer second. A missing "Nickname" falls back to the rule name, or
// to the timer name for the timer.
ModelRule* ModelRule::loadModelRule(kelXMLElement* element, LoadContext& context)
{
    VisibleModel* model = context.model;
    kelStringVector& messages = context.errors;
    kelXMLElement* nameElement = element->getChild("RuleName");
    const kelString ruleName = nameElement ? nameElement->getText() : kelString();
    kelXMLElement* nickElement = element->getChild("Nickname");
    const kelString nickname = nickElement ? nickElement->getText() : ruleName;
    ModelRule* rule = makeModelRule(ruleName, nickname, model, &messages);
    if (!rule)
        return nullptr;
    rule->loadFunctionsAndGetters(element, context);
    rule->loadParametersAndBindings(element, nullptr, nullptr, context);
    if (kelXMLElement* timerElement = element->getChild("Timer")) {
        kelXMLElement* timerName = timerElement->getChild("TimerName");
        const kelString name = timerName ? timerName->getText() : kelString();
        kelXMLElement* timerNick = timerElement->getChild("Nickname");
        const kelString nick = timerNick ? timerNick->getText() : name;
        if (ModelTimer* timer = ModelTimer::makeTimer(name, nick, model)) {
            // The timer is attached before its parameters are read, so the rule owns it whatever
            // the outcome. A parameter error adds a message and keeps both rule and timer.
            rule->setTimer(timer);
            if (!timer->loadParametersAndBindings(timerElement, nullptr, nullptr, context))
                messages.push_back("Error loading parameters for model rule timer: " + name);
        }
    }
    return rule;
}

} // namespace Vantor
