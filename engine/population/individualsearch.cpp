/*
 * Reaches a site's individual grid and copies lists of individuals, whole or filtered, for a
 * search. The list functions append to out and leave what it already holds, so results of several
 * calls can gather in one vector. For that reason in and out must be different vectors: growing
 * out would invalidate the iterators that walk in.
 */
#include "engine/population/individualsearch.h"

#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/environment/discretestateset.h"
#include "engine/population/individualimp.h"

#include <algorithm>

namespace Vantor {

namespace IndividualSearch {

SimulationSiteImp* implementationOf(SimulationSite* site)
{
    return site ? site->asSimulationSiteImp() : nullptr;
}

IndividualGrid* gridOf(SimulationSite* site)
{
    SimulationSiteImp* imp = implementationOf(site);
    return imp ? &imp->getIndividualGrid() : nullptr;
}

void appendAll(const std::vector<IndividualImp*>& in, std::vector<Individual*>& out)
{
    out.insert(out.end(), in.begin(), in.end());
}

void filterByEnvironmentState(Environment* environment, const kelStringVector& allowed,
                              DiscreteStateSet& test, SimulationSite* site,
                              const std::vector<Individual*>& in, std::vector<Individual*>& out)
{
    // The null tests come first because the later operands call through both pointers.
    const bool hasDiscreteGrid = environment && site &&
                                 environment->getEnvVariableType() == VARIABLE_DISCRETE &&
                                 site->getEnvironmentGridSpatialInfo(environment).rowCount > 0;
    if (!hasDiscreteGrid) {
        out.insert(out.end(), in.begin(), in.end());
        return;
    }
    for (Individual* individual : in) {
        const kelPosition at = individual->getPosition();
        if (test.holdsAt(site, environment, allowed, at.x, at.y))
            out.push_back(individual);
    }
}

void appendWithout(const std::vector<Individual*>& in, Individual* focal,
                   std::vector<Individual*>& out)
{
    for (Individual* individual : in) {
        // With a null focal the list is copied unchanged, null entries included, which the
        // comparison alone would drop.
        if (!focal || individual != focal)
            out.push_back(individual);
    }
}

} // namespace IndividualSearch

} // namespace Vantor
