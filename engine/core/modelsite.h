// ModelSite: the published face of one site of a model's definition: a named
// rectangular landscape with its site traits (the TraitOwner part), its site
// rules and functions, and the run-time site that simulates it.
//
// An interface without data; the model site implements it. Every operation
// raises VantorException "Illegal call of interface method" until a class
// implements it.
#pragma once

#include "engine/core/traitowner.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <vector>

namespace Vantor {

class SimulationSite;
class SiteFunction;
class SiteRule;
class VisibleModel;

class ModelSite : public TraitOwner, public kelXMLSaver
{
public:
    ~ModelSite() override;

    kelXMLElement* makeXMLRepresentation() override;

    virtual kelString getName();
    // Null until the simulation data made the run-time site.
    virtual SimulationSite* getSimulationSite();
    virtual bool getCanSimulate();
    virtual kelRect getLandscapeBounds();
    virtual float getIndivGridCellSize();
    virtual bool isCooler();
    virtual void setCanSimulate(bool canSimulate);
    virtual SiteRule* getSiteRule(kelString ruleName);
    virtual std::vector<SiteRule*> getAllSiteRules();
    virtual SiteRule* getInitSiteRule(kelString ruleName);
    virtual std::vector<SiteRule*> getAllInitSiteRules();
    virtual SiteFunction* getSiteFunction(kelString functionName);
    virtual std::vector<SiteFunction*> getAllSiteFunctions();
    virtual int getNumberOfSiteRules();
    virtual SiteRule* addSiteRule(kelString ruleName, VisibleModel* model, int index,
                                  kelString nickname);
    virtual bool changeSiteRuleIndex(int from, int to);
    virtual void removeSiteRule(int index);
    virtual void removeSiteRule(kelString ruleName);
    // A site a view keeps for individuals of its own (the crossing tool's
    // parent and offspring views): it takes no part in the model's steps,
    // and no model rule chooses it when it picks sites. Not saved; false
    // unless a site implements it.
    virtual bool isReserved();
    virtual void setReserved(bool reserved);

protected:
    ModelSite() = default;
};

} // namespace Vantor
