// A real model for the tests of the trait, energy, plant and species-change
// rules: the pond of RulesFixture, its species "Fish" carrying, besides the
// bounded "Size" (0 .. 10, default 1), an unbounded "Energy" (default 0.5),
// "Mass" (default 2), a discrete "Color" (red, blue), a position "Spot" and
// an individual trait "Friends", the discrete "Wing" (1, 2, 3, 4, up) and
// "Stub" (1, 2), "Carbon" and "Nitrogen" (0),
// the disease states "Health" and the chain links "Minus Neighbor" and
// "Plus Neighbor"; the list "Meetings" of size 3; and a second species "Frog" with "Mass".
#pragma once

#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "tests/engine/rules/rules_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace OtherRulesFixture {

using namespace Vantor;
using RulesFixture::discreteTrait;
using RulesFixture::quantTrait;
using RulesFixture::setFloat;


inline std::string fishTraits()
{
    return quantTrait("Energy", 0.5f) + quantTrait("Mass", 2.0f) + discreteTrait("Color", {"red", "blue"}) +
           "<Trait><TraitName>Spot</TraitName><PositionTrait><DefaultValue><X>0</X><Y>0</Y>"
           "</DefaultValue></PositionTrait></Trait>"
           "<Trait><TraitName>Friends</TraitName><IndividualTrait></IndividualTrait></Trait>" +
           discreteTrait("Wing", {"1", "2", "3", "4", "up"}) + discreteTrait("Stub", {"1", "2"}) +
           quantTrait("Carbon", 0.0f) + quantTrait("Nitrogen", 0.0f) +
           discreteTrait("Health", {"Susceptible", "Infected", "Recovered", "Carrier"}) +
           "<Trait><TraitName>Minus Neighbor</TraitName><IndividualTrait></IndividualTrait></Trait>"
           "<Trait><TraitName>Plus Neighbor</TraitName><IndividualTrait></IndividualTrait></Trait>"
           "<Trait><TraitName>Meetings</TraitName><QuantitativeListTrait><ListSize>3</ListSize>"
           "</QuantitativeListTrait></Trait>";
}

// modelContent: further model-level elements (environments, for example).
inline std::string pondText(const std::string& siteContent = "",
                            const std::string& modelContent = "")
{
    std::string text = RulesFixture::modelText(siteContent, fishTraits());
    const std::string frog = "<Species><SpeciesName>Frog</SpeciesName>" +
                             quantTrait("Mass", 3.0f) + "</Species>";
    text.insert(text.rfind("</FenwoldModel>"), frog + modelContent);
    return text;
}

struct Pond : RulesFixture::TextModel
{
    explicit Pond(const std::string& siteContent = "", const std::string& modelContent = "")
        : TextModel(pondText(siteContent, modelContent))
    {
        EXPECT_TRUE(loaded) << RulesFixture::joined(errors);
    }

    SpeciesImp* fishImp() { return dynamic_cast<SpeciesImp*>(fish()); }
    Species* frog() { return model.getSpecies("Frog"); }
    Trait* trait(const char* name) { return fish()->getTrait(name); }

    // A new fish at (x, y) in site "A".
    IndividualImp* addOne(float x = 1.0f, float y = 1.0f)
    {
        return static_cast<IndividualImp*>(
            running()->createIndividual(fish(), kelPosition(x, y), false));
    }

    // A rule made through the chain for the species "Fish".
    std::unique_ptr<BehaviorRule> make(const char* key)
    {
        kelStringVector failures;
        std::unique_ptr<BehaviorRule> rule(
            BehaviorRule::makeBehaviorRule(key, key, &model, fishImp(), failures));
        EXPECT_TRUE(rule) << key << ": " << RulesFixture::joined(failures);
        return rule;
    }
};

// Runs the rule n times on the individual (after reset, when given) and
// expects the trait's values to have the mean and standard deviation.
template <typename Reset>
void expectNormalValues(BehaviorRule& rule, IndividualImp* individual, SimulationSiteImp* site,
                        Trait* trait, double mean, double deviation, Reset reset)
{
    const int n = 4000;
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < n; ++i) {
        reset();
        rule.doRules(individual, site);
        const double v = individual->getQuantTraitValue(trait);
        sum += v;
        squares += v * v;
    }
    const double found = sum / n;
    EXPECT_NEAR(found, mean, 0.05);
    EXPECT_NEAR(std::sqrt(squares / n - found * found), deviation, 0.05);
}

inline void setTrait(ParameterOwnerImp& owner, const char* name, Species* species, Trait* trait)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    SpeciesTraitPair pair(species, trait);
    owner.getParameter(name)->setValue(&pair, "species trait");
}

inline void setText(ParameterOwnerImp& owner, const char* name, const char* text)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    const kelString value(text);
    owner.getParameter(name)->setValue(&value, "string");
}

inline void setBool(ParameterOwnerImp& owner, const char* name, bool value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "bool");
}

} // namespace OtherRulesFixture
