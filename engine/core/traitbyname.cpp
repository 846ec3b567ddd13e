/*
 * Spares a repeated search for a trait named by text by keeping the last one found, and lets site
 * values be read through that memory.
 */
#include "engine/core/traitbyname.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/traitowner.h"

namespace Vantor {

bool TraitByName::isCurrent(TraitOwner* owner, uint64_t stamp, const kelString& name)
{
    // The name is known from now on either way, so that the next question
    // with this text compares nothing.
    const bool sameName = mName.recognises(name);
    // A stamp of 0 can't show a change of definitions, so it counts as out of date.
    return sameName && owner == mOwner && stamp != 0 && stamp == mStamp;
}

Trait* TraitByName::in(TraitOwner* owner, const kelString& name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    const uint64_t stamp = owner->getTraitsStamp();
    if (!isCurrent(owner, stamp, name)) {
        mOwner = owner;
        mStamp = stamp;
        // A null answer is kept as well: an unknown name is not searched again until the stamp,
        // owner or name changes.
        mTrait = owner->getTrait(name);
    }
    return mTrait;
}

float siteQuantTraitValue(SimulationSite* site, TraitByName& cache, const kelString& name)
{
    // Null for a site of another class, which has no use for the cache.
    SimulationSiteImp* imp = site->asSimulationSiteImp();
    return imp ? imp->getQuantTraitValue(cache.in(imp->getTraitOwner(), name))
               : site->getQuantTraitValue(name);
}

kelString siteDiscreteTraitValue(SimulationSite* site, TraitByName& cache, const kelString& name)
{
    SimulationSiteImp* imp = site->asSimulationSiteImp();
    return imp ? imp->getDiscreteTraitValue(cache.in(imp->getTraitOwner(), name))
               : site->getDiscreteTraitValue(name);
}

} // namespace Vantor
