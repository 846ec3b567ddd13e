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
#pragma once

#include <vector>

namespace Vantor {

class IndividualImp;

class ActionArray
{
public:
    ActionArray() = default;
    ActionArray(const ActionArray&) = delete;
    ActionArray& operator=(const ActionArray&) = delete;

    // Empties the array, keeping room for at least 500 individuals. Raises
    // VantorException "Error allocating memory" when memory runs out.
    void reset();
    // Puts the individual into the first slot after those in use and tells it
    // its slot; returns the slot.
    int addIndividual(IndividualImp* individual);
    // Empties the individual's slot (when it holds this individual) and leaves
    // the individual without a slot (-1); false when it was not in the array.
    bool removeIndividual(IndividualImp* individual);
    // True when the individual stands in its slot of this array.
    bool holds(IndividualImp* individual) const;
    // Asks the processor to fetch the slot (nothing for one outside the
    // array), so that a removal from it a little later finds it in the cache.
    void prefetchSlot(int slot) const
    {
#if defined(__GNUC__)
        if (slot >= 0 && size_t(slot) < mEntries.size())
            __builtin_prefetch(mEntries.data() + slot);
#endif
    }
    // Drops trailing empty slots and, when the array changed since its last
    // shuffle, fills the holes and puts the individuals into a new random
    // order, telling each its new slot. Returns the number of individuals,
    // which then stand in slots 0 .. n-1.
    int shuffle();

    // Slot contents in slot order; an empty slot holds null.
    const std::vector<IndividualImp*>& getEntries() const { return mEntries; }
    int getCount() const { return mCount; }
    bool isShuffled() const { return mShuffled; }

private:
    void dropTrailingEmptySlots(int& n) const;
    // Tells the individuals in slots 0 .. n-1 their slots.
    void tellSlots(int n);

    std::vector<IndividualImp*> mEntries;
    int mCount = 0;
    // Individuals in the array (slots that are not holes).
    int mLive = 0;
    bool mShuffled = false;
};

} // namespace Vantor
