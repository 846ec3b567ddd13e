/*
 * Ties the lifetime of model-built statistics to their owner: deleting a Stat deletes its
 * statistic, and clearing an owner deletes its Stats.
 */
#include "app/core/statowner.h"

#include "toolkit/base/alert.h"
#include "toolkit/data/kelstat.h"
#include "toolkit/data/kelstatloader.h"

namespace nuvelo {

Stat::Stat(kelStatLoader* loader, kelXMLElement* element)
{
    if (!loader || !element)
        return;
    kelStringVector messages;
    stat_ = loader->loadStatistic(element, &messages);
    if (!messages.empty())
        kelTools::alert("Error", kelString::joinWithCommaSpace(messages));
}

Stat::~Stat()
{
    delete stat_;
}

StatOwner::StatOwner() = default;

StatOwner::~StatOwner()
{
    clearStats();
}

void StatOwner::clearStats()
{
    std::vector<Stat*> stats;
    // The member list is emptied before the first deletion, so it never holds a pointer to a
    // deleted Stat.
    stats.swap(stats_);
    for (Stat* stat : stats)
        delete stat;
}

void StatOwner::addStat(Stat* stat)
{
    if (stat)
        stats_.push_back(stat);
}

} // namespace nuvelo
