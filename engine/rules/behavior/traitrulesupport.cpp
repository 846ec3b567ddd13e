/*
 * Lookups that answer null or false when a species, getter, site or trait does not fit, so that a
 * rule can skip its work.
 */
#include "engine/rules/behavior/traitrulesupport.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/population/speciesimp.h"

namespace Vantor {

Trait* traitOfSpecies(SpeciesTraitParameter* parameter, Species* species, VariableType kind)
{
    // The parameter itself must not be null; only the species and the trait may be.
    Trait* trait = parameter->getTrait();
    if (!species || parameter->getSpecies() != species || !isKind(trait, kind))
        return nullptr;
    return trait;
}

IndividualGetter* asIndividualGetter(InfoGetter* getter)
{
    return getter && getter->getInfoType() == 0 ? dynamic_cast<IndividualGetter*>(getter)
                                                : nullptr;
}

SpeciesImp* SpeciesImpCache::of(Species* species)
{
    if (species != mSpecies) {
        mSpecies = species;
        mImp = species ? species->asSpeciesImp() : nullptr;
    }
    return mImp;
}

bool readSiteQuant(SimulationSiteImp* site, TraitByName& cache, const kelString& name,
                   float& value)
{
    // Without a site or trait, value keeps what the caller put there.
    return site && readQuant(site, cache.in(site->getTraitOwner(), name), value);
}

} // namespace Vantor
