// SiteRule: a rule that acts on the traits of one model site, run by the
// site step in list order. The rule kinds come with the site-rule subsystem;
// this is the face the model site uses: the action, the optional timer and
// the factory by display name.
//
// Ownership: the model site owns its rules; a rule owns its timer.
#pragma once

#include "engine/parameters/rulebaseold.h"

#include <cstdint>
#include <vector>

class kelXMLElement;

namespace Vantor {

class ModelSiteImp;
class ModelTimer;
class TempLinkedParamValue;

class SiteRule : public RuleBaseOld
{
public:
    SiteRule(kelString ruleName, kelString nickname, VisibleModel* model, ModelSiteImp* site);
    ~SiteRule() override;

    // The rule's action on its site at the time step; nothing here.
    virtual void doRule(uint32_t timestep);

    ModelTimer* getTimer() const { return mTimer; }
    // Lets the rule's info getters recompute at their next use.
    virtual void resetGetters() {}
    // The rule takes the timer over (and deletes one it held).
    void setTimer(ModelTimer* timer);
    ModelSiteImp* getSite() const { return mSite; }

    // A new rule of the kind with that display name, or null after telling the
    // user the name is not known. No kinds are built yet.
    static SiteRule* makeSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                  ModelSiteImp* site);
    // A rule read from its element (it reads its own parameters), or null
    // with the unknown name reported. No kinds are built yet.
    static SiteRule* loadSiteRule(kelXMLElement* element, ModelSiteImp* site,
                                  LoadContext& context);

private:
    ModelSiteImp* mSite;
    ModelTimer* mTimer = nullptr;
};

} // namespace Vantor
