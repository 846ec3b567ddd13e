// ModelEvent: a named action that the model performs on demand, outside the
// regular time step, when the application asks for it by name. Each kind
// wraps one rule of one of the older rule families and runs it once on a
// model site (behaviour rules on one individual).
//
// Ownership: the event owns its rule and deletes it; the rule is also the
// event's child parameter owner, so its parameters are reached through the
// event. A null rule is allowed: the event then does nothing and its owner
// query answers false.
#pragma once

#include "engine/parameters/rulebaseold.h"

namespace Vantor {

class Individual;
class ModelSite;

class ModelEvent : public RuleBaseOld
{
public:
    ModelEvent(kelString eventName, kelString nickname, VisibleModel* model);
    ~ModelEvent() override;

    kelString getEventName() const { return getRuleName(); }

    // Runs the event; the base does nothing and answers true.
    virtual bool doEvent(ModelSite* site, Individual* individual);
    // True when the object is the owner the event's rule was made for; each
    // kind answers the query of its own family, the others say false.
    virtual bool isPopulationEventFor(const void* object);
    virtual bool isBehaviorEventFor(const void* object);
    virtual bool isImmigrationEventFor(const void* object);
    virtual bool isEnvironmentEventFor(const void* object);
    virtual bool isSiteEventFor(const void* object);

    // The base event writes no element.
    kelXMLElement* makeXMLRepresentation() override;

protected:
    // Takes the rule over as the event's child owner (null allowed).
    void adoptRule(ParameterOwnerImp* rule);
    // The event's element as the model's event reader takes it: the owner's
    // name under ownerTag (none for an empty tag), "EventName", "Nickname",
    // then the children of the rule's own element (its nickname is the
    // event's), so that the rule's loader finds them in the same element.
    kelXMLElement* makeEventElement(const char* tag, const char* ownerTag,
                                    const kelString& ownerName, kelXMLSaver* rule);

private:
    ParameterOwnerImp* mRule = nullptr;
};

} // namespace Vantor
