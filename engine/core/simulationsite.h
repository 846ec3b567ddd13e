// SimulationSite: the published face of the run-time state of one model site:
// its individuals, its environment layers, its site-trait values (the
// TraitValueOwner part) and its own time step.
//
// An interface without data; SimulationSiteImp implements it. Operations a
// class does not implement raise VantorException "Illegal call of interface
// method".
#pragma once

#include "engine/core/gridspatialinfo.h"
#include "engine/core/individuallist.h"
#include "engine/core/traitvalueowner.h"
#include "engine/core/vantortypes.h"
#include "toolkit/geometry/kelrect.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vantor {

class Chromosome;
class Environment;
class Individual;
class IndividualImp;
class Locus;
class ModelSite;
class SimulationSiteImp;
class SpatialObject;
class Species;
class VisibleModel;

class SimulationSite : public virtual TraitValueOwner
{
public:
    using IndividualList = Vantor::IndividualList;

    ~SimulationSite() override;

    // The engine's own site, or null for any other; no cast needed.
    virtual SimulationSiteImp* asSimulationSiteImp() { return nullptr; }

    virtual kelString getName();
    virtual uint32_t getTimestep();
    virtual kelRect getLandscapeBounds();
    virtual ModelSite* getModelSite();

    virtual bool environmentHasChangedSinceLastStep(Environment* environment);
    virtual uint32_t getTimestepOfLastEnvChange(Environment* environment);
    virtual GridSpatialInfo getEnvironmentGridSpatialInfo(Environment* environment);
    virtual kelString getDiscreteEnvironmentValueAtPoint(Environment* environment, float x,
                                                         float y);
    virtual kelString getDiscreteEnvironmentValueAtRowCol(Environment* environment, int row,
                                                          int col);
    virtual float getDiscreteEnvironmentArea(Environment* environment, kelString state);
    virtual void getExtentOfContiguousArea(Environment* environment, float x, float y,
                                           float& width, float& height, kelString& state);
    virtual float getLengthOfEdge(Environment* environment, float x, float y, kelPosition& end1,
                                  kelPosition& end2);
    virtual float getQuantEnvironmentValueAtPoint(Environment* environment, float x, float y);
    virtual float getQuantEnvironmentValueAtRowCol(Environment* environment, int row, int col);
    virtual std::vector<SpatialObject*> getEnvSpatialObjects(Environment* environment);
    virtual SpatialObject* getEnvSpatialObject(Environment* environment, kelString id);

    // The species' living individuals in insertion order; null when the site
    // keeps no list for the species.
    virtual IndividualList* getIndividuals(Species* species);
    // The same individuals through their published face (empty without a
    // list), for callers outside the engine.
    std::vector<Individual*> getLiveIndividuals(Species* species);
    virtual void getAllIndividualsRandomOrder(std::vector<IndividualImp*>& out);
    virtual bool isEmpty(Species* species);
    virtual bool isEmpty();
    virtual Individual* createIndividual(Species* species, kelPosition position,
                                         GenderType gender, bool isGamete);
    virtual Individual* createIndividual(Species* species, kelPosition position, bool isGamete);
    virtual void deleteIndividual(Individual* individual);
    virtual void deleteAllIndividuals(Species* species);
    virtual void deleteIndividualsInRect(kelRect rect, Species* species, VisibleModel* model);
    virtual void enableImmigration(Species* species, bool on);
    virtual bool relocateIndividual(Individual* individual, kelPosition position);
    virtual bool recalculateIndivGeneticTrait(Individual* individual, Trait* trait);
    virtual std::vector<Individual*> crossIndividuals(Individual* parent1, Individual* parent2,
                                                      int count);
    virtual std::vector<Individual*> crossIndividuals(Individual* parent1, Individual* parent2);
    virtual std::vector<Individual*> makeGametes(Individual* individual, int count);
    virtual Individual* makeSpecificGamete(Individual* individual,
                                           std::map<Locus*, int> locusCopies,
                                           std::map<Chromosome*, int> chromosomeCopies);
    virtual Individual* fuseGametes(Individual* gamete1, Individual* gamete2);
    virtual bool setQuantTraitValue(kelString traitName, float value);
    virtual bool setDiscreteTraitValue(kelString traitName, kelString state);

protected:
    SimulationSite() = default;
};

} // namespace Vantor
