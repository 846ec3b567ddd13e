// The creation info of the discrete trait tests declare most: one that
// starts in a default state. (A quantitative one: quantitativeTraitInfo.)
#pragma once

#include "engine/population/traitcreationinfo.h"

#include <utility>

namespace TraitInfos {

using namespace Vantor;

// A discrete trait of the states that starts in defaultState, or in the
// first state when none is named.
inline TraitCreationInfo discrete(const char* name, kelStringVector states,
                                  const char* defaultState = nullptr)
{
    TraitCreationInfo info;
    info.name = name;
    info.kind = VARIABLE_DISCRETE;
    info.initType = TRAIT_INIT_DEFAULT_VALUE;
    info.defaultState = defaultState ? kelString(defaultState) : states.front();
    info.states = std::move(states);
    return info;
}

} // namespace TraitInfos
