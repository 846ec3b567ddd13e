/*
 * Compares values of discrete traits by state index and falls back to text for a holder whose
 * value has no index. heldStateIndex is the common translation from text to index; the match, text
 * and pairing classes store its results in tables. The classes that keep a table between questions
 * first compare the trait and its state count with those it was built from, and rebuild or clear
 * it on a difference. They change their own members while answering, so one object must not be
 * shared between threads without a lock.
 */
#include "engine/population/discretestatematch.h"

#include "engine/core/textreading.h"
#include "engine/core/traitvalueowner.h"
#include "engine/population/traitkinds.h"

#include <algorithm>

namespace Vantor {

namespace {

DiscreteTrait* discreteOf(Trait* trait)
{
    return trait ? trait->asDiscreteTrait() : nullptr;
}

// A null or non-discrete trait counts as 0 states, so the tables below need no special case for
// it.
int stateCountOf(Trait* trait)
{
    DiscreteTrait* discrete = discreteOf(trait);
    return discrete ? discrete->stateCount() : 0;
}

} // namespace

int heldStateIndex(Trait* trait, const kelString& text)
{
    if (DiscreteTrait* discrete = discreteOf(trait))
        return discrete->heldIndexOf(text);
    return text == kelString(DiscreteTrait::kUnsetStateText) ? DiscreteTrait::kUnsetState
                                                             : DiscreteTrait::kNoValue;
}

// Builds both directions, text to index and index to first position. With A as state 0 and B as
// state 1, the texts B, A, B give mIndices {1, 0, 1} and mPositions {-1, 1, 0}; slot 0 belongs to
// index -1.
DiscreteStateMatch::DiscreteStateMatch(Trait* trait, const kelStringVector& texts)
    : mTrait(trait),
      mUnsetIndex(heldStateIndex(trait, kelString(DiscreteTrait::kUnsetStateText))),
      mTexts(texts)
{
    static_assert(kNoValueIndex == DiscreteTrait::kNoValue, "one index for a text no value reads");
    mIndices.reserve(texts.size());
    for (size_t position = 0; position < texts.size(); ++position) {
        const int index = heldStateIndex(trait, texts[position]);
        mIndices.push_back(index);
        // The entry in mIndices stays, to keep it in step with the texts, but there is no slot:
        // index -2 plus 1 is negative and would become a huge size.
        if (index < DiscreteTrait::kUnsetState)
            continue;
        const size_t at = size_t(index + 1);
        if (at >= mPositions.size())
            mPositions.resize(at + 1, -1);
        // The first of duplicate texts wins, as it does in the std::find of positionIn.
        if (mPositions[at] < 0)
            mPositions[at] = int(position);
    }
}

int DiscreteStateMatch::positionIn(TraitValueOwner* holder) const
{
    const int index = holder->getDiscreteStateIndex(mTrait);
    if (index != DiscreteTrait::kNoValue)
        return positionOf(index);
    const auto found = std::find(mTexts.begin(), mTexts.end(), holder->getDiscreteTraitValue(mTrait));
    return found == mTexts.end() ? -1 : int(found - mTexts.begin());
}

bool DiscreteTraitStates::isCurrent(Trait* trait, const kelStringVector& texts) const
{
    // The sizes must match before the loop runs, since it reads mTexts at the positions of texts.
    if (!mBuilt || trait != mMatch.trait() || texts.size() != mTexts.size()
        || stateCountOf(trait) != mStateCount)
        return false;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!sameText(texts[i], mTexts[i]))
            return false;
    }
    return true;
}

// The reference is to the member, so a later call with another trait or other texts overwrites
// what an earlier caller still holds.
const DiscreteStateMatch& DiscreteTraitStates::matchFor(Trait* trait, const kelStringVector& texts)
{
    if (!isCurrent(trait, texts)) {
        mBuilt = true;
        mTexts = texts;
        mStateCount = stateCountOf(trait);
        mMatch = DiscreteStateMatch(trait, texts);
    }
    return mMatch;
}

bool DiscreteTraitStates::heldBy(TraitValueOwner* holder, Trait* trait,
                                 const kelStringVector& texts)
{
    return matchFor(trait, texts).heldBy(holder);
}

int DiscreteTraitStates::positionIn(TraitValueOwner* holder, Trait* trait,
                                    const kelStringVector& texts)
{
    return matchFor(trait, texts).positionIn(holder);
}

bool DiscreteTraitState::heldBy(TraitValueOwner* holder, Trait* trait, const kelString& text)
{
    const int index = indexFor(trait, text);
    const int held = holder->getDiscreteStateIndex(trait);
    // Must come before the index comparison: indexFor also gives kNoValue for a text no value
    // reads, and two kNoValue would pass as equal although the texts differ.
    if (held == DiscreteTrait::kNoValue)
        return holder->getDiscreteTraitValue(trait) == text;
    return held == index;
}

bool sameDiscreteState(TraitValueOwner* a, TraitValueOwner* b, Trait* trait)
{
    const int first = a->getDiscreteStateIndex(trait);
    const int second = b->getDiscreteStateIndex(trait);
    // If just one side has no index, the comparison is false, as a state or unset value never
    // equals kNoValue.
    if (first != DiscreteTrait::kNoValue || second != DiscreteTrait::kNoValue)
        return first == second;
    // Only a published holder that is not the engine's own reads a text
    // that is no state; two such texts are compared as texts.
    return a->getDiscreteTraitValue(trait) == b->getDiscreteTraitValue(trait);
}

int DiscreteTraitTextStates::indexFor(Trait* trait, const kelString& text)
{
    const int count = stateCountOf(trait);
    // Stored indices hold for one trait with one set of states only. mOldest restarts too, because
    // the emptied list fills again from slot 0.
    if (trait != mTrait || count != mStateCount) {
        mTrait = trait;
        mStateCount = count;
        mKnown.clear();
        mOldest = 0;
    }
    // The storage test runs over the whole list first, so that texts are compared only when no
    // entry shares the storage.
    for (const Known& known : mKnown) {
        if (sameStorage(text, known.text))
            return known.index;
    }
    for (Known& known : mKnown) {
        if (text == known.text) {
            // Kept in this storage from now on, so that it is known by it.
            known.text = text;
            return known.index;
        }
    }
    const int index = heldStateIndex(trait, text);
    if (mKnown.size() < mKept) {
        mKnown.push_back({text, index});
    } else {
        // The list is full and works as a ring. With two kept, a third text replaces slot 0 and a
        // fourth slot 1, after which mOldest is 0 again. The constructor keeps mKept at 1 or more,
        // so the modulo never divides by zero.
        mKnown[mOldest] = {text, index};
        mOldest = (mOldest + 1) % mKept;
    }
    return index;
}

// Translates the first trait's indices into the second's. If the first has states x, y and the
// second y, z, mInB holds the second's unset index, kNoValue for x and 0 for y.
void DiscreteStatePairing::build(Trait* traitOfA, Trait* traitOfB)
{
    mBuilt = true;
    mTraitOfA = traitOfA;
    mTraitOfB = traitOfB;
    mCountOfA = stateCountOf(traitOfA);
    mCountOfB = stateCountOf(traitOfB);
    // A trait that is no discrete one holds only the unset value, which
    // reads "MODEL ERROR".
    mInB.assign(size_t(mCountOfA + 1),
                heldStateIndex(traitOfB, kelString(DiscreteTrait::kUnsetStateText)));
    if (DiscreteTrait* discrete = discreteOf(traitOfA)) {
        for (int index = DiscreteTrait::kUnsetState; index < mCountOfA; ++index)
            mInB[size_t(index + 1)] = heldStateIndex(traitOfB, discrete->stateText(index));
    }
}

bool DiscreteStatePairing::sameState(TraitValueOwner* a, Trait* traitOfA, TraitValueOwner* b,
                                     Trait* traitOfB)
{
    if (!mBuilt || traitOfA != mTraitOfA || traitOfB != mTraitOfB
        || stateCountOf(traitOfA) != mCountOfA || stateCountOf(traitOfB) != mCountOfB)
        build(traitOfA, traitOfB);
    const int ofA = a->getDiscreteStateIndex(traitOfA);
    const int ofB = b->getDiscreteStateIndex(traitOfB);
    const size_t at = size_t(ofA + 1);
    // kNoValue on the second side must not reach the table, where it would equal the entry of a
    // state the second trait lacks. The size test keeps an index beyond the table from being read.
    if (ofA == DiscreteTrait::kNoValue || ofB == DiscreteTrait::kNoValue || at >= mInB.size())
        return a->getDiscreteTraitValue(traitOfA) == b->getDiscreteTraitValue(traitOfB);
    // A value of the first trait whose text the second has no state for
    // still equals a published value of the second reading that text; the
    // engine's own values of the second never read it.
    return mInB[at] == ofB;
}

} // namespace Vantor
