// The small steps every individual search shares: reaching the site's
// individual grid, turning the grid's lists into lists of the published
// individual face, keeping individuals whose cell of a discrete environment
// is in an allowed state, and taking the focal individual out.
//
// Free functions over lists the caller owns; nothing is kept.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class DiscreteStateSet;
class Environment;
class Individual;
class IndividualGrid;
class IndividualImp;
class SimulationSite;
class SimulationSiteImp;

namespace IndividualSearch {

// The run-time site behind the face, or null for another kind of site.
SimulationSiteImp* implementationOf(SimulationSite* site);
// The site's individual grid, or null.
IndividualGrid* gridOf(SimulationSite* site);

void appendAll(const std::vector<IndividualImp*>& in, std::vector<Individual*>& out);

// Without an environment, or when the site keeps no discrete grid of it,
// every individual passes; otherwise those standing in a cell whose state
// is one of allowed (none when allowed is empty). The caller keeps the
// test of the states from one search to the next.
void filterByEnvironmentState(Environment* environment, const kelStringVector& allowed,
                              DiscreteStateSet& test, SimulationSite* site,
                              const std::vector<Individual*>& in, std::vector<Individual*>& out);

// Appends in to out without any occurrence of focal.
void appendWithout(const std::vector<Individual*>& in, Individual* focal,
                   std::vector<Individual*>& out);

} // namespace IndividualSearch

} // namespace Vantor
