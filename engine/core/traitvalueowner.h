// TraitValueOwner: the published face of a holder of trait values (the
// simulation data, each simulation site, each individual).
//
// An interface without data; every operation raises VantorException "Illegal
// call of interface method" until a class implements it. The name forms look
// the trait up in the holder's trait owner; the getters return copies.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class Individual;
class Trait;
class TraitOwner;

class TraitValueOwner
{
public:
    // Inline, so that the destruction of an individual calls no layer apart.
    virtual ~TraitValueOwner() = default;

    virtual TraitOwner* getTraitOwner();
    virtual kelString getTraitValueAsString(kelString name, int precision);
    virtual float getQuantTraitValue(kelString name);
    virtual float getQuantTraitValue(Trait* trait);
    virtual kelString getDiscreteTraitValue(kelString name);
    virtual kelString getDiscreteTraitValue(Trait* trait);
    // The index of the value's state (DiscreteTrait::heldIndexOf of its
    // text), for rules that compare states as numbers. A holder that keeps
    // its values as indices answers without reading a text; any other
    // answers from getDiscreteTraitValue.
    virtual int getDiscreteStateIndex(Trait* trait);
    virtual std::vector<Individual*> getIndividualTraitValue(kelString name);
    virtual std::vector<Individual*> getIndividualTraitValue(Trait* trait);
    virtual kelPosition getPositionTraitValue(kelString name);
    virtual kelPosition getPositionTraitValue(Trait* trait);
    virtual std::vector<float> getQuantListTraitValue(kelString name);
    virtual std::vector<float> getQuantListTraitValue(Trait* trait);

protected:
    TraitValueOwner() = default;
    TraitValueOwner(const TraitValueOwner&) = default;
    TraitValueOwner& operator=(const TraitValueOwner&) = default;
};

} // namespace Vantor
