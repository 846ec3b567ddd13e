// SiteRule: the base of the rules that act on the traits of one model site
// (set, copy, add to or draw site values, disturbances, seasons, files,
// succession, climate physics). The site step runs its rules first, in list
// order, each with the time step read once for the step and only when its
// timer fires; a site event runs its one rule the same way.
//
// The factory matches display names byte for byte, in the order menus list
// them, then asks the salmon sub-factory. Names whose rules this build does
// not make are still listed (their makers are empty) and answer the family's
// message; each rule's own files fill in its row of siteRuleKinds().
//
// Ownership: the model site (or its site event) owns its rules; a rule owns
// its timer, which is also a child owner. Used on the thread that steps the
// model.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "toolkit/base/kelkindtable.h"

#include <cstdint>
#include <vector>

class kelValue;
class kelXMLElement;

namespace Vantor {

class ModelSiteImp;
class ModelTimer;
class SimulationSiteImp;

class SiteRule : public RuleBaseOld
{
public:
    using Maker = SiteRule* (*)(kelString name, kelString nickname, VisibleModel* model,
                                ModelSiteImp* site);
    using KindTable = kelKindTable<Maker>;

    SiteRule(kelString ruleName, kelString nickname, VisibleModel* model, ModelSiteImp* site);
    // Deletes the timer.
    ~SiteRule() override;

    // The rule's action on its site at the time step; VantorException
    // "Illegal call of base class method" here.
    virtual void doRule(uint32_t timestep);

    ModelTimer* getTimer() const { return mTimer; }
    // The rule takes the timer over (and deletes one it held); the timer is a
    // child owner while the rule holds it.
    void setTimer(ModelTimer* timer);
    ModelSiteImp* getSite() const { return mSite; }
    // The running site of the rule's own site, or null.
    SimulationSiteImp* getSimulationSite() const;

    // "SiteRule": the rule base's elements under "RuleName" (name, nickname,
    // functions, getters, parameters and bindings), then the "Timer" when
    // there is one, so the loader reads back what it read.
    kelXMLElement* makeXMLRepresentation() override;

    // The factory: the rule of the first row whose display name equals name,
    // then the salmon sub-factory's; null after the alert "Site Rule '" NAME
    // "' for site '" SITE "' is not a known rule." (empty title).
    static SiteRule* makeSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                  ModelSiteImp* site);
    // The salmon and climate sub-factory: a rule or null, without a message.
    static SiteRule* makeSiteSalmonRule(kelString name, kelString nickname, VisibleModel* model,
                                        ModelSiteImp* site);
    static const KindTable& siteRuleKinds();
    static const KindTable& salmonSiteRuleKinds();

    // Reads one "SiteRule" element: "RuleName" (an element without one is
    // refused with a message), "Nickname" (the rule name when missing),
    // functions, getters, parameters, bindings and the timer. Null after
    // "Site rule name not recognized: " NAME; failing parameters append
    // "Error loading parameters for site rule: " NAME (or "... site rule
    // timer: " TIMER) and the rule is still answered.
    static SiteRule* loadSiteRule(kelXMLElement* element, ModelSiteImp* site,
                                  LoadContext& context);

    template <typename Rule>
    static SiteRule* make(kelString name, kelString nickname, VisibleModel* model,
                          ModelSiteImp* site)
    {
        return new Rule(std::move(name), std::move(nickname), model, site);
    }

protected:
    // Reads the rule's parameters and bindings from its element while the
    // site's rules load; a rule that declares parameters as it reads them
    // (from names the file chooses) adds its own reading around this one.
    virtual bool loadRuleParameters(kelXMLElement* element, LoadContext& context);
    // Gives each "Parameter" child of ruleElement whose name is one of the
    // parameters the name it is filed under, so that a rule whose parameters
    // take their file-chosen ids as names writes what it reads.
    static void fileParametersUnder(kelXMLElement* ruleElement,
                                    const std::vector<kelValue*>& parameters, const char* name);

private:
    ModelSiteImp* mSite;
    ModelTimer* mTimer = nullptr;
};

// The base of the rule classes that own every parameter they declare: the
// parameters go with the rule.
class OwningSiteRule : public SiteRule
{
public:
    ~OwningSiteRule() override { deleteOwnParameters(); }

protected:
    using SiteRule::SiteRule;
};

} // namespace Vantor
