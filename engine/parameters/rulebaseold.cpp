#include "engine/parameters/rulebaseold.h"

#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

RuleBaseOld::RuleBaseOld(kelString ruleName, kelString nickname, VisibleModel* model)
    : ParameterOwnerImp(std::move(nickname), model), mRuleName(std::move(ruleName))
{
}

RuleBaseOld::~RuleBaseOld() = default;

void RuleBaseOld::resetRule() {}

void RuleBaseOld::addBaseXMLElements(kelXMLElement* ruleElement, kelString nameTag)
{
    if (!mRuleName.isEmpty())
        ruleElement->addChild(new kelXMLElement(nameTag, mRuleName));
    if (!getNickname().isEmpty())
        ruleElement->addChild(new kelXMLElement("Nickname", getNickname()));
    addParameterXMLElements(ruleElement);
}

} // namespace Vantor
