/*
 * Fills, copies and reads a pair of float grids built with the same origin, size and cell size;
 * point lookups read the current grid only.
 */
#include "engine/environment/quantgridenvlayer.h"

#include "engine/environment/quantenvironmentimp.h"

namespace Vantor {

QuantGridEnvLayer::QuantGridEnvLayer(QuantEnvironmentImp* environment)
    : GridEnvLayer(environment)
{
}

QuantGridEnvLayer::QuantGridEnvLayer(float originY, float originX, int rows, int cols,
                                     float cellSize, QuantEnvironmentImp* environment)
    : GridEnvLayer(environment), mCurrent(originY, originX, rows, cols, cellSize),
      mInitial(originY, originX, rows, cols, cellSize)
{
}

void QuantGridEnvLayer::populateGrid(float value, bool alsoInitial)
{
    // The test on the current grid stands for both.
    if (!mCurrent.hasData())
        return;
    mCurrent.fill(value);
    if (alsoInitial)
        mInitial.fill(value);
}

void QuantGridEnvLayer::setInitialFromCurrent()
{
    mInitial = mCurrent;
}

float QuantGridEnvLayer::getValueAtPoint(float x, float y) const
{
    int row = 0, col = 0;
    // Takes y before x, matching the row and column order of the results.
    mCurrent.getRowColFromCoord(y, x, row, col);
    return mCurrent[row][col];
}

} // namespace Vantor
