// Grid<T>: a rectangle of equal square cells laid over a landscape, one value
// per cell, reached as grid[row][column].
//
// It backs the individual grid of every simulation site (a list of individuals
// per cell) and the environments' grid layers (a float or a state index per
// cell). The grid owns its cells: copying copies every cell into new storage,
// and a grid without storage (default-made, or after a failed allocation)
// copies as one without storage. Cell values of plain types are not
// initialised by allocation. Not locked: one thread uses a grid at a time.
//
// Rows run along y from originY, columns along x from originX. A point maps to
// the cell trunc(min(count - 1, (coordinate - origin) / cellSize)) on each
// axis, in single precision, so a point on or past the far edge lands in the
// last row or column. Below the origin the index is clamped to 0 rather than
// going negative, so a cell index derived from any point is always valid.
#pragma once

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace Vantor {

template <typename T>
class Grid
{
public:
    Grid() = default;
    Grid(float originY, float originX, int rows, int cols, float cellSize)
        : mOriginY(originY), mOriginX(originX), mRows(rows), mCols(cols), mCellSize(cellSize),
          mInverseCellSize(exactInverse(cellSize))
    {
        initData();
    }
    Grid(const Grid& other)
        : mOriginY(other.mOriginY), mOriginX(other.mOriginX), mRows(other.mRows),
          mCols(other.mCols), mCellSize(other.mCellSize), mInverseCellSize(other.mInverseCellSize)
    {
        if (other.hasData() && initData())
            std::copy(other.mData, other.mData + cellCount(), mData);
    }
    Grid& operator=(const Grid& other)
    {
        if (this == &other)
            return *this;
        deleteData();
        mOriginY = other.mOriginY;
        mOriginX = other.mOriginX;
        mRows = other.mRows;
        mCols = other.mCols;
        mCellSize = other.mCellSize;
        mInverseCellSize = other.mInverseCellSize;
        if (other.hasData() && initData())
            std::copy(other.mData, other.mData + cellCount(), mData);
        return *this;
    }
    Grid(Grid&& other) noexcept { swap(other); }
    Grid& operator=(Grid&& other) noexcept
    {
        if (this != &other) {
            deleteData();
            swap(other);
        }
        return *this;
    }
    virtual ~Grid() { deleteData(); }

    // Allocates rows x cols cells (replacing any storage). False, with no
    // storage left, when the shape is empty or memory runs out.
    bool initData()
    {
        deleteData();
        if (mRows <= 0 || mCols <= 0)
            return false;
        const long long count = static_cast<long long>(mRows) * mCols;
        mData = new (std::nothrow) T[static_cast<size_t>(count)];
        if (!mData)
            return false;
        mRowTable = new (std::nothrow) T*[static_cast<size_t>(mRows)];
        if (!mRowTable) {
            delete[] mData;
            mData = nullptr;
            return false;
        }
        for (int r = 0; r < mRows; ++r)
            mRowTable[r] = mData + static_cast<long long>(r) * mCols;
        return true;
    }

    void deleteData()
    {
        delete[] mRowTable;
        delete[] mData;
        mRowTable = nullptr;
        mData = nullptr;
    }

    bool hasData() const { return mData != nullptr; }

    T* operator[](int row) { return mRowTable[row]; }
    const T* operator[](int row) const { return mRowTable[row]; }

    // The cell holding the point; the vertical coordinate comes first.
    void getRowColFromCoord(float y, float x, int& row, int& col) const
    {
        row = indexOf(y, mOriginY, mRows);
        col = indexOf(x, mOriginX, mCols);
    }

    // The lower-left corner of a cell.
    float getXFromCol(int col) const { return mOriginX + col * mCellSize; }
    float getYFromRow(int row) const { return mOriginY + row * mCellSize; }

    float getOriginY() const { return mOriginY; }
    float getOriginX() const { return mOriginX; }
    int getRowCount() const { return mRows; }
    int getColumnCount() const { return mCols; }
    float getCellSize() const { return mCellSize; }

    // Every cell takes the value (nothing without storage).
    void fill(const T& value)
    {
        if (mData)
            std::fill(mData, mData + cellCount(), value);
    }

private:
    void swap(Grid& other) noexcept
    {
        std::swap(mData, other.mData);
        std::swap(mRowTable, other.mRowTable);
        std::swap(mOriginY, other.mOriginY);
        std::swap(mOriginX, other.mOriginX);
        std::swap(mRows, other.mRows);
        std::swap(mCols, other.mCols);
        std::swap(mCellSize, other.mCellSize);
        std::swap(mInverseCellSize, other.mInverseCellSize);
    }

    long long cellCount() const { return static_cast<long long>(mRows) * mCols; }

    // 1 / cellSize when that is exact (a power of two, and so its inverse,
    // both normal numbers), else 0. Multiplying by an exact inverse rounds
    // the same real number the division would, so the cell is the same; the
    // product costs a fraction of the quotient's wait.
    static float exactInverse(float cellSize)
    {
        int exponent = 0;
        if (!std::isnormal(cellSize) || std::frexp(cellSize, &exponent) != 0.5f)
            return 0.0f;
        const float inverse = std::ldexp(1.0f, 1 - exponent);
        return std::isnormal(inverse) ? inverse : 0.0f;
    }

    int indexOf(float coordinate, float origin, int count) const
    {
        float cells = mInverseCellSize != 0.0f ? (coordinate - origin) * mInverseCellSize
                                               : (coordinate - origin) / mCellSize;
        // Clamped into 0 .. count - 1 without a branch. NaN stays through
        // the minimum and, comparing false, lands in 0, as does everything
        // in a grid without cells.
        cells = std::min(cells, float(count - 1));
        return int(cells > 0.0f ? cells : 0.0f);
    }

    T* mData = nullptr;
    T** mRowTable = nullptr;
    float mOriginY = 0.0f;
    float mOriginX = 0.0f;
    int mRows = 0;
    int mCols = 0;
    float mCellSize = 0.0f;
    float mInverseCellSize = 0.0f;
};

} // namespace Vantor
