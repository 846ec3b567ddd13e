// SiteRule: the base of the rules that act on one model site's traits. The
// engine core only holds such rules (sites run them, a model event runs one
// on demand); the kinds and their loaders come with the site rules
// themselves.
//
// The rule keeps the model site it was made for, not owned, and may have a
// timer that it owns.
#pragma once

#include "engine/parameters/rulebaseold.h"

#include <cstdint>

namespace Vantor {

class ModelSite;
class ModelTimer;

class SiteRule : public RuleBaseOld
{
public:
    SiteRule(kelString ruleName, kelString nickname, VisibleModel* model, ModelSite* site)
        : RuleBaseOld(std::move(ruleName), std::move(nickname), model), mSite(site)
    {
    }

    ModelSite* getModelSite() const { return mSite; }
    virtual ModelTimer* getTimer() { return nullptr; }
    virtual void doRule(uint32_t timestep) = 0;
    virtual void resetGetters() {}

private:
    ModelSite* mSite;
};

} // namespace Vantor
