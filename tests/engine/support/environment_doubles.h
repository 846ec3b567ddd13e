// Stand-ins for an environment and its grid and object layers: enough to
// read, write, store and reset them.
#pragma once

#include "engine/core/environment.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantenvironmentimp.h"
#include "engine/environment/quantgridenvlayer.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/io/kelstreamable.h"

#include <map>
#include <stdexcept>

namespace EngineDoubles {

using namespace Vantor;

// Answers the three questions from its constructor's values and leaves the public fields for a
// test to change before a layer is built from it.
class TestEnvironment : public Environment
{
public:
    TestEnvironment(kelString name, VariableType kind, EnvironmentLayerType layer,
                    kelStringVector states = {})
        : states(std::move(states)), mName(std::move(name)), mKind(kind), mLayer(layer)
    {
    }
    kelString getName() override { return mName; }
    VariableType getEnvVariableType() override { return mKind; }
    EnvironmentLayerType getLayerType() override { return mLayer; }

    // A state's position here is the number a grid cell holds for it, so with states A and B a
    // cell of 1 reads as B. A discrete layer copies the list when it is built and does not see
    // later changes.
    kelStringVector states;
    // Index into states, not checked against its size; the test site fills a new discrete layer
    // with it.
    short defaultState = 0;
    float defaultValue = 0.5f;

private:
    kelString mName;
    VariableType mKind;
    EnvironmentLayerType mLayer;
};

// The real environment behind a double's layer: the double's states in their
// order, so that the layer's state names read as the double's.
struct MirroredEnvironment {
    explicit MirroredEnvironment(Environment* environment)
        : discrete(environment->getName(), LAYER_GRID, 1.0f),
          quant(environment->getName(), LAYER_GRID, 1.0f)
    {
        // Only a TestEnvironment has states to copy; for another kind of environment the discrete
        // mirror gets none added.
        if (auto* test = dynamic_cast<TestEnvironment*>(environment)) {
            for (const kelString& state : test->states)
                discrete.addState(state);
        }
    }
    DiscreteEnvironmentImp discrete;
    QuantEnvironmentImp quant;
};

// Grid layers over the real layers with a few answers fixed: enough to read,
// write, store and reset them.
class TestDiscreteGridLayer : private MirroredEnvironment, public DiscreteGridEnvLayer
{
public:
    // MirroredEnvironment has to stay the first base: bases are built in the order they are
    // declared, and the real layer is handed the address of discrete, which must exist by then.
    TestDiscreteGridLayer(TestEnvironment* environment, float originY, float originX, int rows,
                          int cols, float cellSize)
        : MirroredEnvironment(environment),
          DiscreteGridEnvLayer(originY, originX, rows, cols, cellSize, &discrete),
          current(getCurrentGrid()), initial(getInitialGrid()), mStates(environment->states)
    {
    }
    // Changes the initial grid only when asked. After populateGrid(0, true) and populateGrid(2,
    // false), resetToInitial brings back 0.
    void populateGrid(short index, bool alsoInitial) override
    {
        current.fill(index);
        if (alsoInitial)
            initial.fill(index);
    }
    // Since current is a reference, this copies the initial cells into the layer's own grid and
    // does not rebind anything.
    void resetToInitial() override { current = initial; }
    kelString getStringValueAtPoint(float x, float y) override
    {
        int row = 0, col = 0;
        // The grid takes y before x, the reverse of this method's own parameters.
        current.getRowColFromCoord(y, x, row, col);
        return getStringValueAtRowCol(row, col);
    }
    // Row and col must lie inside the grid, as they are not checked here.
    kelString getStringValueAtRowCol(int row, int col) override
    {
        const short index = current[row][col];
        // With two states, 1 gives the second, while -1 and 2 give an empty string.
        return index >= 0 && index < short(mStates.size()) ? mStates[size_t(index)] : kelString();
    }
    float getAreaOfValue(kelString) override { throw std::runtime_error("not measured here"); }
    // The same answer for every point; width and height differ, so a caller that swaps them shows.
    void getExtentOfContiguousArea(float, float, float& width, float& height) override
    {
        width = 1.0f;
        height = 2.0f;
    }
    // The two end positions are left as the caller passed them.
    float getLengthOfEdge(float, float, kelPosition&, kelPosition&) override { return 3.0f; }
    // Ignores the shape and the flag and marks cell 0,0 alone, enough to show which index arrived.
    // The initial grid stays as it was.
    void setValueForRect(const kelRect&, short index, bool) override { current[0][0] = index; }
    void setValueForCircle(const kelPosition&, float, short index, bool) override
    {
        current[0][0] = index;
    }

    Grid<short>& current;
    Grid<short>& initial;

private:
    kelStringVector mStates;
};

// Overrides nothing, so filling, resetting and reading are the real layer's work; it only opens
// the two grids to tests.
class TestQuantGridLayer : private MirroredEnvironment, public QuantGridEnvLayer
{
public:
    TestQuantGridLayer(Environment* environment, float originY, float originX, int rows,
                       int cols, float cellSize)
        : MirroredEnvironment(environment),
          QuantGridEnvLayer(originY, originX, rows, cols, cellSize, &quant),
          current(getCurrentGrid()), initial(getInitialGrid())
    {
    }

    Grid<float>& current;
    Grid<float>& initial;
};

// An object layer whose objects are id/value pairs.
class TestObjectLayer : public DiscreteObjectEnvLayer
{
public:
    explicit TestObjectLayer(Environment*) : DiscreteObjectEnvLayer(nullptr) {}

    std::vector<SpatialObject*> getSpatialObjects() override { return {}; }
    SpatialObject* getSpatialObject(kelString) override { return nullptr; }
    void removeAllObjects() override { objects.clear(); }
    // Writes the count, then id and value for each object in the map's id order, whatever order
    // they were added in. One object r1 with value river goes out as 1, r1, river.
    void storeObjects(kelStreamable* out) override
    {
        const int32_t count = int32_t(objects.size());
        out->writeLongs(&count, 1);
        for (const auto& object : objects) {
            out->writeString(object.first);
            out->writeString(object.second);
        }
    }
    // Adds to what is already held, replacing the value where an id repeats; call removeAllObjects
    // first for an exact copy of the stored set.
    bool loadObjects(kelStreamable* in) override
    {
        const int32_t count = in->readInt();
        for (int32_t i = 0; i < count; ++i) {
            // The id is read in a statement of its own, because in a single assignment the
            // right-hand side could be read from the stream first and swap id and value.
            const kelString id = in->readString();
            objects[id] = in->readString();
        }
        return true;
    }
    // The first value for an id wins: adding r1 as river and then r1 as road returns true, then
    // false, and keeps river. Positions, width and flags are dropped.
    bool addLineObject(kelString id, kelString value, kelPosition, kelPosition, float, bool, bool,
                       kelRect) override
    {
        if (objects.count(id))
            return false;
        objects[id] = value;
        return true;
    }

    std::map<kelString, kelString> objects;
};

} // namespace EngineDoubles
