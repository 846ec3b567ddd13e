/*
 * Shared steps for statistics over the states of a discrete environment. A caller first turns site
 * and environment into a layer with lookUp, then hands that layer to areaOf or standsIn, both of
 * which accept null and answer 0 or false. loadLegacy stands apart: it fills the two parameters
 * from the older element form and reports problems as texts in the errors list.
 */
#include "engine/parameters/discreteenvstates.h"

#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/core/visiblemodel.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/discretestateset.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/modelstat.h"
#include "engine/parameters/stringvectorparameter.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace DiscreteEnvStates {

Lookup lookUp(SimulationSite* site, Environment* environment)
{
    Lookup lookup;
    // The cast gives null for a null site as well as for another kind of site, so one test covers
    // both.
    auto* imp = dynamic_cast<SimulationSiteImp*>(site);
    if (!imp || !environment)
        return lookup;
    try {
        lookup.layer = imp->getDiscreteGridLayer(environment);
        // Set after the call, so a lookup that throws leaves found false. A layer of another kind
        // leaves found true with a null layer, which lets callers tell the two cases apart.
        lookup.found = true;
    } catch (const VantorException&) {
        // The site keeps no layer for the environment: nothing to measure.
    }
    return lookup;
}

float areaOf(DiscreteGridEnvLayer* layer, const kelStringVector& states)
{
    float area = 0.0f;
    if (!layer)
        return area;
    // Areas add up per list entry: a state of area 3 listed twice contributes 6.
    for (const kelString& state : states)
        area += layer->getAreaOfValue(state);
    return area;
}

bool standsIn(DiscreteStateSet& test, DiscreteGridEnvLayer* layer, Individual* individual,
              const kelStringVector& states)
{
    if (!layer || !individual)
        return false;
    const kelPosition at = individual->getPosition();
    return test.holdsOn(layer, states, at.x, at.y);
}

void loadLegacy(ModelStat& stat, EnvironmentParameter* environment,
                StringVectorParameter* states, kelXMLElement* element, kelStringVector& errors)
{
    // The qualified name calls the base version directly. A virtual call would come back here
    // without end from a statistic whose override forwards to this function.
    stat.ModelStat::loadLegacyParameters(element, errors);
    VisibleModel* model = static_cast<ParameterOwnerImp&>(stat).getModel();
    kelXMLElement* named = element ? element->getChild("Environment") : nullptr;
    if (!named || !model)
        return;
    // The environment is looked up and its kind checked before either parameter is touched, so
    // both error returns leave the old choice in place.
    Environment* found = model->getEnvironment(named->getText(false));
    if (!found) {
        errors.push_back(stat.notFoundMessage("The environment '" + named->getText(false) + "'"));
        return;
    }
    if (found->getEnvVariableType() != VARIABLE_DISCRETE) {
        errors.push_back("Environment for statistic should be discrete");
        return;
    }
    environment->setTypedValue(found);
    kelXMLElementVector children;
    element->getChildren(children, {kelString("EnvironmentState")});
    kelStringVector texts;
    for (kelXMLElement* child : children)
        texts.push_back(child->getText(false));
    // Without any state children this stores an empty list, which replaces the states chosen
    // before.
    states->setTypedValue(texts);
}

} // namespace DiscreteEnvStates

} // namespace Vantor
