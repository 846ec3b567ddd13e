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

class Locus;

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

protected:
    Trait() = default;
};

} // namespace Vantor
