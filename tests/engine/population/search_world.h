// The grid fixture of the individual-search tests: a 50 x 50 landscape
// whose individual grid has 5 x 5 cells of size 10, two species, and
// individuals placed at known points, each with one number and one state
// that every trait of it reads.
#pragma once

#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/discretetraitimp.h"
#include "engine/population/infogetter.h"
#include "engine/population/quanttraitimp.h"
#include "tests/engine/support/engine_doubles.h"
#include "toolkit/maths/random.h"
#include "toolkit/values/kelvalue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace SearchWorld {

using namespace Vantor;
using EngineDoubles::TestIndividual;
using EngineDoubles::TestSpecies;

class SearchIndividual : public TestIndividual
{
public:
    using TestIndividual::TestIndividual;
    // The trait argument is ignored, so a test that needs two different numbers has to use two
    // individuals.
    float getQuantTraitValue(Trait*) override { return value; }
    kelString getDiscreteTraitValue(Trait*) override { return state; }
    // The index of that text, as a published individual answers it.
    int getDiscreteStateIndex(Trait* trait) override
    {
        // Names the base class outright, so the index is worked out there and not by
        // TestIndividual.
        return TraitValueOwner::getDiscreteStateIndex(trait);
    }
    float value = 0.0f;
    kelString state;
};

using SearchSpecies = EngineDoubles::ListedTraitSpecies;

class SearchSite : public EngineDoubles::TestSimulationSite
{
public:
    using TestSimulationSite::TestSimulationSite;

protected:
    // Individuals created through the site come from here, which is what makes the downcast in
    // World::add valid.
    IndividualImp* makeIndividualObject(SpeciesImp* species, bool) override
    {
        return new SearchIndividual(species);
    }
};

class World
{
public:
    explicit World(EdgeType edge = EDGE_REFLECTING)
        : site(std::make_unique<SearchSite>(10.0f, &modelSite, 5, 5, edge))
    {
        kelTools::sRandomState = -41;
        // Both species list the same two trait objects, so one trait pointer serves for
        // individuals of either.
        fox.traits = {&size, &colour};
        hare.traits = {&size, &colour};
        model.species = {&fox, &hare};
        model.sites = {&modelSite};
    }

    SearchIndividual* add(SearchSpecies& species, float x, float y, float value = 0.0f,
                          kelString state = "")
    {
        auto* individual = static_cast<SearchIndividual*>(
            site->createNewIndividual(&species, kelPosition(x, y), GENDER_NONE, false));
        // Filled in after creation, because createNewIndividual takes neither a number nor a
        // state.
        individual->value = value;
        individual->state = std::move(state);
        return individual;
    }

    EngineDoubles::TestModelSite modelSite{"Meadow", kelRect(0.0f, 50.0f, 0.0f, 50.0f, true)};
    QuantTraitImp size{"Size", nullptr, false, false, 0.0f, 0.0f, 0.0f};
    DiscreteTraitImp colour{"Colour", nullptr, false, {"Red", "Grey"}, "Red"};
    SearchSpecies fox{"Fox"};
    SearchSpecies hare{"Hare"};
    EngineDoubles::TestModel model;
    // Last member, so it is destroyed before the model site, traits and species that it and its
    // individuals were given.
    std::unique_ptr<SearchSite> site;
};

template <typename Getter>
std::unique_ptr<Getter> make(const char* name = "Search")
{
    return std::make_unique<Getter>(name, "finder", nullptr);
}

// T is not checked against the type name; the caller has to keep the two in step.
template <typename T>
void set(InfoGetter& getter, const char* parameter, T value, const char* type)
{
    kelValue* found = getter.getParameter(parameter);
    // A fatal assertion leaves this helper but not the calling test, which goes on with the
    // parameter unset and the failure recorded.
    ASSERT_NE(found, nullptr) << parameter;
    found->setValue(&value, type);
}

// Taking a Species* converts a SearchSpecies* before set takes its address, so the stored pointer
// really is of the type named.
inline void setSpecies(InfoGetter& getter, Species* species)
{
    set(getter, "Species to search for", species, "species");
}

// Uses the same parameter name as setSpecies, for getters whose parameter holds a list.
inline void setSpeciesList(InfoGetter& getter, std::vector<Species*> species)
{
    set(getter, "Species to search for", species, "species vector");
}

} // namespace SearchWorld
