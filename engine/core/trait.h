// Trait: the published face of a trait definition, as far as the engine core
// reads one: its name, its kind and how its values are first set.
//
// The definitions themselves (their kinds, bounds, states and initialisers)
// belong to the species subsystem; until a class answers an operation it
// raises VantorException "Illegal call of interface method".
#pragma once

#include "engine/core/vantortypes.h"
#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class DiscreteTrait;
class IndividualImp;
class Locus;
class PositionTrait;
class QuantTrait;
class SimulationSite;
class TraitInitializingRule;
class TraitOwnerImp;
class TraitValueOwnerImp;

// The kind of a trait (and of an environment's variable, which is 0 or 1).
enum VariableType {
    VARIABLE_DISCRETE = 0,
    VARIABLE_QUANTITATIVE = 1,
    VARIABLE_POSITION = 2,
    VARIABLE_INDIVIDUAL = 3,
    VARIABLE_QUANT_LIST = 4
};

// How a new holder's value of the trait is first set.
enum TraitInitType {
    TRAIT_INIT_DEFAULT_VALUE = 0,
    TRAIT_INIT_DISTRIBUTION = 1,
    TRAIT_INIT_GENETIC = 2,
    TRAIT_INIT_NONE = 3
};

class Trait
{
public:
    virtual ~Trait();

    virtual kelString getName();
    virtual VariableType getTraitType();
    virtual TraitInitType getInitType();
    virtual GenderType getGenderExpression();
    virtual bool getCopyParentValue();
    // The loci a genetic trait's value is read from, in its map's order.
    virtual std::vector<Locus*> getLoci();

    // The definition as its kind's face; null when it is of another kind.
    // Holders check values against a definition through these, without a cast.
    virtual DiscreteTrait* asDiscreteTrait() { return nullptr; }
    virtual QuantTrait* asQuantTrait() { return nullptr; }
    virtual PositionTrait* asPositionTrait() { return nullptr; }
    // Gives the holder its first value of this trait and answers the
    // initialising rule to run after it; a definition without a way to make
    // a first value leaves the holder alone and answers null.
    virtual TraitInitializingRule* initializeValueOf(TraitValueOwnerImp& holder,
                                                     IndividualImp* individual,
                                                     SimulationSite* site)
    {
        (void)holder, (void)individual, (void)site;
        return nullptr;
    }

    // The number the owning TraitOwnerImp gave this definition: the lowest
    // one its other definitions did not use, kept while the definition
    // lives. Holders keep their values in this order and read a value by it.
    // -1 for a definition no owner numbered.
    int slot() const { return mSlot; }

protected:
    Trait() = default;

private:
    // Only the owner numbers its definitions.
    friend class TraitOwnerImp;
    int mSlot = -1;
};

} // namespace Vantor
