/*
 * Keeps a table of float columns, copies it between sets, runs arithmetic over it and reports to
 * attached listeners. The arithmetic methods turn their column argument into indexes with
 * selectColumns, compute on a copy of the values and write it back through
 * kelFloatData::setValues, which refreshes the statistics and zeroes the pairs. Listeners hear of
 * added and cleared columns, but not of arithmetic or deleteColumns. An attachment is recorded in
 * both the set and the listener, and the two lists are edited together.
 */
#include "toolkit/data/kelfloatdataset.h"

#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdatasetlistener.h"
#include "toolkit/values/valuetext.h"

#include <algorithm>

kelFloatDataSet::kelFloatDataSet(const kelString& name) : mName(name) { addLinkType("floatdata"); }

kelFloatDataSet::kelFloatDataSet(const std::vector<std::vector<float>>& columns, const kelString& name)
    : kelFloatDataSet(name)
{
    for (const std::vector<float>& values : columns) {
        auto column = std::make_unique<kelFloatData>();
        column->setValues(values);
        mColumns.push_back(std::move(column));
    }
}

kelFloatDataSet::~kelFloatDataSet()
{
    // Each listener is detached before it is told, so the list shrinks every round and the set
    // does not touch the pointer after the call. The front is read afresh because a callback may
    // detach other listeners.
    while (!mListeners.empty()) {
        kelFloatDataSetListener* listener = mListeners.front();
        detachListener(listener);
        listener->dataSetDestroyed(this);
    }
}

bool kelFloatDataSet::getValue(void* out, const kelString& type, int /*precision*/)
{
    if (!out || !acceptsLinkType(type) || type.toLower() != "floatdata")
        return false;
    auto* target = dynamic_cast<kelFloatDataSet*>(static_cast<kelValue*>(out));
    if (!target)
        return false;
    // Copy first: the target may be this very set.
    std::vector<std::unique_ptr<kelFloatData>> copies;
    for (const auto& column : mColumns) {
        auto copy = std::make_unique<kelFloatData>();
        copy->copyFrom(*column);
        copies.push_back(std::move(copy));
    }
    // The target's columns are emptied but stay in place, so the copies land behind them: a target
    // with 2 columns that receives 3 ends with 5, the first two empty.
    target->clearData();
    for (auto& copy : copies) {
        target->mColumns.push_back(std::move(copy));
        target->notifyListeners(kelFloatDataSetListener::kColumnAdded);
    }
    return true;
}

bool kelFloatDataSet::setValue(const void* in, const kelString& type)
{
    if (!in || !acceptsLinkType(type) || type.toLower() != "floatdata")
        return false;
    const auto* source = dynamic_cast<const kelFloatDataSet*>(static_cast<const kelValue*>(in));
    if (!source)
        return false;
    // Going on with the same set would delete the very columns that are to be copied.
    if (source == this)
        return true;
    // deleteColumns tells nobody; listeners learn of the new contents from the code 0 that
    // appendCopyOf sends for each column.
    deleteColumns();
    for (const auto& column : source->mColumns)
        appendCopyOf(*column);
    return true;
}

int kelFloatDataSet::compareTo(kelValue* other)
{
    if (!other || !other->acceptsLinkType("floatdata"))
        return 16;
    if (other == this)
        return 1;
    // Accepting "floatdata" is not enough, since a single kelFloatData accepts it too; only the
    // cast shows that the other has columns.
    auto* set = dynamic_cast<kelFloatDataSet*>(other);
    if (!set)
        return 16;
    return kelValueText::compareLists(mColumns, set->mColumns,
                                      [](const std::unique_ptr<kelFloatData>& mine,
                                         const std::unique_ptr<kelFloatData>& theirs) {
                                          return mine->compareTo(theirs.get());
                                      });
}

void kelFloatDataSet::clearData()
{
    for (const auto& column : mColumns)
        column->clear();
    // Told last, so listeners that read the set find its columns already empty.
    notifyListeners(kelFloatDataSetListener::kDataCleared);
}

bool kelFloatDataSet::acceptsListener(kelFloatDataSetListener*) { return true; }

bool kelFloatDataSet::isReadOnly() const { return false; }

// The caller owns the returned set.
kelFloatDataSet* kelFloatDataSet::clone(const kelString& name) const
{
    auto* copy = new kelFloatDataSet(name);
    for (const auto& column : mColumns) {
        auto values = std::make_unique<kelFloatData>();
        values->setValues(column->getValues());
        copy->mColumns.push_back(std::move(values));
    }
    return copy;
}

kelFloatData* kelFloatDataSet::getColumn(int index, bool create)
{
    if (index < 0)
        return nullptr;
    if (index >= int(mColumns.size())) {
        if (!create)
            return nullptr;
        // Index 3 on a set with one column appends three columns and sends three notices, each
        // after its column is in place.
        while (index >= int(mColumns.size())) {
            mColumns.push_back(std::make_unique<kelFloatData>());
            notifyListeners(kelFloatDataSetListener::kColumnAdded);
        }
    }
    return mColumns[size_t(index)].get();
}

// Pointers handed out by getColumn are dangling after this.
void kelFloatDataSet::deleteColumns() { mColumns.clear(); }

void kelFloatDataSet::addListener(kelFloatDataSetListener* listener)
{
    if (!listener || !acceptsListener(listener))
        return;
    if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
        return;
    mListeners.push_back(listener);
    // The listener's own list is what lets its destructor find this set and detach from it.
    listener->mSets.push_back(this);
}

void kelFloatDataSet::removeListener(kelFloatDataSetListener* listener) { detachListener(listener); }

void kelFloatDataSet::detachListener(kelFloatDataSetListener* listener)
{
    // A listener that was never attached, or a null one, matches nothing and changes nothing.
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
    if (listener) {
        auto& sets = listener->mSets;
        sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
    }
}

int kelFloatDataSet::notifyListeners(int code)
{
    // Counted before the calls, so listeners that detach while being told are included.
    const int count = int(mListeners.size());
    // By index, read afresh: a listener may detach itself while it is told.
    for (size_t i = 0; i < mListeners.size(); ++i)
        mListeners[i]->dataSetChanged(code, this);
    return count;
}

std::vector<int> kelFloatDataSet::selectColumns(int column, int allBelow) const
{
    std::vector<int> selected;
    // With three columns, column 0 selects all of them when allBelow is 1, but only the first when
    // allBelow is 0. A column past the end selects none, which the callers report as false.
    if (column < allBelow) {
        for (int i = 0; i < int(mColumns.size()); ++i)
            selected.push_back(i);
    } else if (column < int(mColumns.size())) {
        selected.push_back(column);
    }
    return selected;
}

bool kelFloatDataSet::transformColumns(int column, const std::function<float(const kelFloatData&, float)>& change)
{
    const std::vector<int> selected = selectColumns(column, 1);
    for (int i : selected) {
        kelFloatData& data = *mColumns[size_t(i)];
        // The change function reads the column's minimum and maximum through data, so results are
        // gathered in a copy and the column keeps its old state until every value is done.
        std::vector<float> values = data.getValues();
        for (float& v : values)
            v = change(data, v);
        data.setValues(values);
    }
    return !selected.empty();
}

bool kelFloatDataSet::normalize(float lower, float upper, int column)
{
    return transformColumns(column, [lower, upper](const kelFloatData& data, float v) {
        const float minimum = data.getMinimum();
        const float range = data.getMaximum() - minimum;
        // For 2, 4, 6 rescaled to 0 through 10 the range is 4, so 4 becomes (4 - 2) / 4 * 10 + 0 =
        // 5. A range of 0 must not reach the division; it gives 0.5 whatever the bounds are.
        return range == 0.0f ? 0.5f : (v - minimum) / range * (upper - lower) + lower;
    });
}

bool kelFloatDataSet::addScaledDataSet(int column, kelFloatDataSet* other, int otherColumn, float factor)
{
    if (!other)
        return false;
    // The indexes are fixed before the loop, so columns that getColumn adds when other is this
    // same set are not processed.
    const std::vector<int> selected = selectColumns(column, 0);
    for (int i : selected) {
        // The index is never negative here and create is set, so source is not null.
        const kelFloatData* source = other->getColumn(otherColumn < 0 ? i : otherColumn, true);
        kelFloatData& data = *mColumns[size_t(i)];
        // The target column's length decides the result: 1, 2, 3 plus 0.5 times 10, 20 gives 6,
        // 12, 3, as getValueAt reads 0 past the end.
        std::vector<float> values = data.getValues();
        for (size_t j = 0; j < values.size(); ++j)
            values[j] += factor * source->getValueAt(unsigned(j));
        data.setValues(values);
    }
    return !selected.empty();
}

bool kelFloatDataSet::scale(int column, float factor)
{
    return transformColumns(column, [factor](const kelFloatData&, float v) { return v * factor; });
}

bool kelFloatDataSet::addConstant(int column, float constant)
{
    return transformColumns(column, [constant](const kelFloatData&, float v) { return v + constant; });
}

void kelFloatDataSet::appendCopyOf(const kelFloatData& column)
{
    auto copy = std::make_unique<kelFloatData>();
    copy->copyFrom(column);
    mColumns.push_back(std::move(copy));
    notifyListeners(kelFloatDataSetListener::kColumnAdded);
}
