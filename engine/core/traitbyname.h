// TraitByName: a trait named by text, found in its owner once and looked up
// again only when the owner, the owner's definitions (added, removed or
// renamed: its stamp) or the name change, so that a rule or getter naming a
// trait by text does not search for it for every individual.
//
// The name is recognised as KnownText recognises a text: by its identity
// first, another text compared once and then kept.
//
// An owner without a stamp (0) is asked every time. One per use; used on the
// thread that steps the model.
#pragma once

#include "engine/core/textreading.h"
#include "toolkit/text/kelstring.h"

#include <cstdint>

namespace Vantor {

class SimulationSite;
class Trait;
class TraitOwner;

class TraitByName
{
public:
    // The owner's trait of that name, or null (also for an empty name or a
    // null owner).
    Trait* in(TraitOwner* owner, const kelString& name);

private:
    bool isCurrent(TraitOwner* owner, uint64_t stamp, const kelString& name);

    TraitOwner* mOwner = nullptr;
    uint64_t mStamp = 0;
    KnownText mName;
    Trait* mTrait = nullptr;
};

// A site's value of the trait named by text, as the site's by-name getters
// answer it: the engine's own site reads it through the cache, any other
// site is asked by name.
float siteQuantTraitValue(SimulationSite* site, TraitByName& cache, const kelString& name);
kelString siteDiscreteTraitValue(SimulationSite* site, TraitByName& cache, const kelString& name);

} // namespace Vantor
