/*
 * Answers three queries from one cached search. Each query goes through searchOnce, so whichever
 * comes first fills the list and makes the random pick, and the later ones read those same
 * members.
 */
#include "engine/population/individualgetter.h"

#include "engine/core/vantorexception.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/maths/random.h"

namespace Vantor {

int IndividualGetter::getInfoType()
{
    return kIndividualInfo;
}

void IndividualGetter::resetGetter()
{
    mPicked = nullptr;
    mFound.clear();
    InfoGetter::resetGetter();
}

void IndividualGetter::searchIndividuals(SimulationSite*, std::vector<Individual*>&,
                                         const std::vector<kelPosition>&, Individual*)
{
    VantorException::throwIllegalBaseClassCall();
}

void IndividualGetter::searchOnce(SimulationSite* site, const std::vector<kelPosition>& fromPositions,
                                  Individual* focal)
{
    if (gotInfo())
        return;
    searchIndividuals(site, mFound, fromPositions, focal);
    pickRandomIndividual();
    // Set even when nobody was found, so an empty result is kept too and the search is not
    // repeated. An exception from the search skips this line.
    setGotInfo(true);
}

const std::vector<Individual*>& IndividualGetter::findIndividuals(
    SimulationSite* site, const std::vector<kelPosition>& fromPositions, Individual* focal)
{
    searchOnce(site, fromPositions, focal);
    return mFound;
}

std::vector<Individual*> IndividualGetter::getIndividuals(SimulationSite* site,
                                                          const std::vector<kelPosition>& fromPositions,
                                                          Individual* focal)
{
    searchOnce(site, fromPositions, focal);
    return mFound;
}

Individual* IndividualGetter::getIndividual(SimulationSite* site,
                                            const std::vector<kelPosition>& fromPositions,
                                            Individual* focal)
{
    searchOnce(site, fromPositions, focal);
    // Also null after clearPickedIndividual: the search still counts as done, so no replacement is
    // picked.
    return mPicked;
}

void IndividualGetter::pickRandomIndividual()
{
    if (mFound.empty()) {
        mPicked = nullptr;
        return;
    }
    // With three found, a draw of 0.5 gives trunc(1.5), index 1.
    mPicked = mFound.size() == 1 ? mFound.front() : mFound[kelTools::randomInt(unsigned(mFound.size()))];
}

} // namespace Vantor
