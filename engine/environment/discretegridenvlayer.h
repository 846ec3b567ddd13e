// DiscreteGridEnvLayer: the grid layer of a discrete environment on one site;
// each cell holds the 16-bit index of one of the environment's states (-1 for
// no state).
//
// This declares the operations the simulation site uses. The site reads and
// writes the two grids directly when it stores, loads and resets its data; the
// state-name queries and region fills belong to the environment subsystem,
// which implements them.
#pragma once

#include "engine/environment/gridenvlayer.h"
#include "engine/population/grid.h"
#include "toolkit/text/kelstring.h"

class kelPosition;
class kelRect;

namespace Vantor {

class DiscreteGridEnvLayer : public GridEnvLayer
{
public:
    using GridEnvLayer::GridEnvLayer;

    virtual Grid<short>& getCurrentGrid() = 0;
    virtual Grid<short>& getInitialGrid() = 0;
    // Every cell of the current grid (and with the flag of the initial grid).
    virtual void populateGrid(short stateIndex, bool alsoInitial) = 0;
    // The initial grid copied into the current grid.
    virtual void resetToInitial() = 0;
    // The state name of the cell ("" for an index without a state).
    virtual kelString getStringValueAtPoint(float x, float y) = 0;
    virtual kelString getStringValueAtRowCol(int row, int col) = 0;
    virtual float getAreaOfValue(kelString stateName) = 0;
    virtual void getExtentOfContiguousArea(float x, float y, float& width, float& height) = 0;
    virtual float getLengthOfEdge(float x, float y, kelPosition& end1, kelPosition& end2) = 0;
    virtual void setValueForRect(const kelRect& rect, short stateIndex, bool alsoInitial) = 0;
    virtual void setValueForCircle(const kelPosition& centre, float radius, short stateIndex,
                                   bool alsoInitial) = 0;
};

} // namespace Vantor
