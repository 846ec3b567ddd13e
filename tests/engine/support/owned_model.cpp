/*
 * Builds the real Model and passes each call straight to it, returning its answers unchanged, so
 * refusals and recorded errors reach the test as the model gave them.
 */
#include "tests/engine/support/owned_model.h"

#include "engine/core/model.h"

namespace EngineDoubles {

OwnedModel::OwnedModel() : mModel(std::make_unique<Vantor::Model>()) {}

// Defaulted here because unique_ptr needs the complete Model type to delete it.
OwnedModel::~OwnedModel() = default;

Vantor::VisibleModel& OwnedModel::visible() { return *mModel; }

bool OwnedModel::addModelSite(Vantor::ModelSiteImp* site) { return mModel->addModelSite(site); }

bool OwnedModel::addSpecies(Vantor::SpeciesImp* species) { return mModel->addSpecies(species); }

void OwnedModel::createSimulationData(bool addSites) { mModel->createSimulationData(addSites); }

const kelStringVector& OwnedModel::getRecordedErrors() const { return mModel->getRecordedErrors(); }

} // namespace EngineDoubles
