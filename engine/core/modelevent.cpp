/*
 * Supplies what the event kinds share: default answers for running and for the owner queries,
 * ownership of the wrapped rule and the assembly of the event's XML element. A derived kind passes
 * its rule to adoptRule, then overrides doEvent, its family's query and makeXMLRepresentation,
 * which relies on makeEventElement.
 */
#include "engine/core/modelevent.h"

#include "toolkit/xml/kelxmlelement.h"

#include <memory>

namespace Vantor {

ModelEvent::ModelEvent(kelString eventName, kelString nickname, VisibleModel* model)
    : RuleBaseOld(std::move(eventName), std::move(nickname), model)
{
}

ModelEvent::~ModelEvent()
{
    // The derived kinds hold the same rule in typed pointers of their own and must not delete it
    // as well.
    delete mRule;
}

bool ModelEvent::doEvent(ModelSite*, Individual*)
{
    return true;
}

bool ModelEvent::isPopulationEventFor(const void*)
{
    return false;
}

bool ModelEvent::isBehaviorEventFor(const void*)
{
    return false;
}

bool ModelEvent::isImmigrationEventFor(const void*)
{
    return false;
}

bool ModelEvent::isEnvironmentEventFor(const void*)
{
    return false;
}

bool ModelEvent::isSiteEventFor(const void*)
{
    return false;
}

kelXMLElement* ModelEvent::makeXMLRepresentation()
{
    return nullptr;
}

kelXMLElement* ModelEvent::makeEventElement(const char* tag, const char* ownerTag,
                                            const kelString& ownerName, kelXMLSaver* rule)
{
    auto* element = new kelXMLElement(tag);
    if (ownerTag && *ownerTag)
        element->addChild(new kelXMLElement(ownerTag, ownerName));
    element->addChild(new kelXMLElement("EventName", getEventName()));
    element->addChild(new kelXMLElement("Nickname", getNickname()));
    std::unique_ptr<kelXMLElement> ruleElement(rule ? rule->makeXMLRepresentation() : nullptr);
    if (!ruleElement)
        return element;
    // The children are collected first because the loop below removes them from the element they
    // came from.
    kelXMLElementVector children;
    ruleElement->getAllChildren(children);
    for (kelXMLElement* child : children) {
        const kelString name = child->getName();
        // These were already written above from the event's own data, so taking the rule's copies
        // too would duplicate them.
        if (name == "Nickname" || name == "EventName" || (ownerTag && name == ownerTag))
            continue;
        // Detached before being added, so that the child no longer belongs to ruleElement when
        // that is destroyed on return.
        ruleElement->removeChild(child);
        element->addChild(child);
    }
    return element;
}

void ModelEvent::adoptRule(ParameterOwnerImp* rule)
{
    // An earlier rule would be overwritten without being deleted, so this is to be called once per
    // event.
    mRule = rule;
    if (rule)
        mChildOwners.push_back(rule);
}

} // namespace Vantor
