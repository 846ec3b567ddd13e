// kelFloatDataSetGroup: several data sets and the one currently shown.
//
// Owns its sets and deletes them with itself. With a single set that set is
// current whatever the index says. Main thread only.
#pragma once

#include <memory>
#include <vector>

class kelFloatDataSet;

class kelFloatDataSetGroup
{
public:
    kelFloatDataSetGroup();
    ~kelFloatDataSetGroup();
    kelFloatDataSetGroup(const kelFloatDataSetGroup&) = delete;
    kelFloatDataSetGroup& operator=(const kelFloatDataSetGroup&) = delete;

    // Takes ownership and appends, unless the set is already in the group;
    // the first set added becomes current.
    void addDataSet(kelFloatDataSet* set);
    // Null when empty or when the current index is past the end.
    kelFloatDataSet* getCurrentDataSet() const;
    // Makes the set current when it is in the group; returns the set count.
    int setCurrentDataSet(kelFloatDataSet* set);
    void setCurrentIndex(int index) { mCurrent = index; }
    int getCurrentIndex() const { return mCurrent; }
    int count() const { return int(mSets.size()); }
    // The set at the index, or null outside the group.
    kelFloatDataSet* getDataSet(int index) const;
    // Takes the set out and deletes it; false when it is not in the group.
    bool deleteDataSet(kelFloatDataSet* set);

private:
    std::vector<std::unique_ptr<kelFloatDataSet>> mSets;
    int mCurrent = 0;
};
