/*
 * Caches the outcome of a position search until the next reset. A query runs the overridable
 * search into the candidate list, reduces that list to at most one answer and then marks the
 * getter as answered, so later queries return the stored answer even for a different site or focal
 * position.
 */
#include "engine/population/positiongetter.h"

#include "engine/core/vantorexception.h"
#include "toolkit/maths/random.h"

namespace Vantor {

int PositionGetter::getInfoType()
{
    return kPositionInfo;
}

void PositionGetter::resetGetter()
{
    mResults.clear();
    mCandidates.clear();
    InfoGetter::resetGetter();
}

void PositionGetter::searchPositions(SimulationSite*, std::vector<kelPosition>&, kelPosition)
{
    VantorException::throwIllegalBaseClassCall();
}

std::vector<kelPosition> PositionGetter::getPositions(SimulationSite* site, kelPosition focalPosition)
{
    return findPositions(site, focalPosition);
}

const std::vector<kelPosition>& PositionGetter::findPositions(SimulationSite* site,
                                                              kelPosition focalPosition)
{
    if (!gotInfo()) {
        searchPositions(site, mCandidates, focalPosition);
        const size_t count = mCandidates.size();
        // A single candidate is taken without a draw, so random numbers are used here only when
        // there is a real choice.
        if (count == 1)
            mResults = mCandidates;
        else if (count > 1)
            mResults.push_back(mCandidates[kelTools::randomInt(unsigned(count))]);
        setGotInfo(true);
    }
    return mResults;
}

} // namespace Vantor
