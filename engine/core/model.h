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
// subsystem provides its trait-owner implementation. Loading and saving the
// model file come with the model-file work. The editing operations (their
// own block below, in modelediting.cpp) keep the run-time data in step with
// every change; they also hold the values of removed trait definitions in
// check: whoever deletes a definition first asks removeTraitValues.
#pragma once

#include "engine/core/constructablemodel.h"
#include "engine/core/traitdefinitionlist.h"
#include "engine/core/traitvalueholders.h"
#include "toolkit/io/kelbinaryobject.h"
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
class TempLinkedParamValue;

class Model : public QObject,
              public ConstructableModel,
              public kelXMLSaver,
              public TraitValueHolders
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

    // Settings (the setters are editing operations, below).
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

    // Trait definitions of the model.
    Trait* getTrait(kelString name) override;
    std::vector<Trait*> getAllTraits() override;
    bool addTraitDefinition(Trait* trait);

    // ---- Editing (modelediting.cpp) ----
    // Names are compared exactly. Creation failures raise VantorException
    // "Error creating model element", removal failures "Error removing model
    // element"; names taken or unknown are answered with false or null and
    // change nothing. Removing a site or a species sets the needs-reset flag.

    // Settings. An empty model name and the edge type 4 are refused.
    bool setModelName(kelString name) override;
    bool setEdgeType(EdgeType edgeType) override;
    bool setIntegratorType(kelTools::IntegratorType integratorType) override;
    // "allsites" makes every site simulate, "selectedsite" only the selected
    // one, "markedsites" keeps the sites' own flags.
    bool setSiteSimulationMode(SiteSimulationMode mode) override;
    bool setResetMode(ResetMode mode) override;
    bool setConstructingTree(bool constructing) override;
    bool setTransplantToEmptySitesOnly(bool emptyOnly) override;
    // Turning it on under "reloadsimdata" switches the reset mode to
    // "allsites".
    bool setModelNeedsReset(bool needsReset) override;

    // "Site", "Species" or "Environment" followed by the smallest number from
    // 1 upward that no element of the list has yet.
    kelString getUniqueSiteName() override;
    kelString getUniqueSpeciesName() override;
    kelString getUniqueEnvName() override;

    // Sites. An index inserts before the site there; a negative or too large
    // one appends. The first site added becomes the selected site.
    ModelSite* addSite(int index) override;
    ModelSite* addSite(kelString name, kelRect& bounds, bool cooler, int index) override;
    // The loader's form; null for a taken name, or when the simulation data
    // would not take the site (it then stays in the model).
    ModelSiteImp* addSite(kelString name, bool cooler, kelRect* bounds, int index,
                          bool cellSizeGiven, float cellSize, bool simulates);
    bool changeSiteIndex(int from, int to) override;
    bool changeSiteIndex(kelString name, int to) override;
    bool changeSiteName(kelString oldName, kelString newName) override;
    // Without force the run-time site must be empty.
    bool removeSite(kelString name, bool force) override;
    bool setSelectedSite(kelString name) override;
    // Only in "markedsites" mode.
    bool setSiteCanSimulate(kelString name, bool canSimulate) override;

    // Species.
    Species* addSpecies(kelString name, int index) override;
    bool changeSpeciesIndex(int from, int to) override;
    bool changeSpeciesIndex(kelString name, int to) override;
    bool changeSpeciesName(kelString oldName, kelString newName) override;
    bool removeSpecies(kelString name) override;

    // Environments. Variable type 0 makes a discrete, 1 a quantitative
    // environment; any other gives null.
    Environment* addEnvironment(kelString name, VariableType variableType,
                                EnvironmentLayerType layerType, float cellSize, int index);
    bool changeEnvironmentIndex(int from, int to) override;
    bool changeEnvironmentIndex(kelString name, int to) override;
    bool changeEnvironmentName(kelString oldName, kelString newName) override;
    // Environments cannot be removed yet: always false.
    bool removeEnvironment(kelString name) override;

    // Model rules, simulation and initialisation lists. A removed rule leaves
    // the registry of its model (when that model still exists) and is deleted;
    // by name, the first rule made under that rule name.
    bool changeModelRuleIndex(int from, int to) override;
    void removeModelRule(int index) override;
    void removeModelRule(kelString ruleName) override;
    bool changeInitModelRuleIndex(int from, int to);
    void removeInitModelRule(int index);
    void removeInitModelRule(kelString ruleName);

    // Traits: parameters that refer to a removed trait are cleared.
    void cleanUpAfterRemovingSpeciesTrait(Species* species, Trait* trait) override;
    void cleanUpAfterRemovingSiteTrait(ModelSite* site, Trait* trait) override;
    // Every value held for the definition (by the simulation data, a
    // simulation site or any individual, dead ones included) is taken out and
    // deleted. Trait owners call it before they delete a definition, so that
    // no value stays keyed by a deleted definition.
    void removeTraitValues(Trait* trait) override;

    // Simulation data. Messages go to errors. Stored snapshots are named
    // uniquely and live until the model is destroyed.
    bool loadSimulationData(kelString path, kelStringVector* errors) override;
    bool storeSimulationData(kelString name, kelStringVector* errors) override;
    bool loadStoredSimulationData(kelString name, kelStringVector* errors) override;

    // Parameter owners. Registering links every parameter whose id another
    // registered parameter has (both ways; the registered one pushes its
    // value), unless a link group of the model file being read has that id.
    // A second registration only refreshes. Removing takes the owner's own
    // ids out of the values-by-id map; links already made stay.
    void registerParameterOwner(ParameterOwnerImp* owner) override;
    void removeParameterOwner(ParameterOwnerImp* owner) override;
    // Leaves the registry of the owner's model, when that model still exists.
    static void withdrawFromModel(ParameterOwnerImp* owner);

    // Seams for the model-file loader and tests, for objects made elsewhere:
    // each runs the steps of the matching add above after the object is
    // made, and the model takes it over. A site or species whose name is
    // taken is refused (false) and deleted.
    bool addModelSite(ModelSiteImp* site, int index = -1);
    bool addSpecies(SpeciesImp* species, int index = -1);
    // The caller keeps the environment when it is refused: null for a taken
    // name; VantorException "Error creating model element" when a site
    // refuses it, after every site has let it go again.
    Environment* placeEnvironment(Environment* environment, float cellSize, int index);
    // ---- end of editing ----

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

    // Editing helpers (modelediting.cpp).
    void updateParametersForOwner(ParameterOwnerImp* owner, bool refresh);
    // False when the simulation data would not take the site (it stays).
    bool insertSite(ModelSiteImp* site, int index);
    void insertSpecies(SpeciesImp* species, int index);
    bool isPendingLinkGroup(const kelString& id) const;
    kelBinaryObject* findStoredSimulationData(const kelString& name) const;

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
    std::vector<TempLinkedParamValue> mPendingLinks;
    std::vector<std::unique_ptr<kelBinaryObject>> mStoredSimulationData;
    TraitDefinitionList mTraits;
    QMutex mStepMutex;
    bool mProcessingStep = false;
    bool mStepFailed = false;
    kelString mLastStepError;
};

} // namespace Vantor
