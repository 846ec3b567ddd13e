// Stand-ins for a model site and a simulation site whose individuals,
// layers and site-trait values are the population and environment doubles.
#pragma once

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "tests/engine/support/environment_doubles.h"
#include "tests/engine/support/population_doubles.h"
#include "toolkit/io/kelstreamable.h"

#include <stdexcept>
#include <vector>

namespace EngineDoubles {

using namespace Vantor;

// Finds traits through traitNamed, so an unknown name gives null and the first of two equal names
// wins.
class TestModelSite : public ModelSite
{
public:
    TestModelSite(kelString name, kelRect bounds) : mName(std::move(name)), mBounds(bounds) {}
    kelString getName() override { return mName; }
    kelRect getLandscapeBounds() override { return mBounds; }
    Trait* getTrait(kelString name) override { return traitNamed(traits, name); }

    // Borrowed pointers: the site never deletes them, so the test must keep the traits alive.
    std::vector<Trait*> traits;

private:
    kelString mName;
    kelRect mBounds;
};

// A simulation site whose individuals, layers and site-trait values are the
// doubles above.
class TestSimulationSite : public SimulationSiteImp
{
public:
    using SimulationSiteImp::SimulationSiteImp;

    void initializeTraitValues(IndividualImp*, SimulationSite*) override
    {
        // Counted before the possible throw, so a failed attempt is included.
        ++traitInitializations;
        if (failTraitInitialization)
            throw std::runtime_error("no initialiser");
    }
    // Writes the tag 't' and then the one float.
    void storeTraitValues(kelStreamable* out) override
    {
        out->writeChar('t');
        out->writeFloats(&siteValue, 1);
    }
    // Reads the float alone, so the stream must already be past the 't' that storeTraitValues
    // writes first.
    bool loadTraitValues(kelStreamable* in) override
    {
        siteValue = in->readFloat();
        return true;
    }
    void resolveIndividualTraitValues(SimulationSiteImp*) override { ++resolutions; }

    float siteValue = 0.0f;
    int traitInitializations = 0;
    int resolutions = 0;
    bool failTraitInitialization = false;

protected:
    // Both results are TestIndividuals, which TestSpecies relies on when it casts an individual
    // without a check to set its tag.
    IndividualImp* makeIndividualObject(SpeciesImp* species, bool isGamete) override
    {
        if (isGamete)
            return new TestGamete(species);
        return new TestIndividual(species);
    }
    GridEnvLayer* makeGridLayer(Environment* environment, float originY, float originX, int rows,
                                int cols, float cellSize) override
    {
        // Unchecked cast: environments given to this site must be TestEnvironments if they have a
        // grid layer.
        auto* env = static_cast<TestEnvironment*>(environment);
        if (env->getEnvVariableType() == VARIABLE_DISCRETE) {
            auto* layer = new TestDiscreteGridLayer(env, originY, originX, rows, cols, cellSize);
            // Fills the current and the initial grid alike, so a reset before any other change to
            // the initial grid returns to the default state.
            layer->populateGrid(env->defaultState, true);
            return layer;
        }
        // Every kind other than discrete ends up here, with 0.5 in the cells unless the test set
        // another default value.
        auto* layer = new TestQuantGridLayer(env, originY, originX, rows, cols, cellSize);
        layer->populateGrid(env->defaultValue, true);
        return layer;
    }
    // The layer starts with no objects, and the environment has no effect on it.
    ObjectEnvLayer* makeObjectLayer(Environment* environment) override
    {
        return new TestObjectLayer(environment);
    }
};

} // namespace EngineDoubles
