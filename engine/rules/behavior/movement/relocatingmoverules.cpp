/*
 * Puts an individual at a place that is looked up instead of stepped to, so no speed or heading is
 * read. MoveToLocationRule binds a getter in setInfoGetter, and doRule asks it for a position at
 * each call and moves the individual directly. TransplantToSiteRule looks up the destination site
 * and the model's simulation data, and passes the request on to that data. Both return true even
 * when nothing was moved.
 */
#include "engine/rules/behavior/movement/relocatingmoverules.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/siteparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/infogetter.h"

namespace Vantor {

// --- Move To Location -----------------------------------------------------------

MoveToLocationRule::MoveToLocationRule(kelString name, kelString nickname, VisibleModel* model,
                                       SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
}

void MoveToLocationRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                       kelStringVector& errors)
{
    // The id only serves the error messages; a null getter gets an empty one, since getID cannot
    // be called on it.
    const kelString id = getter ? getter->getID() : kelString();
    const char* const rule = "change location rule";
    bindMoveGetter(useName, getter,
                   {{"New location getter", &mLocation,
                     wrongGetterTypeMessage(id, rule, "a Position getter")}},
                   unusedGetterMessage(useName, id, rule), errors);
}

std::vector<RuleBaseOld::GetterBinding> MoveToLocationRule::getInfoGetterUseNames()
{
    return {{"New location getter", mLocation.getter()}};
}

bool MoveToLocationRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&]() {
        kelPosition location;
        // The location is used only when find reports success.
        if (mLocation.find(site, individual, individual->getPosition(), location))
            site->moveIndividualTo(individual, location);
    });
    return true;
}

// --- Transplant To Site ---------------------------------------------------------

TransplantToSiteRule::TransplantToSiteRule(kelString name, kelString nickname,
                                           VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mDestination = addSiteParameter("Move to");
}

SimulationData* TransplantToSiteRule::simulationData()
{
    VisibleSimulationData* data = getModel() ? getModel()->getVisibleSimulationData() : nullptr;
    // A failed cast is remembered too: mData is then null, and doRule makes no request until the
    // model holds other data.
    if (data != mSeenData) {
        mSeenData = data;
        mData = dynamic_cast<SimulationData*>(data);
    }
    return mData;
}

bool TransplantToSiteRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    // Each lookup runs only if the one before it succeeded, so a missing destination, simulation
    // site or simulation data ends without a request.
    ModelSite* destination = mDestination->getSite();
    SimulationSite* to = destination ? destination->getSimulationSite() : nullptr;
    SimulationData* data = to ? simulationData() : nullptr;
    if (data)
        data->moveIndividualBetweenSites(individual, site, to);
    return true;
}

} // namespace Vantor
