// A real Model owned by a test world, seen as the VisibleModel that
// statistics and rules read. The few calls that only the Model class has are
// forwarded from owned_model.cpp, so the tests that build such a world compile
// without the model class and a change to it rebuilds only what uses it.
#pragma once

#include "engine/core/visiblemodel.h"
#include "toolkit/text/kelstring.h"

#include <memory>

namespace Vantor {
class Model;
class ModelSiteImp;
class SpeciesImp;
} // namespace Vantor

namespace EngineDoubles {

class OwnedModel
{
public:
    OwnedModel();
    ~OwnedModel();
    OwnedModel(const OwnedModel&) = delete;
    OwnedModel& operator=(const OwnedModel&) = delete;

    Vantor::VisibleModel& visible();

    bool addModelSite(Vantor::ModelSiteImp* site);
    bool addSpecies(Vantor::SpeciesImp* species);
    void createSimulationData(bool addSites);
    const kelStringVector& getRecordedErrors() const;

private:
    std::unique_ptr<Vantor::Model> mModel;
};

} // namespace EngineDoubles
