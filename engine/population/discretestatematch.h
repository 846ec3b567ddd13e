// Tests of a holder's state of a discrete trait against texts, by the state
// index the holder keeps (see DiscreteTrait): the texts are turned into
// indices once, and each holder's test compares integers.
//
// The answer is the one the texts give: a holder passes when the text its
// value reads (its state, or "MODEL ERROR" for a value never set or not
// held) equals one of the texts, exactly.
//
// A rule that sets a state by text turns the text into an index the same
// way and sets the index (setDiscreteStateIndex): a text that is no state
// gives an index below 0, which every holder refuses as the text setter
// refuses the text.
//
// DiscreteStateMatch is the resolved test, for a caller that tests many
// holders in one go (a filter, a count). DiscreteTraitStates and
// DiscreteTraitState keep one for a rule that is asked about one holder at
// a time: what the test was built from is looked at again on every question,
// cheaply (the trait, how many states it has, and the identity of the texts:
// a list or text that was written holds new texts, so an edit between steps
// is never missed); anything changed rebuilds the test once. One per rule;
// used on the thread that steps the model.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class Trait;
class TraitValueOwner;

// The index a value of the trait holds when it reads text
// (DiscreteTrait::heldIndexOf; for a trait that is no discrete one, whose
// values all read "MODEL ERROR", kUnsetState or kNoValue).
int heldStateIndex(Trait* trait, const kelString& text);

// Whether two holders' values of the trait read the same text.
bool sameDiscreteState(TraitValueOwner* a, TraitValueOwner* b, Trait* trait);

class DiscreteStateMatch
{
public:
    // Passes nothing.
    DiscreteStateMatch() = default;
    DiscreteStateMatch(Trait* trait, const kelStringVector& texts);

    Trait* trait() const { return mTrait; }
    // The index of a value that reads "MODEL ERROR" (never set or not held).
    int unsetIndex() const { return mUnsetIndex; }
    // Where among the texts the text of the value holding index comes
    // first; -1 for none.
    int positionOf(int index) const
    {
        const size_t at = size_t(index + 1);
        return at < mPositions.size() ? mPositions[at] : -1;
    }
    bool holds(int index) const { return positionOf(index) >= 0; }
    // The index a value reading the text at position holds (kNoValue for a
    // position outside the texts).
    int indexAt(size_t position) const
    {
        return position < mIndices.size() ? mIndices[position] : kNoValueIndex;
    }
    // The holder's value of the trait. A published holder that is not the
    // engine's may read a text that is no state (kNoValue): it is looked up
    // among the texts.
    bool heldBy(TraitValueOwner* holder) const { return positionIn(holder) >= 0; }
    int positionIn(TraitValueOwner* holder) const;

private:
    Trait* mTrait = nullptr;
    int mUnsetIndex = -1;
    static constexpr int kNoValueIndex = -2;

    // Per held index + 1 (from the unset index up): the text's position.
    std::vector<int> mPositions;
    // Per text: the index it stands for.
    std::vector<int> mIndices;
    kelStringVector mTexts;
};

class DiscreteTraitStates
{
public:
    // Whether the holder's state of the trait is one of the texts.
    bool heldBy(TraitValueOwner* holder, Trait* trait, const kelStringVector& texts);
    // Where among the texts the holder's state comes first, or -1.
    int positionIn(TraitValueOwner* holder, Trait* trait, const kelStringVector& texts);
    // The test itself, brought up to date.
    const DiscreteStateMatch& matchFor(Trait* trait, const kelStringVector& texts);

private:
    bool isCurrent(Trait* trait, const kelStringVector& texts) const;

    DiscreteStateMatch mMatch;
    // What the test was built from; the texts are kept, so that they stay
    // shared with the list and a write to it shows as new texts.
    kelStringVector mTexts;
    int mStateCount = -1;
    bool mBuilt = false;
};

// The indices of the texts a rule meets one holder after another, when the
// text changes with the holder (the name of the species a predator ate):
// each text is turned into an index once, and known again by its storage
// (a species hands out the same shared name until it is renamed), or else
// compared once and then known by the new storage. A few texts are kept; a
// new one past them replaces the oldest. Everything is forgotten when the
// trait or its number of states changes.
class DiscreteTraitTextStates
{
public:
    explicit DiscreteTraitTextStates(size_t kept = 16) : mKept(kept > 0 ? kept : 1) {}
    // The index a value reading the text holds (DiscreteTrait::heldIndexOf).
    int indexFor(Trait* trait, const kelString& text);

private:
    struct Known
    {
        kelString text;
        int index;
    };

    size_t mKept;
    Trait* mTrait = nullptr;
    int mStateCount = -1;
    std::vector<Known> mKnown;
    size_t mOldest = 0;
};

// The same for a rule's one text (a parameter's), with the test of a
// holder's state against it.
class DiscreteTraitState
{
public:
    // Whether the holder's state of the trait reads the text.
    bool heldBy(TraitValueOwner* holder, Trait* trait, const kelString& text);
    // The index a value reading the text holds (DiscreteTrait::heldIndexOf).
    int indexFor(Trait* trait, const kelString& text) { return mIndices.indexFor(trait, text); }

private:
    DiscreteTraitTextStates mIndices{1};
};

// Whether one holder's state of a trait reads the same text as another
// holder's state of another trait (a parasite's strain against its host's),
// by the indices each holds: the indices of the first trait are translated
// into the second's once, and rebuilt when either trait or its number of
// states changes. A published holder that reads a text no state stands for
// is compared by text.
class DiscreteStatePairing
{
public:
    bool sameState(TraitValueOwner* a, Trait* traitOfA, TraitValueOwner* b, Trait* traitOfB);

private:
    void build(Trait* traitOfA, Trait* traitOfB);

    Trait* mTraitOfA = nullptr;
    Trait* mTraitOfB = nullptr;
    int mCountOfA = -1;
    int mCountOfB = -1;
    // Per index of the first trait + 1 (from kUnsetState up): the index in
    // the second of a value reading the same text.
    std::vector<int> mInB;
    bool mBuilt = false;
};

} // namespace Vantor
