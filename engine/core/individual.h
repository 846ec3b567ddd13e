// Individual: the published face of one organism living in a simulation site:
// its trait values (the TraitValueOwner part), its position, its species, its
// life and its gender.
//
// An interface without data; the species subsystem implements it
// (IndividualImp). Operations a class does not implement raise VantorException
// "Illegal call of interface method".
#pragma once

#include "engine/core/traitvalueowner.h"
#include "engine/core/vantortypes.h"

namespace Vantor {

class Species;

class Individual : public TraitValueOwner
{
public:
    ~Individual() override;

    // (1e37, 1e37) while the individual is not placed.
    virtual kelPosition getPosition();
    virtual Species* getSpecies();
    virtual bool isAlive();
    virtual GenderType getGender();
    virtual bool isGamete();

protected:
    Individual() = default;
};

} // namespace Vantor
