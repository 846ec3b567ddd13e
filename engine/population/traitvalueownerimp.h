// TraitValueOwnerImp: the trait values of a holder (the simulation data, each
// simulation site, each individual), one per definition of its trait owner.
//
// This declares the face that the engine core uses: the holder's trait owner,
// the setters by name and by definition, initialisation, re-linking individual
// values after a load, and the stream record. The values themselves and their
// kinds come with the trait-value subsystem; until then each of these
// operations raises VantorException "Illegal call of interface method", and
// holders that must answer them sooner (test doubles) override them.
#pragma once

#include "engine/core/traitvalueowner.h"
#include "engine/population/individuallistener.h"

class kelStreamable;

namespace Vantor {

class IndividualImp;
class SimulationSite;
class SimulationSiteImp;

class TraitValueOwnerImp : public TraitValueOwner, public IndividualListener
{
public:
    // The trait owner (model, model site or species) is not owned.
    explicit TraitValueOwnerImp(TraitOwner* traitOwner);
    ~TraitValueOwnerImp() override;

    TraitOwner* getTraitOwner() override;

    virtual bool setQuantTraitValue(kelString name, float value);
    virtual bool setQuantTraitValue(Trait* trait, float value);
    virtual bool setDiscreteTraitValue(kelString name, kelString state);
    virtual bool setDiscreteTraitValue(Trait* trait, kelString state);
    // Every value takes its initial value; individual and site are null for
    // the values of sites and of the simulation data.
    virtual void initializeTraitValues(IndividualImp* individual, SimulationSite* site);
    virtual void initializeTraitValue(Trait* trait, IndividualImp* individual,
                                      SimulationSite* site);
    // After a load: individuals named in individual-valued traits are replaced
    // by those of the site's table of loaded individuals.
    virtual void resolveIndividualTraitValues(SimulationSiteImp* site);
    // One record per value, each starting with the tag byte 't'.
    virtual void storeTraitValues(kelStreamable* out);
    // Reads one record whose tag the caller has already consumed.
    virtual bool loadTraitValues(kelStreamable* in);

    void individualDied(Individual* dead) override;
    bool isIndividual() override { return false; }

private:
    TraitOwner* mTraitOwner;
};

} // namespace Vantor
