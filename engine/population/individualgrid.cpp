#include "engine/population/individualgrid.h"

#include "engine/core/vantorexception.h"
#include "engine/population/individualimp.h"
#include "engine/population/largepages.h"
#include "toolkit/geometry/kelrect.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Vantor {

namespace {

// When the block grows, room for this share of the entries (and at least one
// entry per eight cells) is added at its end for cells that outgrow their
// runs.
size_t spareFor(size_t entries, size_t cells)
{
    return std::max(entries / 2, cells / 8) + 16;
}

// The run a full cell moves to (1, 2, 4, 7, 11, ... from none).
int grownRun(int capacity)
{
    return capacity + capacity / 2 + 1;
}

// The run a cell keeps at a lay-out. A cell keeps its run while it fills a
// quarter of it: the numbers of a cell rise and fall (and its holes count
// until it closes them up), and a run cut to the present count would soon
// move again. A cell that fills less is cut to a quarter more than it holds.
// Never more than the run it had, so that laying out in block order moves
// every run toward the block's start, over what is already laid out.
int runFor(int size, int capacity)
{
    if (size * 4 >= capacity)
        return capacity;
    return size + size / 4;
}

// Runs no cell holds are closed up once they are this share of the block's
// entries in use (one in four): fewer would lay out for little room won.
bool worthLayingOut(size_t unheld, size_t used)
{
    return unheld * 4 >= used;
}

// Where the block's last run taken ends: taking nothing answers it.
template <typename Store>
int blockEnd(Store& store)
{
    return store.take(0);
}

} // namespace

void IndividualGrid::EntryStore::allocate(size_t capacity)
{
    // The block is kept and only ever grows: what it holds stays where it is
    // (a lay-out moves the runs within it). It is mapped on its own and grows
    // in place, so that growing copies no entry into fresh memory, and the
    // room added is not touched until a run takes it.
    if (capacity > mCapacity || !mEntries) {
        const size_t entries = std::max<size_t>(capacity, 1);
        if (!mBlock.resize(entries * sizeof(Entry)))
            throw std::bad_alloc();
        mEntries = static_cast<Entry*>(mBlock.data());
        mCapacity = entries;
    }
    mUsed = 0;
    for (std::vector<int>& runs : mLeft)
        runs.clear();
}

void IndividualGrid::EntryStore::release()
{
    mBlock.release();
    mEntries = nullptr;
    mCapacity = 0;
    mUsed = 0;
    mLeft.clear();
}

inline void IndividualGrid::EntryStore::leave(int begin, size_t count)
{
    if (count == 0)
        return;
    // A run at the block's end goes back to the room there.
    if (size_t(begin) + count == mUsed) {
        mUsed -= count;
        return;
    }
    // Cells grow through the same run lengths, so a run one cell outgrew is
    // soon the run another grows into: taking it reuses memory in use
    // instead of touching the block's unused end (a page fault per page
    // there). Only the longest runs, which few cells reach, are not kept.
    const size_t longestKept = 4096;
    if (count > longestKept)
        return;
    if (mLeft.size() <= count)
        mLeft.resize(count + 1);
    mLeft[count].push_back(begin);
}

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

inline void IndividualGrid::countSpecies(IndividualImp* individual, int change)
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

bool IndividualGrid::entriesOutgrowCache() const
{
    // Well above the private caches of the processors this runs on.
    const size_t cachedBytes = size_t(1) << 20;
    return !isEmpty() && mStore.capacity() * sizeof(Entry) > cachedBytes;
}

void IndividualGrid::prefetchEntries(const Cell& cell) const
{
    const char* line = reinterpret_cast<const char*>(entriesOf(cell));
    const char* end = reinterpret_cast<const char*>(entriesOf(cell) + cell.size);
    for (; line < end; line += 64)
        prefetchToRead(line);
}

void IndividualGrid::prefetchCells(int firstRow, int lastRow, int firstCol, int lastCol) const
{
    // Asking for every line of the block's entries before reading any lets
    // their fetches overlap instead of following one another. The rows and
    // columns are clamped by the caller's grid lookup.
    if (!entriesOutgrowCache())
        return;
    for (int row = firstRow; row <= lastRow; ++row) {
        const Cell* cells = mGrid[row];
        for (int col = firstCol; col <= lastCol; ++col)
            prefetchEntries(cells[col]);
    }
}

namespace {

void appendEntry(std::vector<IndividualImp*>& out, const IndividualGrid::Placed& entry)
{
    out.push_back(entry.individual);
}

void appendEntry(std::vector<IndividualGrid::Placed>& out, const IndividualGrid::Placed& entry)
{
    out.push_back(entry);
}

} // namespace

template <typename Out, typename Accept>
void IndividualGrid::addAccepted(int firstRow, int lastRow, int firstCol, int lastCol,
                                 std::vector<Out>& out, const std::vector<Species*>* filter,
                                 Accept accept) const
{
    firstRow = std::max(firstRow, 0);
    firstCol = std::max(firstCol, 0);
    lastRow = std::min(lastRow, mGrid.getRowCount() - 1);
    lastCol = std::min(lastCol, mGrid.getColumnCount() - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        const Cell* cells = mGrid[row];
        for (int col = firstCol; col <= lastCol; ++col) {
            const Entry* entries = entriesOf(cells[col]);
            const Entry* end = entries + cells[col].size;
            for (const Entry* entry = entries; entry != end; ++entry) {
                if (entry->individual && accept(entry->x, entry->y) &&
                    (!filter || isOfSpecies(entry->individual, *filter)))
                    appendEntry(out, *entry);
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

void IndividualGrid::addPlacedInCell(int row, int col, std::vector<Placed>& out,
                                     const std::vector<Species*>& species) const
{
    if (isEmpty())
        return;
    addAccepted(row, row, col, col, out, speciesFilter(species), anywhere);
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
            // Each cell keeps its run for the individuals to come.
            mGrid[row][col].size = 0;
            mGrid[row][col].holes = 0;
        }
    }
    return true;
}

void IndividualGrid::reset(float originY, float originX, int rows, int cols, float cellSize)
{
    try {
        clear();
        mStore.release();
        mHintedCells = 0;
        mCellCount = 0;
        mRecordsOutgrowCache = false;
        mGrid = Grid<Cell>(originY, originX, rows, cols, cellSize);
        if (mGrid.hasData()) {
            mCellCount = size_t(rows) * size_t(cols);
            mHintedCells = unsigned(std::min<long long>(static_cast<long long>(rows) * cols,
                                                        IndividualImp::kNoCellHint));
            // Beyond a quarter of a megabyte the records share the nearer
            // caches with the individuals and their entries, and lose.
            mRecordsOutgrowCache = mCellCount * sizeof(Cell) > (size_t(1) << 18);
        }
    } catch (const std::bad_alloc&) {
        throw VantorException("Error allocating memory");
    } catch (const std::exception&) {
        throw VantorException("Error resetting model");
    }
    if (!mGrid.hasData() && rows > 0 && cols > 0)
        throw VantorException("Error allocating memory");
}

int IndividualGrid::findEntry(const Cell& cell, const IndividualImp* individual) const
{
    // The slot is trusted only when it holds the individual: one that was not
    // entered here, or whose grid was cleared since, may carry any slot.
    const int slot = individual->getCellSlot();
    if (listsAt(cell, slot, individual))
        return slot;
    const Entry* entries = entriesOf(cell);
    for (int i = 0; i < cell.size; ++i) {
        if (entries[i].individual == individual)
            return i;
    }
    return -1;
}

inline std::uint32_t IndividualGrid::hintFor(const Cell& cell) const
{
    const auto index = unsigned(&cell - mGrid[0]);
    return index < mHintedCells ? std::uint32_t(index) : IndividualImp::kNoCellHint;
}

inline IndividualGrid::Held IndividualGrid::findHeld(const IndividualImp& individual)
{
    const int slot = individual.getCellSlot();
    const unsigned hint = individual.getCellHint();
    if (hint < mHintedCells) {
        Cell& cell = mGrid[0][hint];
        if (listsAt(cell, slot, &individual))
            return {&cell, slot};
    }
    int row = 0, col = 0;
    getCellOf(individual.getX(), individual.getY(), row, col);
    Cell& cell = mGrid[row][col];
    return {&cell, findEntry(cell, &individual)};
}

inline bool IndividualGrid::takeLeftRun(Cell& cell)
{
    const int capacity = grownRun(0);
    int begin = 0;
    if (!mStore.takeLeft(size_t(capacity), begin))
        return false;
    cell.begin = begin;
    cell.capacity = capacity;
    return true;
}

inline void IndividualGrid::enterCell(Cell& cell, IndividualImp* individual, float x, float y)
{
    // Most cells of a sparse grid are empty, without a run: one that gets
    // an individual takes the shortest run another cell left, as growing
    // would, with nothing to copy into it.
    if (cell.size == cell.capacity && !(cell.capacity == 0 && takeLeftRun(cell)))
        growCell(cell);
    individual->setCellSlot(cell.size);
    individual->setCellHint(hintFor(cell));
    entriesOf(cell)[cell.size] = {individual, x, y};
    ++cell.size;
}

void IndividualGrid::growCell(Cell& cell)
{
    // The run grows by half (constant time per entry on average): where it
    // is when it ends the block, else into a run of that length another cell
    // left, or else at the block's end.
    const int capacity = grownRun(cell.capacity);
    const size_t more = size_t(capacity - cell.capacity);
    if (cell.capacity > 0 && cell.begin + cell.capacity == blockEnd(mStore) &&
        mStore.hasRoom(more)) {
        mStore.take(more);
        cell.capacity = capacity;
        return;
    }
    int begin = 0;
    if (!mStore.takeLeft(size_t(capacity), begin)) {
        if (!mStore.hasRoom(size_t(capacity))) {
            layOut(cell);
            return;
        }
        begin = mStore.take(size_t(capacity));
    }
    copyEntries(cell, mStore.at(begin));
    mStore.leave(cell.begin, size_t(cell.capacity));
    cell.begin = begin;
    cell.capacity = capacity;
}

void IndividualGrid::copyEntries(const Cell& cell, Entry* to) const
{
    if (cell.size > 0)
        std::memmove(to, entriesOf(cell), size_t(cell.size) * sizeof(Entry));
}

void IndividualGrid::layOut(Cell& growing)
{
    // The block is full. The runs no cell holds any more (those of cells
    // that moved to larger ones) are closed up where they lie, but only once
    // they make up a good share of the block, so that a lay-out wins room in
    // proportion to the entries it moves; otherwise the block grows, its
    // entries staying where they are. Either way nothing is copied into
    // fresh memory, and the cell that needs room then grows as usual.
    const int rows = mGrid.getRowCount(), cols = mGrid.getColumnCount();
    std::vector<Cell*> held;
    size_t heldEntries = 0, end = 0;
    for (int row = 0; row < rows; ++row) {
        Cell* cells = mGrid[row];
        for (int col = 0; col < cols; ++col) {
            if (cells[col].capacity == 0)
                continue;
            held.push_back(cells + col);
            heldEntries += size_t(cells[col].capacity);
            end = std::max(end, size_t(cells[col].begin) + size_t(cells[col].capacity));
        }
    }
    if (worthLayingOut(end - heldEntries, end)) {
        // In block order each run starts at or before where it was and after
        // the runs laid out before it, so moving it overwrites only entries
        // that have moved already.
        std::sort(held.begin(), held.end(),
                  [](const Cell* a, const Cell* b) { return a->begin < b->begin; });
        size_t next = 0;
        for (Cell* cell : held) {
            const int run = runFor(cell->size, cell->capacity);
            if (size_t(cell->begin) != next)
                copyEntries(*cell, mStore.at(int(next)));
            cell->begin = run > 0 ? int(next) : 0;
            cell->capacity = run;
            next += size_t(run);
        }
        end = next;
    }
    const size_t cellCount = size_t(rows) * size_t(cols);
    const size_t needed = end + size_t(grownRun(growing.capacity));
    size_t capacity = mStore.capacity();
    if (capacity < needed)
        capacity = std::max(capacity + capacity / 2, needed + spareFor(needed, cellCount));
    // The entries stay; the store forgets its runs and takes back those held.
    mStore.allocate(capacity);
    mStore.take(end);
    growCell(growing);
}

inline bool IndividualGrid::leaveSlot(Cell& cell, int slot)
{
    if (slot < 0)
        return false;
    Entry* entries = entriesOf(cell);
    entries[slot].individual = nullptr;
    ++cell.holes;
    // Holes at the end go at once (each only once, so constant time on
    // average); a cell whose last individual left is empty again. The last
    // entry is never a hole before this one was made, so only a hole made
    // there starts a run to take back: the far end of a long run is not
    // read for nothing.
    if (slot == cell.size - 1) {
        while (cell.size > 0 && !entries[cell.size - 1].individual) {
            --cell.size;
            --cell.holes;
        }
    }
    // An empty cell gives its run up for the next cell that needs one: in a
    // sparse grid, where most cells hold one individual or none, the runs
    // then pass from cell to cell instead of filling the block.
    if (cell.size == 0 && cell.capacity > 0) {
        mStore.leave(cell.begin, size_t(cell.capacity));
        cell.begin = 0;
        cell.capacity = 0;
    }
    // Closing up costs one step per entry, fewer than twice the holes, each
    // made by one removal since the last closing up: constant time per
    // removal on average. It keeps the holes at most half the entries, so a
    // query reads at most two entries per individual.
    if (cell.holes * 2 > cell.size)
        closeHoles(cell);
    return true;
}

void IndividualGrid::closeHoles(Cell& cell)
{
    Entry* entries = entriesOf(cell);
    int kept = 0;
    // Each individual that moves (all after the first hole) is told its new
    // slot, and the individuals lie anywhere in memory: asking for them a
    // little ahead lets those fetches overlap.
    const int ahead = 8;
    for (int i = 0; i < cell.size; ++i) {
        if (kept != i && i + ahead < cell.size && entries[i + ahead].individual)
            entries[i + ahead].individual->prefetchStep();
        const Entry entry = entries[i];
        if (!entry.individual)
            continue;
        if (kept != i) {
            entries[kept] = entry;
            entry.individual->setCellSlot(kept);
        }
        ++kept;
    }
    cell.size = kept;
    cell.holes = 0;
}

void IndividualGrid::addIndividual(IndividualImp* individual, const kelPosition& position)
{
    addIndividual(individual, position, cellRefOf(position.x, position.y));
}

void IndividualGrid::addIndividual(IndividualImp* individual, const kelPosition& position,
                                   CellRef cell)
{
    if (!isEmpty()) {
        enterCell(mGrid[cell.row][cell.col], individual, position.x, position.y);
        countSpecies(individual, 1);
    }
    individual->setPosition(position);
}

void IndividualGrid::removeIndividual(IndividualImp* individual)
{
    if (!isEmpty()) {
        const Held held = findHeld(*individual);
        if (leaveSlot(*held.cell, held.slot))
            countSpecies(individual, -1);
    }
    individual->setCellSlot(-1);
    individual->setCellHint(IndividualImp::kNoCellHint);
    individual->setPosition(kelPosition(1e37f, 1e37f));
}

void IndividualGrid::moveIndividual(IndividualImp* individual, const kelPosition& position)
{
    moveIndividualTo(individual, position.x, position.y);
}

void IndividualGrid::moveIndividualTo(IndividualImp* individual, float x, float y)
{
    if (!isEmpty()) {
        int toRow = 0, toCol = 0;
        getCellOf(x, y, toRow, toCol);
        Cell& to = mGrid[toRow][toCol];
        const Held from = findHeld(*individual);
        if (from.cell == &to) {
            if (from.slot >= 0) {
                entriesOf(to)[from.slot].x = x;
                entriesOf(to)[from.slot].y = y;
            }
        } else {
            // The entry it takes in the other cell is asked for before it
            // leaves this one, so that the two fetches overlap.
            if (to.size < to.capacity)
                prefetchToWrite(entriesOf(to) + to.size);
            // One that had no entry is entered, as an addition would.
            if (!leaveSlot(*from.cell, from.slot))
                countSpecies(individual, 1);
            enterCell(to, individual, x, y);
        }
    }
    individual->setPosition(x, y);
}

} // namespace Vantor
