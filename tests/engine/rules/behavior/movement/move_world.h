// A real model for the movement-rule tests: the rules fixture's site "A"
// (10 x 10, cells of 1) and species "Fish" with a quantitative "Heading";
// optionally the discrete grid environment "Ground" (states "Land", the
// default, and "Water"). Rules are made through the behaviour-rule chain.
#pragma once

#include "engine/parameters/parameterownerimp.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/positiongetter.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "tests/engine/rules/rules_fixture.h"

#include <memory>
#include <string>

namespace MoveWorld {

using namespace Vantor;
using namespace RulesFixture;

// Supplies the small model that the movement tests run on, with short helpers to change it. World
// loads a model text, makes rules for its species and puts individuals on its running site, while
// the free functions set rule parameters and FixedPlace hands a rule a known target. Traits and
// environments are part of the text, so they have to be spliced in before World is constructed.
// The helpers find them by name afterwards, and those that use "Ground" need a text that went
// through withGround.
inline const char* const kHeadingTrait =
    "<Trait><TraitName>Heading</TraitName><QuantitativeTrait><DefaultValue>0</DefaultValue>"
    "</QuantitativeTrait></Trait>";

inline const char* const kGround =
    "<Environment><EnvironmentName>Ground</EnvironmentName><VariableType>discrete"
    "</VariableType><LayerType>grid</LayerType><CellSize>1</CellSize>"
    "<State>Land</State><State>Water</State><DefaultState>Land</DefaultState></Environment>";

// Works on its own copy of the text and inserts the environment right after the first closing Site
// tag. The text must contain that tag, since the position found is used without a check.
inline std::string withGround(std::string text)
{
    const std::string siteEnd = "</Site>";
    text.insert(text.find(siteEnd) + siteEnd.size(), kGround);
    return text;
}

struct World {
    TextModel text;
    explicit World(const std::string& model = modelText("", kHeadingTrait)) : text(model)
    {
        // A failed load is reported with the loader's errors, but the constructor still finishes
        // and the test carries on.
        EXPECT_TRUE(text.loaded) << joined(text.errors);
    }
    SpeciesImp* species() { return dynamic_cast<SpeciesImp*>(text.fish()); }
    SimulationSiteImp* site() { return text.running(); }
    IndividualImp* add(float x, float y)
    {
        return static_cast<IndividualImp*>(
            site()->createIndividual(text.fish(), kelPosition(x, y), false));
    }
    // Rule may be the exact class or a base such as MoveBehRule, which lets a test keep different
    // rules in one vector. The caller owns the result; it is null, with a failure recorded, when
    // the key gives no rule or one of another class.
    template <typename Rule>
    std::unique_ptr<Rule> make(const char* key)
    {
        kelStringVector errors;
        BehaviorRule* rule = BehaviorRule::makeBehaviorRule(key, "N", &text.model, species(),
                                                            errors);
        auto* typed = dynamic_cast<Rule*>(rule);
        EXPECT_NE(typed, nullptr) << key;
        // A rule of the wrong class would otherwise have no owner. Deleting null is harmless, so a
        // key that made nothing needs no case of its own.
        if (!typed)
            delete rule;
        return std::unique_ptr<Rule>(typed);
    }
    void setTrait(ParameterOwnerImp& rule, const char* parameter, const char* trait)
    {
        SpeciesTraitPair pair(text.fish(), text.fish()->getTrait(trait));
        // The value goes in by address together with the name of its type. A failing ASSERT leaves
        // this helper only, and the calling test continues.
        ASSERT_TRUE(rule.getParameter(parameter)->setValue(&pair, "species trait"));
    }
    Environment* ground() { return text.model.getEnvironment("Ground"); }
    void setEnvironment(ParameterOwnerImp& rule, const char* parameter)
    {
        // Kept in a local variable because setValue is given the address of the pointer, not the
        // pointer itself.
        Environment* environment = ground();
        ASSERT_NE(environment, nullptr);
        ASSERT_TRUE(rule.getParameter(parameter)->setValue(&environment, "environment"));
    }
    // Every cell of column x (cells of 1) becomes "Water".
    void flood(float x)
    {
        // Adding 0.5 aims at the middle of each cell, and ten rows cover the height of the site.
        // For example, flood(6.5f) turns the cells from x = 6 to 7 into "Water".
        for (int row = 0; row < 10; ++row)
            site()->setDiscreteEnvValueAtPoint(ground(), 1, false, x, float(row) + 0.5f);
    }
    float heading(IndividualImp* individual)
    {
        return individual->getQuantTraitValue(text.fish()->getTrait("Heading"));
    }
    void setHeading(IndividualImp* individual, float value)
    {
        ASSERT_TRUE(individual->setQuantTraitValue(text.fish()->getTrait("Heading"), value));
    }
};

inline void setBool(ParameterOwnerImp& owner, const char* name, bool value)
{
    ASSERT_TRUE(owner.getParameter(name)->setValue(&value, "bool"));
}

inline void setStates(ParameterOwnerImp& owner, const char* name, kelStringVector states)
{
    ASSERT_TRUE(owner.getParameter(name)->setValue(&states, "string vector"));
}

// The borders count as inside, because an absorbing edge can leave an individual exactly at 10.
inline bool inside(const kelPosition& p)
{
    return p.x >= 0.0f && p.x <= 10.0f && p.y >= 0.0f && p.y <= 10.0f;
}

// A position getter that finds one fixed position, or nothing while `found`
// is false.
class FixedPlace : public PositionGetter
{
public:
    FixedPlace(const char* id, kelPosition place) : PositionGetter("Test", "", nullptr), place(place)
    {
        // The ID is what the binding messages quote, so tests that compare those messages depend
        // on it.
        setID(id, false);
    }
    // Ignores the site and the position passed in. With found false it adds nothing, which stands
    // for a search without a result.
    void searchPositions(SimulationSite*, std::vector<kelPosition>& candidates,
                         kelPosition) override
    {
        if (found)
            candidates.push_back(place);
    }
    // Open for tests to change between runs; they call resetGetter as well, so that the new value
    // is searched for.
    kelPosition place;
    bool found = true;
};

} // namespace MoveWorld
