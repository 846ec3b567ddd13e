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
#include <set>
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
    // True for an individual that has died already: it tells no one of its
    // death any more, so a holder must not take it.
    static bool isDead(Individual* individual);

    void individualDied(Individual* dead) override;
    bool isIndividual() override { return false; }

private:
    std::function<void(Individual*)> mDied;
    std::set<Individual*> mWatched;
};

} // namespace Vantor
