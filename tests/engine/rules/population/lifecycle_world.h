// A real model for the life-cycle rule tests: sites "A" and "B" (10 x 10),
// "A" with the rules fixture's site traits plus the discrete "Light" (off,
// on) and the quantitative "Gauge"; the diploid species "Fish" with the
// locus "L" (alleles A, B), the discrete "Stage" (zygote, juvenile, adult),
// "Mark" (a, b) and the age trait "Age"; the haploid gamete species "Gam"
// with "L" and a gender trait. Rules are made through the factory by name.
#pragma once

#include "engine/population/speciesimp.h"
#include "engine/rules/population/populationrule.h"
#include "tests/engine/rules/rules_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace LifeCycleWorld {

using namespace Vantor;
using RulesFixture::discreteTrait;

inline std::string locusAB()
{
    return "<Locus><LocusName>L</LocusName><Allele><AlleleValue>A</AlleleValue></Allele>"
           "<Allele><AlleleValue>B</AlleleValue></Allele></Locus>";
}


struct Options {
    bool fishGender = false;
    bool gameteGender = true;
    int gameteMultiplicity = 1;
    // Further elements of "Fish".
    std::string extraFish;
    // Further elements of "Gam".
    std::string extraGamete;
};

inline std::string worldText(const Options& options)
{
    const std::string light = discreteTrait("Light", {"off", "on"}) + RulesFixture::siteTrait("Gauge", 0);
    std::string fish = "<GeneticMultiplicity>2</GeneticMultiplicity>" + locusAB() +
                       discreteTrait("Stage", {"zygote", "juvenile", "adult"}) +
                       discreteTrait("Mark", {"a", "b"}) +
                       "<Trait><TraitName>Age</TraitName><QuantitativeTrait><DefaultValue>0"
                       "</DefaultValue></QuantitativeTrait></Trait>";
    if (options.fishGender)
        fish += "<GenderTrait>true</GenderTrait>";
    fish += options.extraFish;
    std::string text = RulesFixture::modelText(light, fish);
    std::string gam = "<Species><SpeciesName>Gam</SpeciesName><GeneticMultiplicity>" +
                      std::to_string(options.gameteMultiplicity) + "</GeneticMultiplicity>" +
                      locusAB() + (options.gameteGender ? "<GenderTrait>true</GenderTrait>" : "") +
                      options.extraGamete + "</Species>";
    text.insert(text.rfind("</FenwoldModel>"), gam);
    const std::string siteB =
        "<Site><SiteName>B</SiteName><SiteRect><MinPoint><X>0</X><Y>0</Y></MinPoint>"
        "<MaxPoint><X>10</X><Y>10</Y></MaxPoint></SiteRect><CellSize>1</CellSize>"
        "<Simulates>true</Simulates></Site>";
    text.insert(text.find("<Species>"), siteB);
    return text;
}

struct World : RulesFixture::TextModel {
    explicit World(const Options& options = Options()) : TextModel(worldText(options))
    {
        EXPECT_TRUE(loaded) << RulesFixture::joined(errors);
        kelTools::sRandomState = -31;
    }

    SpeciesImp* fishImp() { return static_cast<SpeciesImp*>(fish()); }
    SpeciesImp* gam() { return static_cast<SpeciesImp*>(model.getSpecies("Gam")); }
    Trait* stage() { return fish()->getTrait("Stage"); }
    SimulationSiteImp* siteB()
    {
        return dynamic_cast<ModelSiteImp*>(model.getModelSite("B"))->getSimulationSiteImp();
    }

    IndividualImp* add(SpeciesImp* species, char a1, char a2, const char* stageState = nullptr)
    {
        auto* individual = static_cast<IndividualImp*>(
            running()->createIndividual(species, kelPosition(2.0f, 3.0f), false));
        individual->setAllele1("L", a1);
        if (species->getGeneticMultiplicity() == 2)
            individual->setAllele2("L", a2);
        if (stageState) {
            EXPECT_TRUE(individual->setDiscreteTraitValue(stage(), stageState));
        }
        return individual;
    }
    IndividualImp* addFish(const char* stageState, char a1 = 'A', char a2 = 'B')
    {
        return add(fishImp(), a1, a2, stageState);
    }
    void addFish(int n, const char* stageState, char a1 = 'A', char a2 = 'B')
    {
        for (int i = 0; i < n; ++i)
            addFish(stageState, a1, a2);
    }
    IndividualImp* addGamete(char allele, const char* sex)
    {
        IndividualImp* gamete = add(gam(), allele, allele);
        EXPECT_TRUE(gamete->setDiscreteTraitValue(gam()->getGenderTrait(), sex));
        return gamete;
    }

    PopulationRule::IndividualVector live(Species* species)
    {
        SimulationSite::IndividualList* list = running()->getIndividuals(species);
        return {list->begin(), list->end()};
    }
    // How many live individuals of the species are in each state of the trait.
    std::map<std::string, int> states(Species* species, Trait* trait)
    {
        std::map<std::string, int> counts;
        for (IndividualImp* individual : live(species))
            ++counts[individual->getDiscreteTraitValue(trait).constData()];
        return counts;
    }
    // Live "Fish" per genotype at "L" ("AB" is copy 1 A, copy 2 B).
    std::map<std::string, int> genotypes()
    {
        std::map<std::string, int> counts;
        for (IndividualImp* individual : live(fish()))
            ++counts[std::string{individual->getAllele1("L"), individual->getAllele2("L")}];
        return counts;
    }

    std::unique_ptr<PopulationRule> make(const char* name, Species* species = nullptr)
    {
        std::unique_ptr<PopulationRule> rule(
            PopulationRule::makePopulationRule(name, name, &model, species ? species : fish()));
        EXPECT_TRUE(rule) << name;
        return rule;
    }
    void run(PopulationRule& rule)
    {
        PopulationRule::IndividualVector none;
        rule.doRule(none, running());
    }
};

// Sets a parameter from its text form; fails the test when it is refused.
inline void set(ParameterOwnerImp& owner, const char* name, const std::string& text)
{
    kelValue* parameter = owner.getParameter(name);
    ASSERT_TRUE(parameter) << name;
    const kelString value(text.c_str());
    ASSERT_TRUE(parameter->setValue(&value, "string")) << name << " = " << text;
}

inline kelStringVector parameterNames(ParameterOwnerImp& owner)
{
    kelStringVector names;
    for (kelValue* parameter : owner.getParameters())
        names.push_back(parameter->getName());
    return names;
}

} // namespace LifeCycleWorld
