// SimulationData: the run-time state of a whole model: one simulation site
// per model site (by name, in byte order of the names), the global time step,
// the species-variant tree (only for a tree-constructing model), the variant
// numbering of species, the model-level trait values (the TraitValueOwnerImp
// part) and the record of individuals moved between sites.
//
// Ownership: the model owns exactly one; the simulation data owns its sites,
// its tree, its variant records and its move records. The model is not owned.
//
// Its snapshot is the simulation-data file, a tagged big-endian stream:
// the global time step, the tree section ('r'), the sites ('s'), the
// model-level trait values ('t'), the model rules' states ('m'), the variant
// records ('v') and the end tag 'E'. After 'E' come records a reader of that
// layout never sees: each site's extra record (quantitative grids, objects of
// object layers) and the state of the model's timers, ended by a second 'E'.
// A file that ends at the first 'E' still loads.
//
// Not locked: used by the thread that steps the model and, between steps, by
// the main thread.
#pragma once

#include "engine/core/modelenums.h"
#include "engine/core/visiblesimulationdata.h"
#include "engine/population/traitvalueownerimp.h"

#include <list>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class kelBinaryObject;
class kelStreamable;

namespace Vantor {

class Environment;
class FenTree;
class ModelSiteImp;
class ModelTimer;
class Species;
class SpeciesImp;

class SimulationData : public TweakableSimulationData, public TraitValueOwnerImp
{
public:
    struct VariantRecord {
        int current = 0;
        int count = 0;
        bool randomize = false;
        std::list<int> available;
    };
    struct MoveIndivData {
        IndividualImp* individual;
        SimulationSite* from;
        SimulationSite* to;
    };

    SimulationData(VisibleModel* model, bool constructTree);
    SimulationData(const SimulationData&) = delete;
    SimulationData& operator=(const SimulationData&) = delete;
    ~SimulationData() override;

    // Trait values: answered by the TraitValueOwnerImp part, which shares the
    // one TraitValueOwner base with the published interface.

    uint32_t getGlobalTimestep() override { return mGlobalTimestep; }
    std::vector<SimulationSiteImp*> getAllSimulationSites() override;
    SimulationSiteImp* getSimulationSite(kelString name) override;
    kelNode* getTreeRoot() override;
    bool saveSimulationData(kelString path, kelString* reason = nullptr) override;
    bool transplantIndividuals(VisibleModel* model, SimulationSiteImp* from,
                               SimulationSiteImp* to,
                               std::vector<IndividualImp*> individuals) override;
    bool transplantIndividuals(VisibleModel* model, SimulationSiteImp* from,
                               SimulationSiteImp* to, std::vector<IndividualImp*> individuals,
                               kelPosition position, kelPosition secondPosition) override;

    // Null when a site of the model site's name exists; raises
    // VantorException "Error creating model element" when the site cannot be
    // made.
    SimulationSiteImp* addSite(ModelSiteImp* modelSite, const std::vector<SpeciesImp*>& species,
                               const std::vector<Environment*>& environments, EdgeType edgeType);
    bool removeSite(kelString name, bool force);
    bool changeSiteName(kelString oldName, kelString newName);
    void eraseAllSites();

    // Every site takes the time step too.
    void setGlobalTimestep(uint32_t timestep);
    void incrementGlobalTimestep() { ++mGlobalTimestep; }
    void setEdgeType(EdgeType edgeType);
    bool isEmpty();

    bool resetSite(kelString name);
    void resetAllSites();
    void resetTraits();
    void resetTree();
    bool removeSpecies(Species* species);

    bool addTransplantToTree(VisibleModel* model, SimulationSiteImp* from, SimulationSiteImp* to);
    // Records a request to move the individual at the end of the step; an
    // individual that already has a request keeps its first one, so that no
    // individual is moved twice. The model forgets the requests at the start
    // of each step: they name individuals that a site may delete then.
    void moveIndividualBetweenSites(IndividualImp* individual, SimulationSite* from,
                                    SimulationSite* to);
    std::vector<MoveIndivData> getMovingIndividuals() const;
    void clearMovingIndividuals();

    FenTree* getTree() const { return mTree.get(); }
    void setTreeRoot();
    void updateTreeLeaves();
    bool addMarkerToTree(kelString siteName, kelString label);

    bool addSpeciesVariant(kelString speciesName, bool randomize, int count);
    bool updateSpeciesVariant(IndividualImp* individual);
    const VariantRecord* getVariantRecord(const kelString& speciesName) const;
    // The record follows a renamed species; nothing when it has none.
    void renameSpeciesVariant(const kelString& oldName, const kelString& newName);

    // Writes nothing and returns false, with the reason appended to errors
    // (when given), for data that loading would refuse.
    bool storeSimData(kelStreamable* out, kelStringVector* errors = nullptr);
    bool canStore(kelStringVector* errors) const;
    bool loadSimulationData(kelString path, VisibleModel* model, kelStringVector* errors);
    bool loadStoredSimulationData(kelBinaryObject* stream, VisibleModel* model,
                                  kelStringVector* errors);
    bool loadSimData(kelStreamable* in, VisibleModel* model, kelStringVector* errors);

private:
    bool hasModelTraits();
    void finishLoading();
    void storeExtras(kelStreamable* out);
    bool loadExtras(kelStreamable* in, VisibleModel* model, kelStringVector* errors);
    bool loadMainBody(kelStreamable* in, VisibleModel* model, kelStringVector* errors);
    std::vector<ModelTimer*> timersOf(VisibleModel* model);

    VisibleModel* mModel;
    uint32_t mGlobalTimestep = 0;
    std::map<kelString, SimulationSiteImp*> mSites;
    std::unique_ptr<FenTree> mTree;
    std::map<kelString, VariantRecord> mVariants;
    std::vector<MoveIndivData> mMovingIndividuals;
    std::unordered_set<IndividualImp*> mMovingSet;
};

} // namespace Vantor
