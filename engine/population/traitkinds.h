// The published faces of the five kinds of trait definition. Each adds to
// Trait what its kind's values are checked against (states, bounds, range,
// list size, description). Like every published interface, an operation a
// class does not answer raises VantorException "Illegal call of interface
// method"; the definitions themselves (DiscreteTraitImp and the others)
// answer all of them.
#pragma once

#include "engine/core/trait.h"
#include "toolkit/geometry/kelrect.h"

namespace Vantor {

class DiscreteTrait : public Trait
{
public:
    DiscreteTrait* asDiscreteTrait() override { return this; }
    // A copy of the states in declaration order.
    virtual kelStringVector getStates();
};

class QuantTrait : public Trait
{
public:
    QuantTrait* asQuantTrait() override { return this; }
    virtual bool getBounded();
    virtual float getMinValue();
    virtual float getMaxValue();
};

class PositionTrait : public Trait
{
public:
    PositionTrait* asPositionTrait() override { return this; }
    virtual bool getBounded();
    virtual kelRect getRange();
};

class IndividualTrait : public Trait
{
public:
    virtual kelString getDescription();
};

class QuantListTrait : public Trait
{
public:
    virtual int getListSize();
};

} // namespace Vantor
