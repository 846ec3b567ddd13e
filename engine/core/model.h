// Model: the engine's central object. It owns what a model file defines
// (species, model sites, environments, model rules, succession) and the
// run-time state built from it (SimulationData), and advances that state one
// time step at a time. The application reaches it only through VisibleModel
// and ConstructableModel.
//
// Threads: doStep runs on a worker thread. The step mutex guards only the
// processing flag. The random generator and the process-wide registries are
// shared by every model and have no lock of their own, so every model step
// (and every construction, which reseeds the generator and enters the model
// registry) holds the one engine-wide lock: models step one at a time and a
// seeded run draws the same sequence whatever else runs.
//
// A step that raises leaves the processing flag cleared, marks the model's
// run as stopped (no further step runs until a reset), and reports the
// message as the collected broadcast "ModelStepFailed" with the argument
// "Message", which the application replays on the main thread.
//
// Seeding: every construction reseeds the one process-wide generator from the
// clock (two models made in the same second seed it alike). A run that must
// be reproducible seeds the generator itself after the last model is made.
//
// Trait definitions of the model are held as a plain list until the species
// subsystem provides its trait-owner implementation. Loading, saving and
// editing the model file come with the model-file work; the seams are
// addModelSite, addSpecies, addEnvironment and the two addModelRule forms.
#pragma once

#include "engine/core/constructablemodel.h"
#include "engine/core/traitdefinitionlist.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <QMutex>
#include <QObject>

#include <map>
#include <memory>
#include <vector>

namespace Vantor {

class ModelEvent;
class ModelFunction;
class ModelRule;
class ModelSiteImp;
class SimulationData;
class SpeciesImp;
class Succession;

class Model : public QObject, public ConstructableModel, public kelXMLSaver
{
    Q_OBJECT

public:
    Model();
    ~Model() override;

    // True while the pointer is a live model.
    static bool modelExists(VisibleModel* model);
    // The clock seeding of construction, alone.
    static void seedRandomNumberGenerator();
    // The lock every model step holds (see the design note).
    static QMutex& engineLock();

    // Run-time data.
    void createSimulationData(bool addSites);
    void eraseSimulationData();
    VisibleSimulationData* getVisibleSimulationData() override;
    TweakableSimulationData* getTweakableSimulationData() override;
    SimulationData* getSimulationData() const { return mSimulationData.get(); }
    void setTimestep(unsigned int timestep) override;

    // Running.
    VisibleModel* doStep() override;
    void initialize() override;
    void reset() override;
    void resetSite(ModelSite* site);
    void resetSelectedSite(ModelSite* site) override { resetSite(site); }
    void resetAllSites() override;
    void resetSimData() override;
    bool isProcessingStep() override;
    void setIsProcessingStep(bool processing) override;
    // True after a step raised, until the next reset.
    bool hasStepFailed() const { return mStepFailed; }
    kelString getLastStepError() const { return mLastStepError; }

    // Simulation-data files.
    bool loadSimulationData(kelString path, kelStringVector* errors) override;

    // Settings.
    bool setModelName(kelString name) override;
    kelString getModelName() override { return mModelName; }
    kelString getExpDir() const { return mExpDir; }
    void setExpDir(kelString folder) { mExpDir = std::move(folder); }
    kelString getLabDir() const;
    EdgeType getEdgeType() override { return mEdgeType; }
    kelTools::IntegratorType getIntegratorType() override { return mIntegratorType; }
    float getMaxIntegratorTimestep() const { return mMaxIntegratorTimestep; }
    SiteSimulationMode getSiteSimulationMode() override { return mSiteSimulationMode; }
    ResetMode getResetMode() override { return mResetMode; }
    bool getConstructingTree() override { return mConstructingTree; }
    bool getTransplantToEmptySitesOnly() override { return mTransplantToEmptySitesOnly; }
    bool getModelNeedsReset() override { return mModelNeedsReset; }
    kelString getCurrentSimulationDataFile() override { return mCurrentSimulationDataFile; }
    bool getLastXMLLoadOk() override { return mLastLoadOk; }
    ModelSite* getSelectedModelSite() override { return mSelectedSite; }
    bool setResetMode(ResetMode mode) override;
    bool setEdgeType(EdgeType edgeType) override;
    bool setConstructingTree(bool constructing) override;
    bool setTransplantToEmptySitesOnly(bool emptyOnly) override;
    bool setModelNeedsReset(bool needsReset) override;
    bool setSelectedSite(kelString name) override;

    // Collections (names compared exactly; the first match wins).
    std::vector<ModelSite*> getAllModelSites() override;
    ModelSite* getModelSite(kelString name) override;
    int getNumberOfModelSites() override { return int(mSites.size()); }
    std::vector<ModelSite*> getMarkedModelSites(bool marked) override;
    bool modelHasSite(ModelSite* site) override;
    std::vector<Species*> getAllSpecies() override;
    Species* getSpecies(kelString name) override;
    int getNumberOfSpecies() override { return int(mSpecies.size()); }
    bool modelHasSpecies(kelString name) override;
    bool modelHasSpecies(Species* species) override;
    std::vector<Environment*> getAllEnvironments() override;
    std::vector<Environment*> getEnvironments(EnvironmentLayerType layerType) override;
    Environment* getEnvironment(kelString name) override;
    int getNumberOfEnvironments() override { return int(mEnvironments.size()); }
    std::vector<ParameterOwnerImp*> getParameterOwners() override { return mParameterOwners; }
    void registerParameterOwner(ParameterOwnerImp* owner) override;
    void removeParameterOwner(ParameterOwnerImp* owner) override;
    std::vector<ParameterOwnerImp*> getAllSimulationModelRules() override;
    int getNumberOfSimModelRules() override { return int(mSimModelRules.size()); }
    std::vector<ParameterOwnerImp*> getAllInitModelRules() override;
    int getNumberOfInitModelRules() override { return int(mInitModelRules.size()); }
    Succession* getSuccession() const { return mSuccession.get(); }

    // Events by name (exact). The model takes the event over and registers it
    // as a parameter owner; an event already stored under the name is
    // withdrawn from the registry and deleted, so no owner is left dangling.
    void addEvent(ModelEvent* event);
    ModelEvent* getEvent(kelString name) const;
    // Runs the event of that name on the site of that name (null when none);
    // false when no event has the name.
    bool doEvent(kelString eventName, kelString siteName, kelString speciesName,
                 Individual* individual, bool forAll) override;
    // The events whose rule was made for the argument, in name order.
    std::vector<ParameterOwnerImp*> getEventPopulationRules(Species* species) override;
    std::vector<ParameterOwnerImp*> getEventImmigrationRules(Species* species) override;
    std::vector<ParameterOwnerImp*> getEventBehaviorRules(Species* species) override;
    std::vector<ParameterOwnerImp*> getEventSiteRules(ModelSite* site) override;
    std::vector<ParameterOwnerImp*> getEventEnvironmentRules(Environment* environment) override;
    std::vector<ParameterOwnerImp*> getEventModelRules() override { return {}; }

    // "Site", "Species" or "Environment" followed by the smallest number from
    // 1 upward that no element of the list has yet.
    kelString getUniqueSiteName() override;
    kelString getUniqueSpeciesName() override;
    kelString getUniqueEnvName() override;

    // Trait definitions of the model.
    Trait* getTrait(kelString name) override;
    std::vector<Trait*> getAllTraits() override;
    bool addTraitDefinition(Trait* trait);

    // Seams for the model-file loader and tests: the model takes each object
    // over. A site, species or environment whose name is taken is refused
    // (false) and deleted.
    bool addModelSite(ModelSiteImp* site);
    bool addSpecies(SpeciesImp* species);
    bool addEnvironment(Environment* environment);
    // Inserts the environment before the one at the index (appended for a
    // negative or too large index) and hands it with its cell size to every
    // model site in order. The model takes it over on success. A taken name
    // gives null, and the caller keeps the environment. A site that refuses
    // it takes it back out of the list and raises VantorException "Error
    // creating model element"; the caller keeps it then too, and must keep it
    // alive while the sites that accepted it still refer to it.
    Environment* placeEnvironment(Environment* environment, float cellSize, int index);
    void addSimulationModelRule(ModelRule* rule);
    void addInitModelRule(ModelRule* rule);
    void setSuccession(Succession* succession);

    // Value registry (kelValueManager) and statistics: filled by the loader.
    kelValue* getValueForId(const kelString& id) override;
    bool addValueForId(const kelString& id, kelValue* value) override;
    kelStat* loadStatistic(kelXMLElement* element, kelStringVector* errors) override;
    kelXMLElement* makeXMLRepresentation() override;

    // Model functions being loaded (used by the loader only).
    static std::vector<ModelFunction*> sLoadingModelFunctions;

Q_SIGNALS:
    void modelStepProcessingFinished(Vantor::Model* model);

private:
    void runStep();
    void initializeEnvironments();
    void resetSiteRules(ModelSite* site, bool immigrationRules);
    void runModelRules(const std::vector<ModelRule*>& rules);
    std::vector<ParameterOwnerImp*> eventsFor(bool (ModelEvent::*query)(const void*),
                                              const void* object) const;

    kelString mModelName = "Fenwold Model";
    kelString mExpDir;
    SiteSimulationMode mSiteSimulationMode = SIMULATE_ALL_SITES;
    ModelSite* mSelectedSite = nullptr;
    EdgeType mEdgeType = EDGE_REFLECTING;
    kelTools::IntegratorType mIntegratorType = kelTools::IntegratorType(1);
    float mMaxIntegratorTimestep = 1.0f;
    bool mLastLoadOk = true;
    ResetMode mResetMode = RESET_ALL_SITES;
    bool mConstructingTree = false;
    bool mTransplantToEmptySitesOnly = false;
    bool mModelNeedsReset = false;
    kelString mCurrentSimulationDataFile;
    std::unique_ptr<SimulationData> mSimulationData;
    std::vector<SpeciesImp*> mSpecies;
    std::vector<ModelSiteImp*> mSites;
    std::vector<Environment*> mEnvironments;
    std::map<kelString, ModelEvent*> mEvents;
    std::vector<ModelRule*> mSimModelRules;
    std::vector<ModelRule*> mInitModelRules;
    std::vector<ParameterOwnerImp*> mParameterOwners;
    std::map<kelString, kelValue*> mValuesById;
    std::unique_ptr<Succession> mSuccession;
    TraitDefinitionList mTraits;
    QMutex mStepMutex;
    bool mProcessingStep = false;
    bool mStepFailed = false;
    kelString mLastStepError;
};

} // namespace Vantor
