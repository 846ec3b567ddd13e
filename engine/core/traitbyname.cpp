#include "engine/core/traitbyname.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/traitowner.h"

namespace Vantor {

bool TraitByName::isCurrent(TraitOwner* owner, uint64_t stamp, const kelString& name)
{
    if (owner != mOwner || stamp == 0 || stamp != mStamp)
        return false;
    if (name.constData() == mName.constData() && name.size() == mName.size())
        return true;
    if (name != mName)
        return false;
    // Kept, so that the next question with this text compares nothing.
    mName = name;
    return true;
}

Trait* TraitByName::in(TraitOwner* owner, const kelString& name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    const uint64_t stamp = owner->getTraitsStamp();
    if (!isCurrent(owner, stamp, name)) {
        mOwner = owner;
        mStamp = stamp;
        mName = name;
        mTrait = owner->getTrait(name);
    }
    return mTrait;
}

float siteQuantTraitValue(SimulationSite* site, TraitByName& cache, const kelString& name)
{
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
