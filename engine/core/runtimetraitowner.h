// RuntimeTraitOwner: the trait definitions of the model or of one model
// site, and the bridge to the one run-time holder of their values (the
// simulation data for the model, the run-time site for a model site).
//
// Ownership: the owner owns its definitions (TraitOwnerImp); the value holder
// belongs to the simulation data and is only asked for through the getter,
// because the model replaces it whenever it creates new simulation data.
// Removing a definition takes its value out of the current holder first, so
// that no value is keyed by a deleted definition.
#pragma once

#include "engine/population/traitownerimp.h"

#include <functional>

namespace Vantor {

class TraitValueOwnerImp;

class RuntimeTraitOwner : public TraitOwnerImp
{
public:
    using HolderGetter = std::function<TraitValueOwnerImp*()>;

    explicit RuntimeTraitOwner(HolderGetter holder) : mHolder(std::move(holder)) {}

    // Gives the holder one fresh value per definition, in definition order,
    // then every value its initial value.
    void createValues(TraitValueOwnerImp* holder);

    void traitRemoved(Trait* trait) override;

private:
    HolderGetter mHolder;
};

} // namespace Vantor
