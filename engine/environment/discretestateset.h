// DiscreteStateSet: a list of state names of a discrete environment, turned
// into a test by state index, so that asking whether the cell under an
// individual holds one of the states reads one small number and compares no
// text.
//
// The answer is the one the names give: a cell holds a state of the list
// when its state's name is in the list (exact comparison); a cell without a
// state has the empty name, and a site without a discrete grid layer of the
// environment (or an environment that is none, or no environment) answers
// "MODEL ERROR", so lists naming those match them too.
//
// What the test is built from is looked at again on every question, cheaply:
// the site's grid layers (by the site's stamp) and the environment give the
// layer; the layer names its states (a pointer, and how many: states are
// only ever added); the list is known by the identity of its texts (a list
// that was written holds new texts, so a change is never missed). Anything
// else changed rebuilds the test once. One per rule; used on the thread that
// steps the model.
//
// A published site that is not the engine's own is asked for the state's
// name, as before: only the engine's site keeps its layers where the test
// can read them.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <vector>

namespace Vantor {

class DiscreteEnvironmentImp;
class DiscreteGridEnvLayer;
class Environment;
class SimulationSite;
class SimulationSiteImp;

class DiscreteStateSet
{
public:
    // Whether the state of the environment at (x, y) on the site is one of
    // the names.
    bool holdsAt(SimulationSiteImp* site, Environment* environment, const kelStringVector& names,
                 float x, float y);
    bool holdsAt(SimulationSite* site, Environment* environment, const kelStringVector& names,
                 float x, float y);
    // The same for the cell at (row, column) of the environment's grid.
    bool holdsAtRowCol(SimulationSite* site, Environment* environment,
                       const kelStringVector& names, int row, int column);
    // For a caller that needs the layer itself: the discrete grid layer of
    // the environment on the site (null for none), kept while the site's
    // layers hold; and the test at a point of a layer (not null).
    DiscreteGridEnvLayer* layerOf(SimulationSiteImp* site, Environment* environment);
    bool holdsOn(DiscreteGridEnvLayer* layer, const kelStringVector& names, float x, float y);
    // Where in the names the state at a point of a layer (not null) comes
    // first, or -1 when it is none of them.
    int positionOn(DiscreteGridEnvLayer* layer, const kelStringVector& names, float x, float y);

private:
    // The layer to read, after bringing the test up to date; null when the
    // site has none (the answer is then the one for no layer).
    DiscreteGridEnvLayer* currentLayer(SimulationSiteImp* site, Environment* environment,
                                       const kelStringVector& names);
    bool isCurrent(DiscreteEnvironmentImp* states, const kelStringVector& names) const;
    void rebuild(DiscreteEnvironmentImp* states, const kelStringVector& names);
    void followStates(DiscreteGridEnvLayer* layer, const kelStringVector& names);
    int positionOf(short state) const;

    // What the test was built from: the states the layer names, how many,
    // and the list.
    DiscreteEnvironmentImp* mStates = nullptr;
    size_t mStateCount = 0;
    kelStringVector mNames;
    bool mBuilt = false;
    // Per state index: where the state comes first in the list, or -1; and
    // the same for a cell without a known state and for a site without the
    // layer.
    std::vector<int> mPositions;
    int mNoStatePosition = -1;
    int mNoLayerPosition = -1;
    // The layer last found, for which environment, on which site and at
    // which of its stamps.
    SimulationSiteImp* mSite = nullptr;
    uint64_t mSiteStamp = 0;
    Environment* mLayerEnvironment = nullptr;
    DiscreteGridEnvLayer* mLayer = nullptr;
};

} // namespace Vantor
