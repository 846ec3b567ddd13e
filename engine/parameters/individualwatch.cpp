#include "engine/parameters/individualwatch.h"

#include "engine/population/individualimp.h"

namespace Vantor {

IndividualWatch::IndividualWatch(std::function<void(Individual*)> died) : mDied(std::move(died)) {}

IndividualWatch::~IndividualWatch()
{
    watch({});
}

void IndividualWatch::watch(const std::vector<Individual*>& individuals)
{
    std::set<Individual*> wanted;
    for (Individual* individual : individuals) {
        if (individual && individual->asIndividualImp())
            wanted.insert(individual);
    }
    for (Individual* individual : mWatched) {
        if (!wanted.count(individual))
            static_cast<IndividualImp*>(individual)->removeListener(this);
    }
    for (Individual* individual : wanted) {
        if (!mWatched.count(individual))
            static_cast<IndividualImp*>(individual)->addListener(this);
    }
    mWatched = wanted;
}

bool IndividualWatch::isDead(Individual* individual)
{
    IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr;
    return imp && !imp->isAlive();
}

void IndividualWatch::individualDied(Individual* dead)
{
    mWatched.erase(dead);
    mDied(dead);
}

} // namespace Vantor
