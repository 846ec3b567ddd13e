/*
 * Picks individuals of one species at random from the site's list. Both searches pass candidates
 * through finishSearch with the focal individual before accepting them, but at different moments:
 * the first filters the whole list and then draws from what is left, while the second draws first
 * and filters one individual at a time until one passes. Results are appended to the caller's
 * vector, which is not cleared.
 */
#include "engine/population/randomsearchgetters.h"

#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

RandomSingleSpecIndivGetter::RandomSingleSpecIndivGetter(kelString name, kelString nickname,
                                                         VisibleModel* model)
    : SingleSpecIndividualGetter(std::move(name), std::move(nickname), model)
{
    RandomSingleSpecIndivGetter::initParameters();
}

void RandomSingleSpecIndivGetter::initParameters()
{
    SingleSpecIndividualGetter::initParameters();
    // Guards against adding the parameter twice, since initParameters is public and may run again
    // after the constructor's call.
    if (!mCount)
        mCount = addFloatParameter("Number of individuals", false, 0.0f, 0.0f, 1.0f);
}

void RandomSingleSpecIndivGetter::searchIndividuals(SimulationSite* site,
                                                    std::vector<Individual*>& found,
                                                    const std::vector<kelPosition>&,
                                                    Individual* focal)
{
    const float count = mCount->getFloat();
    // Written as a negated comparison so that NaN also ends the search.
    if (!(count > 0.0f))
        return;
    const std::vector<Individual*> all = individualsOf(site, mSpecies->getSpecies());
    if (all.empty())
        return;
    std::vector<Individual*> candidates;
    finishSearch(site, all, candidates, focal);
    if (candidates.empty())
        return;
    // Asking for 7.5 of 5 candidates returns each of the five once, with no draw. It also keeps
    // the count below the candidate number before it is converted to long.
    if (double(count) >= double(candidates.size())) {
        found.insert(found.end(), candidates.begin(), candidates.end());
        return;
    }
    // With 2.3 wanted from 10 candidates, two draws are certain and a third happens with a chance
    // of about 0.3, so the average stays 2.3.
    const float whole = std::trunc(count);
    long draws = long(whole);
    const float fraction = count - whole;
    if (fraction > 0.0f && fraction > kelTools::randomFloat())
        ++draws;
    const unsigned size = unsigned(candidates.size());
    for (long i = 0; i < draws; ++i)
        found.push_back(candidates[kelTools::randomInt(size)]);
}

void RandomFromAllIndivGetter::searchIndividuals(SimulationSite* site,
                                                 std::vector<Individual*>& found,
                                                 const std::vector<kelPosition>&, Individual* focal)
{
    // Cleared first so that a search that finds nobody does not leave the previous pick behind.
    mPicked = nullptr;
    std::vector<Individual*> pool = individualsOf(site, mSpecies->getSpecies());
    while (!pool.empty()) {
        const unsigned index = kelTools::randomInt(unsigned(pool.size()));
        std::vector<Individual*> survivor;
        finishSearch(site, {pool[index]}, survivor, focal);
        if (!survivor.empty()) {
            found.push_back(survivor.front());
            mPicked = survivor.front();
            return;
        }
        pool.erase(pool.begin() + index);
    }
}

} // namespace Vantor
