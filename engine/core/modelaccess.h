// The services of the engine's model class for code that reaches models
// through their published interfaces and so need not include the class
// itself (its header changes often and reaches far): making a model, asking
// whether a model still lives, leaving a model's registry, and the folders
// and run-time data of a model of the engine's class. For any other
// VisibleModel (a stand-in) the answers are empty.
//
// makeModel: a new, empty model behind its constructable face; the caller
// owns it. wholeModel gives the model class back for the few operations only
// it offers.
#pragma once

#include "toolkit/text/kelstring.h"

#include <memory>
#include <vector>

namespace Vantor {

class ConstructableModel;
class Individual;
class SimulationSite;
class Model;
class ParameterOwnerImp;
class SimulationData;
class VisibleModel;

std::unique_ptr<ConstructableModel> makeModel();

// The model made by makeModel (any model of the engine's own class).
Model& wholeModel(ConstructableModel& model);

// True while the pointer is a live model.
bool modelExists(VisibleModel* model);

// Leaves the registry of the owner's model, when that model still exists.
void withdrawFromModel(ParameterOwnerImp* owner);

// Frees the data-holder ids the model's parameters registered, so that a
// model loaded after it may take them while this one waits for its deletion.
void releaseParameterIds(const VisibleModel* model);

// The folders a model's data files are looked for in: its experiment folder,
// then its lab folder.
kelStringVector dataFolders(VisibleModel* model);
kelString labFolder(VisibleModel* model);

// Every living individual of the site, all species, in the order the site's
// data keep them: species by name, each in the order its individuals entered
// (the order a saved run comes back in; empty for a null site). Reading it
// draws no random number and changes nothing the next step does.
std::vector<Individual*> livingIndividuals(SimulationSite* site);
// Moves the individuals between two sites of the model through its run-time
// data; false when a site or an individual is not the engine's own, or when
// the engine refuses.
bool transplantIndividuals(VisibleModel* model, SimulationSite* from, SimulationSite* to,
                           const std::vector<Individual*>& individuals);
// The run-time data of the model; null before it runs.
SimulationData* simulationDataOf(VisibleModel* model);

} // namespace Vantor
