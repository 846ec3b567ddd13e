// A real model for the tests of the per-individual rule families: site "A"
// (10 x 10) with the site traits of the rules fixture, species "Fish" with
// "Energy", "Age", "Mark" (states a, b), "Parasites" (individuals), "Recent"
// (a list of 3), "Fat", "Size" and the diploid locus "L" (A, B); and the
// haploid species "Worm" with "Size" and "L". Rules are made through
// the behaviour-rule chain and set by parameter text.
#pragma once

#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "tests/engine/rules/rules_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace FamilyWorld {

using namespace Vantor;
using RulesFixture::discreteTrait;
using RulesFixture::quantTrait;

// The locus "L" with the alleles A and B, equally frequent.
inline std::string locusAB()
{
    return "<Locus><LocusName>L</LocusName><Allele><AlleleValue>A</AlleleValue></Allele>"
           "<Allele><AlleleValue>B</AlleleValue></Allele></Locus>";
}

inline std::string fishTraits()
{
    return "<GeneticMultiplicity>2</GeneticMultiplicity>" + locusAB() + quantTrait("Energy", 10) + quantTrait("Age", 0) + quantTrait("Fat", 0) +
           discreteTrait("Mark", {"a", "b"}) +
           "<Trait><TraitName>Parasites</TraitName><IndividualTrait></IndividualTrait></Trait>"
           "<Trait><TraitName>Recent</TraitName><QuantitativeListTrait><ListSize>3</ListSize>"
           "</QuantitativeListTrait></Trait>";
}

// extraFish: further trait elements of "Fish".
inline std::string worldText(const std::string& extraFish = std::string())
{
    std::string text = RulesFixture::modelText("", fishTraits() + extraFish);
    const std::string worm = "<Species><SpeciesName>Worm</SpeciesName><GeneticMultiplicity>1</GeneticMultiplicity>" +
                             locusAB() + quantTrait("Size", 2) +
                             "</Species>";
    text.insert(text.rfind("</FenwoldModel>"), worm);
    return text;
}

struct World : RulesFixture::TextModel {
    World() : World(worldText()) {}
    explicit World(const std::string& text) : TextModel(text) { kelTools::sRandomState = -7; }

    SpeciesImp* fishImp() { return static_cast<SpeciesImp*>(fish()); }
    SpeciesImp* worm() { return static_cast<SpeciesImp*>(model.getSpecies("Worm")); }

    IndividualImp* add(SpeciesImp* species, float x = 1.0f, float y = 1.0f)
    {
        return static_cast<IndividualImp*>(
            running()->createIndividual(species, kelPosition(x, y), false));
    }
    IndividualImp* addFish(float x = 1.0f, float y = 1.0f) { return add(fishImp(), x, y); }

    std::unique_ptr<BehaviorRule> make(const char* key, SpeciesImp* species = nullptr)
    {
        kelStringVector errors;
        std::unique_ptr<BehaviorRule> rule(BehaviorRule::makeBehaviorRule(
            key, key, &model, species ? species : fishImp(), errors));
        EXPECT_TRUE(rule) << key << RulesFixture::joined(errors);
        return rule;
    }
    bool run(BehaviorRule& rule, IndividualImp* individual)
    {
        return rule.doRule(individual, running());
    }
    float trait(IndividualImp* individual, const char* name)
    {
        return individual->getQuantTraitValue(fish()->getTrait(name));
    }
    void setTrait(IndividualImp* individual, const char* name, float value)
    {
        ASSERT_TRUE(individual->setQuantTraitValue(individual->getSpecies()->getTrait(name), value))
            << name;
    }
};

// Sets a parameter from its text form; fails the test when it is refused.
inline void set(ParameterOwnerImp& owner, const char* name, const char* text)
{
    kelValue* parameter = owner.getParameter(name);
    ASSERT_TRUE(parameter) << name;
    const kelString value(text);
    ASSERT_TRUE(parameter->setValue(&value, "string")) << name << " = " << text;
}

inline kelStringVector parameterNames(ParameterOwnerImp& owner)
{
    kelStringVector names;
    for (kelValue* parameter : owner.getParameters())
        names.push_back(parameter->getName());
    return names;
}

} // namespace FamilyWorld
