// IndividualImp: one organism of one species in one simulation site.
//
// This declares the face that the site, its individual grid and its action
// array use: the species (fixed at construction), the position, the slot in the
// site's action order, the alive flag, and the stream record. Position and slot
// change only through the site's grid and action array, which keep them in
// step with their own indexes.
//
// The genome copies, trait values, listeners and behaviour come with the
// species subsystem: until then setAlive only keeps the flag, the trait-value
// operations answer as the TraitValueOwnerImp part does, and the record
// operations raise VantorException "Illegal call of interface method" (test
// doubles override them).
#pragma once

#include "engine/core/individual.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitvalueownerimp.h"

#include <map>
#include <vector>

class kelStreamable;

namespace Vantor {

class IndividualImp : public Individual, public TraitValueOwnerImp
{
public:
    // A new individual of the species, alive, not placed and in no slot.
    explicit IndividualImp(SpeciesImp* species);
    ~IndividualImp() override;

    // The trait-value operations of the TraitValueOwnerImp part, unchanged.
    TraitOwner* getTraitOwner() override;
    kelString getTraitValueAsString(kelString name, int precision) override;
    float getQuantTraitValue(kelString name) override;
    float getQuantTraitValue(Trait* trait) override;
    kelString getDiscreteTraitValue(kelString name) override;
    kelString getDiscreteTraitValue(Trait* trait) override;
    std::vector<Individual*> getIndividualTraitValue(kelString name) override;
    std::vector<Individual*> getIndividualTraitValue(Trait* trait) override;
    kelPosition getPositionTraitValue(kelString name) override;
    kelPosition getPositionTraitValue(Trait* trait) override;
    std::vector<float> getQuantListTraitValue(kelString name) override;
    std::vector<float> getQuantListTraitValue(Trait* trait) override;

    kelPosition getPosition() override;
    SpeciesImp* getSpecies() override;
    bool isAlive() override;
    bool isGamete() override;

    virtual void setAlive(bool alive);
    // Those told when this individual dies; not owned. Adding ignores a
    // listener already registered and does nothing for a dead individual.
    virtual void addListener(IndividualListener* listener);
    virtual void removeListener(IndividualListener* listener);
    const std::vector<IndividualListener*>& getListeners() const { return mListeners; }
    // -1 when the individual is in no action array.
    virtual int getActionIndex();
    virtual void setActionIndex(int index);
    virtual void setPosition(kelPosition position);
    // The individual's own record in a simulation-data stream; loading enters
    // it in ids under its stored id.
    virtual void storeToStream(kelStreamable* out);
    virtual bool loadFromStream(kelStreamable* in, std::map<int, IndividualImp*>& ids);

private:
    SpeciesImp* mSpecies;
    kelPosition mPosition;
    int mActionIndex = -1;
    bool mAlive = true;
    std::vector<IndividualListener*> mListeners;
};

// A gamete: an individual with a haploid genome, made and fused by its species.
class Gamete : public IndividualImp
{
public:
    explicit Gamete(SpeciesImp* species) : IndividualImp(species) {}
    bool isGamete() override { return true; }
};

} // namespace Vantor
