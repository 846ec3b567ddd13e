// VisibleModel: the published face of a model for everything that inspects,
// runs and resets it and its run-time data. The application holds models only
// through this interface and ConstructableModel, and calls them virtually.
//
// It has no data of its own beyond its bases' (the action-queue key and the
// collected broadcasts). Every operation has a default body that raises
// VantorException "Illegal call of interface method", so a model class answers
// only what it implements; the processing-step flag alone has no default,
// since the application's step loop depends on every model answering it.
#pragma once

#include "toolkit/base/actionqueuekey.h"
#include "engine/core/environment.h"
#include "engine/core/modelenums.h"
#include "engine/core/speciesprob.h"
#include "engine/core/traitowner.h"
#include "toolkit/data/kelstatloader.h"
#include "toolkit/events/broadcastcollector.h"
#include "toolkit/maths/integratortype.h"
#include "toolkit/values/kelvaluemanager.h"

#include <vector>

namespace Vantor {

class ModelSite;
class ModelStat;
class ParameterOwnerImp;
class Species;
class TweakableSimulationData;
class VisibleSimulationData;

class VisibleModel : public TraitOwner,
                     public kelStatLoader,
                     public kelValueManager,
                     public nuvelo::ActionQueueKey,
                     public BroadcastCollector
{
public:
    ~VisibleModel() override;

    virtual bool setModelName(kelString name);
    virtual kelString getModelName();
    virtual EdgeType getEdgeType();
    virtual kelTools::IntegratorType getIntegratorType();
    virtual SiteSimulationMode getSiteSimulationMode();
    virtual ResetMode getResetMode();
    virtual bool getConstructingTree();
    virtual bool getTransplantToEmptySitesOnly();
    virtual bool getModelNeedsReset();
    virtual kelString getCurrentSimulationDataFile();
    virtual VisibleSimulationData* getVisibleSimulationData();
    virtual TweakableSimulationData* getTweakableSimulationData();

    virtual std::vector<ModelSite*> getAllModelSites();
    virtual ModelSite* getModelSite(kelString name);
    virtual int getNumberOfModelSites();
    virtual ModelSite* getSelectedModelSite();
    virtual std::vector<ModelSite*> getMarkedModelSites(bool marked);
    virtual bool modelHasSite(ModelSite* site);
    virtual std::vector<Species*> getAllSpecies();
    virtual Species* getSpecies(kelString name);
    virtual int getNumberOfSpecies();
    virtual bool modelHasSpecies(kelString name);
    virtual bool modelHasSpecies(Species* species);
    virtual std::vector<Environment*> getAllEnvironments();
    virtual std::vector<Environment*> getEnvironments(EnvironmentLayerType layerType);
    virtual Environment* getEnvironment(kelString name);
    virtual int getNumberOfEnvironments();

    virtual std::vector<ParameterOwnerImp*> getParameterOwners();
    virtual void registerParameterOwner(ParameterOwnerImp* owner);
    virtual void removeParameterOwner(ParameterOwnerImp* owner);
    virtual std::vector<ParameterOwnerImp*> getAllSimulationModelRules();
    virtual int getNumberOfSimModelRules();
    virtual std::vector<ParameterOwnerImp*> getAllInitModelRules();
    virtual int getNumberOfInitModelRules();
    virtual std::vector<ParameterOwnerImp*> getEventPopulationRules(Species* species);
    virtual std::vector<ParameterOwnerImp*> getEventImmigrationRules(Species* species);
    virtual std::vector<ParameterOwnerImp*> getEventBehaviorRules(Species* species);
    virtual std::vector<ParameterOwnerImp*> getEventSiteRules(ModelSite* site);
    virtual std::vector<ParameterOwnerImp*> getEventEnvironmentRules(Environment* environment);
    virtual std::vector<ParameterOwnerImp*> getEventModelRules();
    virtual std::vector<SpeciesProb> getSuccessionProbabilityVector(Species* species);
    virtual ModelStat* addStat(kelString statId);
    virtual ModelStat* getStat(kelString statId);
    // Points a statistic the model made (loadStatistic) at another site; a
    // statistic of any other kind is left as it is.
    static void setStatSite(kelStat* stat, ModelSite* site);

    virtual VisibleModel* doStep();
    virtual void initialize();
    virtual void reset();
    virtual void resetSelectedSite(ModelSite* site);
    virtual void resetAllSites();
    virtual void resetSimData();
    virtual void setTimestep(unsigned int timestep);
    virtual bool loadSimulationData(kelString path, kelStringVector* errors);
    virtual bool storeSimulationData(kelString name, kelStringVector* errors);
    virtual bool loadStoredSimulationData(kelString name, kelStringVector* errors);
    // A part that a view asked for (a statistic) raised: the model keeps the
    // message so that the fault is not silent. Unlike the operations above,
    // this one is called from a view's catch and must not raise: a model that
    // keeps no record ignores it.
    virtual void recordError(const kelString& message);
    virtual bool isProcessingStep() = 0;
    virtual void setIsProcessingStep(bool processing) = 0;

protected:
    VisibleModel();
    // A copy keeps the source's key and collected broadcasts.
    VisibleModel(const VisibleModel& other);
    VisibleModel& operator=(const VisibleModel& other);
};

} // namespace Vantor
