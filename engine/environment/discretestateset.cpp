/*
 * Turns a list of state names into a table indexed by state number and answers questions about
 * cells from it. A question on the engine's own site passes through layerOf, which finds the
 * layer, then followStates, which rebuilds the table when isCurrent finds it stale, and last
 * positionOf, which reads the table. The cached layer and the table describe one site, environment
 * and list at a time, so an object asked in turn about two different lists rebuilds at every
 * change of list.
 */
#include "engine/environment/discretestateset.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"

#include <algorithm>

namespace Vantor {

namespace {

const char* const kNoLayerName = "MODEL ERROR";

// The first match counts: in the list A, B, A the name A gives 0. A name not in the list gives -1.
int positionIn(const kelStringVector& names, const kelString& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : int(found - names.begin());
}

bool listHas(const kelStringVector& names, const kelString& name)
{
    return positionIn(names, name) >= 0;
}

} // namespace

// The cheap tests come first, and the texts are compared by address, not by content. An equal text
// stored elsewhere costs a rebuild but does not change the answer.
bool DiscreteStateSet::isCurrent(DiscreteEnvironmentImp* states,
                                 const kelStringVector& names) const
{
    if (!mBuilt || states != mStates || names.size() != mNames.size())
        return false;
    if (states && states->getStateCount() != mStateCount)
        return false;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].constData() != mNames[i].constData())
            return false;
    }
    return true;
}

void DiscreteStateSet::rebuild(DiscreteEnvironmentImp* states, const kelStringVector& names)
{
    mBuilt = true;
    mStates = states;
    // Kept, so that the texts stay shared with the list and a write to the
    // list shows as new texts.
    mNames = names;
    // An index without a state reads as the empty name (so does every cell
    // of a layer without states).
    mNoStatePosition = positionIn(names, kelString());
    mNoLayerPosition = positionIn(names, kelString(kNoLayerName));
    mPositions.clear();
    mStateCount = states ? states->getStateCount() : 0;
    if (!states)
        return;
    for (const auto& [index, name] : states->getStatesByIndex()) {
        if (index < 0)
            continue;
        // Indexes may have gaps, and the slots in between answer as no state. With states 0 Water
        // and 2 Forest and the list Forest, Water, the table becomes 1, -1, 0.
        if (size_t(index) >= mPositions.size())
            mPositions.resize(size_t(index) + 1, mNoStatePosition);
        mPositions[size_t(index)] = positionIn(names, name);
    }
}

DiscreteGridEnvLayer* DiscreteStateSet::layerOf(SimulationSiteImp* site, Environment* environment)
{
    // A layer that was not found is remembered as null too, so the search is not repeated until
    // the site, its stamp or the environment changes. The site must not be null here.
    if (site != mSite || site->getGridLayersStamp() != mSiteStamp ||
        environment != mLayerEnvironment) {
        mSite = site;
        mSiteStamp = site->getGridLayersStamp();
        mLayerEnvironment = environment;
        mLayer = site->findDiscreteGridLayer(environment);
    }
    return mLayer;
}

DiscreteGridEnvLayer* DiscreteStateSet::currentLayer(SimulationSiteImp* site,
                                                    Environment* environment,
                                                    const kelStringVector& names)
{
    DiscreteGridEnvLayer* layer = site ? layerOf(site, environment) : nullptr;
    followStates(layer, names);
    return layer;
}

void DiscreteStateSet::followStates(DiscreteGridEnvLayer* layer, const kelStringVector& names)
{
    // The layer names its states by the environment it was made for.
    DiscreteEnvironmentImp* states = layer ? layer->getDiscreteEnvironment() : nullptr;
    // Runs for a null layer as well, because the position for no layer depends on the names and
    // has to follow them.
    if (!isCurrent(states, names))
        rebuild(states, names);
}

bool DiscreteStateSet::holdsOn(DiscreteGridEnvLayer* layer, const kelStringVector& names, float x,
                               float y)
{
    return positionOn(layer, names, x, y) >= 0;
}

int DiscreteStateSet::positionOn(DiscreteGridEnvLayer* layer, const kelStringVector& names,
                                 float x, float y)
{
    followStates(layer, names);
    return positionOf(layer->getValueAtPoint(x, y));
}

int DiscreteStateSet::positionOf(short state) const
{
    // The sign is tested before the cast, since a negative state would turn into a huge index. A
    // state past the end of the table counts as no state.
    return state >= 0 && size_t(state) < mPositions.size() ? mPositions[size_t(state)]
                                                            : mNoStatePosition;
}

bool DiscreteStateSet::holdsAt(SimulationSiteImp* site, Environment* environment,
                               const kelStringVector& names, float x, float y)
{
    DiscreteGridEnvLayer* layer = currentLayer(site, environment, names);
    return (layer ? positionOf(layer->getValueAtPoint(x, y)) : mNoLayerPosition) >= 0;
}

bool DiscreteStateSet::holdsAt(SimulationSite* site, Environment* environment,
                               const kelStringVector& names, float x, float y)
{
    // A site that is not the engine's leaves the cached layer and the table untouched; a null site
    // answers false.
    if (SimulationSiteImp* imp = site ? site->asSimulationSiteImp() : nullptr)
        return holdsAt(imp, environment, names, x, y);
    return site && listHas(names, site->getDiscreteEnvironmentValueAtPoint(environment, x, y));
}

bool DiscreteStateSet::holdsAtRowCol(SimulationSite* site, Environment* environment,
                                     const kelStringVector& names, int row, int column)
{
    SimulationSiteImp* imp = site ? site->asSimulationSiteImp() : nullptr;
    if (!imp)
        return site &&
               listHas(names, site->getDiscreteEnvironmentValueAtRowCol(environment, row, column));
    DiscreteGridEnvLayer* layer = currentLayer(imp, environment, names);
    return (layer ? positionOf(layer->getValueAtRowCol(row, column)) : mNoLayerPosition) >= 0;
}

} // namespace Vantor
