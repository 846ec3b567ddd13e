#include "engine/core/modelevent.h"

namespace Vantor {

ModelEvent::ModelEvent(kelString eventName, kelString nickname, VisibleModel* model)
    : RuleBaseOld(std::move(eventName), std::move(nickname), model)
{
}

ModelEvent::~ModelEvent()
{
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

void ModelEvent::adoptRule(ParameterOwnerImp* rule)
{
    mRule = rule;
    if (rule)
        mChildOwners.push_back(rule);
}

} // namespace Vantor
