// The five kinds of model event, one per older rule family.
//
// Each kind runs its rule once when asked, returns false at once when its
// rule or an argument it needs is missing, and lets the rule forget its
// cached getter values after the run. Timed rules (immigration, site) run
// only when their timer fires at the site's time step, but the event still
// reports that it was carried out.
#pragma once

#include "engine/core/modelevent.h"

namespace Vantor {

class BehaviorRule;
class EnvironmentRule;
class ImmigrationRule;
class PopulationRule;
class SiteRule;

// Runs the rule tree on one individual of the rule's species.
class ModelBehaviorEvent : public ModelEvent
{
public:
    ModelBehaviorEvent(kelString eventName, kelString nickname, BehaviorRule* rule,
                       VisibleModel* model);
    BehaviorRule* getRule() const { return mRule; }
    bool doEvent(ModelSite* site, Individual* individual) override;
    bool isBehaviorEventFor(const void* object) override;
    // "EventBehaviorRule" with "SpeciesName", "EventName", "Nickname" and the
    // rule's own children.
    kelXMLElement* makeXMLRepresentation() override;

private:
    BehaviorRule* mRule;
};

class ModelPopulationEvent : public ModelEvent
{
public:
    ModelPopulationEvent(kelString eventName, kelString nickname, PopulationRule* rule,
                         VisibleModel* model);
    PopulationRule* getRule() const { return mRule; }
    bool doEvent(ModelSite* site, Individual* individual) override;
    bool isPopulationEventFor(const void* object) override;
    // "EventPopulationRule", as for behaviour events.
    kelXMLElement* makeXMLRepresentation() override;

private:
    PopulationRule* mRule;
};

class ModelImmigrationEvent : public ModelEvent
{
public:
    ModelImmigrationEvent(kelString eventName, kelString nickname, ImmigrationRule* rule,
                          VisibleModel* model);
    ImmigrationRule* getRule() const { return mRule; }
    bool doEvent(ModelSite* site, Individual* individual) override;
    bool isImmigrationEventFor(const void* object) override;
    // "EventImmigrationRule", as for behaviour events.
    kelXMLElement* makeXMLRepresentation() override;

private:
    ImmigrationRule* mRule;
};

// Runs only on the rule's own model site.
class ModelSiteEvent : public ModelEvent
{
public:
    ModelSiteEvent(kelString eventName, kelString nickname, SiteRule* rule,
                   VisibleModel* model);
    SiteRule* getRule() const { return mRule; }
    bool doEvent(ModelSite* site, Individual* individual) override;
    bool isSiteEventFor(const void* object) override;
    // "EventSiteRule" with "SiteName", "EventName", "Nickname" and the rule's
    // own children.
    kelXMLElement* makeXMLRepresentation() override;

private:
    SiteRule* mRule;
};

class ModelEnvironmentEvent : public ModelEvent
{
public:
    ModelEnvironmentEvent(kelString eventName, kelString nickname, EnvironmentRule* rule,
                          VisibleModel* model);
    EnvironmentRule* getRule() const { return mRule; }
    bool doEvent(ModelSite* site, Individual* individual) override;
    bool isEnvironmentEventFor(const void* object) override;
    // "EventEnvironmentRule" with "EnvironmentName", "EventName", "Nickname"
    // and the rule's own children.
    kelXMLElement* makeXMLRepresentation() override;

private:
    EnvironmentRule* mRule;
};

} // namespace Vantor
