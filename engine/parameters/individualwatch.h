// IndividualWatch: keeps a holder of run-time individuals told of their
// deaths. The site deletes dead individuals at its next step, so a holder
// that names an individual must let go of it when it dies.
//
// watch(list) makes the watched set exactly the individuals of list that can
// tell of their death; died is called once per death (the individual has
// already forgotten the watch by then). The destructor leaves every watched
// individual's listener list. Nothing is owned; one thread at a time.
#pragma once

#include "engine/population/individuallistener.h"

#include <functional>
#include <vector>

namespace Vantor {

class IndividualWatch : public IndividualListener
{
public:
    explicit IndividualWatch(std::function<void(Individual*)> died);
    ~IndividualWatch() override;
    IndividualWatch(const IndividualWatch&) = delete;
    IndividualWatch& operator=(const IndividualWatch&) = delete;

    void watch(const std::vector<Individual*>& individuals);
    // The same for one individual (none for null). A holder that takes one
    // individual after another (a function's focal individual, set for each
    // individual in a step) then allocates nothing for the watch itself.
    void watch(Individual* individual);
    // True for an individual that has died already: it tells no one of its
    // death any more, so a holder must not take it.
    static bool isDead(Individual* individual);

    void individualDied(Individual* dead) override;
    bool isIndividual() override { return false; }

private:
    std::function<void(Individual*)> mDied;
    // Sorted and unique; kept as vectors so that watching again reuses them
    // (mWanted is the list being made by a watch of several).
    std::vector<Individual*> mWatched;
    std::vector<Individual*> mWanted;
};

} // namespace Vantor
