#include "engine/rules/site/siterule.h"

#include "engine/core/modeltimer.h"
#include "engine/parameters/unknownrule.h"
#include "toolkit/base/alert.h"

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

void SiteRule::doRule(uint32_t) {}

void SiteRule::setTimer(ModelTimer* timer)
{
    if (timer == mTimer)
        return;
    delete mTimer;
    mTimer = timer;
}

SiteRule* SiteRule::makeSiteRule(kelString name, kelString, VisibleModel*, ModelSiteImp*)
{
    kelTools::alert("Site rule", "SiteRule '" + name + "' is not a known rule.");
    return nullptr;
}

SiteRule* SiteRule::loadSiteRule(kelXMLElement* element, ModelSiteImp*, LoadContext& context)
{
    reportUnknownRule("SiteRule", element, "RuleName", context.errors);
    return nullptr;
}

} // namespace Vantor
