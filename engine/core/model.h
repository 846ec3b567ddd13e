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
// Trait definitions of the model live in a trait owner whose values the
// simulation data hold. The editing operations (their own block below, in
// modelediting.cpp) keep the run-time data in step with every change; they
// also hold the values of removed trait definitions in check: whoever
// deletes a definition first asks removeTraitValues. Loading and saving the
// model file are in modelfileloader.cpp and modelfilewriter.cpp, the readers
// of events, model rules and succession in modelsectionloader.cpp.
#pragma once

#include "engine/core/constructablemodel.h"
#include "engine/core/runtimetraitowner.h"
#include "engine/core/traitvalueholders.h"
#include "engine/parameters/loadcontext.h"
#include "toolkit/io/kelbinaryobject.h"
#include "toolkit/values/kelvalueholder.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <functional>
#include <QMutex>
#include <QObject>

#include <map>
#include <memory>
#include <vector>

namespace Vantor {

class BehaviorRule;
class BehaviorRuleMF;
class EnvironmentRule;
class EnvironmentRuleMF;
class ImmigrationRule;
class ModelEvent;
class ModelEventMF;
class ModelFunction;
class ModelRule;
class ModelSiteImp;
class PopulationRule;
class SiteRule;
class SimulationData;
class SpeciesImp;
class Succession;
class TempLinkedParamValue;
struct TraitCreationInfo;

class Model : public QObject,
              public ConstructableModel,
              public kelXMLSaver,
              public TraitValueHolders,
              private kelValueHolder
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
    // Each distinct message a view's part raised, once, in the order they
    // first arose (kept until the model is closed).
    void recordError(const kelString& message) override;
    const kelStringVector& getRecordedErrors() const { return mRecordedErrors; }

    // Settings (the setters are editing operations, below).
    kelString getModelName() override { return mModelName; }
    kelString getExpDir() const { return mExpDir; }
    void setExpDir(kelString folder) override { mExpDir = std::move(folder); }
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

    // Trait definitions of the model (forwarded to its trait owner).
    Trait* getTrait(kelString name) override;
    std::vector<Trait*> getAllTraits() override;
    int getNumberOfTraits() override;
    bool isTraitEditable(kelString name) override;
    bool changeTraitIndex(kelString name, int index) override;
    bool changeTraitIndex(int from, int to) override;
    bool changeTraitName(kelString oldName, kelString newName) override;
    void removeTrait(int index) override;
    void removeTrait(kelString name) override;
    bool hasTrait(Trait* trait) override;
    void addTraitXMLElements(kelXMLElement* parent) override;
    uint64_t getTraitsStamp() override { return mTraitOwner.getTraitsStamp(); }
    RuntimeTraitOwner& getTraitContainer() { return mTraitOwner; }

    // ---- Editing (modelediting.cpp) ----
    // Names are compared exactly. Creation failures raise VantorException
    // "Error creating model element", removal failures "Error removing model
    // element"; names taken or unknown are answered with false or null and
    // change nothing. Removing a site or a species sets the needs-reset flag.

    // Settings. An empty model name and an edge type beyond the four edge
    // rules (4 and up) are refused.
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
    // deleted. The species' trait owners call it before they delete a
    // definition (those of the model and its sites clear their one holder
    // themselves), so that no value stays keyed by a deleted definition.
    void removeTraitValues(Trait* trait) override;
    // A model trait, appended; null for a position or individual trait, one
    // the trait container refuses, or while simulation data exist (they
    // would hold no value for it).
    Trait* addTrait(TraitCreationInfo* info);

    // Simulation data. Messages go to errors. Stored snapshots are named
    // uniquely and live until the model is destroyed.
    bool loadSimulationData(kelString path, kelStringVector* errors) override;
    bool storeSimulationData(kelString name, kelStringVector* errors) override;
    bool loadStoredSimulationData(kelString name, kelStringVector* errors) override;

    // Parameter owners. Registering links every parameter whose id another
    // registered parameter has (both ways; the registered one pushes its
    // value), unless a link group of the model file being read has that id.
    // A second registration only refreshes. Removing takes the ids of the
    // owner's values and of its child owners' out of the values-by-id map;
    // links already made stay.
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
    // refuses it (a cooler site, which holds no environments, does not
    // count), after every site has let it go again.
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

    // ---- The model file (modelfileloader.cpp, modelfilewriter.cpp) ----
    // Loading adds to what the model holds and never throws: every problem is
    // a message in errors. The file's folder becomes the experiment folder
    // when none is set.
    bool loadModel(kelString path, kelStringVector* errors) override;
    bool loadModel(kelXMLElement* element, kelString path, kelStringVector* errors) override;
    bool loadModel(kelXMLElement* element, kelStringVector* errors);
    // The "SimulationDataFile" name the model file gave ("" when none).
    kelString getSimulationDataFileName() const { return mSimulationDataFileName; }
    void setMaxIntegratorTimestep(float step) { mMaxIntegratorTimestep = step; }
    kelValue* createValueFromXML(kelXMLElement* element) override;

    // ---- Events, model rules, succession (modelsectionloader.cpp) ----
    ModelEventMF* getEventMF(kelString name) const;
    // The model takes the event over; false (and deleted) for an empty or
    // taken name.
    bool addEventMF(ModelEventMF* event);
    std::vector<ModelEvent*> getAllEvents() const;
    std::vector<ModelEventMF*> getAllEventsMF() const;
    ParameterOwnerImp* addModelRule(kelString ruleName, int index, kelString nickname) override;
    ParameterOwnerImp* addInitModelRule(kelString ruleName, int index, kelString nickname);
    std::vector<SpeciesProb> getSuccessionProbabilityVector(Species* species) override;
    bool setSuccessionProbabilityVector(Species* species,
                                        std::vector<SpeciesProb>& probabilities) override;
    bool addSuccession(int maxGridSquareDensity, int maxSettlers,
                       std::map<Species*, std::vector<SpeciesProb>>& successionProbabilities,
                       std::vector<SpeciesProb>& settlementProbabilities,
                       std::vector<Species*>& densitySpecies);
    bool setIndivDiscreteTraitValue(SimulationSite* site, Individual* individual,
                                    kelString traitName, kelString state) override;
    bool setIndivQuantTraitValue(SimulationSite* site, Individual* individual,
                                 kelString traitName, float value) override;
    bool setIndivSequence1(Individual* individual, Sequence* sequence,
                           std::vector<char>& bases) override;
    // Joins the members of each record to the pending group of the same name.
    void addTempParameterLinks(std::vector<TempLinkedParamValue>& records,
                               kelStringVector* errors);
    const std::vector<TempLinkedParamValue>& getPendingLinks() const { return mPendingLinks; }

protected:
    // ---- Sections of the model file ----
    void loadLinkedParameterValues(const std::vector<kelXMLElement*>& elements);
    bool loadSites(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    bool loadSpecies(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    bool loadEnvironments(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    void setPtrParameterValues(kelStringVector* errors);
    void linkParameters(kelStringVector* errors);
    void saveLinkedParameters(kelXMLElement* parent);
    void saveLinkedParametersRecurse(ParameterOwnerImp* owner, std::vector<kelValue*>& kept);
    bool loadEventPopRules(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    bool loadEventBehRules(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    bool loadEventBehMFs(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    bool loadEventImmRules(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    bool loadEventSiteRules(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    bool loadEventEnvRules(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    bool loadEventEnvMFs(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    bool loadModelRules(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    bool loadInitModelRules(const std::vector<kelXMLElement*>& elements, LoadContext& context);
    bool loadSuccession(kelXMLElement* element, LoadContext& context);

    // ---- The rule layers the readers call; test doubles give their own ----
    virtual PopulationRule* loadPopulationRule(kelXMLElement* element, Species* species,
                                               LoadContext& context);
    virtual BehaviorRule* loadBehaviorRule(kelXMLElement* element, Species* species,
                                           LoadContext& context);
    virtual ImmigrationRule* loadImmigrationRule(kelXMLElement* element, Species* species,
                                                 bool mixMatch, LoadContext& context);
    virtual SiteRule* loadSiteRule(kelXMLElement* element, ModelSiteImp* site,
                                   LoadContext& context);
    virtual EnvironmentRule* makeEnvironmentRule(Environment* environment, kelString ruleName,
                                                 kelString nickname);
    virtual BehaviorRuleMF* loadBehaviorRuleMF(kelXMLElement* element, LoadContext& context);
    virtual EnvironmentRuleMF* loadEnvironmentRuleMF(kelXMLElement* element, LoadContext& context);
    virtual ModelRule* loadModelRule(kelXMLElement* element, LoadContext& context);
    virtual ModelRule* makeModelRule(kelString ruleName, kelString nickname,
                                     kelStringVector* errors);

Q_SIGNALS:
    void modelStepProcessingFinished(Vantor::Model* model);

private:
    // ---- Model-file helpers ----
    // The five old-style event families share one reader.
    enum class EventFamily { Population, Behavior, Immigration, Site, Environment };
    bool loadOldStyleEvents(const std::vector<kelXMLElement*>& elements, LoadContext& context,
                            EventFamily family);
    bool loadFunctionEvents(const std::vector<kelXMLElement*>& elements, LoadContext& context,
                            bool behavior);
    ParameterOwnerImp* insertModelRule(std::vector<ModelRule*>& rules, kelString ruleName,
                                       int index, kelString nickname);
    bool loadSimulationDataFile(const kelString& name, LoadContext& context);
    // Fresh run-time data filled by load; when it fails, the run before it
    // comes back. False when load failed.
    bool replaceSimulationData(const std::function<bool(SimulationData&)>& load);
    void runStep();
    void initializeEnvironments();
    void resetSiteRules(ModelSite* site, bool immigrationRules);
    void runModelRules(const std::vector<ModelRule*>& rules);
    std::vector<ParameterOwnerImp*> eventsFor(bool (ModelEvent::*query)(const void*),
                                              const void* object) const;

    // The id table: every value in it holds the model as a holder, so a
    // value deleted by its owner (a rule removed, a function's owner gone)
    // leaves the table itself and no id leads to freed memory.
    void enterValueForId(const kelString& id, kelValue* value);
    void eraseValueForId(std::map<kelString, kelValue*>::iterator entry);
    void valueGone(kelValue* value) override;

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
    std::map<kelString, ModelEventMF*> mEventsMF;
    std::vector<ModelRule*> mSimModelRules;
    std::vector<ModelRule*> mInitModelRules;
    std::vector<ParameterOwnerImp*> mParameterOwners;
    std::map<kelString, kelValue*> mValuesById;
    std::unique_ptr<Succession> mSuccession;
    RuntimeTraitOwner mTraitOwner;
    // Link groups of the model file being read; empty between loads.
    std::vector<TempLinkedParamValue> mPendingLinks;
    kelString mSimulationDataFileName;
    std::vector<std::unique_ptr<kelBinaryObject>> mStoredSimulationData;
    QMutex mStepMutex;
    bool mProcessingStep = false;
    bool mStepFailed = false;
    kelString mLastStepError;
    kelStringVector mRecordedErrors;
};

} // namespace Vantor
