#include "engine/population/individualsearch.h"

#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/population/individualimp.h"

#include <algorithm>

namespace Vantor {

namespace IndividualSearch {

SimulationSiteImp* implementationOf(SimulationSite* site)
{
    return dynamic_cast<SimulationSiteImp*>(site);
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
                              SimulationSite* site, const std::vector<Individual*>& in,
                              std::vector<Individual*>& out)
{
    const bool hasDiscreteGrid = environment && site &&
                                 environment->getEnvVariableType() == VARIABLE_DISCRETE &&
                                 site->getEnvironmentGridSpatialInfo(environment).rowCount > 0;
    if (!hasDiscreteGrid) {
        out.insert(out.end(), in.begin(), in.end());
        return;
    }
    for (Individual* individual : in) {
        const kelPosition at = individual->getPosition();
        const kelString state = site->getDiscreteEnvironmentValueAtPoint(environment, at.x, at.y);
        if (std::find(allowed.begin(), allowed.end(), state) != allowed.end())
            out.push_back(individual);
    }
}

void appendWithout(const std::vector<Individual*>& in, Individual* focal,
                   std::vector<Individual*>& out)
{
    for (Individual* individual : in) {
        if (!focal || individual != focal)
            out.push_back(individual);
    }
}

} // namespace IndividualSearch

} // namespace Vantor
