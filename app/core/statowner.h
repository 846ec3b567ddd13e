// Stat and StatOwner: how application objects (every stepper, and the
// application object itself) own the model statistics they show or record.
//
// A Stat owns the one statistic its model built for it and deletes it with
// itself; the owner keeps its Stats in load order and deletes them with
// itself or on clearStats. A statistic refers to its model, so owners are
// cleared before the models are deleted (the model manager's teardown order).
//
// Main thread only.
#pragma once

#include <vector>

class kelStat;
class kelStatLoader;
class kelXMLElement;

namespace nuvelo {

class Stat
{
public:
    // Has loader build the statistic from element (nothing when either is
    // missing). The loader's messages are alerted, joined with ", ", with an
    // empty title; a statistic built despite them is kept.
    Stat(kelStatLoader* loader, kelXMLElement* element);
    virtual ~Stat();

    Stat(const Stat&) = delete;
    Stat& operator=(const Stat&) = delete;

    // Null when building it failed.
    kelStat* getStat() const { return stat_; }

private:
    kelStat* stat_ = nullptr;
};

class StatOwner
{
public:
    StatOwner();
    virtual ~StatOwner();

    StatOwner(const StatOwner&) = delete;
    StatOwner& operator=(const StatOwner&) = delete;

    // Deletes every Stat (and its statistic) and empties the list.
    void clearStats();
    // Takes ownership; appended in load order.
    void addStat(Stat* stat);
    const std::vector<Stat*>& getStats() const { return stats_; }

private:
    std::vector<Stat*> stats_;
};

} // namespace nuvelo
