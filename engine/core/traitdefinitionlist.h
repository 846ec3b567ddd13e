// TraitDefinitionList: the trait definitions a model or a model site owns,
// by name (compared exactly) in definition order. It stands in for the trait
// owner of the species subsystem until that lands; the list owns and deletes
// its definitions.
#pragma once

#include "engine/core/trait.h"

#include <memory>
#include <vector>

namespace Vantor {

class TraitDefinitionList
{
public:
    Trait* find(const kelString& name) const
    {
        for (const auto& trait : mTraits) {
            if (trait->getName() == name)
                return trait.get();
        }
        return nullptr;
    }
    std::vector<Trait*> all() const
    {
        std::vector<Trait*> traits;
        for (const auto& trait : mTraits)
            traits.push_back(trait.get());
        return traits;
    }
    bool holds(const Trait* trait) const
    {
        for (const auto& own : mTraits) {
            if (own.get() == trait)
                return true;
        }
        return false;
    }
    // Takes the definition over; false (and deleted) for null or a name the
    // list already has.
    bool add(Trait* trait)
    {
        if (!trait || find(trait->getName())) {
            delete trait;
            return false;
        }
        mTraits.emplace_back(trait);
        return true;
    }
    bool empty() const { return mTraits.empty(); }

private:
    std::vector<std::unique_ptr<Trait>> mTraits;
};

} // namespace Vantor
