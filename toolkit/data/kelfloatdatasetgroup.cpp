/*
 * Holds a list of owned data sets and an index that picks the current one. The index is stored as
 * given and only checked when getCurrentDataSet reads it, so a stale one yields null instead of a
 * wrong access.
 */
#include "toolkit/data/kelfloatdatasetgroup.h"

#include "toolkit/data/kelfloatdataset.h"

kelFloatDataSetGroup::kelFloatDataSetGroup() = default;

kelFloatDataSetGroup::~kelFloatDataSetGroup() = default;

void kelFloatDataSetGroup::addDataSet(kelFloatDataSet* set)
{
    if (!set)
        return;
    // Holding one set twice would delete it twice.
    for (const auto& held : mSets) {
        if (held.get() == set)
            return;
    }
    mSets.emplace_back(set);
    if (mSets.size() == 1)
        mCurrent = 0;
}

kelFloatDataSet* kelFloatDataSetGroup::getCurrentDataSet() const
{
    if (mSets.empty())
        return nullptr;
    if (mSets.size() == 1)
        return mSets.front().get();
    if (mCurrent < 0 || mCurrent >= int(mSets.size()))
        return nullptr;
    return mSets[size_t(mCurrent)].get();
}

int kelFloatDataSetGroup::setCurrentDataSet(kelFloatDataSet* set)
{
    for (size_t i = 0; i < mSets.size(); ++i) {
        // A set outside the group matches nothing and leaves the index alone.
        if (mSets[i].get() == set)
            mCurrent = int(i);
    }
    return int(mSets.size());
}

kelFloatDataSet* kelFloatDataSetGroup::getDataSet(int index) const
{
    return index >= 0 && index < int(mSets.size()) ? mSets[size_t(index)].get() : nullptr;
}

bool kelFloatDataSetGroup::deleteDataSet(kelFloatDataSet* set)
{
    for (auto it = mSets.begin(); it != mSets.end(); ++it) {
        if (it->get() == set) {
            // Erasing destroys the set, and its destructor then tells its listeners.
            mSets.erase(it);
            return true;
        }
    }
    return false;
}
