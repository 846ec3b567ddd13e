/*
 * Registers itself as a listener with a changing set of individuals and passes each death on to
 * its holder's callback. Both watch methods alter only the registrations that differ from the
 * current set. The list version relies on mWatched being sorted and unique, so whatever changes it
 * must keep it so.
 */
#include "engine/parameters/individualwatch.h"

#include "engine/population/individualimp.h"

#include <algorithm>

namespace Vantor {

IndividualWatch::IndividualWatch(std::function<void(Individual*)> died) : mDied(std::move(died)) {}

IndividualWatch::~IndividualWatch()
{
    // Leaves no individual with a pointer to a destroyed listener.
    watch(nullptr);
}

void IndividualWatch::watch(const std::vector<Individual*>& individuals)
{
    mWanted.clear();
    for (Individual* individual : individuals) {
        // Only individuals with an implementation enter the set, which is what makes the
        // static_casts below valid.
        if (individual && individual->asIndividualImp())
            mWanted.push_back(individual);
    }
    std::sort(mWanted.begin(), mWanted.end());
    mWanted.erase(std::unique(mWanted.begin(), mWanted.end()), mWanted.end());
    // Going from a, b to b, c removes the listener from a, adds it to c and leaves b alone.
    for (Individual* individual : mWatched) {
        if (!std::binary_search(mWanted.begin(), mWanted.end(), individual))
            static_cast<IndividualImp*>(individual)->removeListener(this);
    }
    for (Individual* individual : mWanted) {
        if (!std::binary_search(mWatched.begin(), mWatched.end(), individual))
            static_cast<IndividualImp*>(individual)->addListener(this);
    }
    mWatched.swap(mWanted);
}

void IndividualWatch::watch(Individual* individual)
{
    // Repeating the same individual costs nothing. Null never matches, because it is never stored.
    if (mWatched.size() == 1 && mWatched.front() == individual)
        return;
    IndividualImp* taken = individual ? individual->asIndividualImp() : nullptr;
    bool watching = false;
    for (Individual* watched : mWatched) {
        if (watched == individual)
            watching = true;
        else
            static_cast<IndividualImp*>(watched)->removeListener(this);
    }
    mWatched.clear();
    if (!taken)
        return;
    if (!watching)
        taken->addListener(this);
    mWatched.push_back(individual);
}

bool IndividualWatch::isDead(Individual* individual)
{
    IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr;
    return imp && !imp->isAlive();
}

void IndividualWatch::individualDied(Individual* dead)
{
    // The dead individual leaves the set before the callback runs, since the holder may call watch
    // from there, which would otherwise try to remove the listener from it.
    const auto it = std::lower_bound(mWatched.begin(), mWatched.end(), dead);
    if (it != mWatched.end() && *it == dead)
        mWatched.erase(it);
    mDied(dead);
}

} // namespace Vantor
