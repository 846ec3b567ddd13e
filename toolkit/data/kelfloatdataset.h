// kelFloatDataSet: a named table of kelFloatData columns that graphs plot,
// with whole-table arithmetic for the application's data actions.
//
// Owns its columns. Listeners (graph renderers) are not owned; they are told
// when columns are added (code 0), when the data are cleared (code 3) and when
// the set is destroyed, and they detach themselves if they go first.
// Column selection differs by operation, as stored lab content expects:
// normalize, scale and addConstant treat a column argument below 1 as "every
// column" (so 0 is every column, not the first); addScaledDataSet treats only
// a negative one so. A typed value with the link type "floatdata".
// Main thread only.
#pragma once

#include "toolkit/values/kelvalue.h"

#include <functional>
#include <memory>
#include <vector>

class kelFloatData;
class kelFloatDataSetListener;

class kelFloatDataSet : public kelValue
{
public:
    explicit kelFloatDataSet(const kelString& name = kelString());
    // One column per list, in order, each filled like kelFloatData::setValues.
    kelFloatDataSet(const std::vector<std::vector<float>>& columns, const kelString& name);
    ~kelFloatDataSet() override;
    kelFloatDataSet(const kelFloatDataSet&) = delete;
    kelFloatDataSet& operator=(const kelFloatDataSet&) = delete;

    // "floatdata" only; the buffer is a kelFloatDataSet. getValue empties the
    // target's columns (they stay) and appends copies of these columns;
    // setValue replaces this set's columns by copies of the other's.
    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    // 16 unless the other is a data set; else by column count, then column by column.
    int compareTo(kelValue* other) override;

    // Empties every column but keeps them; tells the listeners code 3.
    virtual void clearData();
    // Whether the set takes this listener; addListener asks it. True here.
    virtual bool acceptsListener(kelFloatDataSetListener* listener);
    // Whether the set is only ever computed from others (views then offer
    // no editing). False here.
    virtual bool isReadOnly() const;

    // A new set of that name holding copies of these columns' values (paired 0).
    kelFloatDataSet* clone(const kelString& name) const;

    const kelString& getName() const { return mName; }
    int columnCount() const { return int(mColumns.size()); }
    // Null for a negative index, and past the end unless create is set, which
    // appends empty columns (code 0 after each) until the index exists.
    kelFloatData* getColumn(int index, bool create);
    void deleteColumns();

    // Adds the listener once (when acceptsListener agrees); removes it.
    void addListener(kelFloatDataSetListener* listener);
    void removeListener(kelFloatDataSetListener* listener);
    // Tells every listener, in order; returns how many there are.
    int notifyListeners(int code);

    // Rescales each selected column to [lower, upper]; a column whose values
    // are all equal becomes 0.5 throughout. True when a column was processed.
    bool normalize(float lower, float upper, int column);
    // value j += factor x the other set's column value j (0 past its end); the
    // source column is otherColumn, or the same index when that is negative,
    // and is created empty in the other set when missing.
    bool addScaledDataSet(int column, kelFloatDataSet* other, int otherColumn, float factor);
    bool scale(int column, float factor);
    bool addConstant(int column, float constant);

private:
    void appendCopyOf(const kelFloatData& column);
    // The indexes selected by `column`; every column when below `allBelow`.
    std::vector<int> selectColumns(int column, int allBelow) const;
    void detachListener(kelFloatDataSetListener* listener);
    // Gives every value of the columns selected as normalize, scale and
    // addConstant select them (below 1: every column) the result of change,
    // which sees the column as it was; true when a column was processed.
    bool transformColumns(int column, const std::function<float(const kelFloatData&, float)>& change);

    kelString mName;
    std::vector<std::unique_ptr<kelFloatData>> mColumns;
    std::vector<kelFloatDataSetListener*> mListeners;
};
