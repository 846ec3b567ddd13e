#include "engine/functions/functionhelpers.h"

#include "engine/core/individual.h"
#include "engine/core/modelsite.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/statobjects.h"
#include "engine/population/individualsearch.h"

namespace Vantor {

SimulationSiteImp* RuntimeSite::of(ModelSite* site)
{
    SimulationSite* runtime = site ? site->getSimulationSite() : nullptr;
    if (runtime != mSeen) {
        mSeen = runtime;
        mImp = IndividualSearch::implementationOf(runtime);
    }
    return mImp;
}

namespace FunctionHelpers {

Trait* traitFor(Individual* individual, const SpeciesTraitPair& pair, VariableType kind)
{
    if (!individual || !pair.first || !pair.second || individual->getSpecies() != pair.first)
        return nullptr;
    return pair.second->getTraitType() == kind ? pair.second : nullptr;
}

bool contains(SpatialObject* object, const kelPosition& point)
{
    return StatObjects::isInside(object, point);
}

void makeFractionList(kelValue* value)
{
    auto* list = dynamic_cast<DoubleVectorParameter*>(value);
    if (!list)
        return;
    list->setDefaultValues({});
    list->resetToDefault();
    list->setRange(true, 0.0, 1.0);
}

} // namespace FunctionHelpers

} // namespace Vantor
