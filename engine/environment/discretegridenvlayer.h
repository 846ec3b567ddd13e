// DiscreteGridEnvLayer: the grid layer of a discrete environment on one site;
// each cell holds the 16-bit index of one of the environment's states (-1 for
// no state, read as the empty name).
//
// Two grids of one shape: the current grid, which rules and individuals read
// and change while the model runs, and the initial grid, the state a reset
// returns to. Points map to cells as Grid does (clamped on every edge), so an
// index derived from a point is always inside the grid. Cell indices given
// directly are not checked; callers pass indices inside the grid.
//
// The layer refers to its environment, which it does not own, for the state
// names. Used on the thread that steps the model; no locks.
#pragma once

#include "engine/environment/gridenvlayer.h"
#include "engine/population/grid.h"
#include "toolkit/text/kelstring.h"

#include <vector>

class kelPosition;
class kelRect;

namespace Vantor {

class DiscreteEnvironmentImp;

struct RowCol {
    int row;
    int col;
};

class DiscreteGridEnvLayer : public GridEnvLayer
{
public:
    explicit DiscreteGridEnvLayer(DiscreteEnvironmentImp* environment);
    DiscreteGridEnvLayer(float originY, float originX, int rows, int cols, float cellSize,
                         DiscreteEnvironmentImp* environment);

    float getGridCellSize() override { return mCurrent.getCellSize(); }
    int getGridRowCount() override { return mCurrent.getRowCount(); }
    int getGridColCount() override { return mCurrent.getColumnCount(); }

    Grid<short>& getCurrentGrid() { return mCurrent; }
    Grid<short>& getInitialGrid() { return mInitial; }
    DiscreteEnvironmentImp* getDiscreteEnvironment() const { return mStates; }

    void getRowColFromCoord(float y, float x, int& row, int& col) const
    {
        mCurrent.getRowColFromCoord(y, x, row, col);
    }
    float getXFromCol(int col) const { return mCurrent.getXFromCol(col); }
    float getYFromRow(int row) const { return mCurrent.getYFromRow(row); }

    // Every cell of the current grid (and with the flag of the initial grid);
    // nothing without storage.
    virtual void populateGrid(short stateIndex, bool alsoInitial);
    void setInitialFromCurrent();
    virtual void resetToInitial();

    short getValueAtPoint(float x, float y) const;
    short getValueAtRowCol(int row, int col) const { return mCurrent[row][col]; }
    short getInitialValueAtRowCol(int row, int col) const { return mInitial[row][col]; }
    void setValueAtPoint(float x, float y, short stateIndex, bool alsoInitial);
    void setValueAtRowCol(int row, int col, short stateIndex, bool alsoInitial);
    void setInitialValueAtRowCol(int row, int col, short stateIndex)
    {
        mInitial[row][col] = stateIndex;
    }
    // A cell beginning exactly on the rectangle's upper or right edge is
    // outside it; a rectangle with min above max, or wholly off the grid,
    // sets nothing.
    virtual void setValueForRect(const kelRect& rect, short stateIndex, bool alsoInitial);
    // The cells whose lower-left corner lies within the radius of the centre.
    virtual void setValueForCircle(const kelPosition& centre, float radius, short stateIndex,
                                   bool alsoInitial);

    // The state name of the cell ("" for an index without a state).
    virtual kelString getStringValueAtPoint(float x, float y);
    virtual kelString getStringValueAtRowCol(int row, int col);
    // A name that is no state is stored as -1.
    void setStringValueAtRowCol(int row, int col, const kelString& name, bool alsoInitial);
    void setStringValueAtPoint(float x, float y, const kelString& name, bool alsoInitial);
    void setStringValueForRect(const kelRect& rect, const kelString& name, bool alsoInitial);

    // Cells holding the name's index, times the cell's area.
    virtual float getAreaOfValue(kelString stateName);
    // The straight runs of the point's value through its cell (not a flood
    // fill), as a width and a height.
    virtual void getExtentOfContiguousArea(float x, float y, float& width, float& height);
    // The length (cell size x cells x 10) of the straight run of "Edge"
    // cells nearest the point, and its two ends; 0 with ends (0, 0) when
    // there is none.
    virtual float getLengthOfEdge(float x, float y, kelPosition& end1, kelPosition& end2);
    // Appends every current cell holding the name's index, row by row.
    void getRowColVecOfValue(const kelString& name, std::vector<RowCol>& out) const;

private:
    short indexOf(const kelString& name) const;

    DiscreteEnvironmentImp* mStates;
    Grid<short> mCurrent;
    Grid<short> mInitial;
};

} // namespace Vantor
