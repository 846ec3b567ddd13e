// A real model for the environment statistics tests: one running site "A"
// (a landscape of a chosen size, cells of 1) with species "Fish", a discrete
// grid environment "Cover" whose layer measures the area of its states, a
// quantitative object environment "Patches" whose objects carry numbers, and
// the discrete object environment of the statistics world. Individuals are
// handed to the statistics as explicit sets.
#pragma once

#include "engine/environment/quantenvironmentimp.h"
#include "engine/environment/quantspatialobject.h"
#include "tests/engine/parameters/stat_world.h"

#include <memory>
#include <utility>
#include <vector>

namespace EnvStatTests {

using namespace Vantor;
using namespace StatTests;

// A discrete grid layer that measures a state's area from its cells.
class MeasuredGridLayer : public EngineDoubles::TestDiscreteGridLayer
{
public:
    using TestDiscreteGridLayer::TestDiscreteGridLayer;
    float getAreaOfValue(kelString state) override
    {
        int cells = 0;
        for (int row = 0; row < getGridRowCount(); ++row) {
            for (int col = 0; col < getGridColCount(); ++col) {
                if (getStringValueAtRowCol(row, col) == state)
                    ++cells;
            }
        }
        return float(cells) * getGridCellSize() * getGridCellSize();
    }
    // Rows [from, to) in the state of that index.
    void setRows(int from, int to, short index)
    {
        for (int row = from; row < to; ++row) {
            for (int col = 0; col < getGridColCount(); ++col)
                current[row][col] = index;
        }
    }
};

using NumberedObjectLayer = QuantObjectEnvLayer;

class EnvSimulationSite : public StatSimulationSite
{
public:
    using StatSimulationSite::StatSimulationSite;

protected:
    GridEnvLayer* makeGridLayer(Environment* environment, float originY, float originX, int rows,
                                int cols, float cellSize) override
    {
        auto* env = static_cast<EngineDoubles::TestEnvironment*>(environment);
        if (env->getEnvVariableType() != VARIABLE_DISCRETE)
            return StatSimulationSite::makeGridLayer(environment, originY, originX, rows, cols,
                                                     cellSize);
        auto* layer = new MeasuredGridLayer(env, originY, originX, rows, cols, cellSize);
        layer->populateGrid(env->defaultState, true);
        return layer;
    }
};

class EnvSiteImp : public ModelSiteImp
{
public:
    EnvSiteImp(kelString name, kelRect* bounds)
        : ModelSiteImp(std::move(name), true, bounds, true, 1.0f, 1, 1.0f)
    {
    }

protected:
    SimulationSiteImp* makeSimulationSite(float cellSize, int rows, int columns,
                                          EdgeType edgeType) override
    {
        return new EnvSimulationSite(cellSize, this, rows, columns, edgeType);
    }
};

// An individual with a place and one value for every trait.
class Walker : public Individual
{
public:
    Walker(float x, float y, float value = 1.0f) : mAt(x, y), mValue(value) {}
    kelPosition getPosition() override { return mAt; }
    float getQuantTraitValue(Trait*) override { return mValue; }

private:
    kelPosition mAt;
    float mValue;
};

struct Walkers
{
    void add(float x, float y, float value = 1.0f)
    {
        owned.emplace_back(new Walker(x, y, value));
        all.push_back(owned.back().get());
    }
    std::vector<std::unique_ptr<Walker>> owned;
    std::vector<Individual*> all;
};

struct EnvWorld
{
    // A landscape from (0, 0) to (width, height).
    explicit EnvWorld(float width = 10.0f, float height = 10.0f) : bounds(0.0f, width, 0.0f, height, true)
    {
        full.addModelSite(a = new EnvSiteImp("A", &bounds));
        full.addSpecies(fish = new EngineDoubles::TestSpecies("Fish"));
        full.addSpecies(frog = new EngineDoubles::TestSpecies("Frog"));
        full.createSimulationData(true);
    }

    SimulationSiteImp* running() { return a->getSimulationSiteImp(); }

    // The layer of "Cover" at the site, rows x columns cells of that size,
    // all in the first state; made on first use.
    MeasuredGridLayer* cover(int rows = 10, int columns = 10, float cellSize = 1.0f)
    {
        running()->createGridEnvLayer(cellSize, &coverEnv, rows, columns);
        return static_cast<MeasuredGridLayer*>(running()->getDiscreteGridLayer(&coverEnv));
    }
    NumberedObjectLayer* patchLayer()
    {
        running()->createObjectEnvLayer(&patches);
        return static_cast<NumberedObjectLayer*>(running()->getObjectLayer(&patches));
    }
    void addPatch(kelString id, float value)
    {
        auto* circle = new kelMovingCircle(1.0f, 1.0f, kelPosition(1.0f, 1.0f), kelRect());
        patchLayer()->addSpatialObject(new QuantSpatialObject(circle, std::move(id), value));
    }
    // The layer of "Quadrats" at the site, made on first use.
    StatObjectLayer* quadratLayer()
    {
        running()->createObjectEnvLayer(&quadrats);
        return static_cast<StatObjectLayer*>(running()->getObjectLayer(&quadrats));
    }
    void addQuadrat(kelString id, kelProjectile* shape)
    {
        quadratLayer()->addSpatialObject(new SpatialObject(shape, std::move(id)));
    }
    void addCircle(kelString id, float x, float y, float radius)
    {
        auto* circle = new kelMovingCircle(radius, 1.0f, kelPosition(x, y), kelRect());
        circle->setPosition(kelPosition(x, y));
        addQuadrat(std::move(id), circle);
    }

    // One statistic of the site and species, its "Environment" (when it has
    // one) set to env.
    std::unique_ptr<ModelStat> stat(const char* id, Environment* env)
    {
        auto made = makeStat(id, &model);
        made->setSite(a);
        made->setSpecies(fish);
        if (kelValue* environment = made->getParameter("Environment"))
            environment->setValue(&env, "environment");
        return made;
    }

    kelRect bounds;
    EngineDoubles::TestEnvironment coverEnv{"Cover", VARIABLE_DISCRETE, LAYER_GRID,
                                            {"sand", "grass", "water"}};
    QuantEnvironmentImp patches{"Patches", LAYER_OBJECT, 1.0f};
    DiscreteEnvironmentImp quadrats{"Quadrats", LAYER_OBJECT, 1.0f};
    EngineDoubles::OwnedModel full;
    VisibleModel& model = full.visible();
    EnvSiteImp* a = nullptr;
    EngineDoubles::TestSpecies* fish = nullptr;
    EngineDoubles::TestSpecies* frog = nullptr;
};

inline void setStates(ModelStat& stat, const char* name, const kelStringVector& states)
{
    stat.getParameter(name)->setValue(&states, "string vector");
}

} // namespace EnvStatTests
