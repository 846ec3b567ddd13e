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
// Queries append to the vector they are given and never clear it, and list
// the cells row by row, each in the order its individuals entered it.
//
// A cell is a run of entries, each an individual and a copy of its position,
// so that a query tests positions without reaching the individuals and
// allocates nothing. An individual knows its entry (its cell slot, and its
// cell by a hint the grid checks before trusting), so leaving a cell takes
// constant time: the entry becomes a hole, skipped by every query, and the
// cell closes its holes up, in order, once they are more than half its
// entries. An individual is entered once; one that was not
// entered through this grid is looked for in its cell, and nothing changes
// when it is not there.
//
// The runs of all cells share one block, first laid out row by row. A cell
// that outgrows its run moves to a larger one: a run of that length another
// cell left, or else one at the block's end (a run that ends the block just
// grows). When the block has no room left, the runs are closed up where they
// lie, in block order, over the runs no cell holds, once those are a quarter
// of the block; otherwise the block grows with its entries kept in place. A
// lay-out thus copies nothing into fresh memory, and cells, which grow
// through the same run lengths, mostly reuse the runs others left. Slots
// count from a run's start, so no move changes them.
#pragma once

#include "engine/population/grid.h"
#include "engine/population/largepages.h"
#include "engine/population/prefetch.h"
#include "toolkit/geometry/kelposition.h"

#include <cstdint>
#include <vector>

class kelRect;

namespace Vantor {

class IndividualImp;
class Species;

class IndividualGrid
{
public:
    IndividualGrid() = default;
    IndividualGrid(const IndividualGrid&) = delete;
    IndividualGrid& operator=(const IndividualGrid&) = delete;
    virtual ~IndividualGrid();

    // An individual and the copy of its position that the grid holds.
    struct Placed
    {
        IndividualImp* individual;
        float x;
        float y;
    };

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
    // The same individuals, each with its position, read without reaching
    // the individual.
    void addPlacedInCell(int row, int col, std::vector<Placed>& out,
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

    // A cell, found once from a point for the operations that follow on it
    // (a prefetch, then an addition), so that each does not find it again.
    struct CellRef
    {
        int row = 0;
        int col = 0;
    };
    // The cell of the point, clamped into the grid (row and column 0 in a
    // grid without cells).
    CellRef cellRefOf(float x, float y) const
    {
        CellRef ref;
        if (!isEmpty())
            getCellOf(x, y, ref.row, ref.col);
        return ref;
    }

    // Appends the individual to the cell of the position and gives it that
    // position.
    virtual void addIndividual(IndividualImp* individual, const kelPosition& position);
    // The same where the caller found the position's cell already.
    void addIndividual(IndividualImp* individual, const kelPosition& position, CellRef cell);
    // Takes the individual's entry out of the cell that holds it (that of its
    // position) and leaves it unplaced at (1e37, 1e37).
    virtual void removeIndividual(IndividualImp* individual);
    // Inside one cell only the entry's position changes; into another cell the
    // individual leaves its cell and joins the end of the other.
    virtual void moveIndividual(IndividualImp* individual, const kelPosition& position);
    // The same for a point given by its coordinates: a step's moves build no
    // position object.
    void moveIndividualTo(IndividualImp* individual, float x, float y);

    // The memory of the cells' entries. Their block is mapped on its own,
    // so the heap's own figures leave it out.
    size_t getEntryBytes() const { return mStore.bytes(); }

    // The cell of a point, clamped into the grid.
    void getCellOf(const kelPosition& position, int& row, int& col) const
    {
        getCellOf(position.x, position.y, row, col);
    }
    void getCellOf(float x, float y, int& row, int& col) const
    {
        mGrid.getRowColFromCoord(y, x, row, col);
    }

    // Asks the processor to fetch an individual's entry from what the
    // individual says of it (its cell hint, position and slot), so that a
    // move or removal of it a little later finds it in the cache: in the cell
    // the hint names, else in that of the position.
    VANTOR_PREFETCH_HELPER void prefetchEntryOf(unsigned hint, float x, float y, int slot) const
    {
        if (isEmpty())
            return;
        const Cell* cell = hint < mHintedCells ? mGrid[0] + hint : cellAt(cellRefOf(x, y));
        // A slot the cell does not have (an individual in no grid, or one
        // cleared since) asks for the cell's first entry.
        prefetchToRead(mStore.at(cell->begin) + (slot >= 0 && slot < cell->size ? slot : 0));
    }
    // Asks for the record of the cell an individual's hint names (or that of
    // its position), so that finding its entry a little later does not wait
    // for the record: in a grid of many cells the records outgrow the cache.
    // Where they do, the records of the cells above and below are asked for
    // too: a move across a row reads the record of the cell it enters, which
    // lies a row's length away, while one along the row finds its neighbour
    // in the same line or the next.
    VANTOR_PREFETCH_HELPER void prefetchCellRecordOf(unsigned hint, float x, float y) const
    {
        if (isEmpty())
            return;
        const Cell* cell = hint < mHintedCells ? mGrid[0] + hint : cellAt(cellRefOf(x, y));
        prefetchToRead(cell);
        if (!mRecordsOutgrowCache)
            return;
        const size_t index = size_t(cell - mGrid[0]);
        const size_t columns = size_t(mGrid.getColumnCount());
        if (index >= columns)
            prefetchToRead(cell - columns);
        if (index + columns < mCellCount)
            prefetchToRead(cell + columns);
    }
    // Asks for the entry an addition to the cell would write, found from
    // the cell's record (a read, mostly of the cache: the records are few).
    // Its line lies anywhere in a large grid, and a store that misses holds
    // up every store after it: asked for early, it is there for the addition.
    VANTOR_PREFETCH_HELPER void prefetchCellEnd(CellRef ref) const
    {
        if (isEmpty())
            return;
        const Cell* cell = cellAt(ref);
        if (cell->size < cell->capacity)
            prefetchToWrite(entriesOf(*cell) + cell->size);
    }

    // Asks the processor to fetch the entries of the cell; nothing for a cell
    // outside the grid, nor while the entries fit in the cache.
    void prefetchCell(int row, int col) const
    {
        if (!entriesOutgrowCache() || row < 0 || col < 0 || row >= mGrid.getRowCount() ||
            col >= mGrid.getColumnCount())
            return;
        prefetchEntries(mGrid[row][col]);
    }

private:
    // A null individual marks a hole left by one that went away.
    using Entry = Placed;
    // The cell's run is entries [begin, begin + capacity) of the store, the
    // first size of them in use (holes included).
    struct Cell
    {
        int begin = 0;
        int size = 0;
        int capacity = 0;
        int holes = 0;
    };
    struct SpeciesCount
    {
        Species* species;
        int count;
    };

    // The one block of entries of every cell.
    class EntryStore
    {
    public:
        EntryStore() = default;
        EntryStore(const EntryStore&) = delete;
        EntryStore& operator=(const EntryStore&) = delete;
        ~EntryStore() { release(); }

        // No run taken, with room for capacity entries; the block is kept
        // (only ever growing) and what it holds stays where it is. Raises
        // std::bad_alloc.
        void allocate(size_t capacity);
        void release();
        Entry* at(int index) { return mEntries + index; }
        const Entry* at(int index) const { return mEntries + index; }
        size_t capacity() const { return mCapacity; }
        size_t bytes() const { return mCapacity * sizeof(Entry); }
        bool hasRoom(size_t count) const { return mCapacity - mUsed >= count; }
        // Takes count entries at the end; the caller has checked the room.
        int take(size_t count)
        {
            const size_t first = mUsed;
            mUsed += count;
            return int(first);
        }
        // A run of count entries that a cell left, if there is one.
        bool takeLeft(size_t count, int& begin)
        {
            if (count >= mLeft.size() || mLeft[count].empty())
                return false;
            begin = mLeft[count].back();
            mLeft[count].pop_back();
            return true;
        }
        // Keeps the run a cell left for another cell to take (one at the
        // block's end goes back to the room there); the longest runs are not
        // kept and stay unused until the next lay-out.
        void leave(int begin, size_t count);

    private:
        GrowingBlock mBlock;
        Entry* mEntries = nullptr;
        size_t mCapacity = 0;
        size_t mUsed = 0;
        // The starts of the runs left, by their length.
        std::vector<std::vector<int>> mLeft;
    };

    bool isEmpty() const { return !mGrid.hasData(); }
    const Cell* cellAt(CellRef ref) const { return mGrid[ref.row] + ref.col; }
    // The hint that names the cell in an individual (its index in the grid),
    // or none for a cell past what a hint can name.
    std::uint32_t hintFor(const Cell& cell) const;
    // Where an individual's entry is: the cell and the slot in it, -1 when
    // the cell does not list the individual.
    struct Held
    {
        Cell* cell;
        int slot;
    };
    // The cell the individual's hint names when that cell holds its entry at
    // its slot; else the cell of its position, searched for it.
    Held findHeld(const IndividualImp& individual);
    Entry* entriesOf(Cell& cell) { return mStore.at(cell.begin); }
    const Entry* entriesOf(const Cell& cell) const { return mStore.at(cell.begin); }
    static bool isOfSpecies(IndividualImp* individual, const std::vector<Species*>& species);
    // Null when every species with individuals in the grid is listed, so
    // that no entry needs the species test; otherwise the list.
    const std::vector<Species*>* speciesFilter(const std::vector<Species*>& species) const;
    void countSpecies(IndividualImp* individual, int change);
    // Whether the entries take more room than a processor's own caches hold,
    // so that a query's cells are worth asking for ahead (below, asking only
    // costs time); false for a grid without cells.
    bool entriesOutgrowCache() const;
    void prefetchEntries(const Cell& cell) const;
    void prefetchCells(int firstRow, int lastRow, int firstCol, int lastCol) const;
    // The individuals of the block, clamped into the grid, whose position
    // passes accept(x, y) and whose species passes the filter (any when null).
    template <typename Out, typename Accept>
    void addAccepted(int firstRow, int lastRow, int firstCol, int lastCol, std::vector<Out>& out,
                     const std::vector<Species*>* filter, Accept accept) const;
    template <typename Accept>
    void addAcceptedAround(float minX, float minY, float maxX, float maxY,
                           std::vector<IndividualImp*>& out,
                           const std::vector<Species*>& species, Accept accept) const;
    // Whether the cell's entry at the slot is the individual's.
    bool listsAt(const Cell& cell, int slot, const IndividualImp* individual) const
    {
        return slot >= 0 && slot < cell.size && entriesOf(cell)[slot].individual == individual;
    }
    int findEntry(const Cell& cell, const IndividualImp* individual) const;
    void enterCell(Cell& cell, IndividualImp* individual, float x, float y);
    // Gives the empty cell without a run the first run it grows to, if
    // another cell left one of that length.
    bool takeLeftRun(Cell& cell);
    // Empties the entry at the slot of the cell; false for slot -1 (no
    // entry to leave).
    bool leaveSlot(Cell& cell, int slot);
    void closeHoles(Cell& cell);
    // Gives the full cell a larger run.
    void growCell(Cell& cell);
    // Copies the cell's entries in use to where its new run starts.
    void copyEntries(const Cell& cell, Entry* to) const;
    // Makes room in the full block (closing up its unheld runs in place, or
    // growing it), then gives the full cell its larger run.
    void layOut(Cell& growing);

    Grid<Cell> mGrid;
    // How many cells a hint can name: those of the grid, up to the last
    // index below IndividualImp::kNoCellHint.
    unsigned mHintedCells = 0;
    size_t mCellCount = 0;
    // Whether the cells' records take more room than a processor's nearer
    // caches hold.
    bool mRecordsOutgrowCache = false;
    EntryStore mStore;
    // Individuals per species in the grid; species whose count fell to 0 stay.
    std::vector<SpeciesCount> mSpeciesCounts;
};

} // namespace Vantor
