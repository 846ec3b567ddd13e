// DiscreteEnvStates: what the statistics over the states of a discrete
// environment share: finding the site's grid layer without letting the
// site's lookup raise into a view, the area a set of states covers, whether
// an individual stands in one of them, and the older statistic element form
// that names the environment and its states as children.
//
// A state is "in" the set when it equals one of the texts, case-sensitive.
#pragma once

#include "toolkit/text/kelstring.h"

class kelXMLElement;

namespace Vantor {

class DiscreteGridEnvLayer;
class DiscreteStateSet;
class Environment;
class EnvironmentParameter;
class Individual;
class ModelStat;
class SimulationSite;
class StringVectorParameter;

namespace DiscreteEnvStates {

// What the site keeps for the environment.
struct Lookup
{
    // The site keeps a grid layer for the environment.
    bool found = false;
    // That layer when it is a discrete one; null for any other kind.
    DiscreteGridEnvLayer* layer = nullptr;
};

// Nothing found without a site, an environment or a grid layer for it.
Lookup lookUp(SimulationSite* site, Environment* environment);
// The sum of the states' areas (a state listed twice counts twice).
float areaOf(DiscreteGridEnvLayer* layer, const kelStringVector& states);
// Whether the individual stands in one of the states; the caller keeps the
// test of the states from one census to the next.
bool standsIn(DiscreteStateSet& test, DiscreteGridEnvLayer* layer, Individual* individual,
              const kelStringVector& states);
// The site and species children first, then the "Environment" child's text
// as the environment (which must be discrete) and the "EnvironmentState"
// children's texts, in order, as the states.
void loadLegacy(ModelStat& stat, EnvironmentParameter* environment,
                StringVectorParameter* states, kelXMLElement* element, kelStringVector& errors);

} // namespace DiscreteEnvStates

} // namespace Vantor
