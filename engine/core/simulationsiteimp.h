// SimulationSiteImp: the run-time state of one model site: the living
// individuals of every species, the spatial index over them, the order in
// which they act, the site's environment layers, its site-trait values and
// its own time step.
//
// Ownership: the simulation data owns the site; the site owns its
// individuals (living and dead), its species lists and its environment
// layers. Invariant: a living individual is in the grid, in the action array
// (knowing its slot) and in its species' list, or in none of them.
//
// Killing is deferred: a killed individual leaves every index at once, is
// marked dead and waits on the dead list, so that rules holding it during the
// step can still read it; the site deletes it at the start of its next step
// (deleteDeadIndividuals) or when it is destroyed.
//
// The site creates the individuals, layers and objects of other subsystems
// through three protected construction points, so that the kinds a model
// uses stay the business of those subsystems and of test doubles.
//
// Not locked: the site is used by the thread that steps its model.
#pragma once

#include "engine/core/modelenums.h"
#include "engine/core/simulationsite.h"
#include "engine/population/actionarray.h"
#include "engine/population/individualgrid.h"
#include "engine/population/traitvalueownerimp.h"
#include "toolkit/base/changestamp.h"

#include <map>
#include <vector>

class kelStreamable;

namespace Vantor {

class DiscreteGridEnvLayer;
class GridEnvLayer;
class ObjectEnvLayer;
class QuantGridEnvLayer;
class SpeciesImp;

class SimulationSiteImp : public SimulationSite, public TraitValueOwnerImp
{
public:
    // The name and bounds are copied from the model site; the individual grid
    // covers the bounds with rows x columns cells of cellSize.
    SimulationSiteImp(float cellSize, ModelSite* modelSite, int rows, int columns,
                      EdgeType edgeType);
    SimulationSiteImp(const SimulationSiteImp&) = delete;
    SimulationSiteImp& operator=(const SimulationSiteImp&) = delete;
    ~SimulationSiteImp() override;
    SimulationSiteImp* asSimulationSiteImp() override { return this; }

    // Trait values: the TraitValueOwnerImp part (one TraitValueOwner base
    // shared with the published interface); texts always with 3 figures.
    kelString getTraitValueAsString(kelString name, int precision) override;
    // Set the model site's trait of that name; false when it has none or the
    // value is refused.
    bool setQuantTraitValue(kelString traitName, float value) override;
    bool setDiscreteTraitValue(kelString traitName, kelString state) override;
    using TraitValueOwnerImp::setDiscreteTraitValue;
    using TraitValueOwnerImp::setQuantTraitValue;

    kelString getName() override;
    uint32_t getTimestep() override;
    kelRect getLandscapeBounds() override;
    ModelSite* getModelSite() override;

    // Environment layers (simulationsitelayers.cpp).
    bool environmentHasChangedSinceLastStep(Environment* environment) override;
    uint32_t getTimestepOfLastEnvChange(Environment* environment) override;
    GridSpatialInfo getEnvironmentGridSpatialInfo(Environment* environment) override;
    kelString getDiscreteEnvironmentValueAtPoint(Environment* environment, float x,
                                                 float y) override;
    kelString getDiscreteEnvironmentValueAtRowCol(Environment* environment, int row,
                                                  int col) override;
    float getDiscreteEnvironmentArea(Environment* environment, kelString state) override;
    void getExtentOfContiguousArea(Environment* environment, float x, float y, float& width,
                                   float& height, kelString& state) override;
    float getLengthOfEdge(Environment* environment, float x, float y, kelPosition& end1,
                          kelPosition& end2) override;
    std::vector<SpatialObject*> getEnvSpatialObjects(Environment* environment) override;
    SpatialObject* getEnvSpatialObject(Environment* environment, kelString id) override;

    // Individuals.
    IndividualList* getIndividuals(Species* species) override;
    void getAllIndividualsRandomOrder(std::vector<IndividualImp*>& out) override;
    bool isEmpty(Species* species) override;
    bool isEmpty() override;
    Individual* createIndividual(Species* species, kelPosition position, GenderType gender,
                                 bool isGamete) override;
    Individual* createIndividual(Species* species, kelPosition position,
                                 bool isGamete) override;
    void deleteIndividual(Individual* individual) override;
    void deleteAllIndividuals(Species* species) override;
    void deleteIndividualsInRect(kelRect rect, Species* species, VisibleModel* model) override;
    void enableImmigration(Species* species, bool on) override;
    bool relocateIndividual(Individual* individual, kelPosition position) override;
    bool recalculateIndivGeneticTrait(Individual* individual, Trait* trait) override;
    std::vector<Individual*> crossIndividuals(Individual* parent1, Individual* parent2,
                                              int count) override;
    std::vector<Individual*> crossIndividuals(Individual* parent1, Individual* parent2) override;
    std::vector<Individual*> makeGametes(Individual* individual, int count) override;
    Individual* makeSpecificGamete(Individual* individual, std::map<Locus*, int> locusCopies,
                                   std::map<Chromosome*, int> chromosomeCopies) override;
    Individual* fuseGametes(Individual* gamete1, Individual* gamete2) override;

    // Puts the individual at the position into the grid, the action array and
    // the end of its species' list.
    void addIndividual(IndividualImp* individual, kelPosition position);
    // A new individual (a gamete when isGamete) of the species, set up by the
    // species for this site and added at the position; null when the species
    // would not make it.
    IndividualImp* createNewIndividual(SpeciesImp* species, kelPosition position,
                                       GenderType gender, bool isGamete);
    // Clones of the parent at positions[i] (nothing for a gamete).
    std::vector<IndividualImp*>
    cloneIndividualAtPositions(IndividualImp* parent, int count,
                               const std::vector<kelPosition>& positions, bool copyTraitValues);
    // Offspring of the two parents at positions[i] (nothing for gametes).
    std::vector<IndividualImp*>
    crossIndividualsAtPositions(IndividualImp* parent1, IndividualImp* parent2, int count,
                                const std::vector<kelPosition>& positions);
    void moveIndividualTo(IndividualImp* individual, kelPosition position);
    // The same for a point given by its coordinates, for moves made in a
    // step: no position object is built on the way.
    void moveIndividualTo(IndividualImp* individual, float x, float y);
    // Out of every index; still alive and not deleted (a transplant).
    void removeIndividualFromSite(IndividualImp* individual);
    // Out of every index, marked dead and queued for deletion; nothing when it
    // is already dead.
    void killIndividual(IndividualImp* individual);
    // Queues an individual that died while the site set it up (its own rules
    // may kill it) and is still in the indexes; true when it did.
    bool discardIfDead(IndividualImp* individual);
    void killAllIndividuals();
    void deleteDeadIndividuals();
    const std::vector<IndividualImp*>& getDeadIndividuals() const { return mDeadIndividuals; }
    // False when the species already has a list.
    bool addSpecies(Species* species);
    // The species leaves the site: its individuals (living and dead) are
    // deleted at once and its list goes, so nothing here refers to it after
    // the model deletes it.
    void removeSpecies(Species* species);

    // Positions and edges.
    bool applyEdgeRule(kelPosition& position);
    void getRandomPositions(std::vector<kelPosition>& out, int count);
    // (1e37, 1e37) when the edge rule refuses the point.
    kelPosition getRandomPositionAtDistance(float distance, kelPosition centre);
    // The same point written over the centre (x, y): the direction drawn as
    // above, the edge rule applied. False, with (x, y) the refusal marker,
    // when the edge rule refuses the point.
    bool stepAtRandom(float distance, float& x, float& y);
    kelPosition getRandomPositionInDistanceRange(float minDistance, kelPosition centre,
                                                 float maxDistance);
    static kelPosition getPositionToward(kelPosition from, kelPosition to, float distance);
    kelPosition getPositionAwayFrom(kelPosition from, kelPosition other, float distance);
    void getIndividualsNearCell(kelPosition position, int cellRadius,
                                const std::vector<Species*>& species,
                                std::vector<IndividualImp*>& out);

    // Lifecycle. reset raises VantorException "Error resetting model" on any
    // failure.
    void reset();
    bool setName(kelString name);
    void setTimestep(uint32_t timestep) { mTimestep = timestep; }
    EdgeType getEdgeType() const { return mEdgeType; }
    void setEdgeType(EdgeType edgeType) { mEdgeType = edgeType; }
    IndividualGrid& getIndividualGrid() { return mIndividualGrid; }
    ActionArray& getActionArray() { return mActionArray; }
    // The living individuals in the order the site's data keep them: species
    // by name, each in its list's order (the order a saved run comes back
    // in). Reading them draws nothing from the generator.
    std::vector<IndividualImp*> getIndividualsInStoredOrder();

    // Environment layers (simulationsitelayers.cpp).
    bool createGridEnvLayer(float cellSize, Environment* environment, int rows, int columns);
    bool createObjectEnvLayer(Environment* environment);
    // Deletes the environment's layers; nothing when it has none.
    void removeEnvironmentLayers(Environment* environment);
    // Raises VantorException "Error implementing environment" when the site
    // has no grid layer for the environment; null for a quantitative one.
    DiscreteGridEnvLayer* getDiscreteGridLayer(Environment* environment);
    // The discrete grid layer of the environment, or null.
    DiscreteGridEnvLayer* findDiscreteGridLayer(Environment* environment) const
    {
        return discreteLayerOf(environment);
    }
    // Changes whenever a grid layer is made or deleted, and no two sites
    // share one: a caller that found a layer may keep it while it holds.
    uint64_t getGridLayersStamp() const { return mGridLayersStamp; }
    QuantGridEnvLayer* getQuantGridLayer(Environment* environment);
    ObjectEnvLayer* getObjectLayer(Environment* environment);
    void setDiscreteEnvValueAtPoint(Environment* environment, short stateIndex,
                                    bool alsoInitial, float x, float y);
    void setDiscreteEnvValueForRect(Environment* environment, kelRect rect, short stateIndex,
                                    bool alsoInitial);
    void setDiscreteEnvValueForCircle(Environment* environment, float radius,
                                      kelPosition centre, short stateIndex, bool alsoInitial);
    void setDiscreteEnvValueEverywhere(Environment* environment, short stateIndex,
                                       bool alsoInitial);
    bool addEnvLineObject(Environment* environment, kelString id, kelString value,
                          kelPosition end1, kelPosition end2, float mass, bool translates,
                          bool rotates, kelRect bounds);

    // Stored data (simulationsitestorage.cpp). storeSiteData writes the site's
    // part of a simulation-data file; storeSiteExtras writes what that part
    // leaves out (quantitative grids, the objects of object layers), for the
    // simulation data to place after the file's end tag. The loaders answer
    // false for malformed, truncated or mismatched data, and say which of
    // these it was through the fault when one is given (a read past the end
    // the stream itself records, see kelStreamable::ranOut).
    struct LoadFault {
        enum Kind { Unreadable, CutShort, UnknownSpecies, UnknownEnvironment };
        Kind kind = Unreadable;
        kelString found; // the species or environment the data hold and the model lacks
    };
    void storeSiteData(kelStreamable* out);
    bool loadSiteData(kelStreamable* in, VisibleModel* model, LoadFault* fault = nullptr);
    void storeSiteExtras(kelStreamable* out);
    bool loadSiteExtras(kelStreamable* in, VisibleModel* model, LoadFault* fault = nullptr);
    // After the whole file is read: individual-valued traits re-linked to the
    // loaded individuals, then the table emptied.
    void finishLoading();
    std::map<int, IndividualImp*>& getLoadedIndividuals() { return mLoadedIndividuals; }

protected:
    // The construction points of objects whose kinds other subsystems define.
    // An individual object not yet set up by its species (a Gamete when
    // isGamete).
    virtual IndividualImp* makeIndividualObject(SpeciesImp* species, bool isGamete);
    // The grid layer of the environment's kind, both grids filled with the
    // environment's default state index or default value; null for a kind
    // that has none.
    virtual GridEnvLayer* makeGridLayer(Environment* environment, float originY, float originX,
                                        int rows, int columns, float cellSize);
    // The empty object layer of the environment's kind; null for a kind that
    // has none.
    virtual ObjectEnvLayer* makeObjectLayer(Environment* environment);

private:
    IndividualImp* asImp(Individual* individual) const;
    SpeciesImp* speciesOf(IndividualImp* individual) const;
    void retire(IndividualImp* individual);
    IndividualImp* setUpNew(SpeciesImp* species, bool isGamete, GenderType gender);
    // addIndividual where the position's grid cell was found already.
    void addIndividual(IndividualImp* individual, kelPosition position,
                       IndividualGrid::CellRef cell);
    // Adds an individual the species made at a random position; returns it.
    Individual* placeAtRandom(Individual* individual);
    // The point at the distance in the direction, edge rule applied; the
    // refusal marker when the rule refuses it.
    kelPosition pointInDirection(float angle, float distance, kelPosition centre);
    // The same, written over the centre (x, y); false when refused.
    bool pointInDirection(float angle, float distance, float& x, float& y);
    // The edge rule on a point's coordinates; false when it refuses the point.
    bool applyEdgeRule(float& x, float& y);
    // The discrete grid layer of the environment, or null.
    DiscreteGridEnvLayer* discreteLayerOf(Environment* environment) const;
    void recordEnvChange(Environment* environment);
    void resetLayers();
    void deleteLayers();
    bool readGridRecord(kelStreamable* in, VisibleModel* model, bool initial);

    kelString mName;
    uint32_t mTimestep = 0;
    kelRect mBounds;
    ModelSite* mModelSite;
    IndividualGrid mIndividualGrid;
    EdgeType mEdgeType;
    ActionArray mActionArray;
    std::map<Species*, IndividualList> mIndividualsBySpecies;
    // The list last looked up and its species, so that the births and deaths
    // of one species in a row look nothing up; a map keeps its entries where
    // they are, so only erasing one makes it stale.
    Species* mListSpecies = nullptr;
    IndividualList* mList = nullptr;
    // The species' list, through the lookup remembered above; null for a
    // species the site has no list of.
    IndividualList* listOf(Species* species);
    void forgetListLookup()
    {
        mListSpecies = nullptr;
        mList = nullptr;
    }
    std::map<Environment*, GridEnvLayer*> mGridLayers;
    uint64_t mGridLayersStamp = kelTools::newChangeStamp();
    void gridLayersChanged();
    std::map<Environment*, ObjectEnvLayer*> mObjectLayers;
    std::map<Environment*, uint32_t> mLastEnvChange;
    std::vector<IndividualImp*> mDeadIndividuals;
    std::map<int, IndividualImp*> mLoadedIndividuals;
};

} // namespace Vantor
