#include "engine/core/modelrule.h"

#include "engine/core/modeltimer.h"
#include "engine/core/vantorexception.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {

// A timer's parameters are integers: each "Parameter" child names one by
// "ParameterName" and gives its "ParameterValue". False when a name is not the
// timer's.
bool loadTimerParameters(ModelTimer* timer, kelXMLElement* timerElement)
{
    kelXMLElementVector parameters;
    timerElement->getChildren(parameters, {"Parameter"});
    bool ok = true;
    for (kelXMLElement* parameter : parameters) {
        kelValue* value = timer->getParameter(parameter->getChildText("ParameterName"));
        kelXMLElement* text = parameter->getChild("ParameterValue");
        if (!value || !text) {
            ok = false;
            continue;
        }
        const int32_t number = text->getIntValue();
        value->setValue(&number, "int");
    }
    return ok;
}

} // namespace

ModelRule::ModelRule(kelString ruleName, kelString nickname, VisibleModel* model)
    : RuleBaseOld(std::move(ruleName), std::move(nickname), model)
{
}

ModelRule::~ModelRule()
{
    delete mTimer;
}

void ModelRule::doRule(SimulationData*)
{
    VantorException::throwIllegalBaseClassCall();
}

bool ModelRule::storeState(kelStreamable*)
{
    VantorException::throwIllegalBaseClassCall();
}

bool ModelRule::loadState(kelStreamable*)
{
    VantorException::throwIllegalBaseClassCall();
}

void ModelRule::setTimer(ModelTimer* timer)
{
    if (timer == mTimer)
        return;
    if (mTimer)
        mChildOwners.erase(std::remove(mChildOwners.begin(), mChildOwners.end(), mTimer),
                           mChildOwners.end());
    delete mTimer;
    mTimer = timer;
    if (timer)
        mChildOwners.push_back(timer);
}

kelXMLElement* ModelRule::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("ModelRule");
    addBaseXMLElements(element, "RuleName");
    if (mTimer)
        element->addChild(mTimer->makeXMLRepresentation());
    return element;
}

const std::vector<std::pair<const char*, ModelRule::Maker>>& ModelRule::factoryTable()
{
    // The kinds themselves come with the tree-builder and the other model
    // rules; their names are already reserved here in the order they are
    // matched.
    static const std::vector<std::pair<const char*, Maker>> table = {
        {"Tree Builder", nullptr},
        {"Settle Random Site", nullptr},
        {"HIV Transmission 1", nullptr},
        {"HIV Transmission 2", nullptr},
        {"Combine Site Trait Values", nullptr},
        {"Move Individuals Between Sites", nullptr},
        {"Set Float Parameter With Function", nullptr},
        {"Transplant", nullptr},
    };
    return table;
}

ModelRule* ModelRule::makeModelRule(kelString ruleName, kelString nickname, VisibleModel* model,
                                    kelStringVector* errors)
{
    for (const auto& entry : factoryTable()) {
        if (ruleName != kelString(entry.first))
            continue;
        if (!entry.second) {
            if (errors)
                errors->push_back("ModelRule '" + ruleName + "' cannot be made yet.");
            return nullptr;
        }
        try {
            return entry.second(nickname, model);
        } catch (...) {
            return nullptr;
        }
    }
    if (errors)
        errors->push_back("ModelRule '" + ruleName + "' is not a known rule.");
    return nullptr;
}

ModelRule* ModelRule::loadModelRule(VisibleModel* model, kelXMLElement* element,
                                    kelStringVector* errors)
{
    kelXMLElement* nameElement = element->getChild("RuleName");
    const kelString ruleName = nameElement ? nameElement->getText() : kelString();
    kelXMLElement* nickElement = element->getChild("Nickname");
    const kelString nickname = nickElement ? nickElement->getText() : ruleName;
    ModelRule* rule = makeModelRule(ruleName, nickname, model, errors);
    if (!rule)
        return nullptr;
    // Functions, info getters, parameters and bindings are read by the rule
    // base once the parameter subsystem provides their loaders.
    if (kelXMLElement* timerElement = element->getChild("Timer")) {
        kelXMLElement* timerName = timerElement->getChild("TimerName");
        const kelString name = timerName ? timerName->getText() : kelString();
        kelXMLElement* timerNick = timerElement->getChild("Nickname");
        const kelString nick = timerNick ? timerNick->getText() : name;
        if (ModelTimer* timer = ModelTimer::makeTimer(name, nick, model)) {
            rule->setTimer(timer);
            if (!loadTimerParameters(timer, timerElement) && errors)
                errors->push_back("Error loading parameters for model rule timer: " + name);
        }
    }
    return rule;
}

} // namespace Vantor
