/*
 * Counts the individuals standing in chosen environment states and divides by the area of those
 * states. Each calculation takes a fresh census, which looks up the site's layer for the
 * environment and then settles count and area together; the density is formed from that pair and
 * the scaling factor. Subclasses pass their own id to the second constructor and reuse the census.
 */
#include "engine/parameters/popdensityindiscreteenvstat.h"

#include "engine/core/simulationsite.h"
#include "engine/parameters/discreteenvstates.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "toolkit/geometry/kelrect.h"

namespace Vantor {

PopDensityInDiscreteEnvStat::PopDensityInDiscreteEnvStat(VisibleModel* model)
    : PopDensityInDiscreteEnvStat("POP_DENSITY_IN_DISCRETE_ENV", model)
{
}

PopDensityInDiscreteEnvStat::PopDensityInDiscreteEnvStat(const kelString& statId,
                                                         VisibleModel* model)
    : ModelStat(statId, model, kelString())
{
    addLinkType("float");
    mEnvironment = addEnvironmentParameter(kEnvironment);
    mStates = addStringVectorParameter(kStates);
}

PopDensityInDiscreteEnvStat::Census PopDensityInDiscreteEnvStat::takeCensus()
{
    Census census;
    SimulationSite* site = chosenSimulationSite();
    const DiscreteEnvStates::Lookup lookup =
        DiscreteEnvStates::lookUp(site, mEnvironment->getEnvironment());
    // This must stay ahead of the code below, which uses the site without a null test; the zero
    // census returned here gives density 0.
    if (!lookup.found)
        return census;
    std::list<Individual*> individuals;
    getIndividualsForCalculation(individuals);
    // The environment was found but has no discrete layer, so states cannot be tested: everyone
    // counts, over the landscape rectangle.
    if (!lookup.layer) {
        census.count = int32_t(individuals.size());
        const kelRect bounds = site->getLandscapeBounds();
        census.area = (bounds.max.x - bounds.min.x) * (bounds.max.y - bounds.min.y);
        return census;
    }
    const kelStringVector& states = mStates->getStrings();
    for (Individual* individual : individuals) {
        if (DiscreteEnvStates::standsIn(mCounted, lookup.layer, individual, states))
            ++census.count;
    }
    census.area = DiscreteEnvStates::areaOf(lookup.layer, states);
    return census;
}

void PopDensityInDiscreteEnvStat::calculate(kelDataPacket& packet)
{
    const Census census = takeCensus();
    // The guard avoids dividing by a zero or tiny area. With 12 individuals, scaling factor 100
    // and area 48 the result is 25.
    const float density =
        census.area < 1e-7f ? 0.0f : float(census.count) * scalingFactor() / census.area;
    packet.addFloat(density, kelDataPacket::kDefaultKey);
}

void PopDensityInDiscreteEnvStat::loadLegacyParameters(kelXMLElement* element,
                                                       kelStringVector& errors)
{
    DiscreteEnvStates::loadLegacy(*this, mEnvironment, mStates, element, errors);
}

} // namespace Vantor
