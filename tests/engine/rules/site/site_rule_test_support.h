// Building one site rule of site "A" from its model-file text, for the rule
// family tests.
#pragma once

#include "engine/rules/site/siterule.h"
#include "tests/engine/rules/rules_fixture.h"

#include <string>

namespace SiteRuleTests {

using namespace Vantor;
using namespace RulesFixture;

inline std::string siteRule(const char* name, const std::string& content)
{
    return std::string("<SiteRule><RuleName>") + name + "</RuleName>" + content + "</SiteRule>";
}

// A model whose site "A" holds the extra quantitative traits and the rules.
struct RuleModel : TextModel {
    explicit RuleModel(const std::string& content, const std::string& speciesContent = "")
        : TextModel(modelText(content, speciesContent))
    {
    }
    SiteRule* rule(size_t i = 0)
    {
        const auto rules = site()->getAllSiteRules();
        return i < rules.size() ? rules[i] : nullptr;
    }
    kelString state(const char* trait)
    {
        return running()->getDiscreteTraitValue(siteTraitNamed(trait));
    }
    void setState(const char* trait, const char* state)
    {
        running()->setDiscreteTraitValue(siteTraitNamed(trait), state);
    }
};

inline std::string traits(std::initializer_list<const char*> names)
{
    std::string out;
    for (const char* name : names)
        out += siteTrait(name, 0);
    return out;
}

} // namespace SiteRuleTests
