// IndividualList: the living individuals of one species in one simulation
// site, in the order in which they entered it.
//
// Leaving takes constant time: each individual knows its slot, and leaving
// empties the slot (a hole) instead of moving the others, so the order of
// those that stay is kept. Iteration skips holes and, as over a linked list,
// also visits individuals added while it runs; an iterator stays usable
// whoever enters or leaves meanwhile (one standing on a slot that was emptied
// moves on to the next individual). Holes are closed up only by compact(),
// which the site calls where no iteration can be under way.
//
// The list refers to individuals it does not own.
#pragma once

#include "engine/population/largepages.h"
#include "engine/population/prefetch.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace Vantor {

class IndividualImp;

class IndividualList
{
    // A large population's list is reached at random slots (each removal
    // empties the slot of whoever leaves): its block asks for huge pages,
    // which spare those visits most of their address-translation misses.
    using Slots = std::vector<IndividualImp*, LargePageAllocator<IndividualImp*>>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = IndividualImp*;
        using difference_type = std::ptrdiff_t;
        using pointer = IndividualImp* const*;
        using reference = IndividualImp* const&;

        const_iterator() = default;
        reference operator*() const
        {
            skipHoles();
            return (*mSlots)[mIndex];
        }
        const_iterator& operator++()
        {
            ++mIndex;
            skipHoles();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const
        {
            const bool atEnd = isAtEnd();
            const bool otherAtEnd = other.isAtEnd();
            return atEnd || otherAtEnd ? atEnd == otherAtEnd : mIndex == other.mIndex;
        }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        friend class IndividualList;
        static constexpr size_t kEnd = ~size_t(0);
        // Stands on the first individual at or after the index.
        const_iterator(const Slots* entries, size_t index)
            : mSlots(entries), mIndex(index)
        {
            if (mIndex != kEnd)
                skipHoles();
        }
        void skipHoles() const
        {
            while (mIndex < mSlots->size() && !(*mSlots)[mIndex])
                ++mIndex;
        }
        bool isAtEnd() const
        {
            if (mIndex == kEnd || !mSlots)
                return true;
            skipHoles();
            return mIndex >= mSlots->size();
        }

        const Slots* mSlots = nullptr;
        mutable size_t mIndex = kEnd;
    };
    using iterator = const_iterator;
    using value_type = IndividualImp*;
    using size_type = size_t;

    IndividualList() = default;
    // A list of the given individuals, to compare with; it leaves their slots
    // alone, so they stay where they are listed.
    IndividualList(std::initializer_list<IndividualImp*> individuals);
    IndividualList(const IndividualList&) = delete;
    IndividualList& operator=(const IndividualList&) = delete;
    ~IndividualList();

    const_iterator begin() const { return const_iterator(&mSlots, 0); }
    const_iterator end() const { return const_iterator(&mSlots, const_iterator::kEnd); }
    size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    // The first individual; null for an empty list.
    IndividualImp* front() const;
    // The last individual; null for an empty list.
    IndividualImp* back() const;

    // Appends the individual and tells it its slot.
    void add(IndividualImp* individual);
    // Empties the individual's slot and leaves it in no list; false when it
    // was not in this one.
    bool remove(IndividualImp* individual);
    bool contains(IndividualImp* individual) const;
    // Closes up the holes, keeping the order and telling each individual that
    // moved its new slot, once holes make up half the slots: each individual
    // that left then pays for at most one slot update.
    void compact();
    // Every individual leaves; each is told that it is in no list.
    void clear();

    // The same individuals in the same order.
    bool operator==(const IndividualList& other) const;
    bool operator!=(const IndividualList& other) const { return !(*this == other); }

private:
    Slots mSlots;
    size_t mCount = 0;
};

} // namespace Vantor
