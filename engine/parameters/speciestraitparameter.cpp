/*
 * Pairs a species with one of its traits. The model finds the species by name and that species
 * finds the trait, so the two names are resolved in this order. Removals are passed on to
 * forgetOwner or forgetPart, with the species given in both cases.
 */
#include "engine/parameters/speciestraitparameter.h"

#include "engine/core/species.h"
#include "engine/core/trait.h"

namespace Vantor {

Species* SpeciesTraitKind::findOwner(VisibleModel* model, const kelString& name)
{
    return model->getSpecies(name);
}

Trait* SpeciesTraitKind::findPart(Species* species, const kelString& name)
{
    return species->getTrait(name);
}

kelString SpeciesTraitKind::ownerName(Species* species)
{
    return species->getName();
}

kelString SpeciesTraitKind::partName(Trait* trait)
{
    return trait->getName();
}

SpeciesTraitParameter::SpeciesTraitParameter(const kelString& name, VisibleModel* model)
    : PairParameter(name, model)
{
}

void SpeciesTraitParameter::forgetSpecies(Species* species)
{
    forgetOwner(species);
}

void SpeciesTraitParameter::forgetSpeciesTrait(Species* species, Trait* trait)
{
    forgetPart(species, trait);
}

} // namespace Vantor
