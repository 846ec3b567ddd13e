// The environment layers of a simulation site: one grid or object layer per
// environment, their current and initial values and the record of when each
// environment last changed.
#include "engine/core/simulationsiteimp.h"

#include "engine/core/environment.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantgridenvlayer.h"
#include "toolkit/base/changestamp.h"

namespace Vantor {

namespace {

// Returned as an ordinary text, not raised, by the two value queries when there is no discrete
// grid layer, or the cell lies outside it. Callers must compare against this text to tell a
// missing value from a real state.
const char* const kNoValue = "MODEL ERROR";
const char* const kEnvironmentError = "Error implementing environment";

// Runs a layer query and turns any standard exception from it into the one environment error, so
// callers have a single type and text to handle; the original message is dropped. The return type
// follows the query, so it serves queries that yield nothing as well as those that yield a value.
template <typename Query>
auto asEnvironmentError(Query query) -> decltype(query())
{
    try {
        return query();
    } catch (const std::exception&) {
        throw VantorException(kEnvironmentError);
    }
}

} // namespace

// Stamps the environment with the site's own time step, overwriting the earlier stamp. Grid and
// object layers share this one record per environment.
void SimulationSiteImp::recordEnvChange(Environment* environment)
{
    mLastEnvChange[environment] = mTimestep;
}

// To be called after every insertion into or removal from the grid layer map. A caller that kept a
// layer pointer compares stamps to learn that the pointer may be dangling.
void SimulationSiteImp::gridLayersChanged()
{
    mGridLayersStamp = kelTools::newChangeStamp();
}

bool SimulationSiteImp::createGridEnvLayer(float cellSize, Environment* environment, int rows,
                                           int columns)
{
    // False means only that a grid layer already exists, and that layer is left untouched. An
    // environment kind without a grid layer still answers true, with nothing stored.
    if (mGridLayers.count(environment))
        return false;
    GridEnvLayer* layer =
        makeGridLayer(environment, mBounds.min.y, mBounds.min.x, rows, columns, cellSize);
    if (layer) {
        mGridLayers[environment] = layer;
        gridLayersChanged();
        // A new discrete layer counts as a change at the current step; a quantitative one gets no
        // record here.
        if (dynamic_cast<DiscreteGridEnvLayer*>(layer))
            recordEnvChange(environment);
    }
    return true;
}

bool SimulationSiteImp::createObjectEnvLayer(Environment* environment)
{
    if (mObjectLayers.count(environment))
        return false;
    ObjectEnvLayer* layer = makeObjectLayer(environment);
    if (layer)
        mObjectLayers[environment] = layer;
    return true;
}

// Deletes both kinds of layer, since an environment may have an entry in either map. Each entry is
// erased right after its layer is deleted, so no lookup can return a freed pointer.
void SimulationSiteImp::removeEnvironmentLayers(Environment* environment)
{
    const auto grid = mGridLayers.find(environment);
    if (grid != mGridLayers.end()) {
        delete grid->second;
        mGridLayers.erase(grid);
        gridLayersChanged();
    }
    const auto object = mObjectLayers.find(environment);
    if (object != mObjectLayers.end()) {
        delete object->second;
        mObjectLayers.erase(object);
    }
    // With the record gone, the environment reads as changed again and its last change as step 0,
    // just as if it had never been recorded.
    mLastEnvChange.erase(environment);
}

// The lookup behind the discrete queries and setters: null covers both a missing layer and a
// quantitative one, so they answer with a default or do nothing instead of raising.
DiscreteGridEnvLayer* SimulationSiteImp::discreteLayerOf(Environment* environment) const
{
    const auto found = mGridLayers.find(environment);
    return found == mGridLayers.end() ? nullptr
                                      : dynamic_cast<DiscreteGridEnvLayer*>(found->second);
}

DiscreteGridEnvLayer* SimulationSiteImp::getDiscreteGridLayer(Environment* environment)
{
    const auto found = mGridLayers.find(environment);
    if (found == mGridLayers.end())
        throw VantorException(kEnvironmentError);
    // A layer of another kind gives null here, so callers must test the result even though a
    // missing layer raises.
    return dynamic_cast<DiscreteGridEnvLayer*>(found->second);
}

QuantGridEnvLayer* SimulationSiteImp::getQuantGridLayer(Environment* environment)
{
    const auto found = mGridLayers.find(environment);
    return found == mGridLayers.end() ? nullptr
                                      : dynamic_cast<QuantGridEnvLayer*>(found->second);
}

ObjectEnvLayer* SimulationSiteImp::getObjectLayer(Environment* environment)
{
    const auto found = mObjectLayers.find(environment);
    return found == mObjectLayers.end() ? nullptr : found->second;
}

bool SimulationSiteImp::environmentHasChangedSinceLastStep(Environment* environment)
{
    const auto found = mLastEnvChange.find(environment);
    // No record counts as changed, so a caller that caches environment data computes it at least
    // once.
    if (found == mLastEnvChange.end())
        return true;
    // A change made at step 7 is reported during steps 7 and 8 and no longer at step 9. The extra
    // step lets individuals that acted before the change still notice it on their next turn.
    return found->second == mTimestep || mTimestep == found->second + 1;
}

uint32_t SimulationSiteImp::getTimestepOfLastEnvChange(Environment* environment)
{
    const auto found = mLastEnvChange.find(environment);
    // 0 stands both for no record and for a change at step 0; the two can't be told apart here.
    return found == mLastEnvChange.end() ? 0 : found->second;
}

GridSpatialInfo SimulationSiteImp::getEnvironmentGridSpatialInfo(Environment* environment)
{
    GridSpatialInfo info;
    const auto found = mGridLayers.find(environment);
    if (found == mGridLayers.end())
        return info;
    // Read through the common grid layer type, so quantitative layers answer too. Without a layer
    // the info stays as default constructed.
    info.rowCount = found->second->getGridRowCount();
    info.columnCount = found->second->getGridColCount();
    info.cellSize = found->second->getGridCellSize();
    return info;
}

kelString SimulationSiteImp::getDiscreteEnvironmentValueAtPoint(Environment* environment,
                                                                float x, float y)
{
    DiscreteGridEnvLayer* layer = discreteLayerOf(environment);
    if (!layer)
        return kNoValue;
    return asEnvironmentError([&]() { return layer->getStringValueAtPoint(x, y); });
}

kelString SimulationSiteImp::getDiscreteEnvironmentValueAtRowCol(Environment* environment,
                                                                 int row, int col)
{
    DiscreteGridEnvLayer* layer = discreteLayerOf(environment);
    if (!layer)
        return kNoValue;
    // The stated return type lets the marker, a character pointer, and the layer's text leave the
    // lambda as one type. With 10 rows, rows 0 to 9 are read and row 10 gives the marker.
    return asEnvironmentError([&]() -> kelString {
        // A cell outside the grid has no value to read.
        if (row < 0 || col < 0 || row >= layer->getGridRowCount() ||
            col >= layer->getGridColCount())
            return kNoValue;
        return layer->getStringValueAtRowCol(row, col);
    });
}

float SimulationSiteImp::getDiscreteEnvironmentArea(Environment* environment, kelString state)
{
    DiscreteGridEnvLayer* layer = discreteLayerOf(environment);
    if (!layer)
        return 1e37f;
    return asEnvironmentError([&]() { return layer->getAreaOfValue(state); });
}

void SimulationSiteImp::getExtentOfContiguousArea(Environment* environment, float x, float y,
                                                  float& width, float& height, kelString& state)
{
    DiscreteGridEnvLayer* layer = discreteLayerOf(environment);
    // The state text keeps whatever the caller put in it; only the sizes are cleared.
    if (!layer) {
        width = 0.0f;
        height = 0.0f;
        return;
    }
    asEnvironmentError([&]() {
        layer->getExtentOfContiguousArea(x, y, width, height);
        state = layer->getStringValueAtPoint(x, y);
    });
}

float SimulationSiteImp::getLengthOfEdge(Environment* environment, float x, float y,
                                         kelPosition& end1, kelPosition& end2)
{
    DiscreteGridEnvLayer* layer = discreteLayerOf(environment);
    if (!layer)
        return 0.0f;
    return asEnvironmentError([&]() { return layer->getLengthOfEdge(x, y, end1, end2); });
}

std::vector<SpatialObject*> SimulationSiteImp::getEnvSpatialObjects(Environment* environment)
{
    ObjectEnvLayer* layer = getObjectLayer(environment);
    return layer ? layer->getSpatialObjects() : std::vector<SpatialObject*>();
}

SpatialObject* SimulationSiteImp::getEnvSpatialObject(Environment* environment, kelString id)
{
    ObjectEnvLayer* layer = getObjectLayer(environment);
    return layer ? layer->getSpatialObject(id) : nullptr;
}

void SimulationSiteImp::setDiscreteEnvValueAtPoint(Environment* environment, short stateIndex,
                                                   bool alsoInitial, float x, float y)
{
    DiscreteGridEnvLayer* layer = discreteLayerOf(environment);
    if (!layer)
        return;
    Grid<short>& current = layer->getCurrentGrid();
    // A grid without cells is left alone and no change is recorded.
    if (!current.hasData())
        return;
    int row = 0, col = 0;
    // The coordinates go in as y then x. The cell found in the current grid is also used for the
    // initial grid, which relies on both having the same shape.
    current.getRowColFromCoord(y, x, row, col);
    current[row][col] = stateIndex;
    Grid<short>& initial = layer->getInitialGrid();
    // Writing the initial grid too makes the value survive a reset, which copies the initial state
    // back; otherwise it lasts only until then.
    if (alsoInitial && initial.hasData())
        initial[row][col] = stateIndex;
    recordEnvChange(environment);
}

void SimulationSiteImp::setDiscreteEnvValueForRect(Environment* environment, kelRect rect,
                                                   short stateIndex, bool alsoInitial)
{
    DiscreteGridEnvLayer* layer = discreteLayerOf(environment);
    if (!layer)
        return;
    layer->setValueForRect(rect, stateIndex, alsoInitial);
    // Recorded for every call that reaches a layer, without comparing old and new values, so
    // rewriting the same state also counts as a change.
    recordEnvChange(environment);
}

void SimulationSiteImp::setDiscreteEnvValueForCircle(Environment* environment, float radius,
                                                     kelPosition centre, short stateIndex,
                                                     bool alsoInitial)
{
    DiscreteGridEnvLayer* layer = discreteLayerOf(environment);
    if (!layer)
        return;
    layer->setValueForCircle(centre, radius, stateIndex, alsoInitial);
    recordEnvChange(environment);
}

void SimulationSiteImp::setDiscreteEnvValueEverywhere(Environment* environment,
                                                      short stateIndex, bool alsoInitial)
{
    DiscreteGridEnvLayer* layer = discreteLayerOf(environment);
    if (!layer)
        return;
    layer->populateGrid(stateIndex, alsoInitial);
    recordEnvChange(environment);
}

bool SimulationSiteImp::addEnvLineObject(Environment* environment, kelString id,
                                         kelString value, kelPosition end1, kelPosition end2,
                                         float mass, bool translates, bool rotates,
                                         kelRect bounds)
{
    // The cast gives null both for no object layer and for one that isn't discrete, and either way
    // nothing is added.
    auto* layer = dynamic_cast<DiscreteObjectEnvLayer*>(getObjectLayer(environment));
    if (!layer)
        return false;
    const bool added =
        layer->addLineObject(id, value, end1, end2, mass, translates, rotates, bounds);
    // A refused object leaves the record alone, so dependents aren't told of a change that didn't
    // happen.
    if (added)
        recordEnvChange(environment);
    return added;
}

void SimulationSiteImp::resetLayers()
{
    for (auto& entry : mGridLayers) {
        DiscreteGridEnvLayer* discrete = dynamic_cast<DiscreteGridEnvLayer*>(entry.second);
        if (!discrete)
            continue; // quantitative layers keep their current values
        discrete->resetToInitial();
        // The stamp is the site's time step at this moment. If the step went from 50 back to 0
        // only afterwards, the stamp of 50 would make the environment read as unchanged at step 0.
        recordEnvChange(entry.first);
    }
    // The object layers stay in place, emptied, so pointers to them remain valid while their
    // objects are gone.
    for (auto& entry : mObjectLayers)
        entry.second->removeAllObjects();
}

void SimulationSiteImp::deleteLayers()
{
    for (auto& entry : mGridLayers)
        delete entry.second;
    // The maps hold plain pointers, so they are cleared straight after the deletes; a second call
    // then finds nothing to delete twice.
    mGridLayers.clear();
    gridLayersChanged();
    for (auto& entry : mObjectLayers)
        delete entry.second;
    mObjectLayers.clear();
}

} // namespace Vantor
