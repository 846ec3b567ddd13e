// A real model read from model-file text for the rule tests: a running site
// "A" with quantitative site traits, a species "Fish" with a quantitative
// trait "Size", helpers to write parameter elements and to add individuals.
#pragma once

#include "engine/core/constructablemodel.h"
#include "engine/core/modelaccess.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/population/individualimp.h"
#include "engine/parameters/parameterownerimp.h"
#include "toolkit/maths/random.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace RulesFixture {

using namespace Vantor;

// The model-file elements of a quantitative trait with its default value,
// and of a discrete trait with its states and its default (the first state
// unless named).
inline std::string quantTrait(const char* name, float value = 0.0f)
{
    return "<Trait><TraitName>" + std::string(name) +
           "</TraitName><QuantitativeTrait><DefaultValue>" + std::to_string(value) +
           "</DefaultValue></QuantitativeTrait></Trait>";
}

inline std::string discreteTrait(const char* name, const std::vector<std::string>& states,
                                 const char* defaultState = nullptr)
{
    std::string text = "<Trait><TraitName>" + std::string(name) + "</TraitName><DiscreteTrait>";
    for (const std::string& state : states)
        text += "<TraitState>" + state + "</TraitState>";
    return text + "<DefaultValue>" + (defaultState ? std::string(defaultState) : states.front()) +
           "</DefaultValue></DiscreteTrait></Trait>";
}

inline std::string siteTrait(const char* name, float value) { return quantTrait(name, value); }

inline std::string parameter(const char* name, const std::string& value)
{
    return "<Parameter><ParameterName>" + std::string(name) + "</ParameterName><ParameterValue>" +
           value + "</ParameterValue></Parameter>";
}

inline std::string siteTraitParameter(const char* name, const char* trait, const char* site = "A")
{
    return "<Parameter><ParameterName>" + std::string(name) +
           "</ParameterName><SiteTraitParameterValue><SiteName>" + site +
           "</SiteName><TraitName>" + trait + "</TraitName></SiteTraitParameterValue></Parameter>";
}

inline std::string speciesTraitParameter(const char* name, const char* trait)
{
    return "<Parameter><ParameterName>" + std::string(name) +
           "</ParameterName><SpeciesTraitParameterValue><SpeciesName>Fish</SpeciesName>"
           "<TraitName>" +
           trait + "</TraitName></SpeciesTraitParameterValue></Parameter>";
}

// The model text: site "A" holding siteContent after its traits, species
// "Fish" holding speciesContent.
inline std::string modelText(const std::string& siteContent, const std::string& speciesContent = "",
                             const char* integrator = "RungaKutta")
{
    return std::string("<FenwoldModel><ModelName>Pond</ModelName><IntegratorType>") + integrator +
           "</IntegratorType>"
           "<Site><SiteName>A</SiteName><SiteRect><MinPoint><X>0</X><Y>0</Y></MinPoint>"
           "<MaxPoint><X>10</X><Y>10</Y></MaxPoint></SiteRect><CellSize>1</CellSize>"
           "<Simulates>true</Simulates>" +
           siteTrait("Level", 0) + siteTrait("Other", 0) + siteTrait("Dead", 0) +
           "<Trait><TraitName>Weather</TraitName><DiscreteTrait><TraitState>dry</TraitState>"
           "<TraitState>wet</TraitState><TraitState>snow</TraitState><DefaultValue>dry</DefaultValue></DiscreteTrait></Trait>" +
           siteContent +
           "</Site><Species><SpeciesName>Fish</SpeciesName>"
           "<Trait><TraitName>Size</TraitName><QuantitativeTrait><TraitIsBounded>true"
           "</TraitIsBounded><TraitMinValue>0</TraitMinValue><TraitMaxValue>10</TraitMaxValue>"
           "<DefaultValue>1</DefaultValue></QuantitativeTrait></Trait>" +
           speciesContent + "</Species></FenwoldModel>";
}

struct TextModel {
    // Held through its constructable face, so that the tests built on this
    // fixture do not depend on the model class's header.
    std::unique_ptr<ConstructableModel> owned = makeModel();
    ConstructableModel& model = *owned;
    kelStringVector errors;
    bool loaded = false;

    explicit TextModel(const std::string& text)
    {
        std::unique_ptr<kelXMLElement> root(
            kelXMLElement::fromText(kelString(text.c_str()), false, false));
        loaded = root && model.loadModel(root.get(), "", &errors);
    }
    // Loads what another model wrote.
    explicit TextModel(kelXMLElement* root) { loaded = model.loadModel(root, "", &errors); }

    // The model class, for what only it offers (include its header).
    Model& whole() { return wholeModel(model); }
    ModelSiteImp* site() { return dynamic_cast<ModelSiteImp*>(model.getModelSite("A")); }
    SimulationSiteImp* running() { return site()->getSimulationSiteImp(); }
    Species* fish() { return model.getSpecies("Fish"); }
    Trait* siteTraitNamed(const char* name) { return site()->getTrait(name); }
    float value(const char* trait) { return running()->getQuantTraitValue(kelString(trait)); }
    void set(const char* trait, float v) { running()->setQuantTraitValue(kelString(trait), v); }
    size_t count() { return running()->getIndividuals(fish())->size(); }
    // n individuals of "Fish" whose "Size" is size(i).
    template <typename Size>
    void addFish(int n, Size size)
    {
        Trait* trait = fish()->getTrait("Size");
        for (int i = 0; i < n; ++i) {
            Individual* individual =
                running()->createIndividual(fish(), kelPosition(1.0f, 1.0f), false);
            static_cast<IndividualImp*>(individual)->setQuantTraitValue(trait, size(i));
        }
    }
    void addFish(int n)
    {
        addFish(n, [](int) { return 1.0f; });
    }
};

inline void setFloat(ParameterOwnerImp& owner, const char* name, float value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "float");
}

inline void setSpecies(ParameterOwnerImp& owner, const char* name, Species* species)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&species, "species");
}

// Each display name builds, through the population-rule factory, a rule of
// its row's class. Rule is PopulationRule (passed so this header needs no
// rule header).
template <typename Rule>
void expectFactoryBuilds(TextModel& m,
                         const std::vector<std::pair<const char*, const std::type_info*>>& rows)
{
    for (const auto& row : rows) {
        std::unique_ptr<Rule> rule(Rule::makePopulationRule(row.first, "n", &m.model, m.fish()));
        ASSERT_TRUE(rule) << row.first;
        EXPECT_EQ(typeid(*rule), *row.second) << row.first;
    }
}

inline std::string joined(const kelStringVector& texts)
{
    std::string out;
    for (const kelString& text : texts)
        out += std::string(text.constData()) + "; ";
    return out;
}

// One row of a table that edits a rule's text between runs: the text, the
// state the holder is given before the run and the one it holds after.
struct StateEdit {
    const char* text;
    const char* before;
    const char* after;
};

} // namespace RulesFixture
