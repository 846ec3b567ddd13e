/*
 * Builds a holder's trait values from the owner's definitions, and takes a value out of the
 * current holder when its definition goes.
 */
#include "engine/core/runtimetraitowner.h"

#include "engine/population/traitvalueownerimp.h"

namespace Vantor {

void RuntimeTraitOwner::createValues(TraitValueOwnerImp* holder)
{
    if (!holder)
        return;
    const std::vector<Trait*> traits = getAllTraits();
    if (traits.empty())
        return;
    for (Trait* trait : traits)
        holder->addTraitValue(trait);
    holder->initializeTraitValues(nullptr, nullptr);
}

void RuntimeTraitOwner::traitRemoved(Trait* trait)
{
    // Without a getter or a holder there is nothing to remove.
    if (TraitValueOwnerImp* holder = mHolder ? mHolder() : nullptr)
        holder->removeTraitValue(trait);
}

} // namespace Vantor
