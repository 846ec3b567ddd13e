// A small real model for the model-rule tests: named sites whose run-time
// sites are the test simulation sites, one species "Fish" with a discrete
// trait "Colour" (states given per test) and a quantitative trait "Marks",
// individuals whose trait values a test sets, and a model that sets an
// individual's discrete trait value when a rule asks (or refuses to).
#pragma once

#include "engine/core/model.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/population/traitcreationinfo.h"
#include "engine/population/traitownerimp.h"
#include "tests/engine/support/trait_infos.h"
#include "toolkit/maths/random.h"
#include "toolkit/values/kelvalue.h"
#include "tests/engine/support/model_doubles.h"

#include <memory>
#include <string>
#include <vector>

namespace ModelRuleDoubles {

using namespace Vantor;

class RuleModel : public Model
{
public:
    bool setIndivDiscreteTraitValue(SimulationSite*, Individual* individual, kelString traitName,
                                    kelString state) override
    {
        ++discreteSets;
        auto* imp = dynamic_cast<IndividualImp*>(individual);
        return !refuseTraitChanges && imp && imp->setDiscreteTraitValue(traitName, state);
    }

    int discreteSets = 0;
    bool refuseTraitChanges = false;
};

// A test species whose trait definitions live in a trait owner of its own.
class TraitedSpecies : public EngineDoubles::TestSpecies
{
public:
    using TestSpecies::TestSpecies;
    Trait* getTrait(kelString name) override { return traits.getTrait(name); }
    std::vector<Trait*> getAllTraits() override { return traits.getAllTraits(); }
    bool hasTrait(Trait* trait) override { return traits.hasTrait(trait); }

    TraitOwnerImp traits;
};

struct RuleWorld {
    // One site per name; the sites are made before the species' traits.
    explicit RuleWorld(const std::vector<std::string>& siteNames,
                       kelStringVector colourStates = {"A", "B"}, bool constructTree = false)
    {
        model.setConstructingTree(constructTree);
        for (const std::string& name : siteNames)
            model.addModelSite(new ModelDoubles::TestModelSiteImp(name.c_str(), true));
        model.addSpecies(species = new TraitedSpecies("Fish"));
        TraitCreationInfo colourInfo = TraitInfos::discrete("Colour", colourStates);
        colour = species->traits.addTrait(&colourInfo, -1);
        TraitCreationInfo marksInfo = quantitativeTraitInfo("Marks", 0);
        marks = species->traits.addTrait(&marksInfo, -1);
        model.createSimulationData(true);
    }

    SimulationData* data() { return model.getSimulationData(); }
    SimulationSiteImp* site(const char* name) { return data()->getSimulationSite(name); }

    // A new individual of Fish in the site, with Colour and Marks values.
    IndividualImp* addFish(const char* siteName, const char* colourState = "A")
    {
        SimulationSiteImp* s = site(siteName);
        IndividualImp* fish = s->createNewIndividual(species, kelPosition(1.f, 1.f),
                                                     GENDER_NONE, false);
        fish->addTraitValue(colour);
        fish->setDiscreteTraitValue(colour, colourState);
        fish->addTraitValue(marks);
        fish->setQuantTraitValue(marks, 0.f);
        return fish;
    }
    size_t count(const char* siteName)
    {
        SimulationSite::IndividualList* list = site(siteName)->getIndividuals(species);
        return list ? list->size() : 0;
    }
    void at(uint32_t timestep) { data()->setGlobalTimestep(timestep); }

    RuleModel model;
    TraitedSpecies* species = nullptr;
    Trait* colour = nullptr;
    Trait* marks = nullptr;
};

// Restarts the process-wide generator: a negative state rebuilds its
// shuffle table from the seed.
inline void seed(int32_t value)
{
    kelTools::sRandomState = -value;
}

// Sets a rule parameter from its text form; false when refused.
inline bool setText(ParameterOwnerImp& owner, const char* name, const kelString& text)
{
    kelValue* parameter = owner.getParameter(name);
    return parameter && parameter->setValue(&text, "string");
}

inline bool setInt(ParameterOwnerImp& owner, const char* name, int32_t value)
{
    kelValue* parameter = owner.getParameter(name);
    return parameter && parameter->setValue(&value, "int");
}

inline bool setFloat(ParameterOwnerImp& owner, const char* name, float value)
{
    kelValue* parameter = owner.getParameter(name);
    return parameter && parameter->setValue(&value, "float");
}

inline bool setBool(ParameterOwnerImp& owner, const char* name, bool value)
{
    kelValue* parameter = owner.getParameter(name);
    return parameter && parameter->setValue(&value, "bool");
}

} // namespace ModelRuleDoubles
