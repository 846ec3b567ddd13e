// TraitValueHolders: whoever keeps the trait values made for a trait owner's
// definitions (the model, for the definitions of the model, its sites and its
// species). A trait owner tells it before it deletes a definition, so that no
// value stays keyed by a deleted definition.
//
// An interface without data; not owned by the trait owners that call it.
#pragma once

namespace Vantor {

class Trait;

class TraitValueHolders
{
public:
    virtual ~TraitValueHolders() = default;

    // Takes out and deletes every value held for the definition.
    virtual void removeTraitValues(Trait* trait) = 0;

protected:
    TraitValueHolders() = default;
    TraitValueHolders(const TraitValueHolders&) = default;
    TraitValueHolders& operator=(const TraitValueHolders&) = default;
};

} // namespace Vantor
