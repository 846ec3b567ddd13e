// ModelRuleHelpers: the choices every model rule makes the same way: random
// indexes and offsets over the process-wide generator, random empty sites and
// sites holding a species, a site's first individual of a species, the
// "finished" mark at the end of a scheduled run.
//
// Time steps are unsigned 32-bit. A range that is a difference of time steps
// is clamped at 0 before it is drawn from, so a difference that would wrap
// never becomes a huge range.
//
// Stateless; every draw comes from kelTools::randomFloat, so a seeded run
// repeats its choices.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <vector>

namespace Vantor {

class IndividualImp;
class SimulationSiteImp;
class Species;
class Trait;
class VisibleSimulationData;

struct ModelRuleHelpers
{
    // Truncation of randomFloat() * n, a result of n counting as 0; 0 for
    // n of 0 or less.
    static int64_t randomIndexBelow(int64_t n);
    // A random offset below a range that may be the difference of two times:
    // 0 when the range is 0 or negative.
    static uint32_t randomOffsetBelow(int64_t range);
    // A double truncated to a time step, within 0 .. UINT32_MAX.
    static uint32_t toTimestep(double value);
    // A time step in the interval before upper, later steps more likely: the
    // leading fraction of now .. upper is left out, and of the n steps from
    // start the k-th (k from 1) has a weight of k. upper when no step
    // qualifies (or none is left).
    static uint32_t drawLateTimestep(uint32_t now, uint32_t upper, float leadingFraction);

    // The sites a rule may choose, in site order: every site but those a
    // view keeps apart (ModelSite::isReserved).
    static std::vector<SimulationSiteImp*> choosableSites(VisibleSimulationData* data);
    static std::vector<SimulationSiteImp*> emptySites(VisibleSimulationData* data);
    static std::vector<SimulationSiteImp*> sitesHolding(VisibleSimulationData* data,
                                                        Species* species);
    // A random index over the sites that hold no individual (in site order);
    // null when there is none.
    static SimulationSiteImp* randomEmptySite(VisibleSimulationData* data);
    // Likewise over the sites in which the species has individuals.
    static SimulationSiteImp* randomSiteHolding(VisibleSimulationData* data, Species* species);
    // The first living individual of the species in the site, or null.
    static IndividualImp* firstIndividual(SimulationSiteImp* site, Species* species);
    // Adds 1 to the quantitative trait of every individual of the species in
    // every site; nothing when either is unset.
    static void markFinished(VisibleSimulationData* data, Species* species, Trait* trait);
};

} // namespace Vantor
