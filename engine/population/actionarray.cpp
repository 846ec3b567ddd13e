#include "engine/population/actionarray.h"

#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"

#include <algorithm>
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
    // The last few have been asked for already, so the loop is split there
    // rather than testing each slot.
    const int ahead = 16;
    IndividualImp* const* const slots = mSlots;
    const int asking = n - ahead;
    int i = 0;
    for (; i < asking; ++i) {
        slots[i + ahead]->prefetchStep();
        slots[i]->setActionIndex(i);
    }
    for (; i < n; ++i)
        slots[i]->setActionIndex(i);
}

namespace {

// The shuffle's uniform draws, made in blocks ahead of the swaps that use
// them: a swap's partner lies anywhere in the array, and knowing it early lets
// its slot be fetched while earlier swaps run. The shuffle draws at least once
// per individual, so drawing ahead no further than that leaves the generator
// where it would have been, and every swap gets the draw it would have had;
// past it (swaps that brought a hole in drew again) each draw is made when it
// is used.
class DrawsAhead
{
public:
    // Two blocks in the ring: the one in use and the one whose fetches are
    // on their way.
    static constexpr int kBlock = 16;
    static constexpr int kRing = 2 * kBlock;

    // The ring is the caller's: an object holding it would stay in memory,
    // counts and all, where without it the counts keep to registers.
    DrawsAhead(float* ring, int atLeast) : mPending(ring), mAtLeast(atLeast) {}

    // Whether fewer draws than a block wait, so that the next block is due.
    bool low() const { return mDrawn - mUsed < kBlock; }
    // Draws a block (as far as the draws made stay within those certain to be
    // used; one draw when none is left otherwise) and asks for the slots of
    // the partners it foresees: those of the swaps from slot i on, each
    // advancing one slot, among the first n.
    void refill(IndividualImp* const* slots, int i, int n)
    {
        const int block = std::min(kBlock, mAtLeast - mDrawn);
        if (block > 0) {
            // Whole blocks start at a block's boundary in the ring; a short
            // one is the last.
            float* fresh = mPending + (mDrawn & kMask);
            kelTools::randomFloats(fresh, block);
            const int first = i + (mDrawn - mUsed);
            const int foreseen = std::min(block, n - first);
            for (int d = 0; d < foreseen; ++d) {
                const int at = first + d;
                prefetchToWrite(&slots[size_t(at) + kelTools::intFromUniform(fresh[d], unsigned(n - at))]);
            }
            mDrawn += block;
        }
        if (mDrawn == mUsed)
            mPending[mDrawn++ & kMask] = kelTools::randomFloat();
    }
    // The next draw, of those waiting.
    float next() { return mPending[mUsed++ & kMask]; }

private:
    static constexpr int kMask = kRing - 1;

    float* mPending;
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
        float ring[DrawsAhead::kRing];
        DrawsAhead draws(ring, mLive);
        IndividualImp** const slots = mSlots;
        int i = 0;
        while (i < n) {
            IndividualImp* here = slots[i];
            if (here == nullptr) {
                here = slots[n - 1];
                slots[i] = here;
                slots[n - 1] = nullptr;
                dropTrailingEmptySlots(n);
                if (i >= n)
                    break;
            }
            if (draws.low())
                draws.refill(slots, i, n);
            // The same fold as the integer draw: a product that rounds up to
            // the count takes the first candidate.
            const unsigned k = kelTools::intFromUniform(draws.next(), unsigned(n - i));
            IndividualImp* partner = slots[size_t(i) + k];
            slots[size_t(i) + k] = here;
            slots[i] = partner;
            // A hole brought into slot i is filled, and the slot drawn for
            // again, in the next round.
            if (partner != nullptr)
                ++i;
        }
        tellSlots(n);
        mShuffled = true;
    }
    mCount = n;
    return n;
}

} // namespace Vantor
