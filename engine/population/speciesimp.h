// SpeciesImp: the species definition behind the Species interface.
//
// This declares the face that simulation sites use: the species' name, its
// offspring range and immigration switch, and the genome set-up of new
// individuals, clones, offspring and gametes. The genome, traits and rules
// themselves come with the species subsystem; until then every operation but
// the name raises VantorException "Illegal call of interface method", and test
// doubles override what they need.
//
// The set-up operations fill an individual the site has already constructed.
// A species that cannot make it raises VantorException (the site then deletes
// the half-made individual and adds nothing) or deletes it and nulls the
// pointer.
#pragma once

#include "engine/core/species.h"
#include "engine/core/vantortypes.h"

#include <map>

namespace Vantor {

class BehaviorRuleMF;
class Chromosome;
class Individual;
class ModelSite;
class ParameterOwnerImp;
class Trait;
class Locus;
class SimulationSite;

class SpeciesImp : public Species
{
public:
    explicit SpeciesImp(kelString name);
    ~SpeciesImp() override;

    kelString getName() override;

    // -1 when not set.
    virtual int getMinOffspring();
    virtual int getMaxOffspring();
    virtual bool getImmigrate();
    virtual void setImmigrate(bool immigrate);

    // Gender 2 leaves the gender to chance.
    virtual void initializeGenome(Individual*& individual, GenderType gender,
                                  SimulationSite* site);
    virtual void initializeGameteGenome(Individual*& gamete, GenderType gender,
                                        SimulationSite* site);
    virtual void copyGenome(Individual* parent, Individual* child, bool mutate,
                            bool copyTraitValues, SimulationSite* site);
    virtual void makeOffspring(Individual* parent1, Individual* parent2, Individual*& child,
                               SimulationSite* site);
    // New individuals owned by the caller, or null.
    virtual Individual* makeSpecificGamete(Individual* parent,
                                           std::map<Locus*, int> locusCopies,
                                           std::map<Chromosome*, int> chromosomeCopies,
                                           bool copyTraitValues);
    virtual Individual* makeIndividualFromGametes(Individual* gamete1, Individual* gamete2,
                                                  bool copyTraitValues, SimulationSite* site);

    // What the site step and the model read. A species answers "none" until
    // the species subsystem gives it rules and settings: no rules for any
    // site, no function-based behaviour rule, no age or variant trait, one
    // time step per age unit.
    virtual std::vector<ParameterOwnerImp*> getSimPopRules(ModelSite* site);
    virtual std::vector<ParameterOwnerImp*> getInitPopRules(ModelSite* site);
    virtual std::vector<ParameterOwnerImp*> getSimImmRules(ModelSite* site);
    virtual std::vector<ParameterOwnerImp*> getInitImmRules(ModelSite* site);
    virtual BehaviorRuleMF* getBehaviorRuleMF();
    virtual Trait* getAgeTrait();
    virtual float getTimestepsPerAgeUnit();
    virtual Trait* getVariantTrait();
    virtual int getVariantCount();
    virtual bool getRandomizeVariantNumbers();
    // The run-time reset the model makes when it resets.
    virtual void resetRunTimeState();

private:
    kelString mName;
};

} // namespace Vantor
