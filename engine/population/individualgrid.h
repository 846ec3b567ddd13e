// IndividualGrid: the bucket grid of a simulation site's individuals, of every
// species, by position.
//
// Rules, getters and searches ask it for the individuals of given species in a
// rectangle, within a distance of a point, near a segment or in a block of
// cells, without scanning the whole population; a query touches only the
// cells its area covers. The grid holds references, not individuals: the site
// owns them. While an individual is in a grid its position changes only
// through moveIndividual, so it is always listed in the cell of its position.
//
// Every cell index is clamped into the grid: a position outside the landscape
// lies in the nearest edge cell, and a block of cells reaching past an edge is
// cut at it. The grid never wraps around; searches that wrap are the site's.
// Queries append to the vector they are given and never clear it.
#pragma once

#include "engine/population/grid.h"
#include "toolkit/geometry/kelposition.h"

#include <vector>

class kelRect;

namespace Vantor {

class IndividualImp;
class Species;

class IndividualGrid
{
public:
    using Cell = std::vector<IndividualImp*>;

    IndividualGrid() = default;
    IndividualGrid(const IndividualGrid&) = delete;
    IndividualGrid& operator=(const IndividualGrid&) = delete;
    virtual ~IndividualGrid();

    virtual float getCellSize() const;
    virtual int getRowCount() const;
    virtual int getColumnCount() const;
    virtual float getOriginX() const;
    virtual float getOriginY() const;

    // Individuals of the species inside the closed rectangle.
    virtual void getIndividualsInRect(const kelRect& rect, std::vector<IndividualImp*>& out,
                                      const std::vector<Species*>& species) const;
    // Individuals of the species in the cells of the block, row by row; no
    // position test. A range whose low end lies above its high end is empty.
    virtual void addIndividualsInCells(int firstRow, int lastRow, int firstCol, int lastCol,
                                       std::vector<IndividualImp*>& out,
                                       const std::vector<Species*>& species) const;
    virtual void addIndividualsInCell(int row, int col, std::vector<IndividualImp*>& out,
                                      const std::vector<Species*>& species) const;
    // Individuals strictly closer than distance to the centre.
    virtual void getIndividualsWithinDistance(const kelPosition& centre, float distance,
                                              std::vector<IndividualImp*>& out,
                                              const std::vector<Species*>& species) const;
    // Individuals strictly closer than distance to the segment a-b.
    virtual void getIndividualsNearSegment(const kelPosition& a, const kelPosition& b,
                                           float distance, std::vector<IndividualImp*>& out,
                                           const std::vector<Species*>& species) const;

    // Empties every cell; true.
    virtual bool clear();
    // Empties and frees the cells, takes the new geometry and allocates empty
    // cells. Raises VantorException "Error allocating memory" when memory runs
    // out and "Error resetting model" on any other failure.
    virtual void reset(float originY, float originX, int rows, int cols, float cellSize);

    // Appends the individual to the cell of the position and gives it that
    // position.
    virtual void addIndividual(IndividualImp* individual, const kelPosition& position);
    // Takes every entry of the individual out of the cell of its position and
    // leaves it unplaced at (1e37, 1e37).
    virtual void removeIndividual(IndividualImp* individual);
    virtual void moveIndividual(IndividualImp* individual, const kelPosition& position);

    // The cell of a point, clamped into the grid.
    void getCellOf(const kelPosition& position, int& row, int& col) const;

private:
    bool isEmpty() const { return !mGrid.hasData(); }
    static bool isOfSpecies(IndividualImp* individual, const std::vector<Species*>& species);
    void collectCellsAround(float minX, float minY, float maxX, float maxY,
                            std::vector<IndividualImp*>& out,
                            const std::vector<Species*>& species) const;

    Grid<Cell> mGrid;
};

} // namespace Vantor
