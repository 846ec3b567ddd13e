/*
 * Creates site rules by name or from XML, writes them back, and keeps the timer each one owns.
 * Loading checks for a rule name, asks the factory for the object, then fills in functions and
 * getters, parameters and bindings, and finally the timer. A concrete rule supplies its action by
 * overriding doRule, and may override loadRuleParameters to change how its parameters are read.
 */
#include "engine/rules/site/siterule.h"

#include "engine/core/modelsiteimp.h"
#include "engine/core/modeltimer.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/parameterxml.h"
#include "engine/parameters/ruleelementnames.h"
#include "engine/rules/ruletimer.h"
#include "toolkit/base/alert.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

SiteRule::SiteRule(kelString ruleName, kelString nickname, VisibleModel* model,
                   ModelSiteImp* site)
    : RuleBaseOld(std::move(ruleName), std::move(nickname), model), mSite(site)
{
}

SiteRule::~SiteRule()
{
    delete mTimer;
}

void SiteRule::doRule(uint32_t)
{
    VantorException::throwIllegalBaseClassCall();
}

void SiteRule::setTimer(ModelTimer* timer)
{
    replaceChildOwner(mTimer, timer);
}

SimulationSiteImp* SiteRule::getSimulationSite() const
{
    return mSite ? mSite->getSimulationSiteImp() : nullptr;
}

kelXMLElement* SiteRule::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("SiteRule");
    addBaseXMLElements(element, "RuleName");
    if (mTimer)
        element->addChild(mTimer->makeXMLRepresentation());
    return element;
}

bool SiteRule::loadRuleParameters(kelXMLElement* element, LoadContext& context)
{
    return loadParametersAndBindings(element, nullptr, nullptr, context);
}

// Matches by the text of the name child and changes only the XML, not the parameters themselves.
// With a parameter named "7" and the name "Trait", an element named "7" is written as "Trait",
// while an element whose name matches no parameter keeps its text.
void SiteRule::fileParametersUnder(kelXMLElement* ruleElement,
                                   const std::vector<kelValue*>& parameters, const char* name)
{
    kelXMLElementVector elements;
    ruleElement->getChildrenWithTags(elements, ParameterXML::kParameter);
    for (kelXMLElement* element : elements) {
        kelXMLElement* nameElement = element->getChild(ParameterXML::kName);
        if (!nameElement)
            continue;
        for (kelValue* parameter : parameters) {
            if (nameElement->getText() == parameter->getName())
                nameElement->setText(name);
        }
    }
}

// The main table is asked first, so a name found in both tables gets the main table's rule. The
// alert comes only after both have failed, which is why the sub-factory answers null silently.
SiteRule* SiteRule::makeSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                 ModelSiteImp* site)
{
    if (const Maker* maker = siteRuleKinds().makerFor(name))
        return (*maker)(name, nickname, model, site);
    if (SiteRule* rule = makeSiteSalmonRule(name, nickname, model, site))
        return rule;
    kelString message = siteRuleKinds().refusal(name);
    message.replace("%2", site ? site->getName() : kelString());
    kelTools::alert("MODEL ERROR", message);
    return nullptr;
}

SiteRule* SiteRule::makeSiteSalmonRule(kelString name, kelString nickname, VisibleModel* model,
                                       ModelSiteImp* site)
{
    const Maker* maker = salmonSiteRuleKinds().makerFor(name);
    return maker ? (*maker)(name, nickname, model, site) : nullptr;
}

SiteRule* SiteRule::loadSiteRule(kelXMLElement* element, ModelSiteImp* site, LoadContext& context)
{
    const kelString siteName = site ? site->getName() : kelString();
    // Tested before the names are read, so that an element without a rule name gets its own
    // message, naming the site, and never reaches the factory or its alert.
    if (!element || !element->getChild("RuleName")) {
        context.report("A site rule of site '" + siteName + "' has no RuleName");
        return nullptr;
    }
    const RuleElementNames names = RuleElementNames::of(element);
    SiteRule* rule = makeSiteRule(names.ruleName, names.nickname, context.model, site);
    if (!rule) {
        context.report("Site rule name not recognized: " + names.ruleName);
        return nullptr;
    }
    rule->loadFunctionsAndGetters(element, context);
    // A virtual call on the finished object, so an override in the concrete rule takes part.
    // Failure is only reported: the timer is still loaded and the rule is returned.
    if (!rule->loadRuleParameters(element, context))
        context.report("Error loading parameters for site rule: " + names.ruleName);
    rule->setTimer(loadRuleTimer(element, names.ruleName, context,
                                 "Error loading parameters for site rule timer: "));
    return rule;
}

} // namespace Vantor
