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

IndividualGrid::Cell& IndividualGrid::cellOf(const kelPosition& position)
{
    int row = 0, col = 0;
    getCellOf(position, row, col);
    return mGrid[row][col];
}

bool IndividualGrid::isOfSpecies(IndividualImp* individual, const std::vector<Species*>& species)
{
    Species* own = individual->getSpecies();
    return std::find(species.begin(), species.end(), own) != species.end();
}

const std::vector<Species*>*
IndividualGrid::speciesFilter(const std::vector<Species*>& species) const
{
    for (const SpeciesCount& present : mSpeciesCounts) {
        if (present.count > 0 &&
            std::find(species.begin(), species.end(), present.species) == species.end())
            return &species;
    }
    return nullptr;
}

void IndividualGrid::countSpecies(IndividualImp* individual, int change)
{
    Species* species = individual->getSpecies();
    for (SpeciesCount& present : mSpeciesCounts) {
        if (present.species == species) {
            present.count += change;
            return;
        }
    }
    mSpeciesCounts.push_back({species, change});
}

void IndividualGrid::prefetchCells(int firstRow, int lastRow, int firstCol, int lastCol) const
{
    // Each cell's entries lie in a block of their own: asking for all of them
    // before reading any lets their fetches overlap instead of following one
    // another. The rows and columns are clamped by the caller's grid lookup.
    for (int row = firstRow; row <= lastRow; ++row) {
        const Cell* cells = mGrid[row];
        for (int col = firstCol; col <= lastCol; ++col)
            __builtin_prefetch(cells[col].entries.data());
    }
}

template <typename Accept>
void IndividualGrid::addAccepted(int firstRow, int lastRow, int firstCol, int lastCol,
                                 std::vector<IndividualImp*>& out,
                                 const std::vector<Species*>* filter, Accept accept) const
{
    firstRow = std::max(firstRow, 0);
    firstCol = std::max(firstCol, 0);
    lastRow = std::min(lastRow, mGrid.getRowCount() - 1);
    lastCol = std::min(lastCol, mGrid.getColumnCount() - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        const Cell* cells = mGrid[row];
        for (int col = firstCol; col <= lastCol; ++col) {
            for (const Entry& entry : cells[col].entries) {
                if (entry.individual && accept(entry.x, entry.y) &&
                    (!filter || isOfSpecies(entry.individual, *filter)))
                    out.push_back(entry.individual);
            }
        }
    }
}

template <typename Accept>
void IndividualGrid::addAcceptedAround(float minX, float minY, float maxX, float maxY,
                                       std::vector<IndividualImp*>& out,
                                       const std::vector<Species*>& species, Accept accept) const
{
    if (isEmpty())
        return;
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    mGrid.getRowColFromCoord(minY, minX, r0, c0);
    mGrid.getRowColFromCoord(maxY, maxX, r1, c1);
    prefetchCells(r0, r1, c0, c1);
    addAccepted(r0, r1, c0, c1, out, speciesFilter(species), accept);
}

namespace {

bool anywhere(float, float)
{
    return true;
}

} // namespace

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
    prefetchCells(std::max(firstRow, 0), std::min(lastRow, mGrid.getRowCount() - 1),
                  std::max(firstCol, 0), std::min(lastCol, mGrid.getColumnCount() - 1));
    addAccepted(firstRow, lastRow, firstCol, lastCol, out, speciesFilter(species), anywhere);
}

void IndividualGrid::getIndividualsInRect(const kelRect& rect, std::vector<IndividualImp*>& out,
                                          const std::vector<Species*>& species) const
{
    if (isEmpty())
        return;
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    mGrid.getRowColFromCoord(rect.min.y, rect.min.x, r0, c0);
    mGrid.getRowColFromCoord(rect.max.y, rect.max.x, r1, c1);
    prefetchCells(r0, r1, c0, c1);
    const std::vector<Species*>* filter = speciesFilter(species);

    // Cells strictly between the first and last row and column lie wholly
    // inside the rectangle.
    if (r1 - r0 > 1 && c1 - c0 > 1)
        addAccepted(r0 + 1, r1 - 1, c0 + 1, c1 - 1, out, filter, anywhere);

    auto inside = [&rect](float x, float y) { return rect.contains(x, y); };
    auto addTested = [&](int row, int col) { addAccepted(row, row, col, col, out, filter, inside); };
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

void IndividualGrid::getIndividualsWithinDistance(const kelPosition& centre, float distance,
                                                  std::vector<IndividualImp*>& out,
                                                  const std::vector<Species*>& species) const
{
    const double limit = double(distance) * double(distance);
    addAcceptedAround(centre.x - distance, centre.y - distance, centre.x + distance,
                      centre.y + distance, out, species, [&centre, limit](float x, float y) {
                          const double dx = double(x) - double(centre.x);
                          const double dy = double(y) - double(centre.y);
                          return dx * dx + dy * dy < limit;
                      });
}

void IndividualGrid::getIndividualsNearSegment(const kelPosition& a, const kelPosition& b,
                                               float distance, std::vector<IndividualImp*>& out,
                                               const std::vector<Species*>& species) const
{
    const float limit = distance * distance;
    const bool point = a == b;
    addAcceptedAround(std::min(a.x, b.x) - distance, std::min(a.y, b.y) - distance,
                      std::max(a.x, b.x) + distance, std::max(a.y, b.y) + distance, out, species,
                      [&a, &b, limit, point](float x, float y) {
                          // A segment of no length is its end point (the
                          // segment distance of a point pair would be a
                          // non-number).
                          const float d2 =
                              point ? float((double(x) - a.x) * (double(x) - a.x) +
                                            (double(y) - a.y) * (double(y) - a.y))
                                    : kelPosition(x, y).distanceSquaredToSegment(a, b);
                          return d2 < limit;
                      });
}

bool IndividualGrid::clear()
{
    mSpeciesCounts.clear();
    if (isEmpty())
        return true;
    for (int row = 0; row < mGrid.getRowCount(); ++row) {
        for (int col = 0; col < mGrid.getColumnCount(); ++col) {
            mGrid[row][col].entries.clear();
            mGrid[row][col].holes = 0;
        }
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

int IndividualGrid::findEntry(const Cell& cell, IndividualImp* individual)
{
    // The slot is trusted only when it holds the individual: one that was not
    // entered here, or whose grid was cleared since, may carry any slot.
    const int slot = individual->getCellSlot();
    const std::vector<Entry>& entries = cell.entries;
    if (slot >= 0 && size_t(slot) < entries.size() && entries[size_t(slot)].individual == individual)
        return slot;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].individual == individual)
            return int(i);
    }
    return -1;
}

void IndividualGrid::enterCell(Cell& cell, IndividualImp* individual, const kelPosition& position)
{
    individual->setCellSlot(int(cell.entries.size()));
    cell.entries.push_back({individual, position.x, position.y});
}

bool IndividualGrid::leaveCell(Cell& cell, IndividualImp* individual)
{
    const int slot = findEntry(cell, individual);
    if (slot < 0)
        return false;
    std::vector<Entry>& entries = cell.entries;
    entries[size_t(slot)].individual = nullptr;
    ++cell.holes;
    // Holes at the end go at once (each only once, so constant time on
    // average); a cell whose last individual left is empty again.
    while (!entries.empty() && !entries.back().individual) {
        entries.pop_back();
        --cell.holes;
    }
    // Closing up costs one step per entry, fewer than twice the holes, each
    // made by one removal since the last closing up: constant time per
    // removal on average. It keeps the holes at most half the entries, so a
    // query reads at most two entries per individual.
    if (cell.holes * 2 > int(entries.size()))
        closeHoles(cell);
    return true;
}

void IndividualGrid::closeHoles(Cell& cell)
{
    std::vector<Entry>& entries = cell.entries;
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry entry = entries[i];
        if (!entry.individual)
            continue;
        if (kept != i) {
            entries[kept] = entry;
            entry.individual->setCellSlot(int(kept));
        }
        ++kept;
    }
    entries.resize(kept);
    cell.holes = 0;
}

void IndividualGrid::addIndividual(IndividualImp* individual, const kelPosition& position)
{
    if (!isEmpty()) {
        enterCell(cellOf(position), individual, position);
        countSpecies(individual, 1);
    }
    individual->setPosition(position);
}

void IndividualGrid::removeIndividual(IndividualImp* individual)
{
    if (!isEmpty() && leaveCell(cellOf(individual->getPosition()), individual))
        countSpecies(individual, -1);
    individual->setCellSlot(-1);
    individual->setPosition(kelPosition(1e37f, 1e37f));
}

void IndividualGrid::moveIndividual(IndividualImp* individual, const kelPosition& position)
{
    if (!isEmpty()) {
        int fromRow = 0, fromCol = 0, toRow = 0, toCol = 0;
        getCellOf(individual->getPosition(), fromRow, fromCol);
        getCellOf(position, toRow, toCol);
        Cell& to = mGrid[toRow][toCol];
        if (fromRow == toRow && fromCol == toCol) {
            const int slot = findEntry(to, individual);
            if (slot >= 0) {
                to.entries[size_t(slot)].x = position.x;
                to.entries[size_t(slot)].y = position.y;
            }
        } else {
            // One that had no entry is entered, as an addition would.
            if (!leaveCell(mGrid[fromRow][fromCol], individual))
                countSpecies(individual, 1);
            enterCell(to, individual, position);
        }
    }
    individual->setPosition(position);
}

} // namespace Vantor
