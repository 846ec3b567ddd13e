#include "engine/population/actionarray.h"

#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"

#include <new>
#include <utility>

namespace Vantor {

void ActionArray::reset()
{
    mSize = 0;
    mCount = 0;
    mLive = 0;
    mShuffled = false;
}

void ActionArray::makeRoom()
{
    // By half, from 512 slots: the block grows in place, so a growth costs
    // only the pages it opens, and the smaller step leaves less room unused.
    const size_t capacity = mCapacity == 0 ? 512 : mCapacity + mCapacity / 2;
    if (!mBlock.resize(capacity * sizeof(IndividualImp*)))
        throw std::bad_alloc();
    mSlots = static_cast<IndividualImp**>(mBlock.data());
    mCapacity = capacity;
}

int ActionArray::addIndividual(IndividualImp* individual)
{
    const int slot = mCount;
    if (size_t(mCount) == mSize) {
        if (mSize == mCapacity)
            makeRoom();
        ++mSize;
    }
    mSlots[slot] = individual;
    ++mCount;
    individual->setActionIndex(slot);
    ++mLive;
    mShuffled = false;
    return slot;
}

namespace {

// Whether the individual stands in the slot it knows, of the first count.
inline bool standsInItsSlot(IndividualImp* const* held, size_t count, IndividualImp* individual)
{
    const int slot = individual->getActionIndex();
    return slot >= 0 && size_t(slot) < count && held[slot] == individual;
}

} // namespace

bool ActionArray::holds(IndividualImp* individual) const
{
    return standsInItsSlot(mSlots, mSize, individual);
}

bool ActionArray::removeIndividual(IndividualImp* individual)
{
    if (!standsInItsSlot(mSlots, mSize, individual))
        return false;
    mSlots[individual->getActionIndex()] = nullptr;
    individual->setActionIndex(-1);
    --mLive;
    mShuffled = false;
    return true;
}

void ActionArray::dropTrailingEmptySlots(int& n) const
{
    while (n > 0 && mSlots[n - 1] == nullptr)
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
            mSlots[i + ahead]->prefetchStep();
        mSlots[i]->setActionIndex(i);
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
    int n = int(mSize);
    dropTrailingEmptySlots(n);
    if (!mShuffled) {
        DrawsAhead draws(mLive);
        int i = 0;
        while (i < n) {
            if (mSlots[i] == nullptr) {
                mSlots[i] = mSlots[n - 1];
                mSlots[n - 1] = nullptr;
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
                prefetchToWrite(&mSlots[size_t(at) + partner]);
            }
            std::swap(mSlots[i], mSlots[size_t(i) + k]);
            if (mSlots[i] != nullptr)
                ++i;
        }
        tellSlots(n);
        mShuffled = true;
    }
    mCount = n;
    return n;
}

} // namespace Vantor
