// QuantGridEnvLayer: the grid layer of a quantitative environment on one
// site; each cell holds a float, in a current and an initial grid of one
// shape (see DiscreteGridEnvLayer for the mapping of points to cells).
#pragma once

#include "engine/environment/gridenvlayer.h"
#include "engine/population/grid.h"

namespace Vantor {

class QuantEnvironmentImp;

class QuantGridEnvLayer : public GridEnvLayer
{
public:
    explicit QuantGridEnvLayer(QuantEnvironmentImp* environment);
    QuantGridEnvLayer(float originY, float originX, int rows, int cols, float cellSize,
                      QuantEnvironmentImp* environment);

    float getGridCellSize() override { return mCurrent.getCellSize(); }
    int getGridRowCount() override { return mCurrent.getRowCount(); }
    int getGridColCount() override { return mCurrent.getColumnCount(); }

    Grid<float>& getCurrentGrid() { return mCurrent; }
    Grid<float>& getInitialGrid() { return mInitial; }

    virtual void populateGrid(float value, bool alsoInitial);
    void setInitialFromCurrent();
    float getValueAtPoint(float x, float y) const;
    float getValueAtRowCol(int row, int col) const { return mCurrent[row][col]; }

private:
    Grid<float> mCurrent;
    Grid<float> mInitial;
};

} // namespace Vantor
