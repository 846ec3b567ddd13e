// ActionArray: every individual of a simulation site once, in the random
// order in which they act.
//
// Each step the site shuffles the array and visits its slots in order.
// Individuals that die leave an empty slot (a hole) rather than shifting the
// others, and new ones take the slots after the last used one, so nothing
// moves between shuffles; the next shuffle fills the holes and draws a new
// order, but only when something was added or removed since the last one, so
// an unchanged population keeps its order and draws nothing.
//
// The array refers to individuals it does not own. Invariant: every
// individual in the array knows its slot (its action index).
//
// The slots lie in a block mapped on its own that grows in place (see
// largepages.h), first mapped when the first individual enters: a site whose
// population churns without a step in between (holes are filled only by a
// shuffle) grows its array without copying it, and an empty site takes no
// address space.
#pragma once

#include "engine/population/largepages.h"
#include "engine/population/prefetch.h"

#include <cstddef>

namespace Vantor {

class IndividualImp;

class ActionArray
{
public:
    // The slots in slot order, as they are when asked for; an empty slot
    // holds null. A change to the array may leave it behind.
    class Slots
    {
    public:
        Slots(IndividualImp* const* first, size_t count) : mSlots(first), mCount(count) {}
        size_t size() const { return mCount; }
        bool empty() const { return mCount == 0; }
        IndividualImp* operator[](size_t i) const { return mSlots[i]; }
        IndividualImp* const* begin() const { return mSlots; }
        IndividualImp* const* end() const { return mSlots + mCount; }

    private:
        IndividualImp* const* mSlots;
        size_t mCount;
    };

    ActionArray() = default;
    ActionArray(const ActionArray&) = delete;
    ActionArray& operator=(const ActionArray&) = delete;

    // Empties the array; the memory it has is kept for the individuals to
    // come.
    void reset();
    // Puts the individual into the first slot after those in use and tells it
    // its slot; returns the slot. Raises std::bad_alloc when memory runs out.
    int addIndividual(IndividualImp* individual);
    // Empties the individual's slot (when it holds this individual) and leaves
    // the individual without a slot (-1); false when it was not in the array.
    bool removeIndividual(IndividualImp* individual);
    // True when the individual stands in its slot of this array.
    bool holds(IndividualImp* individual) const;
    // Drops trailing empty slots and, when the array changed since its last
    // shuffle, fills the holes and puts the individuals into a new random
    // order, telling each its new slot. Returns the number of individuals,
    // which then stand in slots 0 .. n-1.
    int shuffle();

    // Slot contents in slot order; an empty slot holds null.
    Slots getEntries() const { return Slots(mSlots, mSize); }
    int getCount() const { return mCount; }
    // Individuals in the array (slots that are not holes).
    int getLiveCount() const { return mLive; }
    // The memory of the slots. Their block is mapped on its own, so the
    // heap's own figures leave it out.
    size_t getSlotBytes() const { return mCapacity * sizeof(IndividualImp*); }
    bool isShuffled() const { return mShuffled; }

private:
    void dropTrailingEmptySlots(int& n) const;
    // Tells the individuals in slots 0 .. n-1 their slots.
    void tellSlots(int n);

    // Room for one more slot at the end, the block growing when it is full.
    void makeRoom();

    GrowingBlock mBlock;
    IndividualImp** mSlots = nullptr;
    // Slots in the block, holes and those cut off by a shuffle included, and
    // how many the block has room for.
    size_t mSize = 0;
    size_t mCapacity = 0;
    // Slots up to the last one in use.
    int mCount = 0;
    // Individuals in the array (slots that are not holes).
    int mLive = 0;
    bool mShuffled = false;
};

} // namespace Vantor
