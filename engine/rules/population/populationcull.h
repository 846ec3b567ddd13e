// The shared steps of the population rules that kill part of their list.
//
// Random pick: one uniform draw U, index = U times the list's current length
// in single precision, truncated (an index equal to the length becoming 0).
// A picked individual that is killed leaves the rule's list at once, so the
// next pick chooses among fewer. Killing goes through the site, which takes
// the individual out of its own lists and deletes it after the step.
#pragma once

#include "engine/rules/population/populationrule.h"

#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"

#include <cstddef>

namespace Vantor {

class SimulationSiteImp;

// The integer part of x, held to the range of int (parameters may hold up
// to 1e37, past what an int can take); 0 for a value that is not a number.
int wholePart(float x);
// The integer part of x, plus 1 when its fraction is above 0 and above one
// fresh uniform draw (no draw for a whole or negative x).
int stochasticRound(float x);

// The running site a rule changes individuals in; VantorException for a
// site that is not running.
SimulationSiteImp* runningSiteOf(SimulationSite* site);
// A uniform point of the rectangle: x first, then y, one draw each.
kelPosition uniformPointIn(const kelRect& bounds);

// The random-pick index into a list of n (n above 0).
size_t randomPickIndex(size_t n);

class PopulationCull
{
public:
    // site: the site the rule runs in; it must be the running site that
    // keeps the listed individuals.
    PopulationCull(PopulationRule::IndividualVector& individuals, SimulationSite* site);

    // Kills count individuals, each by a random pick (fewer when the list
    // runs out).
    void killRandom(int count);
    // Kills the picked member at index; it leaves the list.
    void killAt(size_t index);
    // Kills every member, in list order, and empties the list.
    void killAll();
    // Kills one individual that stays in the list.
    void kill(IndividualImp* individual);

    int killed() const { return mKilled; }

private:
    PopulationRule::IndividualVector& mIndividuals;
    SimulationSiteImp* mSite;
    int mKilled = 0;
};

} // namespace Vantor
