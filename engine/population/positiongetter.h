// PositionGetter: the kind of info getter that answers with a position. A
// search class fills the candidate list (searchPositions); the cached query
// runs the search at most once between two resets and keeps at most one of
// the candidates, chosen at random, as its answer.
//
// Reset empties both lists without freeing them.
#pragma once

#include "engine/population/infogetter.h"
#include "toolkit/geometry/kelposition.h"

#include <vector>

namespace Vantor {

class SimulationSite;

class PositionGetter : public InfoGetter
{
public:
    using InfoGetter::InfoGetter;

    int getInfoType() override;
    void resetGetter() override;

    // Appends the candidate positions; the bare kind raises VantorException
    // "Illegal call of base class method".
    virtual void searchPositions(SimulationSite* site, std::vector<kelPosition>& candidates,
                                 kelPosition focalPosition);

    // A copy of the answer: empty, or the one chosen position.
    std::vector<kelPosition> getPositions(SimulationSite* site, kelPosition focalPosition);
    // The answer itself, valid until the next reset (no copy).
    const std::vector<kelPosition>& findPositions(SimulationSite* site, kelPosition focalPosition);

protected:
    std::vector<kelPosition> mResults;
    std::vector<kelPosition> mCandidates;
};

} // namespace Vantor
