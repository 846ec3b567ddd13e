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
        if (index < DiscreteTrait::kUnsetState)
            continue;
        const size_t at = size_t(index + 1);
        if (at >= mPositions.size())
            mPositions.resize(at + 1, -1);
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
    if (!mBuilt || trait != mMatch.trait() || texts.size() != mTexts.size()
        || stateCountOf(trait) != mStateCount)
        return false;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!sameText(texts[i], mTexts[i]))
            return false;
    }
    return true;
}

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

int DiscreteTraitState::indexFor(Trait* trait, const kelString& text)
{
    const int count = stateCountOf(trait);
    if (!mBuilt || trait != mTrait || count != mStateCount || !sameText(text, mText)) {
        mBuilt = true;
        mTrait = trait;
        mText = text;
        mStateCount = count;
        mIndex = heldStateIndex(trait, text);
    }
    return mIndex;
}

bool DiscreteTraitState::heldBy(TraitValueOwner* holder, Trait* trait, const kelString& text)
{
    const int index = indexFor(trait, text);
    const int held = holder->getDiscreteStateIndex(trait);
    if (held == DiscreteTrait::kNoValue)
        return holder->getDiscreteTraitValue(trait) == text;
    return held == index;
}

bool sameDiscreteState(TraitValueOwner* a, TraitValueOwner* b, Trait* trait)
{
    const int first = a->getDiscreteStateIndex(trait);
    const int second = b->getDiscreteStateIndex(trait);
    if (first != DiscreteTrait::kNoValue || second != DiscreteTrait::kNoValue)
        return first == second;
    // Only a published holder that is not the engine's own reads a text
    // that is no state; two such texts are compared as texts.
    return a->getDiscreteTraitValue(trait) == b->getDiscreteTraitValue(trait);
}

} // namespace Vantor
