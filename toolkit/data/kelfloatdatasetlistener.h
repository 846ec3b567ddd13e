// kelFloatDataSetListener: what a graph renderer implements to hear about a
// kelFloatDataSet it draws.
//
// The attachment is kept on both sides: a set tells its listeners when it is
// destroyed (and forgets them), and a listener that is destroyed first takes
// itself out of every set it listens to, so neither side is left holding a
// dangling pointer. Main thread only.
#pragma once

#include <vector>

class kelFloatDataSet;

class kelFloatDataSetListener
{
public:
    // Change codes given to dataSetChanged.
    static constexpr int kColumnAdded = 0;
    static constexpr int kDataCleared = 3;

    kelFloatDataSetListener() = default;
    // A copy listens to nothing; assignment keeps the target's own sets.
    kelFloatDataSetListener(const kelFloatDataSetListener&) {}
    kelFloatDataSetListener& operator=(const kelFloatDataSetListener&) { return *this; }
    virtual ~kelFloatDataSetListener();

    virtual void dataSetChanged(int code, kelFloatDataSet* set);
    // The set is being destroyed; the listener has already been detached.
    virtual void dataSetDestroyed(kelFloatDataSet* set);

private:
    friend class kelFloatDataSet;
    std::vector<kelFloatDataSet*> mSets;
};
