// LocusByName: a locus named by text, found in its species once and looked
// up again only when the species, its loci (added or removed: the genome's
// stamp) or the name change, so that a rule naming a locus by text does not
// search for it for every individual. The name is recognised as KnownText
// recognises a text.
//
// One per use; used on the thread that steps the model.
#pragma once

#include "engine/core/textreading.h"

#include <cstdint>

namespace Vantor {

class Locus;
class SpeciesImp;

class LocusByName
{
public:
    // The species' locus of that name, or null (also for an empty name or a
    // null species).
    Locus* in(SpeciesImp* species, const kelString& name);

private:
    SpeciesImp* mSpecies = nullptr;
    uint64_t mStamp = 0;
    KnownText mName;
    Locus* mLocus = nullptr;
};

} // namespace Vantor
