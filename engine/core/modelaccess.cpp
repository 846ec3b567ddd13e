#include "engine/core/modelaccess.h"

#include "engine/core/model.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/visiblesimulationdata.h"
#include "engine/parameters/parameterbase.h"
#include "engine/population/individualimp.h"

namespace Vantor {

std::unique_ptr<ConstructableModel> makeModel()
{
    return std::make_unique<Model>();
}

Model& wholeModel(ConstructableModel& model)
{
    return static_cast<Model&>(model);
}

bool modelExists(VisibleModel* model)
{
    return Model::modelExists(model);
}

void withdrawFromModel(ParameterOwnerImp* owner)
{
    Model::withdrawFromModel(owner);
}

void releaseParameterIds(const VisibleModel* model)
{
    ParameterBase::releaseIdHolders(model);
}

kelStringVector dataFolders(VisibleModel* model)
{
    auto* whole = dynamic_cast<Model*>(model);
    if (!whole)
        return {};
    return {whole->getExpDir(), whole->getLabDir()};
}

kelString labFolder(VisibleModel* model)
{
    auto* whole = dynamic_cast<Model*>(model);
    return whole ? whole->getLabDir() : kelString();
}

SimulationData* simulationDataOf(VisibleModel* model)
{
    auto* whole = dynamic_cast<Model*>(model);
    return whole ? whole->getSimulationData() : nullptr;
}

std::vector<Individual*> livingIndividuals(SimulationSite* site)
{
    std::vector<Individual*> out;
    if (!site)
        return out;
    // The order the site's data keep (not the action array's, which each
    // step shuffles): a view lists and draws a run loaded from a file as it
    // did when the run was saved, and reading draws nothing from the
    // process-wide generator, so a view never changes the results.
    auto* running = dynamic_cast<SimulationSiteImp*>(site);
    if (!running)
        return out;
    const std::vector<IndividualImp*> stored = running->getIndividualsInStoredOrder();
    out.assign(stored.begin(), stored.end());
    return out;
}

bool transplantIndividuals(VisibleModel* model, SimulationSite* from, SimulationSite* to,
                           const std::vector<Individual*>& individuals)
{
    auto* fromImp = dynamic_cast<SimulationSiteImp*>(from);
    auto* toImp = dynamic_cast<SimulationSiteImp*>(to);
    TweakableSimulationData* data = model ? model->getTweakableSimulationData() : nullptr;
    if (!fromImp || !toImp || !data)
        return false;
    std::vector<IndividualImp*> moving;
    moving.reserve(individuals.size());
    for (Individual* individual : individuals) {
        IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr;
        if (!imp)
            return false;
        moving.push_back(imp);
    }
    return data->transplantIndividuals(model, fromImp, toImp, moving);
}

} // namespace Vantor
