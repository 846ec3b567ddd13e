/*
 * Evaluates a wrapped function after writing the site and individual into its focal values, and
 * saves it under an event tag. The site is written once per call, the individual before each
 * evaluation; a run over a species drops the single results. Saving moves the children of the
 * function's own XML into a new element.
 */
#include "engine/core/modeleventmf.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/functions/behaviorrulemf.h"
#include "engine/functions/environmentrulemf.h"
#include "engine/parameters/valuewriter.h"
#include "engine/population/individualimp.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <vector>

namespace Vantor {

ModelEventMF::ModelEventMF(kelString name, ModelFunction* function)
    : mName(std::move(name)), mFunction(function)
{
}

// Defined here because deleting mFunction needs the complete ModelFunction, which the header only
// declares.
ModelEventMF::~ModelEventMF() = default;

bool ModelEventMF::doEvent(ModelSite* site, Individual* individual, Species* species, bool forAll)
{
    if (!mFunction)
        return false;
    ValueWriter<ModelSite*>(mFunction->getValueForRole("focal site")).write(site);
    ValueWriter<Individual*> focalIndividual(mFunction->getValueForRole("focal individual"));
    if (!forAll) {
        focalIndividual.write(individual);
        return mFunction->evaluate();
    }
    SimulationSite* runtime = site ? site->getSimulationSite() : nullptr;
    if (!runtime)
        return false;
    SimulationSite::IndividualList* list = species ? runtime->getIndividuals(species) : nullptr;
    // No species or no list counts as carried out with nothing to run, unlike a missing run-time
    // site.
    if (!list)
        return true;
    // The function may kill or add individuals while it runs: it runs over
    // the individuals there were at the start, skipping those that died.
    const std::vector<IndividualImp*> individuals(list->begin(), list->end());
    for (IndividualImp* each : individuals) {
        if (!each->isAlive())
            continue;
        focalIndividual.write(each);
        mFunction->evaluate();
    }
    return true;
}

kelXMLElement* ModelEventMF::makeXMLRepresentation()
{
    std::unique_ptr<kelXMLElement> own(mFunction ? mFunction->makeXMLRepresentation() : nullptr);
    if (!own)
        return nullptr;
    // Anything that is not a BehaviorRuleMF gets the environment tag.
    const bool behavior = dynamic_cast<BehaviorRuleMF*>(mFunction.get()) != nullptr;
    auto* element = new kelXMLElement(behavior ? "EventBehaviorRuleMF" : "EventEnvironmentRuleMF");
    element->addChild(new kelXMLElement("EventName", mName));
    kelXMLElementVector children;
    own->getAllChildren(children);
    for (kelXMLElement* child : children) {
        // Skipped because mName was already written as EventName; a second one would duplicate it.
        if (child->getName() == "EventName")
            continue;
        // Detached before it is added, so that it no longer belongs to own, which is destroyed on
        // return.
        own->removeChild(child);
        element->addChild(child);
    }
    return element;
}

} // namespace Vantor
