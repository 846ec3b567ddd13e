// Small pieces the trait, energy, plant and species-change rules share:
// reading a quantitative value that may be missing, testing a trait's kind
// and owner, and finding a trait by name once instead of on every call.
#pragma once

#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "engine/core/traitbyname.h"
#include "engine/core/traitowner.h"
#include "engine/core/traitvalueowner.h"
#include "engine/parameters/parameterownerimp.h"
#include "engine/rules/sitetraitref.h"

namespace Vantor {

class IndividualGetter;
class InfoGetter;
class SimulationSiteImp;
class SpeciesImp;
class SpeciesTraitParameter;

// The value of the trait on the owner; false when the trait is unset or the
// owner holds no value of it (the value then reads as the missing marker),
// so that a rule does nothing instead of computing with the marker.
inline bool readQuant(TraitValueOwner* owner, Trait* trait, float& value)
{
    if (!owner || !trait)
        return false;
    value = owner->getQuantTraitValue(trait);
    return value != SiteTraitRef::kMissing;
}

// A float setting without a range, as most of these rules declare them.
inline FloatParameter* addPlainFloat(ParameterOwnerImp& owner, const char* name, float value)
{
    return owner.addFloatParameter(name, false, 0.0f, 0.0f, value);
}

inline bool isKind(Trait* trait, VariableType kind) { return trait && trait->getTraitType() == kind; }

// The parameter's trait when it belongs to species and is of the kind;
// otherwise null.
Trait* traitOfSpecies(SpeciesTraitParameter* parameter, Species* species, VariableType kind);

// The getter as an individual getter when it answers individuals (info
// type 0), else null. Used when a rule is bound, never per individual.
IndividualGetter* asIndividualGetter(InfoGetter* getter);

// The species implementation behind a species a parameter names, resolved
// again only when the parameter names another species (null for none).
class SpeciesImpCache
{
public:
    SpeciesImp* of(Species* species);

private:
    Species* mSpecies = nullptr;
    SpeciesImp* mImp = nullptr;
};

// The current site's value of a site trait named by text, through a cache.
bool readSiteQuant(SimulationSiteImp* site, TraitByName& cache, const kelString& name,
                   float& value);

} // namespace Vantor
