#include "engine/population/individualgrid.h"

#include "engine/core/vantorexception.h"
#include "engine/population/individualimp.h"
#include "toolkit/geometry/kelrect.h"

#include <algorithm>
#include <new>

namespace Vantor {

IndividualGrid::~IndividualGrid() = default;

float IndividualGrid::getCellSize() const
{
    return mGrid.getCellSize();
}

int IndividualGrid::getRowCount() const
{
    return mGrid.getRowCount();
}

int IndividualGrid::getColumnCount() const
{
    return mGrid.getColumnCount();
}

float IndividualGrid::getOriginX() const
{
    return mGrid.getOriginX();
}

float IndividualGrid::getOriginY() const
{
    return mGrid.getOriginY();
}

void IndividualGrid::getCellOf(const kelPosition& position, int& row, int& col) const
{
    mGrid.getRowColFromCoord(position.y, position.x, row, col);
}

bool IndividualGrid::isOfSpecies(IndividualImp* individual, const std::vector<Species*>& species)
{
    Species* own = individual->getSpecies();
    return std::find(species.begin(), species.end(), own) != species.end();
}

void IndividualGrid::addIndividualsInCell(int row, int col, std::vector<IndividualImp*>& out,
                                          const std::vector<Species*>& species) const
{
    addIndividualsInCells(row, row, col, col, out, species);
}

void IndividualGrid::addIndividualsInCells(int firstRow, int lastRow, int firstCol, int lastCol,
                                           std::vector<IndividualImp*>& out,
                                           const std::vector<Species*>& species) const
{
    if (isEmpty())
        return;
    firstRow = std::max(firstRow, 0);
    firstCol = std::max(firstCol, 0);
    lastRow = std::min(lastRow, mGrid.getRowCount() - 1);
    lastCol = std::min(lastCol, mGrid.getColumnCount() - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            for (IndividualImp* individual : mGrid[row][col]) {
                if (isOfSpecies(individual, species))
                    out.push_back(individual);
            }
        }
    }
}

void IndividualGrid::getIndividualsInRect(const kelRect& rect, std::vector<IndividualImp*>& out,
                                          const std::vector<Species*>& species) const
{
    if (isEmpty())
        return;
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    mGrid.getRowColFromCoord(rect.min.y, rect.min.x, r0, c0);
    mGrid.getRowColFromCoord(rect.max.y, rect.max.x, r1, c1);

    // Cells strictly between the first and last row and column lie wholly
    // inside the rectangle.
    if (r1 - r0 > 1 && c1 - c0 > 1)
        addIndividualsInCells(r0 + 1, r1 - 1, c0 + 1, c1 - 1, out, species);

    auto addTested = [&](int row, int col) {
        for (IndividualImp* individual : mGrid[row][col]) {
            if (!isOfSpecies(individual, species))
                continue;
            const kelPosition p = individual->getPosition();
            if (rect.contains(p))
                out.push_back(individual);
        }
    };
    for (int col = c0; col <= c1; ++col) {
        addTested(r0, col);
        if (r1 != r0)
            addTested(r1, col);
    }
    for (int row = r0 + 1; row <= r1 - 1; ++row) {
        addTested(row, c0);
        if (c1 != c0)
            addTested(row, c1);
    }
}

void IndividualGrid::collectCellsAround(float minX, float minY, float maxX, float maxY,
                                        std::vector<IndividualImp*>& out,
                                        const std::vector<Species*>& species) const
{
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    mGrid.getRowColFromCoord(minY, minX, r0, c0);
    mGrid.getRowColFromCoord(maxY, maxX, r1, c1);
    addIndividualsInCells(r0, r1, c0, c1, out, species);
}

void IndividualGrid::getIndividualsWithinDistance(const kelPosition& centre, float distance,
                                                  std::vector<IndividualImp*>& out,
                                                  const std::vector<Species*>& species) const
{
    std::vector<IndividualImp*> candidates;
    collectCellsAround(centre.x - distance, centre.y - distance, centre.x + distance,
                       centre.y + distance, candidates, species);
    const double limit = double(distance) * double(distance);
    for (IndividualImp* individual : candidates) {
        const kelPosition p = individual->getPosition();
        const double dx = double(p.x) - double(centre.x);
        const double dy = double(p.y) - double(centre.y);
        if (dx * dx + dy * dy < limit)
            out.push_back(individual);
    }
}

void IndividualGrid::getIndividualsNearSegment(const kelPosition& a, const kelPosition& b,
                                               float distance, std::vector<IndividualImp*>& out,
                                               const std::vector<Species*>& species) const
{
    std::vector<IndividualImp*> candidates;
    collectCellsAround(std::min(a.x, b.x) - distance, std::min(a.y, b.y) - distance,
                       std::max(a.x, b.x) + distance, std::max(a.y, b.y) + distance, candidates,
                       species);
    const float limit = distance * distance;
    for (IndividualImp* individual : candidates) {
        const kelPosition p = individual->getPosition();
        // A segment of no length is its end point (the segment distance of a
        // point pair would be a non-number).
        const float d2 = (a == b) ? float((double(p.x) - a.x) * (double(p.x) - a.x) +
                                          (double(p.y) - a.y) * (double(p.y) - a.y))
                                  : p.distanceSquaredToSegment(a, b);
        if (d2 < limit)
            out.push_back(individual);
    }
}

bool IndividualGrid::clear()
{
    if (isEmpty())
        return true;
    for (int row = 0; row < mGrid.getRowCount(); ++row) {
        for (int col = 0; col < mGrid.getColumnCount(); ++col)
            mGrid[row][col].clear();
    }
    return true;
}

void IndividualGrid::reset(float originY, float originX, int rows, int cols, float cellSize)
{
    try {
        clear();
        mGrid = Grid<Cell>(originY, originX, rows, cols, cellSize);
    } catch (const std::bad_alloc&) {
        throw VantorException("Error allocating memory");
    } catch (const std::exception&) {
        throw VantorException("Error resetting model");
    }
    if (!mGrid.hasData() && rows > 0 && cols > 0)
        throw VantorException("Error allocating memory");
}

void IndividualGrid::addIndividual(IndividualImp* individual, const kelPosition& position)
{
    if (!isEmpty()) {
        int row = 0, col = 0;
        getCellOf(position, row, col);
        mGrid[row][col].push_back(individual);
    }
    individual->setPosition(position);
}

void IndividualGrid::removeIndividual(IndividualImp* individual)
{
    if (!isEmpty()) {
        int row = 0, col = 0;
        getCellOf(individual->getPosition(), row, col);
        Cell& cell = mGrid[row][col];
        cell.erase(std::remove(cell.begin(), cell.end(), individual), cell.end());
    }
    individual->setPosition(kelPosition(1e37f, 1e37f));
}

void IndividualGrid::moveIndividual(IndividualImp* individual, const kelPosition& position)
{
    if (!isEmpty()) {
        // A move inside one cell leaves the cell as it is.
        int fromRow = 0, fromCol = 0, toRow = 0, toCol = 0;
        getCellOf(individual->getPosition(), fromRow, fromCol);
        getCellOf(position, toRow, toCol);
        if (fromRow == toRow && fromCol == toCol) {
            individual->setPosition(position);
            return;
        }
    }
    removeIndividual(individual);
    addIndividual(individual, position);
}

} // namespace Vantor
