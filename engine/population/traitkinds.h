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

// A value of a discrete trait is held as the index of its state, so that a
// rule compares integers, not texts. A value never set (or not held at all)
// reads "MODEL ERROR" and holds unsetIndex(): kUnsetState, or the state's
// own index should a state be called so. Texts and indices then stand for
// each other exactly: two values read the same text exactly when they hold
// the same index, and heldIndexOf gives the index a value of a given text
// holds (kNoValue for a text no value can read).
// The place of the text among the states (the first, should it be listed
// twice); -1 for a text that is not one of them.
int indexOfState(const kelStringVector& states, const kelString& state);

class DiscreteTrait : public Trait
{
public:
    static constexpr int kUnsetState = -1;
    static constexpr int kNoValue = -2;
    static constexpr const char* kUnsetStateText = "MODEL ERROR";

    DiscreteTrait* asDiscreteTrait() override { return this; }
    // A copy of the states in declaration order.
    virtual kelStringVector getStates();
    // The place of the state among getStates() (the first, should a text be
    // listed twice); -1 for a text that is not a state. The definitions keep
    // their states; a published trait answers from a copy of getStates().
    virtual int stateIndex(const kelString& state);
    virtual int stateCount();
    // The text a value holding index reads: its state, else "MODEL ERROR".
    virtual kelString stateText(int index);
    // The index a value never set holds.
    virtual int unsetIndex();
    // The index a value reading text holds; kNoValue for none. Rules turn
    // the texts they test for into indices with it, once, not per value.
    int heldIndexOf(const kelString& text);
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
