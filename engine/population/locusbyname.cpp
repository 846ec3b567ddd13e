/*
 * The locus found last is answered again while name, species and stamp all match; otherwise the
 * species is asked anew, and even a null answer is remembered.
 */
#include "engine/population/locusbyname.h"

#include "engine/population/speciesimp.h"

namespace Vantor {

Locus* LocusByName::in(SpeciesImp* species, const kelString& name)
{
    if (!species || name.isEmpty())
        return nullptr;
    const uint64_t stamp = species->genome().getLociStamp();
    const bool sameName = mName.recognises(name);
    if (!sameName || species != mSpecies || stamp != mStamp) {
        mSpecies = species;
        mStamp = stamp;
        mLocus = species->getLocus(name);
    }
    return mLocus;
}

} // namespace Vantor
