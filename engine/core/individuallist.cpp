#include "engine/core/individuallist.h"

#include "engine/population/individualimp.h"

#include <algorithm>

namespace Vantor {

// The individuals may already be gone when a site's lists are destroyed.
IndividualList::~IndividualList() = default;

IndividualList::IndividualList(std::initializer_list<IndividualImp*> individuals)
    : mSlots(individuals), mCount(individuals.size())
{
}

bool IndividualList::operator==(const IndividualList& other) const
{
    return mCount == other.mCount && std::equal(begin(), end(), other.begin());
}

IndividualImp* IndividualList::front() const
{
    const auto first = begin();
    return first == end() ? nullptr : *first;
}

IndividualImp* IndividualList::back() const
{
    for (auto it = mSlots.rbegin(); it != mSlots.rend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

void IndividualList::add(IndividualImp* individual)
{
    individual->setSpeciesListSlot(int(mSlots.size()));
    mSlots.push_back(individual);
    ++mCount;
}

namespace {

// Whether the individual stands in the slot it knows.
template <typename Slots>
inline bool standsInItsSlot(const Slots& held, IndividualImp* individual)
{
    const int slot = individual->getSpeciesListSlot();
    return slot >= 0 && size_t(slot) < held.size() && held[size_t(slot)] == individual;
}

} // namespace

bool IndividualList::contains(IndividualImp* individual) const
{
    return standsInItsSlot(mSlots, individual);
}

bool IndividualList::remove(IndividualImp* individual)
{
    size_t slot = size_t(individual->getSpeciesListSlot());
    if (!standsInItsSlot(mSlots, individual)) {
        // Not entered through add (its slot is another list's): find it.
        const auto found = std::find(mSlots.begin(), mSlots.end(), individual);
        if (found == mSlots.end())
            return false;
        slot = size_t(found - mSlots.begin());
    }
    mSlots[slot] = nullptr;
    --mCount;
    individual->setSpeciesListSlot(-1);
    if (mCount == 0)
        mSlots.clear(); // nobody left to renumber
    return true;
}

void IndividualList::compact()
{
    if ((mSlots.size() - mCount) * 2 < mSlots.size())
        return;
    // The holes lie at random, so a test per slot would be mispredicted
    // half the time: the individuals close up without one, and then every
    // one after the first hole, all of which moved, is told its new slot.
    const size_t used = mSlots.size();
    size_t firstHole = 0;
    while (firstHole < used && mSlots[firstHole])
        ++firstHole;
    size_t next = firstHole;
    for (size_t i = firstHole; i < used; ++i) {
        IndividualImp* individual = mSlots[i];
        mSlots[next] = individual;
        next += individual != nullptr;
    }
    mSlots.resize(next);
    // They lie anywhere in memory, so in a large list each is asked for a
    // little before its turn; a small list's are in the cache already.
    const size_t ahead = 16;
    const size_t askFrom = 4096;
    const size_t asked = next >= askFrom ? next : 0;
    for (size_t k = firstHole; k < next; ++k) {
        if (k + ahead < asked)
            mSlots[k + ahead]->prefetchStep();
        mSlots[k]->setSpeciesListSlot(int(k));
    }
}

void IndividualList::clear()
{
    for (IndividualImp* individual : mSlots) {
        if (individual)
            individual->setSpeciesListSlot(-1);
    }
    mSlots.clear();
    mCount = 0;
}

} // namespace Vantor
