/*
 * Finds the grid layer for the chosen site and environment, sums the areas of the chosen states on
 * it and scales the sum. The lookup and the older XML form are shared helpers.
 */
#include "engine/parameters/discreteenvareastat.h"

#include "engine/parameters/discreteenvstates.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/stringvectorparameter.h"

namespace Vantor {

DiscreteEnvAreaStat::DiscreteEnvAreaStat(VisibleModel* model)
    : ModelStat("DISCRETE_ENV_AREA", model, kelString())
{
    addLinkType("float");
    mEnvironment = addEnvironmentParameter(kEnvironment);
    mStates = addStringVectorParameter(kStates);
}

void DiscreteEnvAreaStat::calculate(kelDataPacket& packet)
{
    const DiscreteEnvStates::Lookup lookup =
        DiscreteEnvStates::lookUp(chosenSimulationSite(), mEnvironment->getEnvironment());
    // A null layer is allowed here and gives 0, so the packet gets a value in either case. Areas 2
    // and 3 with factor 10 give 50.
    const float area = DiscreteEnvStates::areaOf(lookup.layer, mStates->getStrings());
    packet.addFloat(scalingFactor() * area, kelDataPacket::kDefaultKey);
}

void DiscreteEnvAreaStat::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    DiscreteEnvStates::loadLegacy(*this, mEnvironment, mStates, element, errors);
}

} // namespace Vantor
