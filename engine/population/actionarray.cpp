#include "engine/population/actionarray.h"

#include "engine/core/vantorexception.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"

#include <new>
#include <utility>

namespace Vantor {

void ActionArray::reset()
{
    mEntries.clear();
    try {
        mEntries.reserve(500);
    } catch (const std::bad_alloc&) {
        throw VantorException("Error allocating memory");
    }
    mCount = 0;
    mLive = 0;
    mShuffled = false;
}

int ActionArray::addIndividual(IndividualImp* individual)
{
    int slot = mCount;
    if (mCount == int(mEntries.size())) {
        mEntries.push_back(individual);
        slot = int(mEntries.size()) - 1;
        mCount = int(mEntries.size());
    } else {
        mEntries[size_t(mCount)] = individual;
        ++mCount;
    }
    individual->setActionIndex(slot);
    ++mLive;
    mShuffled = false;
    return slot;
}

bool ActionArray::holds(IndividualImp* individual) const
{
    const int slot = individual->getActionIndex();
    return slot >= 0 && slot < int(mEntries.size()) && mEntries[size_t(slot)] == individual;
}

bool ActionArray::removeIndividual(IndividualImp* individual)
{
    if (!holds(individual))
        return false;
    mEntries[size_t(individual->getActionIndex())] = nullptr;
    individual->setActionIndex(-1);
    --mLive;
    mShuffled = false;
    return true;
}

void ActionArray::dropTrailingEmptySlots(int& n) const
{
    while (n > 0 && mEntries[size_t(n - 1)] == nullptr)
        --n;
}

void ActionArray::tellSlots(int n)
{
    // In slot order, fetching individuals a little ahead: they lie anywhere
    // in memory, and waiting for each in turn would cost more than the rest of
    // the shuffle.
    const int ahead = 16;
    for (int i = 0; i < n; ++i) {
        if (i + ahead < n)
            __builtin_prefetch(mEntries[size_t(i + ahead)], 1);
        mEntries[size_t(i)]->setActionIndex(i);
    }
}

namespace {

// The shuffle's uniform draws, made a little ahead of the swaps that use
// them: a swap's partner lies anywhere in the array, and knowing it early lets
// its slot be fetched while earlier swaps run. The shuffle draws at least once
// per individual, so drawing ahead no further than that leaves the generator
// where it would have been, and every swap gets the draw it would have had.
class DrawsAhead
{
public:
    explicit DrawsAhead(int atLeast) : mAtLeast(atLeast) { refill(); }

    float next()
    {
        float u;
        if (mUsed < mDrawn) {
            u = mPending[mUsed % kAhead];
        } else {
            u = kelTools::randomFloat();
            ++mDrawn;
        }
        ++mUsed;
        refill();
        return u;
    }
    // The farthest draw made, and how many draws before it are still to use;
    // false when none is waiting.
    bool farthest(float& u, int& after) const
    {
        if (mDrawn <= mUsed)
            return false;
        u = mPending[(mDrawn - 1) % kAhead];
        after = mDrawn - 1 - mUsed;
        return true;
    }

private:
    static constexpr int kAhead = 16;
    void refill()
    {
        while (mDrawn - mUsed < kAhead && mDrawn < mAtLeast)
            mPending[mDrawn++ % kAhead] = kelTools::randomFloat();
    }

    float mPending[kAhead];
    int mAtLeast;
    int mDrawn = 0;
    int mUsed = 0;
};

} // namespace

int ActionArray::shuffle()
{
    int n = int(mEntries.size());
    dropTrailingEmptySlots(n);
    if (!mShuffled) {
        DrawsAhead draws(mLive);
        int i = 0;
        while (i < n) {
            if (mEntries[size_t(i)] == nullptr) {
                mEntries[size_t(i)] = mEntries[size_t(n - 1)];
                mEntries[size_t(n - 1)] = nullptr;
                dropTrailingEmptySlots(n);
                if (i >= n)
                    break;
            }
            // The same fold as the integer draw: a product that rounds up to
            // the count takes the first candidate.
            const unsigned k = kelTools::intFromUniform(draws.next(), unsigned(n - i));
            float u = 0.0f;
            int after = 0;
            if (draws.farthest(u, after) && i + 1 + after < n) {
                const int at = i + 1 + after;
                const unsigned partner = kelTools::intFromUniform(u, unsigned(n - at));
                __builtin_prefetch(&mEntries[size_t(at) + partner], 1);
            }
            std::swap(mEntries[size_t(i)], mEntries[size_t(i) + k]);
            if (mEntries[size_t(i)] != nullptr)
                ++i;
        }
        tellSlots(n);
        mShuffled = true;
    }
    mCount = n;
    return n;
}

} // namespace Vantor
