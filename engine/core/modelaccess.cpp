#include "engine/core/modelaccess.h"

#include "engine/core/model.h"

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

} // namespace Vantor
